// The tiles of a room: adding with fresh ids, finding by id, point and depth (with a
// cache of the tile found last), and the changes by depth.
#include <algorithm>

#include "world/Room.h"
#include "world/RunState.h"

namespace {

// Right and bottom edges excluded.
bool Covers(const RTile& t, double x, double y)
{
    // A tile at x 10, 16 wide with xscale 2, covers 10 up to but not including 42. A zero or
    // negative scale covers nothing, as the far edge is then not beyond x.
    return x >= t.x && x < t.x + t.w * t.xscale && y >= t.y && y < t.y + t.h * t.yscale;
}

// Right and bottom edges included.
bool CoversWithEdges(const RTile& t, double x, double y)
{
    // With the edges included, a point on the border shared by two neighbouring tiles lies in
    // both.
    return x >= t.x && x <= t.x + t.w * t.xscale && y >= t.y && y <= t.y + t.h * t.yscale;
}

}  // namespace

int CRoom::AddTile(const RTile& tile)
{
    r_tile.push_back(tile);
    // The id that came with the tile is replaced, whereas SetTile stores the tile with the id it
    // carries.
    r_tile.back().id = Run_NextTileId();
    r_lasttile = r_tnumb() - 1;
    return r_lasttile;
}

std::optional<RTile> CRoom::GetTile(int i) const
{
    if (i < 0 || i >= r_tnumb())
        return std::nullopt;
    return r_tile[i];
}

void CRoom::SetTile(int i, const RTile& tile)
{
    if (i >= 0 && i < r_tnumb())
        r_tile[i] = tile;
}

void CRoom::ClearTiles()
{
    r_tile.clear();
    r_lasttile = -1;
}

int CRoom::FindTile(int32_t id)
{
    // The remembered position is only a hint. Deleting tiles shifts the others without touching
    // it, so range and id are both checked before it is used.
    if (r_lasttile >= 0 && r_lasttile < r_tnumb() && r_tile[r_lasttile].id == id)
        return r_lasttile;
    for (int i = 0; i < r_tnumb(); ++i)
        if (r_tile[i].id == id)
            return r_lasttile = i;
    return -1;
}

int CRoom::FindTileAt(double x, double y, bool foreground)
{
    for (int i = 0; i < r_tnumb(); ++i) {
        const RTile& t = r_tile[i];
        // Depth 0 counts as background in this search.
        if ((foreground ? t.depth < 0 : t.depth >= 0) && Covers(t, x, y))
            return r_lasttile = i;
    }
    return -1;
}

int CRoom::FindTileAtDepth(double depth, double x, double y)
{
    for (int i = 0; i < r_tnumb(); ++i)
        if (r_tile[i].depth == depth && Covers(r_tile[i], x, y))
            return r_lasttile = i;
    return -1;
}

void CRoom::DeleteTile(int i)
{
    // Later tiles move down one place, so positions a caller took before the call no longer name
    // the same tiles.
    if (i >= 0 && i < r_tnumb())
        r_tile.erase(r_tile.begin() + i);
}

void CRoom::DeleteTilesAt(double x, double y, bool foreground)
{
    std::erase_if(r_tile, [&](const RTile& t) {
        return (foreground ? t.depth <= 0 : t.depth >= 0) && CoversWithEdges(t, x, y);
    });
}

void CRoom::DeleteTilesAtDepth(double depth, double x, double y)
{
    std::erase_if(r_tile, [&](const RTile& t) { return t.depth == depth && Covers(t, x, y); });
}

void CRoom::HideTilesDepth(double depth)
{
    for (RTile& t : r_tile)
        if (t.depth == depth)
            t.visible = false;
}

void CRoom::ShowTilesDepth(double depth)
{
    for (RTile& t : r_tile)
        if (t.depth == depth)
            t.visible = true;
}

void CRoom::DeleteTilesDepth(double depth)
{
    std::erase_if(r_tile, [&](const RTile& t) { return t.depth == depth; });
}

void CRoom::ShiftTilesDepth(double depth, double dx, double dy)
{
    for (RTile& t : r_tile)
        if (t.depth == depth) {
            t.x += dx;
            t.y += dy;
        }
}

void CRoom::ChangeTilesDepth(double oldDepth, double newDepth)
{
    // Tiles already at newDepth can no longer be told from the moved ones by depth. The list keeps
    // its order; sorting is left to SortTiles.
    for (RTile& t : r_tile)
        if (t.depth == oldDepth)
            t.depth = newDepth;
}
