/*
 * Feeds manifest text to the packer and checks the world that comes out of it. Build parses the
 * text and then packs it, with one error string serving both stages. The first test inspects the
 * packed resources by index, writes them out as a game, loads that game and looks at the global
 * Rooms it fills. The other tests cover bad input: messages must give the file and the line, and
 * ManifestReader must turn down values that are not truth values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "runner/GameData.h"
#include "tests/support/Harness.h"
#include "tools/pack/Manifest.h"
#include "tools/pack/PackGame.h"
#include "world/IncludedFile.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"
#include "world/World.h"

namespace {

bool Build(const std::string& folder, const std::string& ini, PackContext& context, std::string& error)
{
    Manifest manifest;
    manifest.folder = folder;
    manifest.fileName = "game.ini";
    return Manifest_Parse(ini, manifest, error) && Pack_BuildGame(manifest, context, error);
}

TEST(PackWorldTest, AManifestDescribesTheWholeWorld)
{
    // Both files must be written and closed before Build reads them; each stream is a temporary
    // that closes when its statement ends.
    bvtest::TempDir dir;
    { std::ofstream(dir.File("step.txt")) << "x += 1;"; }
    { std::ofstream(dir.File("levels.txt")) << "abc"; }
    // Names are used before their sections appear: player names base as its parent and low as a
    // trigger, and both are defined further down. The packer therefore has to resolve names
    // against the whole manifest, not just the part already read.
    const std::string ini = R"(
[object player]
parent = base
depth = -3
persistent = 1
code.create = hp = 3;
code.step.1 = @step.txt
action.collision.base = relative question not object:base move_to | 10 | text:fast
code.trigger.low = y = 0;
code.keypress.37 = x -= 4;

[object base]
solid = true

[room level]
caption = Level
instance = player 32 48 hp = 5;
instance = base 0 0
tile = -1 64 32 0 0 16 16 1000
background1 = 1 0 -1 16 0 1 0 -2 0 1
view0 = 1 0 0 320 240 0 0 640 480 32 32 -1 -1 player

[path curve]
kind = smooth
closed = 0
precision = 3
point = 0 0
point = 64 0 50

[timeline waves]
code.30 = a = 1;
code.5 = b = 1;
code.5 = c = 1;

[trigger low]
condition = return y > 400;
moment = end
constant = tr_low

[included_file levels.txt]
data = @levels.txt
export = temp
overwrite = 1
remove_at_end = 0
)";
    PackContext c;
    std::string error;
    // This has to be an ASSERT, since the checks below dereference resources that exist only after
    // a successful build.
    ASSERT_TRUE(Build(dir.path(), ini, c, error)) << error;
    const WorldResources& w = c.game.world;

    // Objects are numbered in the order of their sections, so player is 0 and base is 1. That is
    // why the parent, the collision event and act_who below are all 1.
    const CObject* player = w.objects.Get(0);
    EXPECT_EQ(player->o_parent, 1);
    EXPECT_EQ(player->o_depth, -3);
    EXPECT_TRUE(player->o_persistent);
    EXPECT_TRUE(w.objects.Get(1)->o_solid);
    EXPECT_EQ(player->GetEventDirect(kEventCreate, 0)->GetAction(0)->act_argstring[0], "hp = 3;");
    EXPECT_EQ(player->GetEventDirect(kEventStep, 1)->GetAction(0)->act_argstring[0], "x += 1;");
    // A trigger event is numbered by the trigger's index, here 0 for low, while the 37 of
    // code.keypress.37 is used as it stands.
    EXPECT_NE(player->GetEventDirect(kEventTrigger, 0), nullptr);
    EXPECT_NE(player->GetEventDirect(kEventKeyPress, 37), nullptr);
    // The words before the first bar are flags, the object and the function name; the bars
    // separate the arguments. The text: prefix gives the second argument its string type and is
    // not part of its value.
    const CAction* move = player->GetEventDirect(kEventCollision, 1)->GetAction(0);
    EXPECT_EQ(move->act_functionname, "move_to");
    EXPECT_EQ(move->act_exetype, kActionExecuteFunction);
    EXPECT_TRUE(move->act_relative);
    EXPECT_TRUE(move->act_isquestion);
    EXPECT_TRUE(move->act_isnot);
    EXPECT_EQ(move->act_who, 1);
    EXPECT_EQ(move->act_argumentcount, 2);
    EXPECT_EQ(move->act_argstring[1], "fast");
    EXPECT_EQ(move->act_argtype[1], kArgumentString);

    const CRoom* room = w.rooms.Get(0);
    ASSERT_EQ(room->r_numb(), 2);
    // Instance ids count up from 100001 through the rooms, so two instances leave lastInstanceId
    // at 100002, from which a running game can go on.
    EXPECT_EQ(room->GetInstance(0)->i_id, 100001);
    EXPECT_EQ(room->GetInstance(0)->i_initcode, "hp = 5;");
    EXPECT_EQ(room->GetInstance(1)->i_objectindex, 1);
    EXPECT_EQ(room->GetInstance(1)->i_initcode, "");
    EXPECT_EQ(w.lastInstanceId, 100002);
    ASSERT_EQ(room->r_tnumb(), 1);
    EXPECT_EQ(room->r_tile[0].id, 10000001);
    EXPECT_EQ(room->r_tile[0].depth, 1000);
    // The digit in the key picks the slot, so background1 fills r_background[1] and r_stretch[1].
    EXPECT_TRUE(room->r_background[1].visible);
    EXPECT_EQ(room->r_background[1].hspeed, -2);
    EXPECT_TRUE(room->r_stretch[1]);
    EXPECT_FALSE(room->r_background[1].vtiled);
    EXPECT_EQ(room->r_view[0].wview, 320);
    // The last word of the view line is an object name, stored as the index of player.
    EXPECT_EQ(room->r_view[0].index, 0);

    EXPECT_EQ(w.paths.Get(0)->Kind(), 1);
    EXPECT_FALSE(w.paths.Get(0)->Closed());
    // A point given without a speed gets 100.
    EXPECT_EQ(w.paths.Get(0)->GetPoint(0).speed, 100);
    EXPECT_EQ(w.paths.Get(0)->GetPoint(1).speed, 50);
    const CTimeLine* waves = w.timeLines.Get(0);
    // Steps are sorted although 30 is written first, and the two code.5 lines share one event with
    // two actions.
    EXPECT_EQ(waves->s_step, (std::vector<int32_t>{5, 30}));
    EXPECT_EQ(waves->GetEvent(0)->Count(), 2);
    EXPECT_EQ(w.triggers[0]->Name(), "low");
    EXPECT_EQ(w.triggers[0]->Moment(), kTriggerMomentEndStep);
    EXPECT_EQ(w.triggers[0]->ConstName(), "tr_low");
    const CDataFile* file = w.includedFiles[0].get();
    EXPECT_EQ(file->FileName(), "levels.txt");
    EXPECT_EQ(file->s_data.size(), 3u);
    EXPECT_EQ(file->ExportAction(), kExportTempFolder);
    EXPECT_TRUE(file->OverWrite());
    EXPECT_FALSE(file->RemoveEnd());

    // The instance line gives no depth, so the -3 seen after loading comes from its object.
    // Loading fills global state, which World_Reset clears for the tests that follow.
    auto loaded = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), c.game));
    EXPECT_TRUE(loaded.ok) << loaded.messages;
    EXPECT_EQ(Rooms.Get(0)->GetInstance(0)->i_depth, -3);
    World_Reset();
}

TEST(PackWorldTest, MistakesNameTheLine)
{
    struct Case {
        const char* ini;
        const char* error;
    };
    // The mistake is on the second line of each input, hence game.ini:2 in each message.
    const Case cases[] = {
        {"[room r]\ninstance = ghost 1 2\n", "game.ini:2: no object named 'ghost'"},
        {"[room r]\ninstance = \n", "game.ini:2: 'instance' needs an object, x and y"},
        {"[object o]\ncode.jump = x = 1;\n[room r]\n", "game.ini:2: unknown event 'jump'"},
        {"[object o]\ncode.step.-1 = x = 1;\n[room r]\n",
         "game.ini:2: 'code.step.-1' names no event: steps are 0 (normal), 1 (begin) and 2 (end)"},
        {"[object o]\naction.step = shout loudly f\n[room r]\n", "game.ini:2: unknown action flag 'shout'"},
        {"[room r]\ntile = -1 0 0\n", "game.ini:2: 'tile' needs a background, x, y, xo, yo, w, h and depth"},
        {"[path p]\npoint = 1\n[room r]\n", "game.ini:2: 'point' needs x, y and an optional speed"},
        {"[timeline t]\nsay.3 = x\n[room r]\n", "game.ini:2: unknown key 'say.3' in [timeline t]"},
        {"[trigger t]\nmoment = later\n[room r]\n", "game.ini:2: 'moment' needs a whole number, not 'later'"},
    };
    for (const auto& c : cases) {
        PackContext context;
        std::string error;
        EXPECT_FALSE(Build(".", c.ini, context, error)) << c.ini;
        EXPECT_EQ(error, c.error) << c.ini;
    }
}

// A truth value is what the packer's message offers, in any case; nothing else passes.
TEST(PackWorldTest, TruthValuesAreZeroOneTrueOrFalseInAnyCase)
{
    struct Case {
        const char* value;
        bool ok, solid;
    };
    // The solid column has no meaning where ok is false.
    const Case cases[] = {{"1", true, true},     {"true", true, true},  {"TRUE", true, true},   {"True", true, true},
                          {"0", true, false},    {"false", true, false}, {"FALSE", true, false}, {"yes", false, false},
                          {"no", false, false},  {"2", false, false},    {"", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Manifest manifest;
        manifest.fileName = "game.ini";
        std::string error;
        // Parsing accepts even "yes" and an empty value; it is the reader that judges them,
        // writing its message to the same error string.
        ASSERT_TRUE(Manifest_Parse(std::string("[object o]\nsolid = ") + c.value + "\n", manifest, error)) << error;
        ManifestReader reader(manifest, error);
        // Starting from the opposite of the expected value catches a Boolean that returns true
        // without storing a result.
        bool solid = !c.solid;
        EXPECT_EQ(reader.Boolean(manifest.sections.at(0).entries.at(0), solid), c.ok);
        if (c.ok)
            EXPECT_EQ(solid, c.solid);
        else
            EXPECT_EQ(error, std::string("game.ini:2: 'solid' needs 0 or 1 (or true or false), not '") + c.value + "'");
    }
}

}  // namespace
