/*
 * Exercises CRoom as the owner of its instances and tiles: ordering, removal, deactivation,
 * lookups, scrolling and its two stream records. Flags set on an instance take effect when
 * RemoveMarked or UpdateActive runs, and the per-object lists and id lookup must then agree with
 * the active list. Ids come from global counters that the fixture sets to known values, which is
 * why exact ids can be expected. The last two tests cover the room order and the counters starting
 * again, without the fixture.
 */
#include <gtest/gtest.h>

#include "core/CStream.h"
#include "core/Ids.h"
#include "graphics/Background.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/World.h"

namespace {

// Objects and the id counters are global, so the world is reset both before and after each test.
// The counters are set after the reset, which makes 100001 the first instance id and 10000001 the
// first tile id.
class RoomTest : public testing::Test {
protected:
    void SetUp() override
    {
        World_Reset();
        Run_LastInstanceId = 100000;
        Run_LastTileId = 10000000;
    }
    void TearDown() override { World_Reset(); }

    // Returns the index of the new object. The name is built from the current count, giving o0, o1
    // and so on, so names do not clash within a test.
    static int AddObject(int32_t parent = -1)
    {
        auto obj = std::make_unique<CObject>();
        obj->o_parent = parent;
        return Objects.Append(std::move(obj), "o" + std::to_string(Objects.Count()));
    }
    // Ids in list order, unsorted, so that a comparison also checks the order of the instances.
    static std::vector<int32_t> Ids(const CRoom& room)
    {
        std::vector<int32_t> ids;
        for (const auto& i : room.r_instance)
            ids.push_back(i->i_id);
        return ids;
    }
    static std::vector<int32_t> DeactivatedIds(const CRoom& room)
    {
        std::vector<int32_t> ids;
        for (const auto& i : room.r_instance_deact)
            ids.push_back(i->i_id);
        return ids;
    }
    // Fields not set here keep the defaults of RTile; the id is given later by AddTile.
    static RTile Tile(double x, double y, int w, int h, double depth)
    {
        RTile t;
        t.x = x;
        t.y = y;
        t.w = w;
        t.h = h;
        t.depth = depth;
        return t;
    }
};

TEST_F(RoomTest, ANewRoomHasTheDefaults)
{
    CRoom room;
    EXPECT_EQ(room.r_width, 640);
    EXPECT_EQ(room.r_height, 480);
    EXPECT_EQ(room.r_speed, 30);
    EXPECT_EQ(room.r_color, 12632256);
    for (int i = 0; i < CRoom::kSlots; ++i) {
        EXPECT_FALSE(room.GetBackground(i)->visible);
        EXPECT_TRUE(room.GetBackground(i)->htiled);
        EXPECT_EQ(room.GetView(i)->wview, 640);
        EXPECT_EQ(room.GetView(i)->hport, 480);
        EXPECT_EQ(room.GetView(i)->hborder, 32);
        EXPECT_EQ(room.GetView(i)->vspeed, -1);
    }
    // A slot or index out of range gives null, so callers can test the pointer.
    EXPECT_EQ(room.GetBackground(8), nullptr);
    EXPECT_EQ(room.GetView(-1), nullptr);
    EXPECT_EQ(room.GetInstance(0), nullptr);
    // r_lasttile holds the index of the tile last added or found, with -1 for none.
    EXPECT_EQ(room.r_lasttile, -1);
}

TEST_F(RoomTest, PerObjectListsFollowTheInstances)
{
    int parent = AddObject();
    int child = AddObject(parent);
    int other = AddObject();
    CRoom room;
    // The child's instance is made before the parent's, which shows that the recursive list
    // follows creation order and does not put the parent's own instances first.
    CInstance* a = room.AddInstance(0, 0, child);
    CInstance* b = room.AddInstance(0, 0, parent);
    room.AddInstance(0, 0, other);
    EXPECT_EQ(a->i_id, 100001);
    EXPECT_EQ(Run_LastInstanceId, 100003);
    // The plain count takes instances of exactly this object; the recursive one adds those of its
    // descendants.
    EXPECT_EQ(room.Obj_Number(parent), 1);
    EXPECT_EQ(room.Obj_Instance(parent, 0), b);
    EXPECT_EQ(room.Obj_Number_Recursive(parent), 2);
    EXPECT_EQ(room.Obj_Instance_Recursive(parent, 0), a);
    EXPECT_EQ(room.Obj_Instance_Recursive(parent, 1), b);
    EXPECT_EQ(room.Obj_Number_Recursive(child), 1);
    // An index that names no object counts as having no instances.
    EXPECT_EQ(room.Obj_Number(-1), 0);
    EXPECT_EQ(room.Obj_Number(55), 0);
    EXPECT_EQ(room.Obj_Instance(parent, 1), nullptr);

    // Objects added at run time get lists of their own.
    int late = AddObject(parent);
    // The room already holds lists for three objects, so adding an instance of a fourth must
    // extend them, and the parent's recursive list as well.
    CInstance* c = room.AddInstance(0, 0, late);
    EXPECT_EQ(room.Obj_Number(late), 1);
    EXPECT_EQ(room.Obj_Instance_Recursive(parent, 2), c);

    // Marking leaves the instance in place; RemoveMarked destroys it and takes it out of the lists
    // of its object and of the parent. The pointer a must not be used after that, and b moves up
    // to place 0.
    a->i_marked = true;
    room.RemoveMarked();
    EXPECT_EQ(room.Obj_Number_Recursive(parent), 2);
    EXPECT_EQ(room.Obj_Instance_Recursive(parent, 0), b);
    room.ClearInstances();
    EXPECT_EQ(room.r_numb(), 0);
    EXPECT_EQ(room.Obj_Number(other), 0);
}

TEST_F(RoomTest, SortingIsStableByDepthHighestFirst)
{
    CRoom room;
    // Ids 1 to 4 get depths 0, 10, 0, 10. The tens come first in creation order, then the zeros:
    // 2, 4, 1, 3.
    for (double depth : {0, 10, 0, 10})
        room.AddInstance(0, 0, -1)->i_depth = depth;
    room.SortInstances();
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{100002, 100004, 100001, 100003}));
    room.SortInstances();  // in order already: nothing moves
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{100002, 100004, 100001, 100003}));

    // Tiles follow the same rule: depths 5, -1, 5, 7 sort to 7, 5, 5, -1, and the equal fives keep
    // their order.
    for (double depth : {5, -1, 5, 7})
        room.AddTile(Tile(0, 0, 1, 1, depth));
    room.SortTiles();
    std::vector<int32_t> tileIds;
    for (const auto& t : room.r_tile)
        tileIds.push_back(t.id);
    EXPECT_EQ(tileIds, (std::vector<int32_t>{10000004, 10000001, 10000003, 10000002}));
}

TEST_F(RoomTest, RemovingAndDeactivatingKeepOrder)
{
    CRoom room;
    for (int i = 0; i < 5; ++i)
        room.AddInstance(0, 0, -1);
    room.GetInstance(1)->i_marked = true;
    room.GetInstance(3)->i_marked = true;
    room.RemoveMarked();
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{100001, 100003, 100005}));

    // Setting the flag moves nothing by itself; UpdateActive transfers the instances between the
    // two lists.
    room.GetInstance(0)->i_deactivated = true;
    room.GetInstance(2)->i_deactivated = true;
    room.UpdateActive();
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{100003}));
    EXPECT_EQ(DeactivatedIds(room), (std::vector<int32_t>{100001, 100005}));
    EXPECT_EQ(room.GetDeactivatedInstance(1)->i_id, 100005);

    // One comes back (to the end), another goes.
    room.GetDeactivatedInstance(0)->i_deactivated = false;
    room.GetInstance(0)->i_deactivated = true;
    // 100001 returns and 100003 leaves, so it ends up alone in the active list. In the other list
    // 100005 keeps its place and 100003 joins behind it.
    room.UpdateActive();
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{100001}));
    EXPECT_EQ(DeactivatedIds(room), (std::vector<int32_t>{100005, 100003}));

    // A copy keeps both lists, ids included.
    CRoom copy;
    copy.Assign(&room);
    EXPECT_EQ(Ids(copy), Ids(room));
    EXPECT_EQ(DeactivatedIds(copy), (std::vector<int32_t>{100005, 100003}));
    // The copy owns new instances with the same ids, so changing or destroying one room leaves the
    // other's instances alone.
    EXPECT_NE(copy.GetInstance(0), room.GetInstance(0));
    // Assigning from null empties the room.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.r_numb(), 0);
}

TEST_F(RoomTest, TileLookupAndRemoval)
{
    CRoom room;
    // AddTile returns an index, not an id. Indexes shift when tiles are removed or sorted, while
    // ids stay with their tile.
    int back = room.AddTile(Tile(0, 0, 10, 10, 0));
    int front = room.AddTile(Tile(20, 0, 10, 10, -5));
    EXPECT_EQ(room.r_tile[back].id, 10000001);
    EXPECT_EQ(room.r_lasttile, front);
    // Foreground means depth below 0, so a tile at depth 0 is not found as one.
    EXPECT_EQ(room.FindTileAt(5, 5, true), -1);
    EXPECT_EQ(room.FindTileAt(5, 5, false), back);
    EXPECT_EQ(room.FindTileAt(25, 5, true), front);
    // The right edge is outside for finding.
    EXPECT_EQ(room.FindTileAt(10, 5, false), -1);
    // Fractional positions count: 29.5 and 9.5 still lie inside a tile that ends at 30 and 10.
    EXPECT_EQ(room.FindTileAtDepth(-5, 29.5, 9.5), front);
    // The depth must match; a tile at -5 is not found from -4.
    EXPECT_EQ(room.FindTileAtDepth(-4, 25, 5), -1);
    EXPECT_EQ(room.FindTile(10000002), front);
    EXPECT_EQ(room.FindTile(10000001), back);
    // A lookup by id moves r_lasttile to the tile it found, here from front to back.
    EXPECT_EQ(room.r_lasttile, back);
    EXPECT_EQ(room.FindTile(3), -1);
    EXPECT_FALSE(room.GetTile(2).has_value());
    room.SetTile(9, Tile(0, 0, 0, 0, 0));  // ignored

    // The depth operations reach tiles at the given depth, so back at depth 0 is left alone. After
    // the shift, front starts at (25, 1).
    room.HideTilesDepth(-5);
    EXPECT_FALSE(room.GetTile(front)->visible);
    room.ShowTilesDepth(-5);
    EXPECT_TRUE(room.GetTile(front)->visible);
    room.ShiftTilesDepth(-5, 5, 1);
    EXPECT_EQ(room.GetTile(front)->x, 25);
    room.ChangeTilesDepth(-5, -6);
    EXPECT_EQ(room.GetTile(front)->depth, -6);

    // Removal at a point includes the right edge and takes depth 0 as foreground too.
    room.DeleteTilesAt(10, 10, true);
    // The point (10, 10) is the far corner of back. Its removal moves front down to index 0, so
    // the variable front no longer names a valid index.
    EXPECT_EQ(room.r_tnumb(), 1);
    EXPECT_EQ(room.GetTile(0)->depth, -6);
    // The cache no longer names the removed tile.
    EXPECT_EQ(room.FindTile(10000001), -1);
    // The remaining tile spans x from 25 to 35, so 35 misses it and 34 hits it.
    room.DeleteTilesAtDepth(-6, 35, 5);  // right edge excluded
    EXPECT_EQ(room.r_tnumb(), 1);
    room.DeleteTilesAtDepth(-6, 34, 5);
    EXPECT_EQ(room.r_tnumb(), 0);

    for (double d : {1, 2, 1})
        room.AddTile(Tile(0, 0, 4, 4, d));
    // Both tiles at depth 1 must go, the first and the last, leaving the one between them.
    room.DeleteTilesDepth(1);
    ASSERT_EQ(room.r_tnumb(), 1);
    EXPECT_EQ(room.GetTile(0)->depth, 2);
    room.DeleteTile(0);
    // Deleting from an empty list is ignored.
    room.DeleteTile(0);
    EXPECT_EQ(room.r_tnumb(), 0);
    room.AddTile(Tile(0, 0, 4, 4, 0));
    room.ClearTiles();
    EXPECT_EQ(room.r_tnumb(), 0);
    EXPECT_EQ(room.r_lasttile, -1);
}

TEST_F(RoomTest, ScrollingMovesEverySlot)
{
    CRoom room;
    room.r_background[3].hspeed = 2;
    room.r_background[3].vspeed = -1;
    // Each call adds the speeds once, so two calls give 2 * 2 = 4 and 2 * -1 = -2. The slot moves
    // although it is not visible.
    room.ScrollBackground();
    room.ScrollBackground();
    EXPECT_EQ(room.r_background[3].x, 4);
    EXPECT_EQ(room.r_background[3].y, -2);
    EXPECT_EQ(room.r_background[0].x, 0);
}

TEST_F(RoomTest, GameDataRecordFlagsAndStretchedBackgrounds)
{
    // Backgrounds are global too; clearing them first makes wide index 0 and empty index 1.
    Background_ClearAll();
    auto wide = std::make_unique<CBackground>();
    wide->i_bitmap = TBitmap32(320, 96);
    Background_Append(std::move(wide), "wide");
    auto empty = std::make_unique<CBackground>();
    Background_Append(std::move(empty), "empty");

    CRoom room;
    room.r_showcolor = false;
    room.r_clearViewBackground = false;
    room.r_height = 480;
    for (int slot : {0, 1, 2}) {
        room.r_background[slot].index = slot;  // 2 names no background
        room.r_stretch[slot] = true;
    }
    room.r_stretch[3] = false;
    // Slot 3 shows the same bitmap as slot 0 but without stretching, so its scale must stay 1.
    room.r_background[3].index = 0;
    CStream s;
    room.SaveToStream(s);
    s.Seek(0);
    CRoom back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_FALSE(back.r_showcolor);
    EXPECT_FALSE(back.r_clearViewBackground);
    // The scale is worked out on loading from the room and bitmap sizes: 640 / 320 = 2 across and
    // 480 / 96 = 5 down.
    EXPECT_EQ(back.r_background[0].xscale, 2);
    EXPECT_EQ(back.r_background[0].yscale, 5);
    EXPECT_EQ(back.r_background[1].xscale, 1);  // a size of 0 keeps the scale
    EXPECT_EQ(back.r_background[2].yscale, 1);
    EXPECT_EQ(back.r_background[3].xscale, 1);
    EXPECT_EQ(back.r_background[0].blend, 16777215);
    EXPECT_EQ(back.r_background[0].alpha, 1);
    Background_ClearAll();

    // Flags 3: the colour fill on, the outside of the views still kept.
    CStream flags;
    room.r_showcolor = true;
    room.SaveToStream(flags);
    flags.Seek(0);
    // The same room object is loaded again, so the true below has to replace the false left by the
    // first record.
    ASSERT_TRUE(back.LoadFromStream(flags));
    EXPECT_TRUE(back.r_showcolor);
    EXPECT_FALSE(back.r_clearViewBackground);
}

// Every change of the active list leaves each id finding exactly the instance the list
// holds with it, checked against a scan of the list after each change.
TEST_F(RoomTest, IdsFindTheActiveInstanceThroughEveryChange)
{
    CRoom room;
    // The plain scan is the reference for FindInstance. It goes on after a match and keeps the
    // last one, which sets the rule for shared ids.
    auto scan = [&room](int32_t id) -> CInstance* {
        CInstance* last = nullptr;
        for (const auto& i : room.r_instance)
            if (i->i_id == id)
                last = i.get();
        return last;
    };
    // The range begins one below the first id and ends one past the last given, so removed and
    // unused ids are checked as well and must give null.
    auto agrees = [&](const char* step) {
        for (int32_t id = 100000; id <= Run_LastInstanceId + 1; ++id)
            EXPECT_EQ(room.FindInstance(id), scan(id)) << step << ": id " << id;
    };
    // Depths rise with creation, so sorting reverses the list and moves each of the six instances.
    for (int i = 0; i < 6; ++i)
        room.AddInstance(0, 0, -1)->i_depth = i;
    agrees("made");
    room.SortInstances();
    agrees("sorted");
    room.GetInstance(1)->i_marked = true;
    room.GetInstance(4)->i_marked = true;
    room.RemoveMarked();
    agrees("destroyed");
    room.AddInstance(0, 0, -1);
    agrees("made after destroying");
    // An id found, its instance destroyed and the id given to a new one; and ids far
    // apart that a lookup must tell from each other, found in turn.
    const int32_t reused = room.GetInstance(0)->i_id;
    // Looking the id up before its instance is destroyed matters: a result remembered from here
    // would be a dangling pointer at the next lookup.
    EXPECT_EQ(room.FindInstance(reused), room.GetInstance(0));
    room.GetInstance(0)->i_marked = true;
    room.RemoveMarked();
    EXPECT_EQ(room.FindInstance(reused), nullptr);
    CInstance* heir = room.AppendInstance(std::make_unique<CInstance>(0, 0, reused, -1));
    EXPECT_EQ(room.FindInstance(reused), heir);
    // These ids differ from reused by powers of two, so their low bits are equal and a table
    // indexed by low bits would put all three in one place. Looking them up in turn, twice, shows
    // that none is taken for another.
    CInstance* far = room.AppendInstance(std::make_unique<CInstance>(0, 0, reused + (1 << 12), -1));
    CInstance* farther = room.AppendInstance(std::make_unique<CInstance>(0, 0, reused + (1 << 20), -1));
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_EQ(room.FindInstance(reused + (1 << 12)), far);
        EXPECT_EQ(room.FindInstance(reused), heir);
        EXPECT_EQ(room.FindInstance(reused + (1 << 20)), farther);
    }
    far->i_marked = farther->i_marked = true;
    room.RemoveMarked();
    EXPECT_EQ(room.FindInstance(reused + (1 << 12)), nullptr);
    agrees("an id given again");
    room.GetInstance(0)->i_deactivated = true;
    room.UpdateActive();
    // A deactivated instance keeps its id but is not found by it until it is active again.
    EXPECT_EQ(room.FindInstance(room.GetDeactivatedInstance(0)->i_id), nullptr);
    agrees("deactivated");
    room.GetDeactivatedInstance(0)->i_deactivated = false;
    room.UpdateActive();
    agrees("activated");
    // Another's fields and id copied in, as a carried or a changed instance takes them;
    // the new id is looked up first, before any other lookup could mend the table.
    CInstance* taker = room.GetInstance(2);
    const CInstance source(0, 0, Run_NextInstanceId(), -1);
    // The id changes along with the other fields, so the copy goes through the room, which keeps
    // its lookup in step with the list.
    room.AssignInstance(taker, source);
    EXPECT_EQ(room.FindInstance(source.i_id), taker);
    agrees("another's id taken");
    // Filled from outside, as a saved game or the game-data writer does.
    room.r_instance.push_back(std::make_unique<CInstance>(0, 0, Run_NextInstanceId(), -1));
    agrees("appended from outside");
    // The same holds for an id overwritten directly: the old id must stop finding the instance and
    // the new one must start to.
    room.GetInstance(0)->i_id = Run_NextInstanceId();
    agrees("id changed in place");
    // Two sharing an id: the last in list order.
    auto twin = std::make_unique<CInstance>(0, 0, room.GetInstance(1)->i_id, -1);
    CInstance* second = room.AppendInstance(std::move(twin));
    const int32_t shared = second->i_id;
    EXPECT_EQ(room.FindInstance(shared), second);
    agrees("shared id");
    CRoom copy;
    copy.Assign(&room);
    // The result must be the copy's own instance and not the one in room; the later of the two
    // twins is last in the list.
    EXPECT_EQ(copy.FindInstance(shared), copy.GetInstance(copy.r_numb() - 1));
    room.ClearInstances();
    agrees("cleared");
    CRoom moved = std::move(copy);
    // After a move the lookup must work on the list that came along with it.
    EXPECT_EQ(moved.FindInstance(shared), moved.GetInstance(moved.r_numb() - 1));
}

TEST_F(RoomTest, SavedGameRecordRoundTrip)
{
    int obj = AddObject();
    CRoom room;
    room.r_caption = "Level";
    room.r_width = 800;
    room.r_persistent = true;
    room.r_showcolor = false;
    room.r_clearViewBackground = false;
    room.r_code = "score = 0;";
    room.r_background[2].xscale = 1.5;
    room.r_background[2].x = 3.25;
    room.r_background[2].blend = 255;
    room.r_background[2].alpha = 0.5;
    room.r_enableviews = true;
    room.r_view[1].visible = true;
    room.r_view[1].angle = 12.5;
    room.r_view[1].index = obj;
    room.AddInstance(1.5, 2.5, obj)->i_speed = 3;
    // The second instance is deactivated before the third is made, so the record holds ids 1 and 3
    // in the active list and 2 in the other.
    room.AddInstance(4, 5, obj)->i_deactivated = true;
    room.UpdateActive();
    room.AddInstance(6, 7, obj);
    // The fractions used are exact in binary, so a round trip can be compared with ==; a
    // whole-number field in the record would lose them.
    RTile t = Tile(1.5, 2, 16, 16, -3.5);
    t.xscale = 2;
    t.alpha = 0.25;
    t.visible = false;
    room.AddTile(t);

    CStream s;
    room.SaveGameToStream(s);
    s.Seek(0);
    CRoom back;
    back.AddInstance(0, 0, obj);  // cleared by the load
    ASSERT_TRUE(back.LoadGameFromStream(s));
    // Loading must use up exactly what saving wrote, or whatever followed in the same stream would
    // be read from the wrong place.
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(back.r_caption, "Level");
    EXPECT_EQ(back.r_width, 800);
    EXPECT_TRUE(back.r_persistent);
    EXPECT_FALSE(back.r_showcolor);
    EXPECT_FALSE(back.r_clearViewBackground);
    EXPECT_EQ(back.r_code, "score = 0;");
    EXPECT_EQ(back.r_background[2].xscale, 1.5);
    EXPECT_EQ(back.r_background[2].x, 3.25);
    EXPECT_EQ(back.r_background[2].blend, 255);
    EXPECT_EQ(back.r_background[2].alpha, 0.5);
    EXPECT_TRUE(back.r_enableviews);
    EXPECT_EQ(back.r_view[1].angle, 12.5);
    EXPECT_EQ(back.r_view[1].index, obj);
    // Instances come back under their old ids, not new ones from the counter, so ids held
    // elsewhere still match.
    EXPECT_EQ(Ids(back), Ids(room));
    EXPECT_EQ(DeactivatedIds(back), DeactivatedIds(room));
    EXPECT_EQ(back.GetInstance(0)->i_x, 1.5);
    EXPECT_EQ(back.GetInstance(0)->i_speed, 3);
    // The per-object lists are rebuilt on loading and count the active instances, so the
    // deactivated third one is left out.
    EXPECT_EQ(back.Obj_Number(obj), 2);
    ASSERT_EQ(back.r_tnumb(), 1);
    EXPECT_EQ(back.GetTile(0)->x, 1.5);
    EXPECT_EQ(back.GetTile(0)->depth, -3.5);
    EXPECT_EQ(back.GetTile(0)->xscale, 2);
    EXPECT_EQ(back.GetTile(0)->alpha, 0.25);
    EXPECT_FALSE(back.GetTile(0)->visible);
    EXPECT_EQ(back.GetTile(0)->id, room.GetTile(0)->id);

    CStream wrong;
    wrong.WriteInteger(541);
    wrong.Seek(0);
    EXPECT_FALSE(back.LoadGameFromStream(wrong));
    // A refused record still leaves the room without instances: what the earlier load put there is
    // gone.
    EXPECT_EQ(back.r_numb(), 0);
}

TEST(RoomOrderTest, NeighboursInTheOrder)
{
    // The order is by place in this list, not by room number. The two ends and a room not listed
    // give -1.
    RoomOrder = {4, 2, 7};
    EXPECT_EQ(RoomOrder_First(), 4);
    EXPECT_EQ(RoomOrder_Last(), 7);
    EXPECT_EQ(RoomOrder_Next(2), 7);
    EXPECT_EQ(RoomOrder_Next(7), -1);
    EXPECT_EQ(RoomOrder_Previous(4), -1);
    EXPECT_EQ(RoomOrder_Previous(7), 2);
    EXPECT_EQ(RoomOrder_Next(5), -1);  // not in the order
    RoomOrder = {4};
    EXPECT_EQ(RoomOrder_Next(4), -1);
    // RoomOrder is global and this test has no fixture to reset it.
    RoomOrder.clear();
}

// The id counters start again at the first id of their kind after the largest 32-bit
// id, whatever a saved game set them to, so they never overflow or leave their range.
TEST(RoomIdsTest, CountersStartAgainAfterTheLargestId)
{
    RunState_Reset();
    CRoom room;
    // A fresh counter is incremented before use, so the first id given is one above
    // kFirstInstanceId.
    EXPECT_EQ(room.AddInstance(0, 0, -1)->i_id, kFirstInstanceId + 1);
    Run_LastInstanceId = INT32_MAX;
    // After the largest id the count restarts on kFirstInstanceId itself, since adding 1 to
    // INT32_MAX would overflow.
    EXPECT_EQ(room.AddInstance(0, 0, -1)->i_id, kFirstInstanceId);
    Run_LastTileId = INT32_MAX;
    EXPECT_EQ(room.GetTile(room.AddTile(RTile{}))->id, kFirstTileId);
    // From the restart on, the counter goes up by one as before.
    EXPECT_EQ(room.GetTile(room.AddTile(RTile{}))->id, kFirstTileId + 1);
    RunState_Reset();
}

}  // namespace
