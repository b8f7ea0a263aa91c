/*
 * Exercises CDS_Grid by writing cells, regions and disks and then reading back statistics, search
 * results and copies. Expected contents are built as plain vectors: CellsEqual turns a grid into a
 * list of positions, while RowGrid and Row convert between a list of reals and a grid one cell
 * high. Cells are addressed as (x, y) and visited column by column, and both the expected lists
 * and the search results depend on that order. The shuffle test also needs the library's generator
 * and a separate model to start from the same seed.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "builtins/data_structures/DataStructures.h"
#include "builtins/data_structures/containers/DsGrid.h"
#include "builtins/data_structures/containers/DsValue.h"
#include "builtins/Random.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

// The reset runs on both sides of a test, so whatever DS_ResetAll clears is neither inherited from
// an earlier test nor left for the next one.
class DsGridTest : public ::testing::Test {
protected:
    void SetUp() override { DS_ResetAll(); }
    void TearDown() override { DS_ResetAll(); }
};

// The cells holding a given real, as (x, y) pairs in visiting order.
std::vector<std::pair<int, int>> CellsEqual(const CDS_Grid& g, double v)
{
    // The kind is tested before the number because a string cell has a val field too, which is 0
    // for S("x"). Without that test a search for 0 would count string cells. The comparison is
    // exact and does not use the library's precision.
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < g.Width(); ++x)
        for (int y = 0; y < g.Height(); ++y)
            if (Value_IsReal(g.Get_Cell(x, y)) && g.Get_Cell(x, y).val == v)
                out.emplace_back(x, y);
    return out;
}

// A row of reals for a grid one cell high.
std::vector<double> Row(const CDS_Grid& g)
{
    // Takes row 0 and reads val without looking at the kind, so it suits grids that hold only
    // reals.
    std::vector<double> out;
    for (int x = 0; x < g.Width(); ++x)
        out.push_back(g.Get_Cell(x, 0).val);
    return out;
}

CDS_Grid RowGrid(std::vector<double> values)
{
    CDS_Grid g(static_cast<int32_t>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i)
        g.Cell_Operation(kDsOpSet, static_cast<int32_t>(i), 0, R(values[i]));
    return g;
}

TEST_F(DsGridTest, NewCellsAreRealZeroAndOutsideReadsRealZero)
{
    CDS_Grid g(3, 2);
    // With a width of 3 the last column is 2, so x = 3 is the first one outside.
    g.Cell_Operation(kDsOpSet, 3, 0, R(5));   // outside: nothing
    g.Cell_Operation(kDsOpSet, -1, 0, R(5));
    // All 3 x 2 = 6 cells must still be zero, which shows that neither write wrapped round into a
    // neighbouring row or column.
    EXPECT_EQ(CellsEqual(g, 0).size(), 6u);
    EXPECT_TRUE(Value_IsReal(g.Get_Cell(3, 0)));
    EXPECT_EQ(g.Get_Cell(-1, 0).val, 0);
}

TEST_F(DsGridTest, RegionsAreClippedAndTakeCornersInEitherOrder)
{
    CDS_Grid g(4, 4);
    // The corners sort to x from -3 to 5 and y from 1 to 5. Clipping to the 4 x 4 grid leaves x 0
    // to 3 and y 1 to 3, which are the 12 cells of the loops below.
    g.Region_Operation(kDsOpSet, 5, 5, -3, 1, R(1));
    std::vector<std::pair<int, int>> expected;
    for (int x = 0; x < 4; ++x)
        for (int y = 1; y < 4; ++y)
            expected.emplace_back(x, y);
    EXPECT_EQ(CellsEqual(g, 1), expected);

    // Cells (1, 1) and (1, 2) go from 1 to 3. The multiplication then covers (0, 2) and (1, 2),
    // giving 1 * 10 = 10 and 3 * 10 = 30, and leaves (1, 1) alone.
    g.Region_Operation(kDsOpAdd, 1, 1, 1, 2, R(2));
    g.Region_Operation(kDsOpMultiply, 1, 2, 0, 2, R(10));
    EXPECT_EQ(g.Get_Cell(1, 1).val, 3);
    EXPECT_EQ(g.Get_Cell(1, 2).val, 30);
    EXPECT_EQ(g.Get_Cell(0, 2).val, 10);
    // Columns 4 to 9 must be dropped, not moved to the nearest edge, which would put sevens into
    // column 3.
    g.Region_Operation(kDsOpSet, 4, 0, 9, 9, R(7));  // wholly outside
    EXPECT_TRUE(CellsEqual(g, 7).empty());
}

TEST_F(DsGridTest, RectangleStatisticsSkipStrings)
{
    CDS_Grid g(3, 3);
    // With no real in the rectangle each statistic returns its starting value, and the mean is 0
    // instead of a division by zero.
    g.Clear(S("s"));
    EXPECT_EQ(g.Get_Sum(0, 0, 2, 2), 0);
    EXPECT_EQ(g.Get_Max(0, 0, 2, 2), -100000000);
    EXPECT_EQ(g.Get_Min(0, 0, 2, 2), 100000000);
    EXPECT_EQ(g.Get_Mean(0, 0, 2, 2), 0);

    g.Cell_Operation(kDsOpSet, 0, 0, R(4));
    g.Cell_Operation(kDsOpSet, 2, 2, R(-2));
    g.Cell_Operation(kDsOpSet, 1, 1, R(-200000000));
    EXPECT_EQ(g.Get_Sum(0, 0, 2, 2), 4 - 2 - 200000000);
    EXPECT_EQ(g.Get_Max(2, 2, 0, 0), 4);
    EXPECT_EQ(g.Get_Min(0, 0, 2, 2), -200000000);
    // The divisor is 3, the number of reals, not the 9 cells of the rectangle.
    EXPECT_EQ(g.Get_Mean(0, 0, 2, 2), (4 - 2 - 200000000) / 3.0);
    EXPECT_EQ(g.Get_Max(1, 1, 1, 1), -100000000);  // a maximum below the start is never reported
}

TEST_F(DsGridTest, DisksMeasureCellsAtTheirOwnCoordinates)
{
    CDS_Grid g(5, 5);
    // A cell at exactly the radius belongs to the disk. The four direct neighbours lie at distance
    // 1 and are set; the diagonal ones lie at about 1.41 and are not.
    g.Disk_Operation(kDsOpSet, 2, 2, 1, R(1));
    EXPECT_EQ(CellsEqual(g, 1), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}}));
    // The nearest cells, such as (1, 1), are about 0.707 away, so a radius of 0.5 reaches none.
    // Measured from cell middles, (1, 1) would lie at distance 0 and be set.
    g.Disk_Operation(kDsOpSet, 1.5, 1.5, 0.5, R(9));
    EXPECT_TRUE(CellsEqual(g, 9).empty());
    EXPECT_EQ(g.Get_Disk_Sum(2, 2, 1), 5);
    // A radius of 1.5 takes in the diagonal neighbours as well: nine cells, five holding 1 and
    // four holding 0.
    EXPECT_EQ(g.Get_Disk_Mean(2, 2, 1.5), 5.0 / 9.0);
    EXPECT_EQ(g.Get_Disk_Max(0, 0, 0.1), 0);
    EXPECT_EQ(g.Get_Disk_Min(2, 2, 1), 1);

    g.Disk_Operation(kDsOpAdd, 0, 0, 1.5, R(3));  // clipped at the corner
    EXPECT_EQ(CellsEqual(g, 3), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
}

TEST_F(DsGridTest, StringCellsFollowTheOperationRules)
{
    CDS_Grid g(1, 1);
    g.Cell_Operation(kDsOpSet, 0, 0, S("a"));
    g.Cell_Operation(kDsOpAdd, 0, 0, S("b"));
    EXPECT_EQ(g.Get_Cell(0, 0).str, "ab");
    // Multiplying leaves a string as it is, whereas adding a real to a string replaces it, so the
    // cell ends as 1.
    g.Cell_Operation(kDsOpMultiply, 0, 0, R(2));
    EXPECT_EQ(g.Get_Cell(0, 0).str, "ab");
    g.Cell_Operation(kDsOpAdd, 0, 0, R(1));
    EXPECT_TRUE(Value_IsReal(g.Get_Cell(0, 0)));
    EXPECT_EQ(g.Get_Cell(0, 0).val, 1);
}

TEST_F(DsGridTest, SearchesTellAbsentFromFoundAtZero)
{
    CDS_Grid g(3, 3);
    g.Cell_Operation(kDsOpSet, 2, 1, S("x"));
    g.Cell_Operation(kDsOpSet, 1, 2, S("x"));
    EXPECT_TRUE(g.Value_Exists(0, 0, 2, 2, S("x")));
    EXPECT_EQ(g.Value_X(0, 0, 2, 2, S("x")), 1);  // column by column: (1, 2) before (2, 1)
    EXPECT_EQ(g.Value_Y(0, 0, 2, 2, S("x")), 2);
    EXPECT_FALSE(g.Value_Exists(0, 0, 2, 2, S("y")));
    // An absent value gives the same 0 as a match in column 0, so only Value_Exists tells the two
    // apart. The search for R(0) below does find its match at (0, 0).
    EXPECT_EQ(g.Value_X(0, 0, 2, 2, S("y")), 0);
    EXPECT_EQ(g.Value_Y(0, 0, 2, 2, S("y")), 0);
    EXPECT_TRUE(g.Value_Exists(0, 0, 2, 2, R(0.000000001)));  // under the precision
    EXPECT_EQ(g.Value_X(0, 0, 2, 2, R(0)), 0);

    // A disk of radius 0 still covers the cell at its centre.
    EXPECT_TRUE(g.Value_Disk_Exists(2, 1, 0, S("x")));
    EXPECT_EQ(g.Value_Disk_X(2, 2, 1, S("x")), 1);
    EXPECT_EQ(g.Value_Disk_Y(2, 2, 1, S("x")), 2);
    EXPECT_FALSE(g.Value_Disk_Exists(0, 0, 1, S("x")));
}

TEST_F(DsGridTest, CopiesWithinOneGridReadBeforeTheyWrite)
{
    CDS_Grid right = RowGrid({1, 2, 3, 4});
    // The arguments are the source corners (0, 0) and (2, 0), then the target position (1, 0).
    // Copying in place from left to right would spread the first value and give 1, 1, 1, 1.
    right.Grid_Operation(kDsOpSet, right, 0, 0, 2, 0, 1, 0);
    EXPECT_EQ(Row(right), (std::vector<double>{1, 1, 2, 3}));

    CDS_Grid left = RowGrid({1, 2, 3, 4});
    // This overlap runs the other way: copying in place from right to left would give 4, 4, 4, 4.
    // Both directions together rule out one fixed copying order without a buffer.
    left.Grid_Operation(kDsOpSet, left, 1, 0, 3, 0, 0, 0);
    EXPECT_EQ(Row(left), (std::vector<double>{2, 3, 4, 4}));

    CDS_Grid added = RowGrid({1, 2, 3, 4});
    added.Grid_Operation(kDsOpAdd, added, 0, 0, 3, 0, 0, 0);  // each cell onto itself
    EXPECT_EQ(Row(added), (std::vector<double>{2, 4, 6, 8}));

    // Diagonal overlap in both directions at once.
    CDS_Grid square(3, 3);
    // Each value spells its own position, so 21 is the cell that started at (2, 1).
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            square.Cell_Operation(kDsOpSet, x, y, R(10 * x + y));
    square.Grid_Operation(kDsOpSet, square, 1, 1, 2, 2, 0, 0);
    EXPECT_EQ(square.Get_Cell(0, 0).val, 11);
    EXPECT_EQ(square.Get_Cell(1, 1).val, 22);
    EXPECT_EQ(square.Get_Cell(0, 1).val, 12);
    EXPECT_EQ(square.Get_Cell(1, 0).val, 21);
}

TEST_F(DsGridTest, GridToGridClipsBothEnds)
{
    CDS_Grid source = RowGrid({1, 2, 3, 4, 5});
    CDS_Grid target(3, 1);
    // Source columns 0 and 1 would land at -2 and -1 and are dropped; column 2 lands at 0 with the
    // value 3.
    target.Grid_Operation(kDsOpSet, source, 0, 0, 4, 0, -2, 0);  // source from its column 2 on
    EXPECT_EQ(Row(target), (std::vector<double>{3, 4, 5}));

    CDS_Grid narrow(3, 1);
    narrow.Grid_Operation(kDsOpSet, source, 0, 0, 4, 0, 1, 0);  // cut at the target's right edge
    EXPECT_EQ(Row(narrow), (std::vector<double>{0, 1, 2}));

    CDS_Grid beyond(3, 1);
    // Three complete misses: the target starts just past the right edge, the source ends at target
    // column -1, and the source rectangle lies beyond the source's five columns.
    beyond.Grid_Operation(kDsOpSet, source, 0, 0, 4, 0, 3, 0);
    beyond.Grid_Operation(kDsOpSet, source, 0, 0, 4, 0, -5, 0);
    beyond.Grid_Operation(kDsOpSet, source, 7, 0, 9, 0, 0, 0);
    EXPECT_EQ(Row(beyond), (std::vector<double>{0, 0, 0}));

    CDS_Grid multiplied = RowGrid({2, 2, 2});
    // The source corners come in reverse order and still mean columns 2 to 4, so 3, 4 and 5 are
    // each multiplied by 2.
    multiplied.Grid_Operation(kDsOpMultiply, source, 4, 0, 2, 0, 0, 0);
    EXPECT_EQ(Row(multiplied), (std::vector<double>{6, 8, 10}));
}

TEST_F(DsGridTest, ResizeKeepsTheCommonCells)
{
    CDS_Grid g(2, 2);
    g.Cell_Operation(kDsOpSet, 0, 0, R(1));
    g.Cell_Operation(kDsOpSet, 1, 0, R(2));
    g.Cell_Operation(kDsOpSet, 1, 1, R(3));
    // Row 0 keeps 1 and 2, the new third column starts at zero, and the 3 in row 1 is lost with
    // its row.
    ASSERT_TRUE(g.Resize(3, 1));
    EXPECT_EQ(Row(g), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(g.Height(), 1);
    EXPECT_FALSE(g.Resize(-1, 4));
    // A refused size, here 2^40 cells, must leave the current width and height in place.
    EXPECT_FALSE(g.Resize(1 << 20, 1 << 20));
    EXPECT_EQ(g.Width(), 3);
    EXPECT_EQ(g.Height(), 1);
}

TEST_F(DsGridTest, SizeLimits)
{
    EXPECT_TRUE(CDS_Grid::SizeValid(0, 0));
    // 4096 x 4096 is 16777216 cells and still passes, while one more row does not.
    EXPECT_TRUE(CDS_Grid::SizeValid(4096, 4096));
    EXPECT_FALSE(CDS_Grid::SizeValid(4096, 4097));
    EXPECT_FALSE(CDS_Grid::SizeValid(-1, 0));
    EXPECT_FALSE(CDS_Grid::SizeValid(0, -1));
    EXPECT_FALSE(CDS_Grid::SizeValid(int64_t{1} << 40, int64_t{1} << 40));  // the product would overflow
}

TEST_F(DsGridTest, ShuffleDrawsBothColumnsThenBothRows)
{
    CDS_Grid g(3, 2);
    std::vector<std::vector<double>> expected(3, std::vector<double>(2));
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            g.Cell_Operation(kDsOpSet, x, y, R(10 * x + y));
            expected[static_cast<size_t>(x)][static_cast<size_t>(y)] = 10 * x + y;
        }
    // The library's generator and the model get the same seed, so they yield the same numbers as
    // long as both are asked in the same order.
    Random_SetSeed(777);
    RandomModel model(777);
    // The shuffle makes eight swaps per cell, here 8 * 3 * 2 = 48.
    for (int s = 0; s < 8 * 3 * 2; ++s) {
        // Declarators in one declaration are evaluated from left to right, so the draws are x1,
        // x2, y1, y2. Reordering them would give each draw another range and break the match with
        // Shuffle.
        int32_t x1 = model.Below(3), x2 = model.Below(3), y1 = model.Below(2), y2 = model.Below(2);
        std::swap(expected[static_cast<size_t>(x1)][static_cast<size_t>(y1)],
                  expected[static_cast<size_t>(x2)][static_cast<size_t>(y2)]);
    }
    g.Shuffle();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(g.Get_Cell(x, y).val, expected[static_cast<size_t>(x)][static_cast<size_t>(y)]) << x << "," << y;
}

}  // namespace
}  // namespace bvtest
