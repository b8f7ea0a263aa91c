// Saving a game in play and reading it back; damaged and foreign files change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/CStream.h"
#include "core/Ids.h"
#include "core/SecureMode.h"
#include "runner/RoomChange.h"
#include "runner/SavedGame.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"
#include "script/Variable.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"

namespace bvtest {
namespace {

// Given to the test game in SetUp. The "other game" case flips a bit at byte 4 of a saved file and
// expects the load to refuse it for its game.
constexpr int32_t kGameId = 4321;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector and no
// error, so the mistake shows only in the comparison that follows.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters because bad.sav is written anew for each damage case: a shorter file must not
// keep the tail of a longer one.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two rooms of one object: the first persistent, each with one placed instance.
class SavedGameTest : public testing::Test {
protected:
    // Builds the game, loads and starts it and runs two steps, so that each test begins in room 0
    // of a game in play. The error report is cleared last, so that what a test finds there comes
    // from its own actions.
    void SetUp() override
    {
        GameDescription& g = m_h.Game();
        g.gameId = kGameId;
        const int sprite = AddSquareSprite(g, "square", 8);
        // The create event ties v to the place of the instance: the one at x 32 gets v = 33, the
        // one at x 8 gets v = 9. The tests look for these numbers after a load.
        m_object = AddObject(g, "thing", {{kEventCreate, 0, "v = x + 1; global.g = 42;"}}, false, sprite);
        CPath path;
        path.AddPoint(0, 0, 100);
        path.AddPoint(100, 0, 100);
        m_path = g.world.AddPath("line", path);
        m_timeLine = g.world.AddTimeLine("times");
        CRoom first = MakeRoom(30, true);
        Writer_PlaceInstance(first, 32, 48, m_object, 100001);
        g.world.AddRoom("first", first);
        CRoom second = MakeRoom(30, false);
        Writer_PlaceInstance(second, 8, 8, m_object, 100002);
        g.world.AddRoom("second", second);
        ASSERT_TRUE(m_h.Load()) << m_h.LoadMessages();
        m_h.Start();
        m_h.Step(2);
        ErrorReport_Reset();
    }
    // Secure mode is a global switch that one test turns on; it must not reach the tests that run
    // after it.
    void TearDown() override { Run_SecureMode = false; }

    // The state of the first room's instance that the saved game must keep.
    void Dress(CInstance* i)
    {
        i->SetAlarm(3, 9);
        i->Assign_Path(m_path, 2, 1, 0, false, kPathEndRestart);
        // Moves the instance along the path, so that the position saved is above 0 and a load that
        // left it at the start would be noticed.
        i->Adapt_Path();
        i->i_timelineindex = m_timeLine;
        i->i_timelineposition = 4;
        i->i_timelinerunning = true;
    }

    // Everything a saved game holds, as the saved bytes.
    std::vector<uint8_t> Snapshot()
    {
        const std::string file = m_dir.File("snapshot.sav");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns the bytes.
        EXPECT_TRUE(Game_Save(file));
        return ReadBytes(file);
    }

    // Puts other values over the state in play and clears the instances and variables, so that
    // whatever a test finds after the load has to come from the file.
    void Wreck()
    {
        Game_Score = Game_Lives = 0;
        Game_Health = 1;
        Run_StepCount = 999;
        Run_CurrentRoom->ClearInstances();
        Variable_Init();
    }

    GameHarness m_h;
    TempDir m_dir;
    int32_t m_object = -1, m_path = -1, m_timeLine = -1;
};

// Saves while the second room is current and the persistent first one is kept aside, so that one
// file has to carry both: the room in play and a room state that is waiting.
TEST_F(SavedGameTest, SaveAndLoadKeepTheWholeGame)
{
    Dress(m_h.InstanceById(100001));
    Game_Score = 77;
    Game_Lives = 2;
    Game_Health = 55.5;
    // The dressed instance goes into the kept state of room 0 with this switch; its alarm, path
    // and time line are read from there after the load.
    Room_Switch(1);
    ASSERT_EQ(Run_CurrentRoomIndex, 1);
    ASSERT_TRUE(Run_RoomStates[0]) << "the persistent room keeps its state";
    const std::string file = m_dir.File("game.sav");
    ASSERT_TRUE(Game_Save(file));
    const std::vector<uint8_t> saved = ReadBytes(file);

    // With room 0 current again, Wreck clears the instances of the persistent room, the dressed
    // one among them, and the load also has to bring back room 1 as the current one.
    Room_Switch(0);
    Wreck();
    ASSERT_TRUE(Game_Load(file)) << Code_ErrorLast;

    // Saving again must give the same bytes. That alone would miss a value the writer leaves out
    // both times, so the checks below also read the values one by one.
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
    // The room in play has to be the very object held in the room states, not a copy beside it.
    EXPECT_EQ(Run_CurrentRoom, Run_RoomStates[1].get());
    EXPECT_EQ(Game_Score, 77);
    EXPECT_EQ(Game_Lives, 2);
    EXPECT_EQ(Game_Health, 55.5);
    EXPECT_EQ(m_h.Global("g").val, 42);
    ASSERT_NE(m_h.InstanceById(100002), nullptr);
    EXPECT_EQ(m_h.Real(m_h.InstanceById(100002), "v"), 9);
    ASSERT_TRUE(Run_RoomStates[0]);
    ASSERT_EQ(Run_RoomStates[0]->r_numb(), 1);
    const CInstance* kept = Run_RoomStates[0]->GetInstance(0);
    EXPECT_EQ(kept->i_id, 100001);
    EXPECT_EQ(kept->GetAlarm(3), 9);
    EXPECT_EQ(kept->i_pathindex, m_path);
    EXPECT_GT(kept->i_pathposition, 0);
    EXPECT_EQ(kept->i_timelineindex, m_timeLine);
    EXPECT_EQ(kept->i_timelineposition, 4);
    EXPECT_TRUE(kept->i_timelinerunning);
    EXPECT_EQ(m_h.Real(kept, "v"), 33);
    EXPECT_TRUE(m_h.Errors().empty());
}

// A room of many instances, each with more variables than a list scans, made in two
// orders, with texts and arrays among them: its file has the bytes worked out once from
// the writer as it was first made, and it reads back into the same state.
TEST_F(SavedGameTest, ARoomOfManyVariablesKeepsItsBytes)
{
    // The loop adds 30 instances to the one placed in the room, hence the 31 expected after the
    // load; for k = 2 the new one stands at 14, 6. Even ids set p0 before p1 and odd ids the other
    // way round, but p0 is x and p1 is y in both, so one check fits them all.
    CCode fill(
        "var k; for (k = 0; k < 30; k += 1) instance_create(k * 7, k * 3, thing); "
        "with (thing) { if (id mod 2 == 0) { p0 = x; p1 = y } else { p1 = y; p0 = x } "
        "p2 = 'text ' + string(id); p3 = id * 0.5; p4 = -1; p5 = 2; p6 = 3; p7 = 4; p8 = 5; p9 = 6; "
        "p10 = 7; arr[3] = x; grid[1, 2] = 'cell' } global.title = 'saved'",
        false);
    ASSERT_TRUE(fill.Compile()) << Code_ErrorMessage;
    CInstance* self = m_h.InstanceById(100001);
    RValue ignored;
    ASSERT_TRUE(Code_Run(self, self, fill, ignored)) << Code_ErrorMessage;
    const std::vector<uint8_t> saved = Snapshot();
    // The size is checked apart from the checksum, so that a change of length shows as such. A
    // change to the set-up, to the script above or to the form of the file alters these figures.
    EXPECT_EQ(saved.size(), 67478u);
    EXPECT_EQ(CStream::CalcCRC(saved.data(), saved.size()), 3947320196u);

    Wreck();
    // The load reads a file of its own, because each call of Snapshot writes snapshot.sav again.
    const std::string file = m_dir.File("many.sav");
    WriteBytes(file, saved);
    ASSERT_TRUE(Game_Load(file)) << Code_ErrorLast;
    EXPECT_EQ(Snapshot(), saved);
    const std::vector<CInstance*> loaded = m_h.InstancesOf(m_object);
    ASSERT_EQ(loaded.size(), 31u);
    for (const CInstance* i : loaded) {
        EXPECT_EQ(m_h.Real(i, "p0"), i->i_x);
        EXPECT_EQ(m_h.Real(i, "p1"), i->i_y);
        EXPECT_EQ(m_h.Variable(i, "p2").str, "text " + std::to_string(i->i_id));
        EXPECT_EQ(m_h.Real(i, "p10"), 7);
    }
    EXPECT_EQ(m_h.Global("title").str, "saved");
    EXPECT_TRUE(m_h.Errors().empty());
}

// The file is saved in room 0 before the second room is entered, so it holds no state for that
// room. The load must therefore drop the state the room got from the switch made in between.
TEST_F(SavedGameTest, ANonPersistentRoomThatIsNotCurrentHasNoState)
{
    const std::string file = m_dir.File("game.sav");
    ASSERT_TRUE(Game_Save(file));
    ASSERT_EQ(Run_CurrentRoomIndex, 0);
    Room_Switch(1);
    ASSERT_TRUE(Game_Load(file));
    EXPECT_EQ(Run_CurrentRoomIndex, 0);
    EXPECT_FALSE(Run_RoomStates[1]);
    EXPECT_NE(m_h.InstanceById(100001), nullptr);
}

// One way to spoil the bytes of a good file, with the error it must lead to. The function takes
// the bytes by value, so each case starts from the good file and the damages do not add up.
struct DamageCase {
    const char* name;
    std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
    const char* message;  // "" for the read failure with the file name
};

// Keeps the first n bytes. The minimum is needed because resize would otherwise lengthen a shorter
// vector with zeros.
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n)
{
    b.resize(std::min(n, b.size()));
    return b;
}

// The offsets follow the start of the file: the version at byte 0, the game id at byte 4 and the
// current room at byte 8. If that order changes, these cases must change with it.
const DamageCase kDamage[] = {
    {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }, ""},
    {"version only", [](std::vector<uint8_t> b) { return Cut(b, 4); }, ""},
    {"cut in the header", [](std::vector<uint8_t> b) { return Cut(b, 6); }, ""},
    {"cut in half", [](std::vector<uint8_t> b) { return Cut(b, b.size() / 2); }, ""},
    {"last byte missing", [](std::vector<uint8_t> b) { return Cut(b, b.size() - 1); }, ""},
    {"trailing bytes",
     [](std::vector<uint8_t> b) {
         // A single byte after the end of the state is enough for a refusal: the file must end
         // where reading ends.
         b.push_back(7);
         return b;
     },
     ""},
    {"other version",
     [](std::vector<uint8_t> b) {
         // Flipping a bit gives another version whatever the present one is, so this case still
         // holds when the version number changes.
         b[0] ^= 1;
         return b;
     },
     kLoadErrorVersion},
    {"other game",
     [](std::vector<uint8_t> b) {
         b[4] ^= 1;
         return b;
     },
     kLoadErrorGame},
    {"current room without a state",
     [](std::vector<uint8_t> b) {
         // Room 1 is within range, but the good file is saved in room 0 before the second room is
         // entered, so there is no state to make current.
         b[8] = 1;
         return b;
     },
     ""},
    {"current room out of range",
     [](std::vector<uint8_t> b) {
         // The game has two rooms, 0 and 1, so 9 is beyond the range.
         b[8] = 9;
         return b;
     },
     ""},
};

// Game code may delete the object, path and time line an instance has; the instance
// keeps them, and a saved game of that state reads back.
TEST_F(SavedGameTest, AnInstanceOfResourcesDeletedByCodeIsSavedAndLoaded)
{
    Dress(m_h.InstanceById(100001));
    ASSERT_TRUE(Object_Delete(m_object));
    ASSERT_TRUE(Path_Delete(m_path));
    ASSERT_TRUE(TimeLine_Delete(m_timeLine));
    const std::string file = m_dir.File("deleted.sav");
    ASSERT_TRUE(Game_Save(file));
    const std::vector<uint8_t> saved = ReadBytes(file);
    Wreck();
    ASSERT_TRUE(Game_Load(file)) << Code_ErrorLast;
    EXPECT_EQ(Snapshot(), saved);
    const CInstance* kept = m_h.InstanceById(100001);
    ASSERT_NE(kept, nullptr);
    // The index of a deleted resource still loads, while the 999 in kValueDamage is refused: what
    // counts is the range, not whether the resource is still there.
    EXPECT_EQ(kept->i_objectindex, m_object);
    EXPECT_EQ(kept->i_pathindex, m_path);
}

TEST_F(SavedGameTest, ADamagedOrForeignFileChangesNothing)
{
    Dress(m_h.InstanceById(100001));
    Game_Score = 12;
    const std::string good = m_dir.File("good.sav");
    ASSERT_TRUE(Game_Save(good));
    const std::vector<uint8_t> bytes = ReadBytes(good);
    Game_Score = 13;  // the state in play differs from the file
    // The file holds score 12 and the game in play 13, so a load that set the score before it
    // failed would show in the snapshots taken below.
    const std::vector<uint8_t> before = Snapshot();
    const CRoom* room = Run_CurrentRoom;
    for (const DamageCase& c : kDamage) {
        const std::string bad = m_dir.File("bad.sav");
        WriteBytes(bad, c.damage(bytes));
        // Without this, the message of the case before could satisfy the search for the text of
        // this one.
        ErrorReport_Reset();
        EXPECT_FALSE(Game_Load(bad)) << c.name;
        const std::string want = *c.message ? std::string(c.message) : kLoadErrorRead + bad;
        EXPECT_NE(Code_ErrorLast.find(want), std::string::npos) << c.name << ": " << Code_ErrorLast;
        // The address is compared as well: a load that built an equal room anew would pass the
        // snapshot check but leave pointers to the old room behind.
        EXPECT_EQ(Run_CurrentRoom, room) << c.name;
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
}

// Values a saved game of this game can never hold: each written into the state in play,
// saved, and the state put back before the damaged file is loaded.
struct ValueDamageCase {
    const char* name;
    // Gets the current room and its placed instance; the cases that change a global value use
    // neither.
    void (*damage)(CRoom& room, CInstance& instance);
};

// Each entry makes one value wrong and leaves the others as they are, so a refusal can be put down
// to that value. The id counters are refused at INT32_MAX, where one more would overflow; the step
// counter may stand there, as a later test shows.
const ValueDamageCase kValueDamage[] = {
    {"object out of range", [](CRoom&, CInstance& i) { i.i_objectindex = 999; }},
    {"negative object", [](CRoom&, CInstance& i) { i.i_objectindex = -7; }},
    {"sprite out of range", [](CRoom&, CInstance& i) { i.i_spriteindex = 999; }},
    {"mask out of range", [](CRoom&, CInstance& i) { i.i_maskindex = -2; }},
    {"path out of range", [](CRoom&, CInstance& i) { i.i_pathindex = 999; }},
    {"time line out of range", [](CRoom&, CInstance& i) { i.i_timelineindex = 999; }},
    {"instance id below the first", [](CRoom&, CInstance& i) { i.i_id = 5; }},
    {"last instance id below the first", [](CRoom&, CInstance&) { Run_LastInstanceId = kFirstInstanceId - 1; }},
    {"last instance id at the end of its range", [](CRoom&, CInstance&) { Run_LastInstanceId = INT32_MAX; }},
    {"last tile id at the end of its range", [](CRoom&, CInstance&) { Run_LastTileId = INT32_MAX; }},
    {"negative step count", [](CRoom&, CInstance&) { Run_StepCount = -1; }},
    {"cursor sprite out of range", [](CRoom&, CInstance&) { Game_CursorSprite = 999; }},
    {"background out of range", [](CRoom& r, CInstance&) { r.r_background[2].index = 999; }},
    {"tile background out of range",
     [](CRoom& r, CInstance&) {
         // The tile takes the last id given out, which is within range, so that only its
         // background index is wrong.
         RTile tile;
         tile.index = 999;
         tile.id = Run_LastTileId;
         r.r_tile.push_back(tile);
     }},
};

TEST_F(SavedGameTest, ValuesOutOfRangeAreRefusedBeforeAnythingChanges)
{
    const std::string good = m_dir.File("good.sav");
    ASSERT_TRUE(Game_Save(good));
    const std::vector<uint8_t> before = Snapshot();
    for (const ValueDamageCase& c : kValueDamage) {
        // Looked up in each round, because the loads of the round before may have put another
        // object in its place.
        CInstance* instance = m_h.InstanceById(100001);
        ASSERT_NE(instance, nullptr) << c.name;
        c.damage(*Run_CurrentRoom, *instance);
        const std::string bad = m_dir.File("bad.sav");
        ASSERT_TRUE(Game_Save(bad)) << c.name;
        // Loading the good file takes the wrong value out of play again. These two checks are
        // fatal because a state left damaged here would spoil the cases that follow.
        ASSERT_TRUE(Game_Load(good)) << c.name << ": " << Code_ErrorLast;
        ASSERT_EQ(Snapshot(), before) << c.name;
        ErrorReport_Reset();
        EXPECT_FALSE(Game_Load(bad)) << c.name;
        EXPECT_NE(Code_ErrorLast.find(kLoadErrorRead + bad), std::string::npos) << c.name << ": " << Code_ErrorLast;
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
}

// The step counter runs through its whole range and starts again at 0.
TEST_F(SavedGameTest, TheLargestStepCountLoadsAndTheNextStepWraps)
{
    Run_StepCount = INT32_MAX;
    const std::string file = m_dir.File("steps.sav");
    ASSERT_TRUE(Game_Save(file));
    // Any value other than the saved one will do; it shows that the count read next comes from the
    // file.
    Run_StepCount = 3;
    ASSERT_TRUE(Game_Load(file)) << Code_ErrorLast;
    EXPECT_EQ(Run_StepCount, INT32_MAX);
    // A plain signed addition past INT32_MAX would be undefined, so the counter has to go to 0 at
    // this point.
    m_h.Step(1);
    EXPECT_EQ(Run_StepCount, 0);
}

TEST_F(SavedGameTest, AnotherRoomCountChangesNothing)
{
    const std::string file = m_dir.File("rooms.sav");
    // The empty third state makes the file tell of one room more than the game has. It is taken
    // away again after the save, so that the game in play has its two rooms when the load is
    // tried.
    Run_RoomStates.emplace_back();
    ASSERT_TRUE(Game_Save(file));
    Run_RoomStates.pop_back();
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_FALSE(Game_Load(file));
    EXPECT_NE(Code_ErrorLast.find(kLoadErrorRead + file), std::string::npos) << Code_ErrorLast;
    EXPECT_EQ(Snapshot(), before);
}

// The load returns false but leaves the error text empty, which lets a caller tell a file that is
// not there from one that is damaged.
TEST_F(SavedGameTest, AMissingFileIsNoError)
{
    EXPECT_FALSE(Game_Load(m_dir.File("none.sav")));
    EXPECT_TRUE(Code_ErrorLast.empty()) << Code_ErrorLast;
}

TEST_F(SavedGameTest, AFailedWriteSaysSoAndSecureModeRefusesFolders)
{
    // The folders in this name do not exist, so the write itself fails while secure mode is still
    // off.
    const std::string missing = m_dir.File("no/such/folder.sav");
    EXPECT_FALSE(Game_Save(missing));
    EXPECT_NE(Code_ErrorLast.find(kSaveErrorWrite + missing), std::string::npos) << Code_ErrorLast;

    const std::filesystem::path was = std::filesystem::current_path();
    // Secure mode is tried with a name that has no folder, which leads to the working folder; that
    // is moved into the temporary one so the file lands there.
    std::filesystem::current_path(m_dir.path());
    Run_SecureMode = true;
    ErrorReport_Reset();
    EXPECT_TRUE(Game_Save("plain.sav"));
    EXPECT_TRUE(std::filesystem::exists("plain.sav"));
    // The backslash counts as a folder separator here on whatever platform the test runs.
    EXPECT_FALSE(Game_Save("sub\\game.sav"));
    EXPECT_NE(Code_ErrorLast.find(std::string(kSaveErrorSecure) + "sub\\game.sav"), std::string::npos) << Code_ErrorLast;
    // The working folder belongs to the whole process. Only EXPECT checks stand between the two
    // changes, so a failed one still reaches this line.
    std::filesystem::current_path(was);
}

TEST_F(SavedGameTest, ALoadAskedByGameCodeHappensBetweenSteps)
{
    const std::string file = m_dir.File("pending.sav");
    Game_Score = 5;
    ASSERT_TRUE(Game_Save(file));
    Game_Score = 6;
    // The file name and the pending code are set here by hand, as a request from game code would
    // leave them. Nothing is loaded until Step deals with the code.
    Run_LoadFileName = file;
    Run_PendingCode = kPendingLoadGame;
    m_h.Step(1);
    EXPECT_EQ(Game_Score, 5);
    // The request must be cleared once it is met, or the next step would load the game again.
    EXPECT_EQ(Run_PendingCode, kPendingNone);
}

}  // namespace
}  // namespace bvtest
