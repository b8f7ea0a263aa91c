/*
 * Runs every grid request as a walk over cells held in one vector, column after column. Corners or
 * a disk are first clipped to an inclusive box, then VisitBox or VisitDisk calls a small visitor
 * that applies an operation, gathers figures or looks for a match. Grid_Operation has its own
 * loops because its direction matters when a grid is copied onto itself. Cell does no bounds
 * check, so clipping or a test must come before it, and sizes must pass SizeValid before a grid is
 * built.
 */
#include "builtins/data_structures/containers/DsGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "builtins/data_structures/containers/DsText.h"
#include "builtins/data_structures/containers/DsValue.h"
#include "builtins/Random.h"
#include "core/Numeric.h"

namespace {

// The running maximum starts low and the running minimum high, so a first real of 5 replaces both.
// With no real cell they come back unchanged.
constexpr double kGridNoMax = -100000000.0;
constexpr double kGridNoMin = 100000000.0;

}  // namespace

// One pass gathers all the figures and each getter picks one. Cells 2, a text and 6 give sum 8,
// count 2, mean 4, maximum 6 and minimum 2.
struct CDS_Grid::RStats {
    double sum = 0.0;
    int64_t count = 0;
    double max = kGridNoMax;
    double min = kGridNoMin;

    void Add(const RValue& v)
    {
        // Other kinds are left out of the count too, so they don't pull the mean down.
        if (!Value_IsReal(v))
            return;
        sum += v.val;
        ++count;
        if (v.val >= max)
            max = v.val;
        if (v.val <= min)
            min = v.val;
    }
    double Mean() const { return count ? sum / static_cast<double>(count) : 0.0; }
};

// The product is taken in 64 bits before the cast, since two int32_t sides could overflow. New
// cells are default values.
CDS_Grid::CDS_Grid(int32_t w, int32_t h) : i_w(w), i_h(h), i_val(static_cast<size_t>(int64_t{w} * h)) {}

bool CDS_Grid::SizeValid(int64_t w, int64_t h)
{
    // Both sides are bounded before they are multiplied, so the product stays within 2^48 and
    // can't overflow. 4096 x 4096 is exactly the limit, 4096 x 4097 is refused, and a side of 0 is
    // allowed.
    return w >= 0 && h >= 0 && w <= kGridMaxCells && h <= kGridMaxCells && w * h <= kGridMaxCells;
}

bool CDS_Grid::Resize(int32_t w, int32_t h)
{
    if (!SizeValid(w, h))
        return false;
    // A cell's index depends on the height, so cells can't stay where they are: cell (1, 0) is at
    // index 3 when the height is 3 and at index 5 when it is 5.
    CDS_Grid resized(w, h);
    int32_t keepW = std::min(w, i_w), keepH = std::min(h, i_h);
    for (int32_t x = 0; x < keepW; ++x)
        for (int32_t y = 0; y < keepH; ++y)
            resized.Cell(x, y) = std::move(Cell(x, y));
    *this = std::move(resized);
    return true;
}

void CDS_Grid::Clear(const RValue& value) { std::fill(i_val.begin(), i_val.end(), value); }

// The conditional yields a temporary copy, so a grid assigned to itself keeps its cells.
void CDS_Grid::Assign(const CDS_Grid* other) { *this = other ? *other : CDS_Grid(0, 0); }

CDS_Grid::RBox CDS_Grid::Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    // On a grid 5 wide, corners 7 and 2 give columns 2 to 4. Corners 6 and 8 give 6 to 4, an empty
    // box that VisitBox walks zero times. An empty grid has -1 as its upper bound, which is empty
    // as well.
    return RBox{std::max<int64_t>(0, std::min(x1, x2)), std::min<int64_t>(i_w - 1, std::max(x1, x2)),
                std::max<int64_t>(0, std::min(y1, y2)), std::min<int64_t>(i_h - 1, std::max(y1, y2))};
}

CDS_Grid::RBox CDS_Grid::DiskBox(double x, double y, double r) const
{
    // The box is rounded outward so that no cell of the disk is lost. With x = 2.5 and r = 1 it
    // spans columns 1 to 4, and the distance test in VisitDisk then drops 1 and 4.
    return RBox{std::max<int64_t>(0, Real_Floor(x - r)), std::min<int64_t>(i_w - 1, Real_Round(std::ceil(x + r))),
                std::max<int64_t>(0, Real_Floor(y - r)), std::min<int64_t>(i_h - 1, Real_Round(std::ceil(y + r)))};
}

template <class F> void CDS_Grid::VisitBox(const RBox& box, F&& visit) const
{
    // The inner loop runs down a column, which follows the order in memory. The order is also what
    // makes a match the first one, and the return leaves both loops.
    for (int64_t x = box.x0; x <= box.x1; ++x)
        for (int64_t y = box.y0; y <= box.y1; ++y)
            if (!visit(x, y))
                return;
}

// Cells are measured at their own integer coordinates, with no half-cell offset.
template <class F> void CDS_Grid::VisitDisk(double x, double y, double r, F&& visit) const
{
    VisitBox(DiskBox(x, y, r), [&](int64_t i, int64_t j) {
        double dx = static_cast<double>(i) - x, dy = static_cast<double>(j) - y;
        // A cell outside the disk answers true, meaning carry on, without calling visit; a cell
        // inside passes on the visitor's own answer. Around (2, 2) with r = 1, cell (3, 2) is
        // visited and (3, 3) is not.
        return dx * dx + dy * dy > r * r || visit(i, j);
    });
}

void CDS_Grid::Cell_Operation(int32_t op, int32_t x, int32_t y, const RValue& value)
{
    // Without the test on y, a row past the end would land in the next column: with height 3, (0,
    // 3) has the index of (1, 0).
    if (x >= 0 && x < i_w && y >= 0 && y < i_h)
        DS_ApplyOperation(op, Cell(x, y), value);
}

void CDS_Grid::Region_Operation(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value)
{
    VisitBox(Rect(x1, y1, x2, y2), [&](int64_t x, int64_t y) {
        DS_ApplyOperation(op, Cell(x, y), value);
        return true;
    });
}

void CDS_Grid::Disk_Operation(int32_t op, double x, double y, double r, const RValue& value)
{
    VisitDisk(x, y, r, [&](int64_t i, int64_t j) {
        DS_ApplyOperation(op, Cell(i, j), value);
        return true;
    });
}

void CDS_Grid::Grid_Operation(int32_t op, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t xpos, int32_t ypos)
{
    RBox from = source.Rect(x1, y1, x2, y2);
    // Widened to 64 bits so that negating or adding to an extreme position can't overflow.
    int64_t xp = xpos, yp = ypos;
    // Cells that would land left of the target are cut from the source instead. Source columns 0
    // to 4 at xpos -2 become 2 to 4 at 0, and a target 2 wide then trims them to 2 to 3.
    if (xp < 0) {
        from.x0 -= xp;
        xp = 0;
    }
    if (yp < 0) {
        from.y0 -= yp;
        yp = 0;
    }
    if (xp + (from.x1 - from.x0) > i_w - 1)
        from.x1 = i_w - 1 + from.x0 - xp;
    if (yp + (from.y1 - from.y0) > i_h - 1)
        from.y1 = i_h - 1 + from.y0 - yp;
    // Catches a rectangle outside its source as well as one pushed wholly off the target, so both
    // counts below are at least 1.
    if (from.x1 < from.x0 || from.y1 < from.y0)
        return;
    // Walking away from the target keeps every source cell unread-over when the
    // source is this grid and the rectangles overlap.
    int64_t stepX = from.x0 >= xp ? 1 : -1, stepY = from.y0 >= yp ? 1 : -1;
    int64_t columns = from.x1 - from.x0 + 1, rows = from.y1 - from.y0 + 1;
    for (int64_t a = 0; a < columns; ++a) {
        // Copying columns 0 to 2 onto column 1 of the same grid runs di as 2, 1, 0: column 2 is
        // read before column 1 is written over it.
        int64_t di = stepX > 0 ? a : columns - 1 - a;
        for (int64_t b = 0; b < rows; ++b) {
            int64_t dj = stepY > 0 ? b : rows - 1 - b;
            DS_ApplyOperation(op, Cell(xp + di, yp + dj), source.Cell(from.x0 + di, from.y0 + dj));
        }
    }
}

RValue CDS_Grid::Get_Cell(int32_t x, int32_t y) const
{
    if (x < 0 || x >= i_w || y < 0 || y >= i_h)
        return RValue{};
    return Cell(x, y);
}

CDS_Grid::RStats CDS_Grid::Stats(const RBox& box) const
{
    RStats stats;
    VisitBox(box, [&](int64_t x, int64_t y) {
        stats.Add(Cell(x, y));
        return true;
    });
    return stats;
}

CDS_Grid::RStats CDS_Grid::StatsDisk(double x, double y, double r) const
{
    RStats stats;
    VisitDisk(x, y, r, [&](int64_t i, int64_t j) {
        stats.Add(Cell(i, j));
        return true;
    });
    return stats;
}

// Each getter makes a full scan of its own, so asking for all four figures walks the region four
// times.
double CDS_Grid::Get_Sum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const { return Stats(Rect(x1, y1, x2, y2)).sum; }
double CDS_Grid::Get_Max(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const { return Stats(Rect(x1, y1, x2, y2)).max; }
double CDS_Grid::Get_Min(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const { return Stats(Rect(x1, y1, x2, y2)).min; }
double CDS_Grid::Get_Mean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    return Stats(Rect(x1, y1, x2, y2)).Mean();
}
double CDS_Grid::Get_Disk_Sum(double x, double y, double r) const { return StatsDisk(x, y, r).sum; }
double CDS_Grid::Get_Disk_Max(double x, double y, double r) const { return StatsDisk(x, y, r).max; }
double CDS_Grid::Get_Disk_Min(double x, double y, double r) const { return StatsDisk(x, y, r).min; }
double CDS_Grid::Get_Disk_Mean(double x, double y, double r) const { return StatsDisk(x, y, r).Mean(); }

CDS_Grid::RFound CDS_Grid::Search(const RBox& box, const RValue& value) const
{
    RFound found;
    VisitBox(box, [&](int64_t x, int64_t y) {
        // Returning true moves on to the next cell; the false after a match ends the walk.
        if (DS_CompareValues(Cell(x, y), value) != 0)
            return true;
        found = RFound{true, static_cast<int32_t>(x), static_cast<int32_t>(y)};
        return false;
    });
    return found;
}

CDS_Grid::RFound CDS_Grid::SearchDisk(double x, double y, double r, const RValue& value) const
{
    RFound found;
    VisitDisk(x, y, r, [&](int64_t i, int64_t j) {
        if (DS_CompareValues(Cell(i, j), value) != 0)
            return true;
        found = RFound{true, static_cast<int32_t>(i), static_cast<int32_t>(j)};
        return false;
    });
    return found;
}

bool CDS_Grid::Value_Exists(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) const
{
    return Search(Rect(x1, y1, x2, y2), value).found;
}
// 0 means either column 0 or no match, which Value_Exists tells apart. Value_X and Value_Y search
// in the same order, so they describe the same cell as long as the grid isn't changed in between.
int32_t CDS_Grid::Value_X(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) const
{
    return Search(Rect(x1, y1, x2, y2), value).x;
}
int32_t CDS_Grid::Value_Y(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) const
{
    return Search(Rect(x1, y1, x2, y2), value).y;
}
bool CDS_Grid::Value_Disk_Exists(double x, double y, double r, const RValue& value) const
{
    return SearchDisk(x, y, r, value).found;
}
int32_t CDS_Grid::Value_Disk_X(double x, double y, double r, const RValue& value) const
{
    return SearchDisk(x, y, r, value).x;
}
int32_t CDS_Grid::Value_Disk_Y(double x, double y, double r, const RValue& value) const
{
    return SearchDisk(x, y, r, value).y;
}

void CDS_Grid::Shuffle()
{
    // An empty grid gives 0 swaps, so Random_Below is not asked for a number below 0. A 3 x 2 grid
    // makes 48 swaps and 192 draws.
    int64_t swaps = 8 * int64_t{i_w} * i_h;
    for (int64_t s = 0; s < swaps; ++s) {
        // Separate statements fix the order of the draws; as arguments of one call their order
        // would be unspecified, and the same seed could give another result.
        int32_t x1 = Random_Below(i_w);
        int32_t x2 = Random_Below(i_w);
        int32_t y1 = Random_Below(i_h);
        int32_t y2 = Random_Below(i_h);
        std::swap(Cell(x1, y1), Cell(x2, y2));
    }
}

std::string CDS_Grid::WriteToString() const
{
    CStream stream;
    // ReadFromString takes the fields in this same order, so the two must change together.
    stream.WriteInteger(kDsMarkerGrid);
    stream.WriteInteger(i_w);
    stream.WriteInteger(i_h);
    DS_WriteValues(stream, i_val, i_val.size());  // already column by column
    return DS_TextOf(stream);
}

bool CDS_Grid::ReadFromString(std::string_view text)
{
    return DS_ReadText(text, kDsMarkerGrid, [this](CStream& stream) {
        int32_t w = stream.ReadInteger();
        int32_t h = stream.ReadInteger();
        // Checks the claimed size against the bytes left before any cell is allocated, so a short
        // text can't ask for millions of cells.
        if (!SizeValid(w, h) || int64_t{w} * h > static_cast<int64_t>(stream.Remaining() / kDsValueMinBytes))
            return false;
        // Values go into a separate grid, so a failed read leaves this one as it was.
        CDS_Grid read(w, h);
        if (!DS_ReadValues(stream, read.i_val, read.i_val.size()))
            return false;
        *this = std::move(read);
        return true;
    });
}
