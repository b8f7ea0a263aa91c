// ds_grid_*.
#include "builtins/data_structures/DataStructuresCommon.h"
#include "builtins/data_structures/containers/DsValue.h"

namespace {

// An impossible size is refused with an error, and -1 names no grid, so game code
// that goes on with the result cannot write into another grid by mistake.
void Grid_Create(CInstance*, CInstance*, int32_t, RValue* args, RValue& result)
{
    // The sizes stay 64 bits wide until SizeValid has passed them. Narrowed first, a width of
    // 4294967297 would turn into 1 and look acceptable.
    int64_t w = Real_Round(args[0].val), h = Real_Round(args[1].val);
    if (!CDS_Grid::SizeValid(w, h)) {
        DS_ReportError(kDsErrorGridSize);
        Value_SetReal(result, -1);
        return;
    }
    // The shared DS_Create builds its container without arguments, so grids need this handler to
    // pass their size; the handle that Add returns is the answer.
    Value_SetReal(result, DS_Grids.Add(std::make_unique<CDS_Grid>(static_cast<int32_t>(w), static_cast<int32_t>(h))));
}

void Grid_Resize(CDS_Grid& g, RValue* args, RValue&)
{
    // args[0] is the grid's handle, already resolved by DS_On, so the new size starts at args[1].
    int64_t w = Real_Round(args[1].val), h = Real_Round(args[2].val);
    // The range test runs first, so Resize gets only sizes that fit its 32-bit parameters; a false
    // from Resize itself is reported with the same error.
    if (!CDS_Grid::SizeValid(w, h) || !g.Resize(static_cast<int32_t>(w), static_cast<int32_t>(h)))
        DS_ReportError(kDsErrorGridSize);
}

void Grid_Width(CDS_Grid& g, RValue*, RValue& result) { Value_SetReal(result, g.Width()); }
void Grid_Height(CDS_Grid& g, RValue*, RValue& result) { Value_SetReal(result, g.Height()); }
// Clearing a grid takes the value to fill it with, which is why the shared DS_ClearOp, calling
// Clear without arguments, is not used.
void Grid_Clear(CDS_Grid& g, RValue* args, RValue&) { g.Clear(args[1]); }

// Op is fixed when the table below names the template, so set, add and multiply each become a
// plain function that fits a handler entry. The value is passed on as a whole RValue, not only its
// number.
template <int32_t Op> void Grid_Cell(CDS_Grid& g, RValue* a, RValue&)
{
    g.Cell_Operation(Op, Arg_Int(a[1]), Arg_Int(a[2]), a[3]);
}
template <int32_t Op> void Grid_Region(CDS_Grid& g, RValue* a, RValue&)
{
    g.Region_Operation(Op, Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[5]);
}
// The three disk numbers stay doubles where the region handler turns its bounds into integers, so
// 2.5 reaches the grid as 2.5. With one number fewer than a region, the value sits at a[4] instead
// of a[5].
template <int32_t Op> void Grid_Disk(CDS_Grid& g, RValue* a, RValue&)
{
    g.Disk_Operation(Op, a[1].val, a[2].val, a[3].val, a[4]);
}
// DS_OnPair has used a[0] for the target and a[1] for the source, so the six coordinates begin at
// a[2]. Both handles may name the same grid, and then g and source are one object.
template <int32_t Op> void Grid_FromGrid(CDS_Grid& g, const CDS_Grid& source, RValue* a, RValue&)
{
    g.Grid_Operation(Op, source, Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5]), Arg_Int(a[6]),
                     Arg_Int(a[7]));
}

// The whole cell value is copied into the result, so a text cell answers with text; the sum, max,
// min and mean queries answer with reals.
void Grid_Get(CDS_Grid& g, RValue* a, RValue& result) { result = g.Get_Cell(Arg_Int(a[1]), Arg_Int(a[2])); }

// The rectangle and disk queries, each one member of the grid.
using TRectQuery = double (CDS_Grid::*)(int32_t, int32_t, int32_t, int32_t) const;
using TDiskQuery = double (CDS_Grid::*)(double, double, double) const;
using TRectSearch = int32_t (CDS_Grid::*)(int32_t, int32_t, int32_t, int32_t, const RValue&) const;
using TDiskSearch = int32_t (CDS_Grid::*)(double, double, double, const RValue&) const;

// Q is a pointer to a member, fixed at compile time, so this one wrapper serves sum, max, min and
// mean without a switch.
template <TRectQuery Q> void Grid_RectQuery(CDS_Grid& g, RValue* a, RValue& result)
{
    Value_SetReal(result, (g.*Q)(Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4])));
}
template <TDiskQuery Q> void Grid_DiskQuery(CDS_Grid& g, RValue* a, RValue& result)
{
    Value_SetReal(result, (g.*Q)(a[1].val, a[2].val, a[3].val));
}
// The value sought follows the four bounds at a[5]. The same wrapper gives the x or the y of a
// match, depending on the member named in the table, so game code needs two calls for a full
// position.
template <TRectSearch Q> void Grid_RectSearch(CDS_Grid& g, RValue* a, RValue& result)
{
    Value_SetReal(result, (g.*Q)(Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[5]));
}
template <TDiskSearch Q> void Grid_DiskSearch(CDS_Grid& g, RValue* a, RValue& result)
{
    Value_SetReal(result, (g.*Q)(a[1].val, a[2].val, a[3].val, a[4]));
}

// The existence tests have their own wrappers because their answer is turned into the real 1 or 0
// instead of being passed on as a number.
void Grid_ValueExists(CDS_Grid& g, RValue* a, RValue& result)
{
    Value_SetReal(result, g.Value_Exists(Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[5]) ? 1 : 0);
}
void Grid_ValueDiskExists(CDS_Grid& g, RValue* a, RValue& result)
{
    Value_SetReal(result, g.Value_Disk_Exists(a[1].val, a[2].val, a[3].val, a[4]) ? 1 : 0);
}

void Grid_Shuffle(CDS_Grid& g, RValue*, RValue&) { g.Shuffle(); }

// Entries wrapped in DS_On or DS_OnPair run only with grids that were found; a bad handle is
// reported and the result is left untouched. Grid_Create stands bare because it has no handle to
// check yet, and DS_Destroy does its own lookup.
const RBuiltinHandler kGridBuiltins[] = {
    {BI::ds_grid_create, Grid_Create},
    {BI::ds_grid_destroy, DS_Destroy<CDS_Grid>},
    {BI::ds_grid_copy, kDsCopy<CDS_Grid>},
    {BI::ds_grid_resize, DS_On<CDS_Grid, Grid_Resize>},
    {BI::ds_grid_width, DS_On<CDS_Grid, Grid_Width>},
    {BI::ds_grid_height, DS_On<CDS_Grid, Grid_Height>},
    {BI::ds_grid_clear, DS_On<CDS_Grid, Grid_Clear>},
    {BI::ds_grid_set, DS_On<CDS_Grid, Grid_Cell<kDsOpSet>>},
    {BI::ds_grid_add, DS_On<CDS_Grid, Grid_Cell<kDsOpAdd>>},
    {BI::ds_grid_multiply, DS_On<CDS_Grid, Grid_Cell<kDsOpMultiply>>},
    {BI::ds_grid_set_region, DS_On<CDS_Grid, Grid_Region<kDsOpSet>>},
    {BI::ds_grid_add_region, DS_On<CDS_Grid, Grid_Region<kDsOpAdd>>},
    {BI::ds_grid_multiply_region, DS_On<CDS_Grid, Grid_Region<kDsOpMultiply>>},
    {BI::ds_grid_set_disk, DS_On<CDS_Grid, Grid_Disk<kDsOpSet>>},
    {BI::ds_grid_add_disk, DS_On<CDS_Grid, Grid_Disk<kDsOpAdd>>},
    {BI::ds_grid_multiply_disk, DS_On<CDS_Grid, Grid_Disk<kDsOpMultiply>>},
    {BI::ds_grid_set_grid_region, DS_OnPair<CDS_Grid, Grid_FromGrid<kDsOpSet>>},
    {BI::ds_grid_add_grid_region, DS_OnPair<CDS_Grid, Grid_FromGrid<kDsOpAdd>>},
    {BI::ds_grid_multiply_grid_region, DS_OnPair<CDS_Grid, Grid_FromGrid<kDsOpMultiply>>},
    {BI::ds_grid_get, DS_On<CDS_Grid, Grid_Get>},
    {BI::ds_grid_get_sum, DS_On<CDS_Grid, Grid_RectQuery<&CDS_Grid::Get_Sum>>},
    {BI::ds_grid_get_max, DS_On<CDS_Grid, Grid_RectQuery<&CDS_Grid::Get_Max>>},
    {BI::ds_grid_get_min, DS_On<CDS_Grid, Grid_RectQuery<&CDS_Grid::Get_Min>>},
    {BI::ds_grid_get_mean, DS_On<CDS_Grid, Grid_RectQuery<&CDS_Grid::Get_Mean>>},
    {BI::ds_grid_get_disk_sum, DS_On<CDS_Grid, Grid_DiskQuery<&CDS_Grid::Get_Disk_Sum>>},
    {BI::ds_grid_get_disk_max, DS_On<CDS_Grid, Grid_DiskQuery<&CDS_Grid::Get_Disk_Max>>},
    {BI::ds_grid_get_disk_min, DS_On<CDS_Grid, Grid_DiskQuery<&CDS_Grid::Get_Disk_Min>>},
    {BI::ds_grid_get_disk_mean, DS_On<CDS_Grid, Grid_DiskQuery<&CDS_Grid::Get_Disk_Mean>>},
    {BI::ds_grid_value_exists, DS_On<CDS_Grid, Grid_ValueExists>},
    {BI::ds_grid_value_x, DS_On<CDS_Grid, Grid_RectSearch<&CDS_Grid::Value_X>>},
    {BI::ds_grid_value_y, DS_On<CDS_Grid, Grid_RectSearch<&CDS_Grid::Value_Y>>},
    {BI::ds_grid_value_disk_exists, DS_On<CDS_Grid, Grid_ValueDiskExists>},
    {BI::ds_grid_value_disk_x, DS_On<CDS_Grid, Grid_DiskSearch<&CDS_Grid::Value_Disk_X>>},
    {BI::ds_grid_value_disk_y, DS_On<CDS_Grid, Grid_DiskSearch<&CDS_Grid::Value_Disk_Y>>},
    {BI::ds_grid_shuffle, DS_On<CDS_Grid, Grid_Shuffle>},
    {BI::ds_grid_write, kDsWrite<CDS_Grid>},
    {BI::ds_grid_read, kDsRead<CDS_Grid>},
};

}  // namespace

// Defined outside the unnamed namespace, and declared extern in the common header, because a const
// object would otherwise be local to this file and the registration could not link to it.
const RHandlerGroup kDsGridGroup{kGridBuiltins};
