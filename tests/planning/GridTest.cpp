/*
 * Checks the grid built-ins: creation and slot reuse, marking and clearing cells, and the path
 * search across them. Several tests walk a table of named cases, call a built-in through the
 * fixture's Call, and then read the grid's cells or the path's points directly. A cell holds 0
 * when free and -1 when forbidden. Ids, indices and flags all travel as doubles, because that is
 * how Call hands over arguments.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "builtins/movement/MotionPlanningBuiltins.h"
#include "tests/planning/PlanningFixture.h"
#include "world/MotionPlanning.h"
#include "world/Path.h"

namespace planningtest {
namespace {

using RPoints = std::vector<std::pair<double, double>>;

// Keeps only the coordinates, in path order, so that a whole path can be compared with a literal
// list in a single EXPECT_EQ.
RPoints Points(const CPath& path)
{
    RPoints points;
    for (const RWayPoint& p : path.i_points)
        points.emplace_back(p.x, p.y);
    return points;
}

// A search may number the cells it reaches, but it must leave none of those numbers behind.
// Anything other than 0 or -1 makes this false.
bool OnlyFreeOrForbidden(const CGrid& grid)
{
    for (int32_t cell : grid.i_cells)
        if (cell != 0 && cell != -1)
            return false;
    return true;
}

TEST_F(PlanningTest, GridCreationRefusesSizesThatAddressNoCells)
{
    struct Case {
        const char* name;
        double left, top, hcells, vcells, cellw, cellh;
        double id;
    };
    // The order of the cases matters, since the expected ids are handed out in sequence: the two
    // accepted grids get 0 and 1, and a refused one takes no slot. In the last case a cell width
    // of 0.5 rounds to the even 0 and is refused; rounding halves up would give 1 and a valid
    // grid. The case before it asks for 65536 * 65536 = 2^32 cells.
    const Case cases[] = {
        {"plain", 0, 0, 3, 3, 16, 16, 0},
        {"no columns", 0, 0, 0, 5, 16, 16, 1},
        {"cell width 0", 0, 0, 3, 3, 0, 16, -1},
        {"negative cell height", 0, 0, 3, 3, 16, -5, -1},
        {"negative columns", 0, 0, -1, 3, 16, 16, -1},
        {"negative rows", 0, 0, 3, -2, 16, 16, -1},
        {"cell count beyond 32 bits", 0, 0, 65536, 65536, 1, 1, -1},
        {"halves round to even", 0, 0, 2.5, 2.5, 0.5, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(F_MpGridCreate, nullptr, {c.left, c.top, c.hcells, c.vcells, c.cellw, c.cellh}), c.id)
            << c.name;
    EXPECT_EQ(Grid_Count(), 2);
    // Stops the test on null, because the next line dereferences the grid. A 3 x 3 grid has 9
    // cells.
    ASSERT_NE(Grid_Get(0), nullptr);
    EXPECT_EQ(Grid_Get(0)->i_cells.size(), 9u);
}

TEST_F(PlanningTest, DestroyedSlotsAreReusedAndBadIdsDoNothing)
{
    EXPECT_EQ(Grid_Create(0, 0, 2, 2, 10, 10), 0);
    EXPECT_EQ(Grid_Create(0, 0, 2, 2, 10, 10), 1);
    Call(F_MpGridDestroy, nullptr, {0});
    EXPECT_EQ(Grid_Get(0), nullptr);
    // The path is a real one, so a result of 0 below can only be due to the grid id.
    const int32_t path = NewPath();
    // With slot 0 destroyed and slot 1 live, these ids are below the range, on an emptied slot,
    // one past the end, and too large for a 32-bit integer.
    for (double bad : {-1.0, 0.0, 2.0, 1e12}) {
        Call(F_MpGridAddCell, nullptr, {bad, 0, 0});
        Call(F_MpGridClearAll, nullptr, {bad});
        Call(F_MpGridAddRectangle, nullptr, {bad, 0, 0, 5, 5});
        Call(F_MpGridAddInstances, nullptr, {bad, -3, 0});
        Call(F_MpGridDraw, nullptr, {bad});
        EXPECT_EQ(Call(F_MpGridPath, nullptr, {bad, double(path), 1, 1, 5, 5, 1}), 0) << bad;
    }
    // Slot 0 is filled again before the list grows; a new slot would have given 2.
    EXPECT_EQ(Grid_Create(0, 0, 2, 2, 10, 10), 0);
}

// A 3 x 3 grid of 10-pixel cells at the room's corner.
struct GridPathCase {
    const char* name;
    std::vector<std::pair<int, int>> forbidden;
    double xs, ys, xg, yg;
    bool diag;
    double result;
    RPoints points;  // empty when the path must stay as it was
};

TEST_F(PlanningTest, GridPathSearchesBreadthFirst)
{
    // The first and last expected points are the exact start and goal, while those between are
    // cell centres: cell (0, 1) gives (5, 15). A diagonal move needs both cells beside it free, so
    // with (1, 1) forbidden the route is the same with and without diagonals. A coordinate of 30
    // falls in column or row 3, outside 0..2, and -1 must not be truncated into cell 0.
    const GridPathCase cases[] = {
        {"from a cell to itself", {}, 5, 5, 7, 3, false, 1, {{5, 5}, {7, 3}}},
        {"around the centre, straight moves",
         {{1, 1}},
         5,
         5,
         25,
         25,
         false,
         1,
         {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}}},
        {"around the centre, diagonals allowed",
         {{1, 1}},
         5,
         5,
         25,
         25,
         true,
         1,
         {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}}},
        {"left-down in one move", {}, 15, 5, 5, 15, true, 1, {{15, 5}, {5, 15}}},
        {"left-down without diagonals", {}, 15, 5, 5, 15, false, 1, {{15, 5}, {15, 15}, {5, 15}}},
        {"left-down with the left cell forbidden", {{0, 0}}, 15, 5, 5, 15, true, 1, {{15, 5}, {15, 15}, {5, 15}}},
        {"left-down with the down cell forbidden", {{1, 1}}, 15, 5, 5, 15, true, 1, {{15, 5}, {5, 5}, {5, 15}}},
        {"start on the right edge line", {}, 30, 5, 5, 5, true, 0, {}},
        {"goal on the bottom edge line", {}, 5, 5, 5, 30, true, 0, {}},
        {"start left of the grid", {}, -1, 5, 5, 5, true, 0, {}},
        {"start forbidden", {{0, 0}}, 5, 5, 25, 25, true, 0, {}},
        {"goal forbidden", {{2, 2}}, 5, 5, 25, 25, true, 0, {}},
        {"goal walled off", {{1, 0}, {1, 1}, {1, 2}}, 5, 5, 25, 25, true, 0, {}},
    };
    for (const auto& c : cases) {
        // Starts each case from a reset world, so grids and paths of the previous case cannot
        // affect it.
        SetUp();
        const int32_t id = Grid_Create(0, 0, 3, 3, 10, 10);
        for (const auto& [i, j] : c.forbidden)
            Call(F_MpGridAddCell, nullptr, {double(id), double(i), double(j)});
        const int32_t path = NewPath();
        // This marker point tells the two outcomes apart: a failed search must leave it in place,
        // and a successful one must replace it together with the rest of the path.
        PathAt(path)->AddPoint(-7, -7, 100);
        EXPECT_EQ(Call(F_MpGridPath, nullptr, {double(id), double(path), c.xs, c.ys, c.xg, c.yg, c.diag ? 1.0 : 0.0}),
                  c.result)
            << c.name;
        const RPoints untouched{{-7, -7}};
        EXPECT_EQ(Points(*PathAt(path)), c.points.empty() ? untouched : c.points) << c.name;
        EXPECT_TRUE(OnlyFreeOrForbidden(*Grid_Get(id))) << c.name;
        // The obstacles themselves must survive the search, not just the absence of leftover
        // marks.
        for (const auto& [i, j] : c.forbidden)
            EXPECT_EQ(Grid_Get(id)->Cell(i, j), -1) << c.name;
    }
}

TEST_F(PlanningTest, GridRectanglesTouchTheCellsTheyReach)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        std::vector<std::pair<int, int>> cells;
    };
    // Corners may come in either order: 25,5 to 12,12 covers columns 1..2 and rows 0..1. Division
    // by the cell size truncates towards zero, so -9 / 10 lands in cell 0 while -10 / 10 gives -1
    // and touches nothing.
    const Case cases[] = {
        {"one cell", 12, 12, 12, 12, {{1, 1}}},
        {"corners swapped", 25, 5, 12, 12, {{1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {"a little left and above still touches the first cell", -9, -9, -9, -9, {{0, 0}}},
        {"a whole cell left touches nothing", -10, 5, -10, 5, {}},
        {"beyond the far edges is clamped", 35, 35, 100, 100, {{3, 3}}},
    };
    for (const auto& c : cases) {
        const int32_t id = Grid_Create(0, 0, 4, 4, 10, 10);
        Call(F_MpGridAddRectangle, nullptr, {double(id), c.x1, c.y1, c.x2, c.y2});
        std::vector<std::pair<int, int>> got;
        // Columns form the outer loop, so the expected lists above must be sorted by column and
        // then by row.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (Grid_Get(id)->Cell(i, j) == -1)
                    got.emplace_back(i, j);
        EXPECT_EQ(got, c.cells) << c.name;
        // Clearing with the same corners must reach the same cells that were marked, which leaves
        // the grid all zero.
        Call(F_MpGridClearRectangle, nullptr, {double(id), c.x1, c.y1, c.x2, c.y2});
        EXPECT_TRUE(std::all_of(Grid_Get(id)->i_cells.begin(), Grid_Get(id)->i_cells.end(),
                                [](int32_t v) { return v == 0; }))
            << c.name;
        Grid_Destroy(id);
    }
}

TEST_F(PlanningTest, GridCellsOutsideTheGridAreIgnored)
{
    const int32_t id = Grid_Create(0, 0, 2, 2, 10, 10);
    // Each pair has one index just outside the 2 x 2 grid. Both indices need their own check:
    // stored by column, (0, 2) would be 0 * 2 + 2 = 2, which is the valid cell (1, 0).
    for (auto [i, j] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}})
        Call(F_MpGridAddCell, nullptr, {double(id), double(i), double(j)});
    EXPECT_EQ(Grid_Get(id)->i_cells, (std::vector<int32_t>{0, 0, 0, 0}));
    Call(F_MpGridAddCell, nullptr, {double(id), 1, 0});
    EXPECT_EQ(Grid_Get(id)->i_cells, (std::vector<int32_t>{0, 0, -1, 0})) << "column by column";
    Call(F_MpGridClearCell, nullptr, {double(id), 1, 0});
    Call(F_MpGridAddCell, nullptr, {double(id), 0, 1});
    Call(F_MpGridClearAll, nullptr, {double(id)});
    EXPECT_EQ(Grid_Get(id)->i_cells, (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(PlanningTest, GridAddInstancesMarksTheCellsUnderTheNamedInstances)
{
    // The box of this sprite is 20 x 20 but only its top-left 10 x 10 is opaque, so box and
    // precise tests give different counts.
    const int half = AddSprite(20, 20, true);
    CInstance* wall = Add(m_wall, 5, 5);           // box 5..20: cells 0..2 both ways
    CInstance* corner = Add(m_mover, 40, 40, false, half);  // opaque 40..49 only
    struct Case {
        const char* name;
        double owner;
        bool precise;
        CInstance* self;
        int forbidden;
    };
    // At (40, 40) the corner's box reaches columns and rows 4..5, which is 4 cells, but its opaque
    // part stays in cell (4, 4). All instances together give 9 + 4 = 13. The -2 case finds nothing
    // because Call passes no other instance.
    const Case cases[] = {
        {"the object's instances", double(m_wall), false, nullptr, 9},
        {"by id, box only", double(corner->i_id), false, nullptr, 4},
        {"by id, precise", double(corner->i_id), true, nullptr, 1},
        {"every instance", -3, false, nullptr, 13},
        {"self", -1, false, wall, 9},
        {"other without one", -2, false, wall, 0},
        {"an id of nothing", 100999, false, nullptr, 0},
        {"an object without instances", 7, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        // The grid spans 80 x 80 pixels, enough to hold both instances, and is new for each case
        // so that the count covers one call only.
        const int32_t id = Grid_Create(0, 0, 8, 8, 10, 10);
        Call(F_MpGridAddInstances, c.self, {double(id), c.owner, c.precise ? 1.0 : 0.0});
        const auto& cells = Grid_Get(id)->i_cells;
        EXPECT_EQ(std::count(cells.begin(), cells.end(), -1), c.forbidden) << c.name;
        Grid_Destroy(id);
    }
}

}  // namespace
}  // namespace planningtest
