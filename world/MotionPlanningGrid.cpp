/*
 * Keeps grids of free and forbidden cells over a room and finds routes through them breadth-first.
 * A search writes its distances into the same cells that hold the forbidden marks: CGrid::FindPath
 * runs Search, lets BuildPath read the distances back from goal to start, then wipes them. The
 * Grid_ functions turn an id into a slot of the shared Grid_Items table and pass the call on to
 * the grid there.
 */
#include <algorithm>
#include <deque>
#include <limits>
#include <new>

#include "graphics/Draw.h"
#include "world/Instance.h"
#include "world/MotionPlanning.h"
#include "world/Path.h"

namespace {

constexpr int kColorForbidden = 255;  // red
constexpr int kColorFree = 32768;     // dark green
constexpr double kGridPointSpeed = 100;

struct RCell {
    int64_t i, j;
};

// The neighbours of a cell, in the order the search marks them and the order the
// route is walked back through.
enum ENeighbour { kLeft, kRight, kUp, kDown, kLeftDown, kLeftUp, kRightDown, kRightUp, kNeighbours };
// Indexed by ENeighbour, with j growing downwards. The four straight neighbours must stay first,
// because kLeftDown also serves as their count where diagonals are not allowed.
constexpr RCell kOffset[kNeighbours] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
// Diagonals are open only when both straight cells beside them are.
constexpr ENeighbour kDiagonalSides[kNeighbours][2] = {
    {}, {}, {}, {}, {kLeft, kDown}, {kLeft, kUp}, {kRight, kDown}, {kRight, kUp}};
// Not quite the marking order: kRightDown comes before kLeftUp. Where several neighbours hold the
// wanted distance the first one here is taken, so the order decides which route comes out.
constexpr ENeighbour kWalkBackOrder[kNeighbours] = {kLeft,     kRight,     kUp,     kDown,
                                                     kLeftDown, kRightDown, kLeftUp, kRightUp};

}  // namespace

bool CGrid::Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellw, int32_t cellh)
{
    // Emptied before the sizes are checked, so a refused call leaves a grid in which no cell is
    // inside.
    i_cells.clear();
    i_hcells = i_vcells = 0;
    // Multiplied in 64 bits: 65536 by 65536 cells would not fit in 32 and could slip past the
    // limit below.
    const int64_t count = static_cast<int64_t>(hcells) * vcells;
    if (cellw <= 0 || cellh <= 0 || hcells < 0 || vcells < 0 || count > std::numeric_limits<int32_t>::max())
        return false;
    try {
        i_cells.assign(static_cast<size_t>(count), kFree);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The layout is stored only once the cells exist, so the counts always match the size of
    // i_cells.
    i_left = left;
    i_top = top;
    i_hcells = hcells;
    i_vcells = vcells;
    i_cellw = cellw;
    i_cellh = cellh;
    return true;
}

void CGrid::ClearAll() { std::fill(i_cells.begin(), i_cells.end(), kFree); }

int32_t CGrid::Cell(int32_t i, int32_t j) const { return Inside(i, j) ? i_cells[Index(i, j)] : kForbidden; }

void CGrid::SetCell(int32_t i, int32_t j, int32_t value)
{
    // A cell outside the grid is ignored.
    if (Inside(i, j))
        i_cells[Index(i, j)] = value;
}

// Integer division truncates towards zero, so a little left of the grid is column 0.
CGrid::RRange CGrid::Columns(int64_t x1, int64_t x2) const
{
    // The two x values may come in either order. With left 0 and 10 columns of width 32, x from 40
    // to 400 gives columns 1 to 9. From 400 to 500 it gives first 12 and last 9, an empty range
    // that the loops skip.
    return {std::max<int64_t>((std::min(x1, x2) - i_left) / i_cellw, 0),
            std::min<int64_t>((std::max(x1, x2) - i_left) / i_cellw, i_hcells - 1)};
}

CGrid::RRange CGrid::Rows(int64_t y1, int64_t y2) const
{
    return {std::max<int64_t>((std::min(y1, y2) - i_top) / i_cellh, 0),
            std::min<int64_t>((std::max(y1, y2) - i_top) / i_cellh, i_vcells - 1)};
}

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value)
{
    // Both ranges are already cut to the grid, so the cells are indexed without asking Inside.
    const RRange cols = Columns(x1, x2), rows = Rows(y1, y2);
    for (int64_t i = cols.first; i <= cols.last; ++i)
        for (int64_t j = rows.first; j <= rows.last; ++j)
            i_cells[Index(i, j)] = value;
}

void CGrid::AddInstance(const CInstance* instance, bool precise)
{
    if (!instance)
        return;
    const TRect& b = instance->i_bbox;
    const RRange cols = Columns(b.left, b.right), rows = Rows(b.top, b.bottom);
    for (int64_t i = cols.first; i <= cols.last; ++i) {
        for (int64_t j = rows.first; j <= rows.last; ++j) {
            int32_t& cell = i_cells[Index(i, j)];
            // Without precise, each cell that the bounding box touches is forbidden, whatever the
            // mask looks like.
            if (!precise) {
                cell = kForbidden;
                continue;
            }
            // The collision test could only forbid the cell again, so it is skipped.
            if (cell == kForbidden)
                continue;
            const double x1 = static_cast<double>(i * i_cellw + i_left);
            const double y1 = static_cast<double>(j * i_cellh + i_top);
            // The last pixel of a cell is included, hence the - 1: a cell of width 32 at x 64
            // covers 64 to 95 and does not touch the next one.
            if (instance->Collision_Rectangle(x1, y1, x1 + i_cellw - 1, y1 + i_cellh - 1, true))
                cell = kForbidden;
        }
    }
}

bool CGrid::PointInside(int64_t x, int64_t y) const
{
    // The right and bottom edges lie outside: 10 columns of 32 from left 0 take x 0 to 319.
    // FindPath asks this before it divides, since truncation would put a point just left of the
    // grid into column 0.
    return x >= i_left && x < i_left + static_cast<int64_t>(i_hcells) * i_cellw && y >= i_top &&
           y < i_top + static_cast<int64_t>(i_vcells) * i_cellh;
}

bool CGrid::FindPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowdiag)
{
    if (!path || !PointInside(xs, ys))
        return false;
    const int64_t si = (static_cast<int64_t>(xs) - i_left) / i_cellw, sj = (static_cast<int64_t>(ys) - i_top) / i_cellh;
    if (i_cells[Index(si, sj)] == kForbidden || !PointInside(xg, yg))
        return false;
    const int64_t gi = (static_cast<int64_t>(xg) - i_left) / i_cellw, gj = (static_cast<int64_t>(yg) - i_top) / i_cellh;
    if (i_cells[Index(gi, gj)] == kForbidden)
        return false;
    const bool found = Search(si, sj, gi, gj, allowdiag);
    // Has to run before the distances are wiped below. It is also the only step that touches the
    // path, so a failed search leaves the old points in it.
    if (found)
        BuildPath(path, xs, ys, xg, yg, gi, gj, allowdiag);
    // Between searches a cell is only ever free or forbidden.
    for (int32_t& cell : i_cells)
        if (cell > 0)
            cell = kFree;
    return found;
}

bool CGrid::Search(int64_t si, int64_t sj, int64_t gi, int64_t gj, bool allowdiag)
{
    std::deque<RCell> queue;
    // The start gets 1 and not 0, because 0 means free and the search would enter it again.
    i_cells[Index(si, sj)] = 1;
    queue.push_back({si, sj});
    const int reach = allowdiag ? kNeighbours : kLeftDown;
    while (!queue.empty()) {
        const RCell c = queue.front();
        queue.pop_front();
        // When start and goal share a cell this is true at once, with the distance still 1.
        if (c.i == gi && c.j == gj)
            return true;
        const int32_t v = i_cells[Index(c.i, c.j)];
        // Every neighbour is read before any is marked.
        bool open[kNeighbours];
        for (int n = 0; n < kNeighbours; ++n) {
            const int64_t i = c.i + kOffset[n].i, j = c.j + kOffset[n].j;
            open[n] = Inside(i, j) && i_cells[Index(i, j)] == kFree;
        }
        // This relies on the flags read above: if kLeft were marked first it would no longer read
        // as free, and kLeftDown would be closed by the search itself.
        for (int n = kLeftDown; n < kNeighbours; ++n)
            open[n] = open[n] && open[kDiagonalSides[n][0]] && open[kDiagonalSides[n][1]];
        for (int n = 0; n < reach; ++n) {
            if (!open[n])
                continue;
            const RCell next{c.i + kOffset[n].i, c.j + kOffset[n].j};
            // Marked when queued, not when taken out, so a cell enters the queue only once.
            i_cells[Index(next.i, next.j)] = v + 1;
            queue.push_back(next);
        }
    }
    return false;
}

void CGrid::BuildPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, int64_t gi, int64_t gj,
                      bool allowdiag) const
{
    path->Clear();
    path->ChangeKind(0);
    path->ChangeClosed(false);
    // The route is built from the goal back to the start and reversed at the end. The exact goal
    // and start points stand in for the centres of their cells.
    path->AddPoint(xg, yg, kGridPointSpeed);
    const int reach = allowdiag ? kNeighbours : kLeftDown;
    RCell c{gi, gj};
    // With 4 in the goal cell the walk visits cells holding 3, 2 and 1, and adds centres for the
    // first two. A goal cell holding 1 skips the loop and leaves a path of two points.
    for (int32_t v = i_cells[Index(gi, gj)]; v > 1; --v) {
        for (int k = 0; k < reach; ++k) {
            const ENeighbour n = kWalkBackOrder[k];
            const int64_t i = c.i + kOffset[n].i, j = c.j + kOffset[n].j;
            // Such a neighbour exists, since the cell got v from one that held v - 1.
            if (Inside(i, j) && i_cells[Index(i, j)] == v - 1) {
                c = {i, j};
                break;
            }
        }
        // False only for the start cell. Cell centres use integer division: column 2 of width 32
        // from left 0 gives 64 + 16 = 80.
        if (v - 1 > 1)
            path->AddPoint(static_cast<double>(c.i * i_cellw + i_left + i_cellw / 2),
                           static_cast<double>(c.j * i_cellh + i_top + i_cellh / 2), kGridPointSpeed);
    }
    path->AddPoint(xs, ys, kGridPointSpeed);
    path->Reverse();
}

void CGrid::Draw() const
{
    for (int64_t i = 0; i < i_hcells; ++i) {
        for (int64_t j = 0; j < i_vcells; ++j) {
            const int col = i_cells[Index(i, j)] == kForbidden ? kColorForbidden : kColorFree;
            const double x1 = static_cast<double>(i * i_cellw + i_left);
            const double y1 = static_cast<double>(j * i_cellh + i_top);
            Draw_RectangleColor(x1, y1, x1 + i_cellw, y1 + i_cellh, col, col, col, col, false);
        }
    }
}

// Counts slots, emptied ones included, so it bounds the ids and is not the number of live grids.
int32_t Grid_Count() { return static_cast<int32_t>(Grid_Items.size()); }

CGrid* Grid_Get(int32_t id)
{
    if (id < 0 || id >= Grid_Count())
        return nullptr;
    return Grid_Items[static_cast<size_t>(id)].get();
}

int32_t Grid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellw, int32_t cellh)
{
    auto grid = std::make_unique<CGrid>();
    // Done before a slot is sought, so refused sizes leave the table unchanged.
    if (!grid->Create(left, top, hcells, vcells, cellw, cellh))
        return -1;
    // Ids are used again: after grid 1 of 0, 1 and 2 is destroyed, the next grid gets 1 and the
    // one after it 3.
    auto slot = std::find(Grid_Items.begin(), Grid_Items.end(), nullptr);
    if (slot == Grid_Items.end()) {
        Grid_Items.push_back(std::move(grid));
        return Grid_Count() - 1;
    }
    *slot = std::move(grid);
    return static_cast<int32_t>(slot - Grid_Items.begin());
}

void Grid_Destroy(int32_t id)
{
    // The slot is emptied but not removed, so the ids of later grids do not shift.
    if (Grid_Get(id))
        Grid_Items[static_cast<size_t>(id)].reset();
}

void Grid_ClearAll(int32_t id)
{
    if (CGrid* g = Grid_Get(id))
        g->ClearAll();
}

void Grid_ClearCell(int32_t id, int32_t i, int32_t j)
{
    if (CGrid* g = Grid_Get(id))
        g->ClearCell(i, j);
}

void Grid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (CGrid* g = Grid_Get(id))
        g->ClearRectangle(x1, y1, x2, y2);
}

void Grid_AddCell(int32_t id, int32_t i, int32_t j)
{
    if (CGrid* g = Grid_Get(id))
        g->AddCell(i, j);
}

void Grid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (CGrid* g = Grid_Get(id))
        g->AddRectangle(x1, y1, x2, y2);
}

void Grid_AddInstance(int32_t id, const CInstance* instance, bool precise)
{
    if (CGrid* g = Grid_Get(id))
        g->AddInstance(instance, precise);
}

bool Grid_FindPath(int32_t id, CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowdiag)
{
    CGrid* g = Grid_Get(id);
    // The path is rewritten only when this gives true.
    return g && g->FindPath(path, xs, ys, xg, yg, allowdiag);
}

void Grid_Draw(int32_t id)
{
    if (const CGrid* g = Grid_Get(id))
        g->Draw();
}
