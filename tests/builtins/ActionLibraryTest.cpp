// The room, timing, message, game, resource, sound, CD, particle, question, code, score,
// lives and health actions run the way an event runs them: the action runner evaluates
// the argument texts, sets the relative flag from the action, and turns a question's
// answer round when the action has NOT. Every case runs with the flag off and on, and
// a question also with NOT.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtins/actions/ActionBuiltins.h"
#include "core/Settings.h"
#include "graphics/Effects.h"
#include "graphics/Particles.h"
#include "script/Script.h"
#include "tests/builtins/ActionCall.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "windows/Highscore.h"
#include "windows/MessageBox.h"
#include "windows/MessageForm.h"
#include "world/Action.h"
#include "world/EventDispatch.h"
#include "world/InputEvents.h"
#include "world/InputState.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace actiontest {
namespace {

// One row of a table that RunTable plays. Rows are filled by position and may stop early, so the
// order of the fields matters: a row for a question has to write out an empty relative text to
// reach the last field. Because empty means "same as plain", a row cannot say that the relative
// run should read as nothing.
struct RLibraryCase {
    const char* function;
    std::vector<std::string> args;  // the argument texts as an action stores them
    std::function<void()> setup;    // after the common starting state
    std::function<std::string()> state;
    // What the state reads without and with the relative flag; an empty `relative`
    // means the same as without (the flag is not read). A question's case starts with
    // its answer, "yes" or "no", as it is without NOT.
    std::string plain, relative = "";
    bool question = false;
};

// Writes a real without its trailing zeros so that expected texts stay short: 12.500000 becomes
// 12.5. For 100.000000 the search stops at the point, leaving "100.", and the point is then
// dropped, so the zeros of the whole part survive. Differences below six decimals are lost.
std::string NumText(double v)
{
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Turns the leading answer and keeps the rest: "no Cannot compare arguments." becomes "yes Cannot
// compare arguments.". The text must begin with "yes" or "no", since anything that is not "yes"
// loses its first two characters.
std::string Flip(const std::string& expected)
{
    if (expected.rfind("yes", 0) == 0)
        return "no" + expected.substr(3);
    return "yes" + expected.substr(2);
}

// Three rooms in order, the middle one current; the asker is an 8 x 8 instance at
// (100, 50), a solid 32 x 32 wall stands at (200, 50) and a loose block at (300, 50).
// The asker notes when lives or health run out.
class ActionLibraryTest : public ActionTest {
protected:
    void SetUp() override
    {
        // The order matters: the base class builds the empty world first, then come the sprites,
        // objects, event code and script, then Prepare compiles and lists the events, and the
        // instances are placed last so that they find their events ready.
        ActionTest::SetUp();
        for (int i = 0; i < 3; ++i)
            (void)Room_Add();
        RoomOrder = {0, 1, 2};
        m_sprite = AddSprite(8, 8);
        m_wall = AddObject(-1, AddSprite(32, 32), true);
        m_block = AddObject(-1, AddSprite(32, 32));
        m_asker = AddObject(-1, m_sprite);
        AddCode(m_asker, kEventOther, kOtherNoMoreLives, "note(\"nolives\")");
        AddCode(m_asker, kEventOther, kOtherNoMoreHealth, "note(\"nohealth\")");
        // The script notes how many arguments it got and the first and fifth of them. The code
        // table calls it as script 0, so it has to be the first script in the table.
        Scripts.Append(std::make_unique<CScript>("note(argument_count, argument0, argument4); return 3"), "noter");
        ASSERT_TRUE(Scripts.Get(Scripts.Count() - 1)->Compile());
        // Argument counting is switched on so that the script action has to get by without a count
        // error, not merely have the check turned off.
        Game_Settings.CheckArgumentCount = true;
        Prepare();
        Add(m_wall, 200, 50);
        Add(m_block, 300, 50);
        m_self = Add(m_asker, 100, 50);
    }

    // The state every case starts from.
    void Restart()
    {
        // The same asker and the same globals serve a whole table, so whatever a row can change
        // and a later row reads must be put back here. State that is not covered, such as the high
        // scores and the effect system, is reset by the setup of the rows that use it.
        m_self->SetPosition(100, 50);
        for (int i = 0; i < CInstance::kAlarmCount; ++i)
            m_self->SetAlarm(i, -1);
        // With this state TimeLine() reads "-1 0 1 still once", which is the base to compare the
        // timeline rows with.
        m_self->i_timelineindex = -1;
        m_self->i_timelineposition = 0;
        m_self->i_timelinespeed = 1;
        m_self->i_timelinerunning = false;
        m_self->i_timelineloop = false;
        Game_Score = 0;
        // Lives and health start above zero, so a row that wants to test their running out, or
        // already being out, sets its own start value.
        Game_Lives = 3;
        Game_Health = 100;
        Run_PendingCode = kPendingNone;
        Run_TransitionKind = 0;
        // The middle room has a neighbour on both sides, so the previous and next room actions
        // succeed unless a row moves to an end.
        Run_CurrentRoomIndex = 1;
        IO_Clear();
        Notes.clear();
        bvtest::ClearError();
        // Drops the particle system, types and emitters kept in the action slots; otherwise the
        // ones made by one row would show up in the next row's slot list.
        Action_ParticlesReset();
    }

    // The action as an event holds it, run by the action runner; a question's answer.
    bool Run(const RLibraryCase& c, bool relative, bool negate)
    {
        // A fresh action is built for each run from the row's texts. The function is looked up by
        // name and the arguments are compiled before the action is invoked, as the runner works
        // from the function id and the compiled arguments.
        std::unique_ptr<CAction> action = bvtest::Action_Make({c.function, c.args, relative, c.question});
        action->act_isnot = negate;
        action->act_functionid = Action_ResolveFunction(c.function);
        // These are EXPECT checks because the ASSERT macros return without a value and cannot be
        // used in a method that returns bool.
        EXPECT_GE(action->act_functionid, 0) << c.function;
        EXPECT_TRUE(action->Compile()) << c.function;
        if (c.question)
            return Action_InvokeQuestion(m_self, m_self, *action);
        // The asker is passed as both self and other. An action that is not a question has no
        // answer, and the false returned for it is not used by RunTable.
        Action_Invoke(m_self, m_self, *action);
        return false;
    }

    // Plays every row with the relative flag off and on, and a question also with NOT, which makes
    // two runs for a plain action and four for a question. The result is compared as one text: the
    // answer, if there is one, then whatever the row's state function reads.
    void RunTable(const std::vector<RLibraryCase>& cases)
    {
        for (const RLibraryCase& c : cases) {
            std::string args;
            for (const std::string& a : c.args)
                args += " " + a;
            for (bool relative : {false, true})
                for (bool negate : {false, true}) {
                    if (negate && !c.question)
                        continue;
                    // Without this trace a failure would show two texts and not say which row and
                    // which flags produced them.
                    SCOPED_TRACE(std::string(c.function) + args + (relative ? " relative" : "") + (negate ? " NOT" : ""));
                    // The order is fixed: the common state first, then the row's own changes on
                    // top of it, then the run, and the state read last. Restarting after the setup
                    // would wipe out what the row prepared.
                    Restart();
                    if (c.setup)
                        c.setup();
                    const bool answer = Run(c, relative, negate);
                    std::string seen = c.state ? c.state() : "";
                    if (c.question)
                        seen = (answer ? "yes" : "no") + (seen.empty() ? "" : " " + seen);
                    // The relative text is chosen before NOT is applied. For action_if_empty at
                    // (200, 50) the four runs expect "no", with NOT "yes", relative "yes", and
                    // relative with NOT "no".
                    std::string expected = relative && !c.relative.empty() ? c.relative : c.plain;
                    if (negate)
                        expected = Flip(expected);
                    EXPECT_EQ(seen, expected);
                }
        }
    }

    // The pending code, then the transition. The code is the index of the room to go to, as in "2
    // 5", or a negative code for ending, restarting or loading the game.
    std::string Pending() const { return std::to_string(Run_PendingCode) + " " + std::to_string(Run_TransitionKind); }
    std::string Alarm0() const { return std::to_string(m_self->GetAlarm(0)); }
    // Reads as index, position, speed, "run" or "still", "loop" or "once", so "2 4 1 run once" is
    // timeline 2 running from position 4 at speed 1 without looping.
    std::string TimeLine() const
    {
        return std::to_string(m_self->i_timelineindex) + " " + NumText(m_self->i_timelineposition) + " " +
               NumText(m_self->i_timelinespeed) + " " + (m_self->i_timelinerunning ? "run" : "still") + " " +
               (m_self->i_timelineloop ? "loop" : "once");
    }
    // Whether the key and click that closed a window were kept from the game.
    static void HoldButton(int button)
    {
        // Buttons are numbered from 1 but the array from 0, so button must be at least 1. The held
        // flag and the current button are separate state, and both are set to look like a real
        // press.
        IO_State.buttonHeld[size_t(button - 1)] = true;
        IO_SetMouseButton(button);
    }
    static void HoldInput()
    {
        // Fills all three things Input() looks at. If one were left empty, the "cleared" result
        // would prove nothing about it.
        IO_SetKeyboardString("typed");
        HoldButton(1);
    }
    static std::string Input()
    {
        // A single leftover, be it typed text, the current button or the held left button, is
        // enough to read "kept".
        return IO_GetKeyboardString().empty() && IO_GetMouseButton() == 0 && !IO_CheckMouseButton(1) ? "cleared"
                                                                                                        : "kept";
    }
    // Static and without arguments, so that the rows can name it directly as their state function.
    static std::string Error() { return bvtest::LastError(); }

    int32_t m_sprite = -1, m_wall = -1, m_block = -1, m_asker = -1;
    CInstance* m_self = nullptr;
};

TEST_F(ActionLibraryTest, RoomsTimingAndGame)
{
    // Returns a setup for a row. The room is captured by value because the setup runs later,
    // inside RunTable, when the parameter is gone. Room 0 has no previous room and room 2 no next
    // one.
    const auto at = [](int room) { return [room] { Run_CurrentRoomIndex = room; }; };
    const auto pos = [this](double p) { return [this, p] { m_self->i_timelineposition = p; }; };
    // Whole-number arguments are rounded with halves to even: alarm 29.5 gives 30, position 3.5
    // gives 4 and 2.5 gives 2. Alarm number 12 does not exist and leaves alarm 0 at -1. A stopped
    // alarm also holds -1, so a relative 30 must give 30 and not 29. In action_timeline_set a
    // third argument of 0 starts the timeline and 1 leaves it still, while the fourth turns
    // looping on.
    RunTable({
        {"action_another_room", {"2", "5"}, nullptr, [this] { return Pending(); }, "2 5"},
        {"action_current_room", {"3"}, nullptr, [this] { return Pending(); }, "1 3"},
        {"action_previous_room", {"0"}, nullptr, [this] { return Pending(); }, "0 0"},
        {"action_next_room", {"4.6"}, nullptr, [this] { return Pending(); }, "2 5"},
        {"action_if_previous_room", {}, nullptr, nullptr, "yes", "", true},
        {"action_if_previous_room", {}, at(0), nullptr, "no", "", true},
        {"action_if_next_room", {}, nullptr, nullptr, "yes", "", true},
        {"action_if_next_room", {}, at(2), nullptr, "no", "", true},
        // Relative adds only to a running alarm.
        {"action_set_alarm", {"30", "0"}, [this] { m_self->SetAlarm(0, 10); }, [this] { return Alarm0(); }, "30", "40"},
        {"action_set_alarm", {"30", "0"}, nullptr, [this] { return Alarm0(); }, "30"},
        {"action_set_alarm", {"29.5", "0.4"}, nullptr, [this] { return Alarm0(); }, "30"},
        {"action_set_alarm", {"30", "12"}, nullptr, [this] { return Alarm0(); }, "-1"},
        {"action_sleep", {"0", "0"}, nullptr, [] { return Error(); }, ""},
        {"action_set_timeline", {"2", "3.5"}, nullptr, [this] { return TimeLine(); }, "2 4 1 run once"},
        {"action_timeline_set", {"2", "0", "1", "1"}, nullptr, [this] { return TimeLine(); }, "2 0 1 still loop"},
        {"action_timeline_set", {"2", "6", "0", "0"}, nullptr, [this] { return TimeLine(); }, "2 6 1 run once"},
        {"action_timeline_start", {}, pos(5), [this] { return TimeLine(); }, "-1 5 1 run once"},
        {"action_timeline_pause", {}, [this] { m_self->i_timelinerunning = true; }, [this] { return TimeLine(); },
         "-1 0 1 still once"},
        {"action_timeline_stop", {}, [this] { m_self->i_timelinerunning = true, m_self->i_timelineposition = 5; },
         [this] { return TimeLine(); }, "-1 0 1 still once"},
        // Positions are whole steps, halves to even; relative adds.
        {"action_set_timeline_position", {"2.5"}, pos(10), [this] { return TimeLine(); }, "-1 2 1 still once",
         "-1 12 1 still once"},
        {"action_set_timeline_speed", {"0.5"}, nullptr, [this] { return TimeLine(); }, "-1 0 0.5 still once",
         "-1 0 1.5 still once"},
        {"action_end_game", {}, nullptr, [this] { return Pending(); }, "-100 0"},
        {"action_restart_game", {}, nullptr, [this] { return Pending(); }, "-200 0"},
        {"action_load_game", {"\"saved.dat\""}, nullptr, [this] { return Pending() + " " + Run_LoadFileName; },
         "-300 0 saved.dat"},
    });
}

// Without a display the windows are not shown: a message is acknowledged, a question
// answered with its first button ("Yes"), and the high-score table takes the score
// with an empty name.
TEST_F(ActionLibraryTest, MessagesAndTheScoreTableWithTheirHeadlessAnswers)
{
    // The form keeps the text it was given, so it can be read after the action returns. The "#" in
    // the argument has become a carriage return by then.
    const auto form = [] { return Message_Form().labelText + " " + Input(); };
    RunTable({
        {"action_message", {"\"one#two\""}, HoldInput, form, "one\rtwo cleared"},
        {"action_if_question", {"\"Sure?#Really?\""}, HoldInput,
         [] {
             // The caption of the first button is read along with the answer, to show that the
             // "yes" belongs to the button labelled "Yes". The middle button must be hidden; if it
             // were visible, the word "middle" would appear in the text.
             const TMessageForm& f = Message_Form();
             return f.labelText + " " + f.buttons[0].Caption() + (f.buttons[1].visible ? " middle " : " ") +
                    f.buttons[2].Caption() + " " + Input();
         },
         "yes Sure?\rReally? Yes No cleared", "", true},
        {"action_show_info", {}, HoldInput, [] { return Input(); }, "cleared"},
        {"action_highscore_show",
         {"-1", "1", "255", "65280", "\"Courier,12,0,1,1,0,0\""},
         [] {
             // The table is emptied in each run, so that 77 takes first place whatever was entered
             // before. The score is set here because the common start puts it back to 0.
             Highscore_Clear();
             Game_Score = 77;
             HoldInput();
         },
         [] {
             // Shows that the arguments reached the settings: background -1, border on, the two
             // colours, and the font text split into the name Courier, size 12 and style number 3.
             // After the bar comes the first entry, with the score 77 and an empty name.
             const RScoreSettings& s = Score_Settings;
             return std::to_string(s.backgroundImage) + " " + (s.border ? "border" : "plain") + " " +
                    std::to_string(s.newColor) + " " + std::to_string(s.otherColor) + " " + s.fontName + " " +
                    std::to_string(s.fontSize) + " " + std::to_string(s.fontStyle) + " | " +
                    std::to_string(Highscore_GetValue(1)) + " '" + Highscore_GetName(1) + "' " + Input();
         },
         "-1 border 255 65280 Courier 12 3 | 77 '' cleared"},
        {"action_highscore_clear", {}, [] { Highscore_Add("ann", 500); },
         [] { return std::to_string(Highscore_GetValue(1)) + " '" + Highscore_GetName(1) + "'"; }, "0 '<nobody>'"},
    });
}

TEST_F(ActionLibraryTest, ResourcesSoundsCdAndParticles)
{
    // A sprite that does exist, so that the replacement gets past the resource check and fails on
    // the missing file instead.
    const std::string sprite = std::to_string(m_sprite);
    const auto system = [] { return std::string(Action_ParticleSystem >= 0 ? "system " : "none ") + Error(); };
    // Lists the filled slots, "0:T" for a type in slot 0 and "0:E" for an emitter, after telling
    // whether the system exists. An error would be added at the end, so these rows also prove that
    // none was reported.
    const auto slots = [] {
        std::string seen = Action_ParticleSystem >= 0 ? "system " : "none ";
        for (int i = 0; i < kActionParticleSlots; ++i)
            seen += std::string(Action_ParticleTypes[size_t(i)] >= 0 ? std::to_string(i) + ":T" : "") +
                    (Action_ParticleEmitters[size_t(i)] >= 0 ? std::to_string(i) + ":E" : "");
        return seen + Error();
    };
    // Some rows differ in whether the system gets made. A burst or stream without an emitter
    // reports an error but has already made the system, and destroying an emitter that is not
    // there makes it too. Slot 16 is out of range and changes nothing, so it reads "none ", as
    // does clearing when there is no system.
    RunTable({
        {"action_replace_sprite", {"99", "\"a.png\"", "1"}, nullptr, Error, "Trying to replace non-existing resource."},
        {"action_replace_sprite", {sprite, "\"not-here.png\"", "1"}, nullptr, Error, "File does not exist."},
        {"action_replace_background", {"99", "\"a.png\""}, nullptr, Error, "Trying to replace non-existing resource."},
        {"action_replace_sound", {"99", "\"a.wav\""}, nullptr, Error, "Trying to replace non-existing resource."},
        {"action_sound", {"99", "1"}, nullptr, Error, "Trying to play non-existing sound."},
        {"action_end_sound", {"99"}, nullptr, Error, "Trying to stop non-existing sound."},
        {"action_if_sound", {"99"}, nullptr, Error, "no", "", true},
        {"action_cd_play", {"1", "2"}, nullptr, Error, ""},
        {"action_cd_stop", {}, nullptr, Error, ""},
        {"action_cd_pause", {}, nullptr, Error, ""},
        {"action_cd_resume", {}, nullptr, Error, ""},
        {"action_cd_present", {}, nullptr, Error, "no", "", true},
        {"action_cd_playing", {}, nullptr, Error, "no", "", true},
        {"action_partsyst_create", {"4"}, nullptr, system, "system "},
        {"action_partemit_burst", {"0", "0", "5"}, nullptr, system,
         "system The particle emitter must first be created."},
        {"action_partemit_stream", {"3", "0", "5"}, nullptr, system,
         "system The particle emitter must first be created."},
        // The slot tables: each type action makes the type of its own slot (and the
        // system) when it has none; the secondary action reads the other slots as they are.
        {"action_parttype_create", {"0", "1", "-1", "0.5", "1", "0"}, nullptr, slots, "system 0:T"},
        {"action_parttype_create_old", {"1", "0", "1", "2", "255", "65280"}, nullptr, slots, "system 1:T"},
        {"action_parttype_color", {"2", "0", "255", "65280", "1", "0"}, nullptr, slots, "system 2:T"},
        {"action_parttype_life", {"3", "10", "20"}, nullptr, slots, "system 3:T"},
        {"action_parttype_speed", {"4", "1", "2", "0", "360", "0.1"}, nullptr, slots, "system 4:T"},
        {"action_parttype_gravity", {"5", "0.1", "270"}, nullptr, slots, "system 5:T"},
        {"action_parttype_secondary", {"6", "0", "1", "0", "1"}, nullptr, slots, "system 6:T"},
        {"action_parttype_life", {"16", "10", "20"}, nullptr, slots, "none "},
        {"action_partemit_create", {"0", "0", "0", "10", "0", "10"}, nullptr, slots, "system 0:E"},
        {"action_partemit_destroy", {"1"}, nullptr, slots, "system "},
        {"action_partsyst_destroy", {}, [] { (void)Particle_Type_Create(), Action_ParticleSystem = Particle_System_Create(); },
         slots, "none "},
        {"action_partsyst_clear", {}, nullptr, slots, "none "},
        {"action_effect", {"6", "5", "6", "0", "255", "0"}, [] { Effect_Reset(); },
         [] {
             // The row's setup resets the effects, since the common start does not; otherwise the
             // second run would count the first run's particle as well. Relative adds the asker's
             // place: 100 + 5 and 50 + 6 give "105 56".
             const int32_t below = Particle_Particles_Count(Effect_SystemBelow);
             // The first particle is read only after the list is found not to be empty, so that an
             // effect that made none fails the comparison instead of reading past the end.
             const auto& p = Particle_System_Get(Effect_SystemBelow)->particles;
             return std::to_string(below) + (p.empty() ? "" : " at " + NumText(p[0].x) + " " + NumText(p[0].y));
         },
         "1 at 5 6", "1 at 105 56"},
        {"action_set_cursor", {"3", "0"}, nullptr,
         [] { return std::to_string(Game_CursorSprite) + (Game_Settings.ShowCursor ? " arrow" : " none"); }, "3 none"},
    });
}

TEST_F(ActionLibraryTest, QuestionsAnswerAndNotTurnsThemRound)
{
    const std::string block = std::to_string(m_block);
    // Moves the asker along x only; y stays 50, which the alignment rows count on.
    const auto atX = [this](double x) { return [this, x] { m_self->SetPosition(x, 50); }; };
    const auto button = [](int b) { return [b] { HoldButton(b); }; };
    // Sets only the released flag of button 1, with nothing held: the question still answers yes
    // in the step in which the button goes up.
    const auto released = [] { IO_State.buttonReleased[0] = true; };
    // Sets score, lives and health to one value, so the same setup serves all three groups of
    // comparisons.
    const auto score = [](int s) { return [s] { Game_Score = s, Game_Lives = s, Game_Health = s; }; };
    // A few rows traced: {"100", "0", "0"} asks at (100, 0), which is empty, but relative at (200,
    // 50), where the wall stands. Object -3 matches the wall although it is no object's index. One
    // block exists, and 1.5 is rounded to 2, so the count is not equal. An x of 64.0005 counts as
    // aligned to 32 and 64.002 does not; a grid size of 0 leaves that axis out, so x = 3 passes
    // when y = 50 fits 25.
    RunTable({
        // Objects 0: only solid instances count. Relative asks at the asker's place
        // plus the arguments: (300, 100) and (400, 100), where nothing stands.
        {"action_if_empty", {"200", "50", "0"}, nullptr, nullptr, "no", "yes", true},
        {"action_if_empty", {"300", "50", "0"}, nullptr, nullptr, "yes", "yes", true},
        {"action_if_empty", {"300", "50", "1"}, nullptr, nullptr, "no", "yes", true},
        {"action_if_empty", {"100", "0", "0"}, nullptr, nullptr, "yes", "no", true},
        {"action_if_collision", {"200", "50", "0"}, nullptr, nullptr, "yes", "no", true},
        {"action_if_collision", {"300", "50", "1"}, nullptr, nullptr, "yes", "no", true},
        {"action_if_collision", {"200", "0", "1"}, nullptr, nullptr, "no", "yes", true},
        {"action_if_object", {block, "300", "50"}, nullptr, nullptr, "yes", "no", true},
        {"action_if_object", {block, "200", "0"}, nullptr, nullptr, "no", "yes", true},
        {"action_if_object", {"-3", "200", "50"}, nullptr, nullptr, "yes", "no", true},
        // The expression itself is the answer: from 0.5 up, and never a text.
        {"action_if", {"0.5"}, nullptr, nullptr, "yes", "", true},
        {"action_if", {"0.49"}, nullptr, nullptr, "no", "", true},
        {"action_if", {"\"yes\""}, nullptr, nullptr, "no", "", true},
        {"action_if", {"x == 100"}, nullptr, nullptr, "yes", "", true},
        {"action_if_number", {block, "1", "0"}, nullptr, nullptr, "yes", "", true},
        {"action_if_number", {block, "1.5", "0"}, nullptr, nullptr, "no", "", true},
        {"action_if_number", {block, "1", "1"}, nullptr, nullptr, "no", "", true},
        {"action_if_number", {block, "2", "1"}, nullptr, nullptr, "yes", "", true},
        {"action_if_number", {block, "0.5", "2"}, nullptr, nullptr, "yes", "", true},
        {"action_if_dice", {"1"}, nullptr, nullptr, "yes", "", true},
        {"action_if_dice", {"0.5"}, nullptr, nullptr, "yes", "", true},
        {"action_if_mouse", {"0"}, nullptr, nullptr, "yes", "", true},
        {"action_if_mouse", {"0"}, button(1), nullptr, "no", "", true},
        {"action_if_mouse", {"1"}, button(1), nullptr, "yes", "", true},
        {"action_if_mouse", {"2"}, button(1), nullptr, "no", "", true},
        {"action_if_mouse", {"1"}, released, nullptr, "yes", "", true},
        {"action_if_mouse", {"3"}, button(3), nullptr, "yes", "", true},
        {"action_if_aligned", {"32", "0"}, atX(64.0005), nullptr, "yes", "", true},
        {"action_if_aligned", {"32", "0"}, atX(64.002), nullptr, "no", "", true},
        {"action_if_aligned", {"0", "25"}, atX(3), nullptr, "yes", "", true},
        {"action_if_aligned", {"0", "20"}, atX(3), nullptr, "no", "", true},
        // Score, lives and health: 1 less, 2 greater, anything else exactly equal.
        {"action_if_score", {"10", "1"}, score(5), nullptr, "yes", "", true},
        {"action_if_score", {"5", "0"}, score(5), nullptr, "yes", "", true},
        {"action_if_score", {"5.4", "3"}, score(5), nullptr, "no", "", true},
        {"action_if_score", {"4", "2"}, score(5), nullptr, "yes", "", true},
        {"action_if_life", {"4", "1"}, score(5), nullptr, "no", "", true},
        {"action_if_life", {"5", "0"}, score(5), nullptr, "yes", "", true},
        {"action_if_life", {"4", "2"}, score(5), nullptr, "yes", "", true},
        {"action_if_health", {"5.5", "1"}, score(5), nullptr, "yes", "", true},
        {"action_if_health", {"5", "0"}, score(5), nullptr, "yes", "", true},
        {"action_if_health", {"5", "2"}, score(5), nullptr, "no", "", true},
    });
}

// Texts by their bytes, reals exactly; values of two kinds are no comparison at all.
TEST_F(ActionLibraryTest, VariableComparisons)
{
    // The error is part of every result, because a failed comparison also answers "no" and could
    // not be told from a real one by the answer alone.
    const auto error = [] { return Error(); };
    // Operation 1 is less, 2 is greater, and other numbers such as 5 and 7 mean equal. By bytes
    // "B" (66) comes before "a" (97), and "ab" before the longer "abc". In doubles sqrt(2) *
    // sqrt(2) is slightly above 2, about 2.0000000000000004, so here it is not equal to 2 but
    // greater.
    RunTable({
        {"action_if_variable", {"\"abc\"", "\"abd\"", "1"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"\"abc\"", "\"abd\"", "2"}, nullptr, error, "no", "", true},
        {"action_if_variable", {"\"abd\"", "\"abc\"", "2"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"\"abc\"", "\"abc\"", "0"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"\"abc\"", "\"ABC\"", "0"}, nullptr, error, "no", "", true},
        {"action_if_variable", {"\"B\"", "\"a\"", "1"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"\"ab\"", "\"abc\"", "1"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"\"\"", "\"\"", "7"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"1", "2", "1"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"2", "1", "2"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"2", "2", "1"}, nullptr, error, "no", "", true},
        {"action_if_variable", {"2", "2", "0"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"2", "2", "5"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"2", "2.0000001", "0"}, nullptr, error, "no", "", true},
        // The language's own comparison allows for rounding; this one does not.
        {"action_if", {"sqrt(2) * sqrt(2) == 2"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"sqrt(2) * sqrt(2)", "2", "0"}, nullptr, error, "no", "", true},
        {"action_if_variable", {"sqrt(2) * sqrt(2)", "2", "2"}, nullptr, error, "yes", "", true},
        {"action_if_variable", {"x", "100", "0"}, nullptr, error, "yes", "", true},
        // NOT turns the false of a failed comparison round; the error stays.
        {"action_if_variable", {"\"abc\"", "3", "0"}, nullptr, error, "no Cannot compare arguments.", "", true},
        {"action_if_variable", {"3", "\"3\"", "0"}, nullptr, error, "no Cannot compare arguments.", "", true},
    });
}

TEST_F(ActionLibraryTest, CodeScoreLivesAndHealth)
{
    // Notes is joined on although no score row expects one, so an event set off by mistake would
    // show up in the text.
    const auto score = [] { return std::to_string(Game_Score) + Notes; };
    // The note follows the number, so one text shows both the new value and whether the asker's
    // event ran.
    const auto lives = [] { return std::to_string(Game_Lives) + " " + Notes; };
    const auto health = [] { return NumText(Game_Health) + " " + Notes; };
    // The first argument is the script's index and the other five go to the script, hence "5 7 9
    // "; script 5 does not exist and is passed over without an error. Lives are rounded before
    // they are added: 1 and 1.5 give 1 + 2 = 3, where rounding the sum 2.5 would give 2. Health
    // keeps its fraction, 10 + 2.5 = 12.5. Starting from 0 lives, -1 sets off no event, as they
    // had already run out.
    RunTable({
        // Five arguments whatever the script uses, and no count error.
        {"action_execute_script", {"0", "7", "0", "0", "0", "9"}, nullptr, [] { return Notes + Error(); }, "5 7 9 "},
        {"action_execute_script", {"5", "7", "0", "0", "0", "9"}, nullptr, [] { return Notes + Error(); }, ""},
        // Outside an event there is no parent's event to run.
        {"action_inherited", {}, nullptr, [] { return Notes + Error(); }, ""},
        {"action_set_score", {"2.5"}, [] { Game_Score = 10; }, score, "2", "12"},
        {"action_set_score", {"-3"}, [] { Game_Score = 10; }, score, "-3", "7"},
        // Lives run out only when they fall from above 0 to 0 or below.
        {"action_set_life", {"-1"}, [] { Game_Lives = 1; }, lives, "-1 nolives ", "0 nolives "},
        {"action_set_life", {"2"}, [] { Game_Lives = 1; }, lives, "2 ", "3 "},
        {"action_set_life", {"-1"}, [] { Game_Lives = 0; }, lives, "-1 ", "-1 "},
        {"action_set_life", {"1.5"}, [] { Game_Lives = 1; }, lives, "2 ", "3 "},
        {"action_set_health", {"-5"}, [] { Game_Health = 10; }, health, "-5 nohealth ", "5 "},
        {"action_set_health", {"0"}, [] { Game_Health = 10; }, health, "0 nohealth ", "10 "},
        {"action_set_health", {"2.5"}, [] { Game_Health = 10; }, health, "2.5 ", "12.5 "},
        {"action_set_caption",
         {"1", "\"S:\"", "0", "\"L:\"", "1", "\"H:\""},
         [] { Game_ShowScoreAssigned = false; },
         [] {
             // The setup clears the assigned flag, so "set" proves that this run turned it on.
             // Then each show flag is followed by its caption, giving "1S:", "0L:" and "1H:".
             return std::string(Game_ShowScoreAssigned ? "set " : "unset ") + (Game_ShowScore ? "1" : "0") +
                    Game_CaptionScore + (Game_ShowLives ? "1" : "0") + Game_CaptionLives + (Game_ShowHealth ? "1" : "0") +
                    Game_CaptionHealth;
         },
         "set 1S:0L:1H:"},
    });
}

}  // namespace
}  // namespace actiontest
