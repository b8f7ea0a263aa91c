/*
 * Packs games built in memory, loads them with LoadGame and checks what ends up in the global
 * resource lists. One full game must come back byte for byte; other tests damage a section or a
 * record and expect the load to fail with a fixed message. Most damaged games are made by writing
 * sound resources, cutting one section out by its bytes and putting a hand-written one in its
 * place. The hand-written records must follow the reading order field by field, or a case would
 * fail for the wrong reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "runner/GameData.h"
#include "tests/support/Harness.h"
#include "world/IncludedFile.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"
#include "world/World.h"

namespace {

// A game that uses every world resource kind.
GameDescription WorldGame()
{
    GameDescription game;
    WorldResources& w = game.world;

    auto trigger = std::make_unique<CTrigger>();
    trigger->i_name = "low";
    trigger->i_condition = "return y > 400;";
    trigger->i_moment = kTriggerMomentStep;
    trigger->i_constname = "tr_low";
    // The empty first slot gives tr_low index 1, the number the player's trigger event uses below.
    w.AddTrigger(nullptr);
    w.AddTrigger(std::move(trigger));

    CPath path;
    path.i_kind = 1;
    path.i_closed = false;
    path.i_precision = 3;
    path.i_points = {{0, 0, 100}, {64, 0, 50}, {64, 64, 100}};
    path.ComputeInternal();
    w.AddPath("curve", path);

    auto line = std::make_unique<CTimeLine>();
    line->AddMoment(30);
    line->AddMoment(5);
    // Moments are kept sorted, so index 1 is step 30 although it was added first.
    line->GetEvent(1)->AddCodeAction("instance_create(0, 0, 1);");
    w.AddTimeLine("waves", std::move(line));

    auto wall = std::make_unique<CObject>();
    wall->o_solid = true;
    wall->o_depth = 10;
    // The wall goes in first because its index is needed as the player's parent and as the number
    // of the collision event.
    int wallIndex = w.AddObject("wall", std::move(wall));
    auto player = std::make_unique<CObject>();
    player->o_parent = wallIndex;
    player->o_persistent = true;
    player->CreateEvent(kEventCreate, 0)->AddCodeAction("hp = 3;");
    player->CreateEvent(kEventCollision, wallIndex)->AddCodeAction("x = xprevious;");
    player->CreateEvent(kEventKeyboard, 37)->AddCodeAction("x -= 4;");
    player->CreateEvent(kEventTrigger, 1)->AddCodeAction("y = 0;");
    // The list owns the action; the raw pointer serves to fill in its fields after it is stored.
    CAction* set = player->CreateEvent(kEventStep, 1)->e_actions.emplace_back(std::make_unique<CAction>(kActionVariable)).get();
    set->act_exetype = kActionExecuteCode;
    set->act_argumentcount = 2;
    set->act_argstring[0] = "x";
    set->act_argstring[1] = "5";
    set->act_relative = true;
    int playerIndex = w.AddObject("player", std::move(player));

    CRoom room;
    room.r_caption = "Level 1";
    room.r_showcolor = false;
    room.r_background[1].visible = true;
    room.r_background[1].index = 0;
    room.r_background[1].x = 16;
    room.r_background[1].hspeed = -2;
    room.r_stretch[1] = true;
    room.r_view[0].visible = true;
    room.r_view[0].index = playerIndex;
    Writer_PlaceInstance(room, 32, 48, playerIndex, 100001, "hp = 5;");
    Writer_PlaceInstance(room, 0, 0, wallIndex, 100002);
    RTile tile;
    tile.x = 64;
    tile.y = 32;
    tile.index = 0;
    tile.w = tile.h = 16;
    tile.depth = 1000000;
    tile.id = 10000001;
    room.r_tile.push_back(tile);
    w.AddRoom("level", std::move(room));
    // Both counters are set by hand to the highest ids used above, since the instance and tile ids
    // were given directly.
    w.lastInstanceId = 100002;
    w.lastTileId = 10000001;

    auto file = std::make_unique<CDataFile>();
    file->s_filename = "levels.txt";
    file->s_exists = file->s_store = true;
    file->s_data = {'1', '2', '3'};
    file->s_size = 3;
    file->s_exportaction = kExportNone;
    w.AddIncludedFile(std::move(file));
    return game;
}

// Runs one writer on an empty stream and returns what it wrote, so two writers can be compared or
// a section found inside a whole game.
std::vector<uint8_t> Bytes(const std::function<void(CStream&)>& write)
{
    CStream s;
    write(s);
    return s.Bytes();
}

TEST(WorldDataTest, EveryKindReadsBackAsWritten)
{
    const GameDescription game = WorldGame();
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(result.messages, "");

    // Each list written again from what was read gives the writer's bytes.
    EXPECT_EQ(Bytes([](CStream& s) { Trigger_SaveAll(Triggers, s); }),
              Bytes([&](CStream& s) { Writer_WriteTriggers(game.world, s); }));
    EXPECT_EQ(Bytes([](CStream& s) { Paths.SaveAll(s); }),
              Bytes([&](CStream& s) { Writer_WritePaths(game.world, s); }));
    EXPECT_EQ(Bytes([](CStream& s) { TimeLines.SaveAll(s); }),
              Bytes([&](CStream& s) { Writer_WriteTimeLines(game.world, s); }));
    EXPECT_EQ(Bytes([](CStream& s) { Objects.SaveAll(s); }),
              Bytes([&](CStream& s) { Writer_WriteObjects(game.world, s); }));
    EXPECT_EQ(Bytes([](CStream& s) { Room_SaveAll(Rooms, Run_LastInstanceId, Run_LastTileId, s); }),
              Bytes([&](CStream& s) { Writer_WriteRooms(game.world, s); }));
    EXPECT_EQ(Bytes([](CStream& s) { IncludedFile_SaveAll(IncludedFiles, s); }),
              Bytes([&](CStream& s) { Writer_WriteIncludedFiles(game.world, s); }));

    // And the loaded model is what the game described.
    EXPECT_EQ(Trigger_FindByConstName("tr_low"), 1);
    EXPECT_EQ(Path_Find("curve"), 0);
    EXPECT_EQ(Path_Get(0)->i_intpoints.size(), game.world.paths.Get(0)->i_intpoints.size());
    ASSERT_EQ(TimeLine_Get(0)->Count(), 2);
    EXPECT_EQ(TimeLine_Get(0)->GetStep(0), 5);
    const CObject* player = Object_Get(Object_Find("player"));
    ASSERT_NE(player, nullptr);
    int32_t foundIn;
    // Object 1 is the player and 0 the wall. foundIn reports the object that holds the event, here
    // the player itself and not its parent.
    EXPECT_NE(Object_FindEvent(1, kEventCollision, 0, foundIn), nullptr);
    EXPECT_EQ(foundIn, 1);
    EXPECT_NE(player->GetEventRecursive(kEventTrigger, 1), nullptr);
    EXPECT_EQ(player->GetEventDirect(kEventStep, 1)->GetAction(0)->act_kind, kActionVariable);

    // The placed instances became instances of their objects.
    const CRoom* room = Room_Get(0);
    ASSERT_EQ(room->r_numb(), 2);
    const CInstance* p = room->GetInstance(0);
    EXPECT_EQ(p->i_id, 100001);
    EXPECT_EQ(p->i_x, 32);
    EXPECT_EQ(p->i_ystart, 48);
    EXPECT_EQ(p->i_initcode, "hp = 5;");
    // Persistence comes from the object, as do the depth 10 and the solidity of the wall below;
    // none of them was given when placing.
    EXPECT_TRUE(p->i_persistent);
    EXPECT_EQ(room->GetInstance(1)->i_depth, 10);
    EXPECT_TRUE(room->GetInstance(1)->i_solid);
    EXPECT_EQ(room->Obj_Number(1), 1);
    // Counted with descendants, object 0 has 2 instances: the wall and the player, whose parent is
    // the wall.
    EXPECT_EQ(room->Obj_Number_Recursive(0), 2);
    EXPECT_EQ(room->r_tile[0].depth, 1000000);
    EXPECT_EQ(room->r_background[1].hspeed, -2);
    EXPECT_TRUE(room->r_stretch[1]);
    EXPECT_FALSE(room->r_showcolor);
    EXPECT_EQ(IncludedFile_Get(0)->s_data.size(), 3u);
}

TEST(WorldDataTest, AMissingActionFunctionIsReportedAndLoadingGoesOn)
{
    GameDescription game;
    auto obj = std::make_unique<CObject>();
    obj->CreateEvent(kEventCreate, 0)->AddAction(Writer_FunctionAction("no_such_function", {"1"}));
    game.world.AddObject("o", std::move(obj));
    game.world.AddRoom("r");
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(result.ok) << result.messages;
    // The message is reported but the load counts as a success; the action stays in place with
    // function -1.
    EXPECT_EQ(result.messages, "Failed to locate action function no_such_function\n");
    EXPECT_EQ(Object_Get(0)->GetEventDirect(kEventCreate, 0)->GetAction(0)->act_functionid, -1);
}

// The game's data with one section's bytes replaced by others.
std::vector<uint8_t> Spliced(const GameDescription& game, const std::vector<uint8_t>& section,
                             const std::vector<uint8_t>& replacement)
{
    CStream full;
    GameWriter_WriteResources(game, full);
    std::vector<uint8_t> block = full.Bytes();
    // Finds the section by its bytes, so it has to come from the same writer and the same game;
    // the first match is replaced.
    auto at = std::search(block.begin(), block.end(), section.begin(), section.end());
    EXPECT_NE(at, block.end());
    // erase makes the old iterator invalid; its result points just behind the removed bytes, which
    // is where the replacement belongs even when the lengths differ.
    at = block.erase(at, at + static_cast<std::ptrdiff_t>(section.size()));
    block.insert(at, replacement.begin(), replacement.end());
    CStream resources(block);
    CStream data;
    data.WriteInteger(0);
    data.WriteInteger(0);
    GameWriter_WriteHeader(game, resources, data);
    return GameWriter_Wrap(bvtest::FakeRunnerBytes(), data);
}

// A list section holding one record written by hand.
std::vector<uint8_t> OneRecordList(const std::function<void(CStream&)>& record)
{
    return Bytes([&](CStream& s) {
        s.WriteInteger(800);
        s.WriteInteger(1);
        // Flag, name and record are gathered in a stream of their own, because WriteStreamC takes
        // a finished stream.
        CStream slot;
        slot.WriteBoolean(true);
        slot.WriteString("broken");
        record(slot);
        s.WriteStreamC(slot);
    });
}

// lastKind is inclusive: a complete record goes on with lastKind + 1 event lists, each ended by
// -1. With 12 that makes 13 lists.
void ObjectHead(CStream& s, int32_t lastKind)
{
    s.WriteInteger(430);
    s.WriteInteger(-1);
    s.WriteBoolean(false);
    s.WriteBoolean(true);
    s.WriteInteger(0);
    s.WriteBoolean(false);
    s.WriteInteger(-1);
    s.WriteInteger(-1);
    s.WriteInteger(lastKind);
}

// An action record with the given tag and argument count, and the same count of
// argument kinds and texts.
void ActionRecord(CStream& s, int32_t tag, int32_t args)
{
    s.WriteInteger(tag);
    s.WriteInteger(1);
    s.WriteInteger(1);
    s.WriteInteger(kActionCode);
    s.WriteBoolean(false);
    s.WriteBoolean(false);
    s.WriteBoolean(false);
    s.WriteInteger(kActionExecuteCode);
    s.WriteString("");
    s.WriteString("");
    // The count is written three times, here, before the kinds and before the texts, so a record
    // with nine arguments is consistent and just has too many.
    s.WriteInteger(args);
    s.WriteInteger(args);
    for (int i = 0; i < args; ++i)
        s.WriteInteger(0);
    s.WriteInteger(-1);
    s.WriteBoolean(false);
    s.WriteInteger(args);
    for (int i = 0; i < args; ++i)
        s.WriteString("x = 1;");
    s.WriteBoolean(false);
}

// An object with one create event holding one action.
std::function<void(CStream&)> ObjectWithAction(int32_t eventTag, int32_t actionTag, int32_t args, int32_t number = 0)
{
    // Captures by value, because the returned function runs after the parameters are gone.
    return [=](CStream& s) {
        ObjectHead(s, 0);
        // One event list follows: the event's number, its tag, a count of one action, the action,
        // and -1 as the end of the list.
        s.WriteInteger(number);
        s.WriteInteger(eventTag);
        s.WriteInteger(1);
        ActionRecord(s, actionTag, args);
        s.WriteInteger(-1);
    };
}

void RoomWithSlots(CStream& s, int32_t backgrounds, int32_t views)
{
    s.WriteInteger(541);
    s.WriteString("");
    for (int32_t v : {640, 480, 30})
        s.WriteInteger(v);
    s.WriteBoolean(false);
    s.WriteInteger(0);
    s.WriteInteger(1);
    s.WriteString("");
    s.WriteInteger(backgrounds);
    // Each slot is written in full, 10 numbers per background and 14 per view, so with a ninth
    // slot the record is still well formed and its count is what gets refused.
    for (int32_t i = 0; i < backgrounds; ++i)
        for (int f = 0; f < 10; ++f)
            s.WriteInteger(0);
    s.WriteBoolean(false);
    s.WriteInteger(views);
    for (int32_t i = 0; i < views; ++i)
        for (int f = 0; f < 14; ++f)
            s.WriteInteger(0);
    s.WriteInteger(0);
    s.WriteInteger(0);
}

TEST(WorldDataTest, CorruptWorldDataFailsTheLoad)
{
    GameDescription game;
    game.world.AddObject("o");
    game.world.AddRoom("r");
    const std::vector<uint8_t> objects = Bytes([&](CStream& s) { Writer_WriteObjects(game.world, s); });
    const std::vector<uint8_t> rooms = Bytes([&](CStream& s) { Writer_WriteRooms(game.world, s); });
    auto roomSection = [&](int32_t backgrounds, int32_t views) {
        std::vector<uint8_t> list = OneRecordList([&](CStream& r) { RoomWithSlots(r, backgrounds, views); });
        return Bytes([&](CStream& s) {
            s.Write(list.data(), list.size());
            // The room section ends with the last instance id and the last tile id, after the
            // list.
            s.WriteInteger(100000);
            s.WriteInteger(10000000);
        });
    };
    struct Case {
        const char* name;
        // A reference, so objects and rooms must outlive the table.
        const std::vector<uint8_t>& section;
        std::vector<uint8_t> replacement;
        const char* message = kErrorResourceData;
    };
    const Case cases[] = {
        {"last event kind 12", objects, OneRecordList([](CStream& s) {
             // All 13 lists are present and empty, leaving the kind number itself as the reason to
             // fail.
             ObjectHead(s, 12);
             for (int k = 0; k <= 12; ++k)
                 s.WriteInteger(-1);
         })},
        {"event number beyond the bound", objects, OneRecordList(ObjectWithAction(400, 440, 0, 100000))},
        {"nine action arguments", objects, OneRecordList(ObjectWithAction(400, 440, 9))},
        {"wrong action tag", objects, OneRecordList(ObjectWithAction(400, 441, 0))},
        {"wrong event tag", objects, OneRecordList(ObjectWithAction(401, 440, 0))},
        {"wrong object tag", objects, OneRecordList([](CStream& s) { s.WriteInteger(431); })},
        // Data that ends inside a record is damaged rather than wrong.
        {"truncated object", objects, OneRecordList([](CStream& s) { ObjectHead(s, 3); }), kErrorCorrupted},
        {"nine backgrounds", rooms, roomSection(9, 8)},
        {"nine views", rooms, roomSection(8, 9)},
    };
    for (const auto& c : cases) {
        auto result = bvtest::LoadGame(Spliced(game, c.section, c.replacement));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.messages, std::string(c.message) + "\n") << c.name;
    }
    // The hand-made room record itself is sound with 8 slots each.
    auto sound = bvtest::LoadGame(Spliced(game, rooms, roomSection(8, 8)));
    EXPECT_TRUE(sound.ok) << sound.messages;

    // A parent chain that loops.
    GameDescription loop;
    auto a = std::make_unique<CObject>();
    // Each object names the other as its parent: both indices exist, so the loop shows up just by
    // following the chain.
    a->o_parent = 1;
    auto b = std::make_unique<CObject>();
    b->o_parent = 0;
    loop.world.AddObject("a", std::move(a));
    loop.world.AddObject("b", std::move(b));
    loop.world.AddRoom("r");
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), loop));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages, "Error: Error in resource data.\n");

    // Nine arguments written by the writer itself.
    GameDescription many;
    auto obj = std::make_unique<CObject>();
    obj->CreateEvent(kEventStep, 0)->AddCodeAction("x = 1;");
    // The second CreateEvent call must return the event made above for GetAction(0) to find the
    // action. The count alone is raised to 9.
    obj->CreateEvent(kEventStep, 0)->GetAction(0)->act_argumentcount = 9;
    many.world.AddObject("o", std::move(obj));
    many.world.AddRoom("r");
    result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), many));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages, "Error: Error in resource data.\n");
    // Clears what the failed loads may have left in the global lists before other tests run.
    World_Reset();
}

}  // namespace
