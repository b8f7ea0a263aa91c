// The global entries: the argument block, the room, score, lives and health, the
// live room's fields and the system.
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

#include "core/Settings.h"
#include "graphics/Background.h"
#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Script.h"
#include "tests/variables/VariablesFixture.h"
#include "world/EventState.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace vartest {
namespace {

// Runs script "scr" with the given arguments; its result as a real, or NAN on failure.
double CallScript(CInstance* self, const std::string& text, std::vector<RValue> args)
{
    // Appending makes the new script the last one, hence Count() - 1. The name "scr" is what error
    // messages quote.
    Scripts.Append(std::make_unique<CScript>(text), "scr");
    int32_t index = Scripts.Count() - 1;
    EXPECT_TRUE(Scripts.Get(index)->Compile()) << Code_ErrorMessage;
    RValue result;
    // NAN equals no number, itself included, so a caller that compares the result with EXPECT_EQ
    // also fails when the call does.
    if (!Script_Call(index, self, self, result, false, args.data(), static_cast<int32_t>(args.size())))
        return NAN;
    return result.val;
}

// Two arguments fill indices 0 and 1, so index 2 is the first one refused while the count check is
// on. The script call then fails as a whole.
TEST_F(VariablesTest, ArgumentBeyondTheSuppliedOnesIsReported)
{
    Game_Settings.CheckArgumentCount = true;
    double r = CallScript(&outsider, "return argument[2];", {Value_Real(1), Value_Real(2)});
    EXPECT_TRUE(std::isnan(r));
    EXPECT_EQ(Code_ErrorLast,
              "Illegal array index in script \"scr\".\rtrying to access argument[2], but only 2 arguments have been "
              "supplied.");
}

// The check belongs to the array form alone: argument2 reads 0 with two arguments supplied, and no
// error is left behind. Both forms reach the same slot, so argument[1] + argument1 is 20 + 20.
TEST_F(VariablesTest, NumberedArgumentsMakeNoCountCheck)
{
    Game_Settings.CheckArgumentCount = true;
    EXPECT_EQ(CallScript(&outsider, "return argument2;", {Value_Real(1), Value_Real(2)}), 0);
    EXPECT_EQ(Code_ErrorLast, "");
    EXPECT_EQ(CallScript(&outsider, "return argument[1] + argument1;", {Value_Real(1), Value_Real(20)}), 40);
}

// Index 20 falls back to slot 0 for writes and reads alike: after the 7 is stored, argument0 * 10
// + argument[20] is 70 + 7. The count check does not object, since the fallback is not treated as
// a missing argument.
TEST_F(VariablesTest, ArgumentIndexOutsideTheBlockMeansTheFirst)
{
    Game_Settings.CheckArgumentCount = false;
    EXPECT_EQ(CallScript(&outsider, "argument[20] = 7; return argument0 * 10 + argument[20];", {Value_Real(1)}), 77);
    Game_Settings.CheckArgumentCount = true;
    EXPECT_EQ(CallScript(&outsider, "argument[20] = 7; return argument[20];", {Value_Real(1)}), 7);
    EXPECT_EQ(Code_ErrorLast, "");
}

TEST_F(VariablesTest, ArgumentsKeepTheirKindAndCount)
{
    // No script is called here, so the count is set by hand; 6 covers the slots 0 to 5 used below.
    Code_ArgumentCount = 6;
    ASSERT_TRUE(Set("argument5", Value_String("txt")));
    EXPECT_EQ(Text("argument5"), "txt");
    EXPECT_EQ(Text("argument", nullptr, 5), "txt");
    ASSERT_TRUE(Set("argument", Value_Real(2.5), nullptr, 4));
    EXPECT_EQ(Real("argument4"), 2.5);
    EXPECT_EQ(Real("argument_count"), 6);
    EXPECT_EQ(Real("argument_relative"), 0);
}

// The limit applies to the rounded speed, with halves going to the even number: 0.5 becomes 0 and
// is refused, 0.6 becomes 1 and 1.5 becomes 2. A value too large for the field, such as 1e12, ends
// at INT32_MAX.
TEST_F(VariablesTest, RoomSpeedRefusesValuesThatRoundToZeroOrLess)
{
    room.r_speed = 30;
    const struct {
        double value;
        bool accepted;
        int32_t speed;
    } cases[] = {{0.4, false, 30}, {0.5, false, 30}, {-2, false, 30}, {0.6, true, 1}, {60, true, 60},
                 {1.5, true, 2}, {1e12, true, INT32_MAX}};
    for (const auto& c : cases) {
        // Cleared for each case, so a message from an earlier refusal cannot pass for this one's.
        Code_ErrorLast.clear();
        std::string result = Run("room_speed = " + std::to_string(c.value) + ";");
        EXPECT_EQ(result.empty(), c.accepted) << c.value << ": " << result;
        EXPECT_EQ(room.r_speed, c.accepted ? c.speed : room.r_speed) << c.value;
        if (!c.accepted) {
            // A refusal shows in two places: the text from Run names the failed assignment, and
            // Code_ErrorLast holds the reason.
            EXPECT_NE(result.find("Cannot assign to the variable"), std::string::npos) << result;
            EXPECT_EQ(Code_ErrorLast, "Trying to set the room speed to a value <= 0.");
        }
        EXPECT_EQ(Real("room_speed"), room.r_speed);
    }
}

// Writing room leaves the number in Run_PendingCode and nothing else: the current index stays 1,
// so reading room still gives 1, and the chosen transition kind is kept.
TEST_F(VariablesTest, RoomAssignmentOnlyRequestsTheChange)
{
    for (int k = 0; k < 4; ++k)
        Rooms.Add();
    Run_CurrentRoomIndex = 1;
    Run_TransitionKind = 4;
    ASSERT_EQ(Run("room = 3;"), "");
    EXPECT_EQ(Run_PendingCode, 3);
    EXPECT_EQ(Run_TransitionKind, 4);
    EXPECT_EQ(Real("room"), 1);
}

// A room that does not exist ends the game.
TEST_F(VariablesTest, RoomThatDoesNotExistIsFatal)
{
    // With a single room, number 5 cannot exist. The pending code then becomes kPendingAbort in
    // place of a room number.
    Rooms.Add();
    Run_CurrentRoomIndex = 0;
    Run("room = 5;");
    EXPECT_EQ(Run_PendingCode, kPendingAbort);
    EXPECT_NE(Code_ErrorLast.find("Unexisting room number: 5"), std::string::npos) << Code_ErrorLast;
}

// The ends come from the play order, not from the lowest and highest number: room_first is 4
// although room 2 is in the list.
TEST_F(VariablesTest, RoomOrderEnds)
{
    RoomOrder = {4, 2, 7};
    EXPECT_EQ(Real("room_first"), 4);
    EXPECT_EQ(Real("room_last"), 7);
}

// Score and lives are stored whole, with halves going to the even number (12.5 to 12, 3.5 to 4),
// while health keeps its fraction.
TEST_F(VariablesTest, ScoreLivesAndHealthConvert)
{
    ASSERT_EQ(Run("score = 12.5; lives = 3.5; health = 42.25;"), "");
    EXPECT_EQ(Game_Score, 12);
    EXPECT_EQ(Game_Lives, 4);
    EXPECT_EQ(Game_Health, 42.25);
    // Compound assignments start from the stored values: 12 + 10 is 22, not 22.5, and 42.25 - 50
    // is -7.75.
    ASSERT_EQ(Run("score += 10; health -= 50;"), "");
    EXPECT_EQ(Real("score"), 22);
    EXPECT_EQ(Real("health"), -7.75);
}

TEST_F(VariablesTest, InstanceListOfTheLiveRoom)
{
    CInstance* a = Add();
    CInstance* b = Add();
    b->i_marked = true;  // marked but not yet removed: still counted
    EXPECT_EQ(Real("instance_count"), 2);
    EXPECT_EQ(Real("instance_id", nullptr, 0), a->i_id);
    EXPECT_EQ(Real("instance_id", nullptr, 1), b->i_id);
    // An index past the last instance reads -4 and raises no error.
    EXPECT_EQ(Real("instance_id", nullptr, 2), -4);
    // Code may use the count itself as an index, one past the end: n is -4, the condition is false
    // and x stays 0.
    EXPECT_EQ(Run("var n; n = instance_id[instance_count]; if (n != -4) x = 1;", a), "");
    EXPECT_EQ(a->i_x, 0);
}

// Each write is converted to the kind of its field: 1.5 turns a flag on, 255.5 rounds to 256 and
// 320.5 to 320, both to the even number, while angles and speeds keep their fraction.
TEST_F(VariablesTest, RoomFieldsOfTheLiveRoom)
{
    room.r_width = 800;
    room.r_height = 600;
    ASSERT_EQ(Run("room_caption = 'Level ' + '1'; room_persistent = 1.5; background_color = 255.5;"), "");
    EXPECT_EQ(room.r_caption, "Level 1");
    EXPECT_TRUE(room.r_persistent);
    EXPECT_EQ(room.r_color, 256);
    EXPECT_EQ(Real("room_width"), 800);
    EXPECT_EQ(Real("room_height"), 600);
    EXPECT_EQ(Text("room_caption"), "Level 1");
    ASSERT_EQ(Run("view_enabled = 1; view_visible[2] = 1; view_wview[2] = 320.5; view_angle[2] = 12.5;"), "");
    EXPECT_TRUE(room.r_enableviews);
    EXPECT_TRUE(room.r_view[2].visible);
    EXPECT_EQ(room.r_view[2].wview, 320);
    EXPECT_EQ(room.r_view[2].angle, 12.5);
    ASSERT_EQ(Run("background_hspeed[1] = -1.5; background_blend[1] = 65280; background_index[1] = 3;"), "");
    EXPECT_EQ(room.r_background[1].hspeed, -1.5);
    EXPECT_EQ(room.r_background[1].blend, 65280);
    EXPECT_EQ(room.r_background[1].index, 3);
}

// A room's background slot holds only a resource number, and the size is looked up through it at
// each read: 48 by 24 while it names "sky", 0 once the number names no resource. Slot 0 is given
// no background here and reads 0 as well.
TEST_F(VariablesTest, BackgroundSizeIsThatOfTheResourceShown)
{
    auto bg = std::make_unique<CBackground>();
    bg->i_bitmap = TBitmap32(48, 24, TColor32{0, 0, 0, 255});
    int index = Background_Append(std::move(bg), "sky");
    room.r_background[3].index = index;
    EXPECT_EQ(Real("background_width", nullptr, 3), 48);
    EXPECT_EQ(Real("background_height", nullptr, 3), 24);
    room.r_background[3].index = index + 5;
    EXPECT_EQ(Real("background_width", nullptr, 3), 0);
    EXPECT_EQ(Real("background_height", nullptr, 0), 0);
}

// Without a live room the room's entries read 0 (-4 for an instance) and writes change
// nothing, so code run outside a game cannot crash the runner.
TEST_F(VariablesTest, WithoutARoomTheRoomEntriesAreInert)
{
    Run_CurrentRoom = nullptr;
    const char* const zero[] = {"instance_count", "room_width",  "room_height",  "room_speed",
                                "room_persistent", "background_x", "view_xview", "background_width",
                                "background_color", "view_enabled"};
    for (const char* name : zero)
        EXPECT_EQ(Real(name), 0) << name;
    EXPECT_EQ(Real("instance_id"), -4);
    EXPECT_EQ(Text("room_caption"), "");
    EXPECT_EQ(Run("room_speed = 10; room_caption = 'x'; background_x[2] = 5; view_hport = 9;"), "");
    // The check for a speed of 0 or less does not depend on a live room: 10 is accepted without
    // effect above, 0 is still an error.
    EXPECT_NE(Run("room_speed = 0;").find("Cannot assign to the variable"), std::string::npos);
}

// The flag records that an assignment took place, not that the value changed, so assigning
// show_score to itself is enough to set it.
TEST_F(VariablesTest, ShowScoreMarksTheAssignment)
{
    EXPECT_FALSE(Game_ShowScoreAssigned);
    ASSERT_EQ(Run("show_score = show_score;"), "");
    EXPECT_TRUE(Game_ShowScoreAssigned);
    // The cursor sprite is a whole number: 2.5 rounds to the even 2.
    ASSERT_EQ(Run("show_lives = 1; show_health = 1; caption_lives = 'L='; cursor_sprite = 2.5;"), "");
    EXPECT_TRUE(Game_ShowLives);
    EXPECT_TRUE(Game_ShowHealth);
    EXPECT_EQ(Game_CaptionLives, "L=");
    EXPECT_EQ(Game_CursorSprite, 2);
}

TEST_F(VariablesTest, TransitionKindIsKept)
{
    ASSERT_EQ(Run("transition_kind = 5;"), "");
    EXPECT_EQ(Run_TransitionKind, 5);
    EXPECT_EQ(Real("transition_kind"), 5);
}

// These entries read fixed values, so the table holds on whatever machine runs the test.
TEST_F(VariablesTest, SystemConstants)
{
    const struct {
        const char* name;
        double value;
    } cases[] = {{"brontavel_version", 810}, {"os_type", 0},        {"os_device", 0},     {"os_browser", -1},
                 {"os_version", -1},         {"browser_width", -1}, {"browser_height", -1}, {"async_load", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Real(c.name), c.value) << c.name;
    // These three follow the runner's globals, and the debug flag reads as 1 when true.
    Run_GameId = 1234;
    Run_DebugMode = true;
    Run_Fps = 29;
    EXPECT_EQ(Real("game_id"), 1234);
    EXPECT_EQ(Real("debug_mode"), 1);
    EXPECT_EQ(Real("fps"), 29);
    // fps is read-only to code; a write gives the same kind of error as a refused value.
    EXPECT_NE(Run("fps = 30;").find("Cannot assign to the variable"), std::string::npos);
}

// No event runs here. The four globals are set by hand, each to a different value, so that an
// entry reading the wrong one shows up.
TEST_F(VariablesTest, RunningEventIsVisible)
{
    Event_CurrentType = 7;
    Event_CurrentNumber = 10;
    Event_CurrentObject = 3;
    Event_CurrentAction = 2;
    EXPECT_EQ(Real("event_type"), 7);
    EXPECT_EQ(Real("event_number"), 10);
    EXPECT_EQ(Real("event_object"), 3);
    EXPECT_EQ(Real("event_action"), 2);
}

TEST_F(VariablesTest, FoldersAreRealPaths)
{
    EXPECT_EQ(Text("working_directory"), std::filesystem::current_path().string());
    // On Linux this link names the running binary whatever the working directory is. Cutting at
    // the last slash gives the folder without a slash at its end.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(Text("program_directory"), program.substr(0, program.rfind('/')));
    EXPECT_EQ(Text("program_directory").back() == '/', false);
}

TEST_F(VariablesTest, ClockReadsTheLocalDate)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900.
    EXPECT_EQ(Real("current_year"), local.tm_year + 1900);
    double weekday = Real("current_weekday");
    // Weekdays run from 1 to 7, unlike tm_wday, which runs from 0 to 6.
    EXPECT_GE(weekday, 1);
    EXPECT_LE(weekday, 7);
    double month = Real("current_month");
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    double ms = Real("current_time");
    // The time is a whole number below 4294967296, which is 2 to the power of 32, so it fits an
    // unsigned 32-bit count.
    EXPECT_EQ(ms, std::floor(ms));
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 4294967296.0);
}

}  // namespace
}  // namespace vartest
