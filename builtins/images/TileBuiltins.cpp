// The tiles of the live room from game code. A tile is named by its id; the setters read
// the tile, change one group of fields and write it back without sorting (the room is
// sorted by depth when it is drawn).
#include "builtins/images/ImageBuiltins.h"
#include "builtins/images/ImageBuiltinsKit.h"
#include "graphics/Background.h"
#include "script/ErrorReport.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

using namespace image_builtins;

// Everything here acts on Run_CurrentRoom, which may be null. Handlers for one tile turn its id
// into an index through TileOf, which reports an error for an unknown id; GetTileField and
// SetTileFields then apply a small lambda to that tile. Handlers for a place or a whole depth
// layer pass their arguments to the room and do nothing, without an error, when there is no room.
// Searches and tile_add answer with an id, which game code passes back later, and never with an
// index.
constexpr const char* kTileMissing = "Tile does not exist.";
constexpr const char* kTileBackgroundMissing = "Background does not exist.";

// The index in the live room of the tile with id a0, or -1 with the error reported.
int TileOf(const RValue& a0)
{
    // No room and no such tile both give -1, so a caller that sees an index of 0 or more also
    // knows that the room is not null.
    const int index = Run_CurrentRoom ? Run_CurrentRoom->FindTile(Arg_Int(a0)) : -1;
    if (index < 0)
        Code_ReportActionError(kTileMissing, false);
    return index;
}

// Reads one field of a tile; the default for an unknown id.
template <typename Field> void GetTileField(const RValue& a0, RValue& r, double fallback, Field field)
{
    const int index = TileOf(a0);
    // The list is touched only for a valid index; an unknown id gives the fallback after the error
    // is reported.
    SetReal(r, index < 0 ? fallback : field(Run_CurrentRoom->r_tile[size_t(index)]));
}

// Changes a tile through a copy written back, as a change of several fields is one.
template <typename Change> void SetTileFields(const RValue& a0, Change change)
{
    const int index = TileOf(a0);
    if (index < 0)
        return;
    // The change works on a local copy, so the room receives all the new fields together through
    // SetTile and keeps the fields that the lambda leaves alone.
    RTile tile = *Run_CurrentRoom->GetTile(index);
    change(tile);
    Run_CurrentRoom->SetTile(index, tile);
}

BUILTIN_ROUTINE(F_TileGetX) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.x; }); }
BUILTIN_ROUTINE(F_TileGetY) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.y; }); }
BUILTIN_ROUTINE(F_TileGetLeft) { GetTileField(a[0], r, 0, [](const RTile& t) { return double(t.xo); }); }
BUILTIN_ROUTINE(F_TileGetTop) { GetTileField(a[0], r, 0, [](const RTile& t) { return double(t.yo); }); }
BUILTIN_ROUTINE(F_TileGetWidth) { GetTileField(a[0], r, 0, [](const RTile& t) { return double(t.w); }); }
BUILTIN_ROUTINE(F_TileGetHeight) { GetTileField(a[0], r, 0, [](const RTile& t) { return double(t.h); }); }
BUILTIN_ROUTINE(F_TileGetDepth) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.depth; }); }
// The flag is returned as the number 1 or 0.
BUILTIN_ROUTINE(F_TileGetVisible) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.visible ? 1.0 : 0.0; }); }
BUILTIN_ROUTINE(F_TileGetXScale) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.xscale; }); }
BUILTIN_ROUTINE(F_TileGetYScale) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.yscale; }); }
BUILTIN_ROUTINE(F_TileGetBlend) { GetTileField(a[0], r, 0, [](const RTile& t) { return double(t.blend); }); }
BUILTIN_ROUTINE(F_TileGetAlpha) { GetTileField(a[0], r, 0, [](const RTile& t) { return t.alpha; }); }
// The fallback is -1 here, as 0 could itself be the index of a background.
BUILTIN_ROUTINE(F_TileGetBackground) { GetTileField(a[0], r, -1, [](const RTile& t) { return double(t.index); }); }

BUILTIN_ROUTINE(F_TileSetVisible)
{
    // The lambda captures the arguments by reference; this holds because SetTileFields runs it
    // before returning and does not keep it.
    SetTileFields(a[0], [&](RTile& t) { t.visible = Arg_Flag(a[1]); });
}

BUILTIN_ROUTINE(F_TileSetBackground)
{
    // The tile is checked before the background, so an unknown tile gives one error and the
    // background is not looked at.
    const int index = TileOf(a[0]);
    if (index < 0)
        return;
    const int back = Arg_Int(a[1]);
    if (!Background_Exists(back)) {
        Code_ReportActionError(kTileBackgroundMissing, false);
        return;
    }
    // SetTileFields looks the tile up again by its id. It was found above, so this does not report
    // a second error.
    SetTileFields(a[0], [&](RTile& t) { t.index = back; });
}

BUILTIN_ROUTINE(F_TileSetRegion)
{
    // The region is stored in whole numbers, and its four fields change in one write, so the tile
    // is never left with a new corner and an old size.
    SetTileFields(a[0], [&](RTile& t) {
        t.xo = Arg_Int(a[1]);
        t.yo = Arg_Int(a[2]);
        t.w = Arg_Int(a[3]);
        t.h = Arg_Int(a[4]);
    });
}

BUILTIN_ROUTINE(F_TileSetPosition)
{
    // Unlike the region, the position is a real: an x of 10.5 is stored as 10.5.
    SetTileFields(a[0], [&](RTile& t) {
        t.x = a[1].val;
        t.y = a[2].val;
    });
}

BUILTIN_ROUTINE(F_TileSetDepth)
{
    SetTileFields(a[0], [&](RTile& t) { t.depth = a[1].val; });
}

BUILTIN_ROUTINE(F_TileSetScale)
{
    SetTileFields(a[0], [&](RTile& t) {
        t.xscale = a[1].val;
        t.yscale = a[2].val;
    });
}

BUILTIN_ROUTINE(F_TileSetBlend)
{
    // The colour is stored as a whole number and read back as a real by F_TileGetBlend.
    SetTileFields(a[0], [&](RTile& t) { t.blend = Arg_Int(a[1]); });
}

BUILTIN_ROUTINE(F_TileSetAlpha)
{
    SetTileFields(a[0], [&](RTile& t) { t.alpha = a[1].val; });
}

BUILTIN_ROUTINE(F_TileAdd)
{
    // The background is checked before the room, so a missing one is reported even when there is
    // no room. Both failures give -1.
    const int back = Arg_Int(a[0]);
    if (!Background_Exists(back)) {
        Code_ReportActionError(kTileBackgroundMissing, false);
        SetReal(r, -1);
        return;
    }
    // Having no room is not reported as an error; the -1 is the only sign of it.
    if (!Run_CurrentRoom) {
        SetReal(r, -1);
        return;
    }
    RTile tile;
    tile.index = back;
    tile.xo = Arg_Int(a[1]);
    tile.yo = Arg_Int(a[2]);
    tile.w = Arg_Int(a[3]);
    tile.h = Arg_Int(a[4]);
    tile.x = a[5].val;
    tile.y = a[6].val;
    tile.depth = a[7].val;
    // The call has no arguments for these fields, so a new tile starts at its own size, opaque,
    // untinted and visible. The tile_set built-ins can change them afterwards.
    tile.xscale = tile.yscale = 1;
    tile.alpha = 1;
    tile.blend = 16777215;
    tile.visible = true;
    // AddTile answers with an index, while game code needs the id. It is read from the tile stored
    // in the room, since the local copy was given none here.
    const int index = Run_CurrentRoom->AddTile(tile);
    SetReal(r, Run_CurrentRoom->r_tile[size_t(index)].id);
}

// The id of the tile at an index of the live room, or -1 for none.
double TileId(int index) { return index < 0 ? -1 : Run_CurrentRoom->r_tile[size_t(index)].id; }

BUILTIN_ROUTINE(F_TileFind)
{
    // The room is tested first because TileId uses it for any index of 0 or more. Finding no tile
    // is an ordinary answer of -1, with no error.
    SetReal(r,
            Run_CurrentRoom ? TileId(Run_CurrentRoom->FindTileAt(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Flag(a[2]))) : -1);
}

BUILTIN_ROUTINE(F_TileExists)
{
    // FindTile is called directly instead of through TileOf, so that asking about an unknown id
    // reports nothing. Index 0 is a valid tile, hence the test for 0 or more.
    Ret_Bool(r, Run_CurrentRoom && Run_CurrentRoom->FindTile(Arg_Int(a[0])) >= 0);
}

BUILTIN_ROUTINE(F_TileDelete)
{
    // An unknown id is reported by TileOf, and nothing is deleted.
    const int index = TileOf(a[0]);
    if (index >= 0)
        Run_CurrentRoom->DeleteTile(index);
}

BUILTIN_ROUTINE(F_TileDeleteAt)
{
    // The position is made whole here, as in F_TileFind; the layer form F_TileLayerDeleteAt passes
    // its position as reals.
    if (Run_CurrentRoom)
        Run_CurrentRoom->DeleteTilesAt(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Flag(a[2]));
}

BUILTIN_ROUTINE(F_TileLayerHide)
{
    // A layer is named by its depth, passed on unrounded: 10.5 reaches the room as 10.5, not as
    // 10.
    if (Run_CurrentRoom)
        Run_CurrentRoom->HideTilesDepth(a[0].val);
}

BUILTIN_ROUTINE(F_TileLayerShow)
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->ShowTilesDepth(a[0].val);
}

BUILTIN_ROUTINE(F_TileLayerDelete)
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->DeleteTilesDepth(a[0].val);
}

BUILTIN_ROUTINE(F_TileLayerShift)
{
    // The depth that selects the layer comes first, then the two shift amounts.
    if (Run_CurrentRoom)
        Run_CurrentRoom->ShiftTilesDepth(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_TileLayerFind)
{
    // The depth comes first, then the position; the answer is an id, or -1 when there is no tile
    // or no room.
    SetReal(r, Run_CurrentRoom ? TileId(Run_CurrentRoom->FindTileAtDepth(a[0].val, a[1].val, a[2].val)) : -1);
}

BUILTIN_ROUTINE(F_TileLayerDeleteAt)
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->DeleteTilesAtDepth(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_TileLayerDepth)
{
    // The tiles at depth a[0] move to depth a[1].
    if (Run_CurrentRoom)
        Run_CurrentRoom->ChangeTilesDepth(a[0].val, a[1].val);
}

// Each built-in id stands beside its handler; a handler without a row cannot be called from game
// code.
constexpr RBuiltinHandler kTileHandlers[] = {
    {BI::tile_get_x, F_TileGetX},
    {BI::tile_get_y, F_TileGetY},
    {BI::tile_get_left, F_TileGetLeft},
    {BI::tile_get_top, F_TileGetTop},
    {BI::tile_get_width, F_TileGetWidth},
    {BI::tile_get_height, F_TileGetHeight},
    {BI::tile_get_depth, F_TileGetDepth},
    {BI::tile_get_visible, F_TileGetVisible},
    {BI::tile_get_xscale, F_TileGetXScale},
    {BI::tile_get_yscale, F_TileGetYScale},
    {BI::tile_get_blend, F_TileGetBlend},
    {BI::tile_get_alpha, F_TileGetAlpha},
    {BI::tile_get_background, F_TileGetBackground},
    {BI::tile_set_visible, F_TileSetVisible},
    {BI::tile_set_background, F_TileSetBackground},
    {BI::tile_set_region, F_TileSetRegion},
    {BI::tile_set_position, F_TileSetPosition},
    {BI::tile_set_depth, F_TileSetDepth},
    {BI::tile_set_scale, F_TileSetScale},
    {BI::tile_set_blend, F_TileSetBlend},
    {BI::tile_set_alpha, F_TileSetAlpha},
    {BI::tile_add, F_TileAdd},
    {BI::tile_find, F_TileFind},
    {BI::tile_exists, F_TileExists},
    {BI::tile_delete, F_TileDelete},
    {BI::tile_delete_at, F_TileDeleteAt},
    {BI::tile_layer_hide, F_TileLayerHide},
    {BI::tile_layer_show, F_TileLayerShow},
    {BI::tile_layer_delete, F_TileLayerDelete},
    {BI::tile_layer_shift, F_TileLayerShift},
    {BI::tile_layer_find, F_TileLayerFind},
    {BI::tile_layer_delete_at, F_TileLayerDeleteAt},
    {BI::tile_layer_depth, F_TileLayerDepth},
};

}  // namespace

// This is the only name in this source with external linkage, given to it by the extern
// declaration in the header.
const RHandlerGroup kTileGroup{kTileHandlers};
