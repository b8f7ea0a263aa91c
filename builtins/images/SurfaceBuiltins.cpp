// Surfaces from game code: created, freed, made the drawing target, drawn in every form,
// copied, read back and saved. Ids are checked here before they reach the surface table.
#include "builtins/images/ImageBuiltins.h"
#include "builtins/images/ImageBuiltinsKit.h"
#include "graphics/Surface.h"
#include "script/ErrorReport.h"

namespace {

using namespace image_builtins;

// Drawing, copying, saving and pixel reading first pass through Known, which reports a missing
// surface and stops the handler. The handlers that free, query or target a surface hand the id
// straight to the surface functions and report no error themselves. Saving takes three steps in
// order: MaySave checks the request, the surface is read into an image, and Image_WriteFile stores
// it. A handler stopped by a check leaves its result r untouched.
constexpr int kSurfaceWhite = 16777215;
constexpr const char* kSurfaceMissing = "Trying to use non-existing surface.";

// True when surface a0 exists; otherwise the error is reported.
bool Known(const RValue& a0)
{
    // Callers convert the same argument again after this test; the conversion is repeated, so the
    // id used is the id checked.
    if (Surface_Exists(Arg_Int(a0)))
        return true;
    Code_ReportActionError(kSurfaceMissing, false);
    return false;
}

// Surface_Create refuses sizes of 0 or less and sizes beyond the device's textures.
BUILTIN_ROUTINE(F_SurfaceCreate) { SetReal(r, Surface_Create(Arg_Int(a[0]), Arg_Int(a[1]))); }
BUILTIN_ROUTINE(F_SurfaceCreateExt) { SetReal(r, -1); }
BUILTIN_ROUTINE(F_SurfaceFree) { Surface_Free(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_SurfaceExists) { Ret_Bool(r, Surface_Exists(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_SurfaceGetWidth) { SetReal(r, Surface_GetWidth(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_SurfaceGetHeight) { SetReal(r, Surface_GetHeight(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_SurfaceGetTexture) { SetReal(r, Surface_GetTexture(Arg_Int(a[0]))); }
// The outcome is the built-in's result, so game code can test whether the target was changed.
BUILTIN_ROUTINE(F_SurfaceSetTarget) { Ret_Bool(r, Surface_SetTarget(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_SurfaceResetTarget) { Ret_Bool(r, Surface_ResetTarget()); }

BUILTIN_ROUTINE(F_DrawSurface)
{
    if (Known(a[0]))
        Surface_Draw(Arg_Int(a[0]), a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_DrawSurfaceExt)
{
    // The colour a[6] is converted to a whole number, while position, scales, angle and alpha keep
    // their fractions.
    if (Known(a[0]))
        Surface_DrawExt(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[6]), a[7].val);
}

BUILTIN_ROUTINE(F_DrawSurfaceStretched)
{
    if (Known(a[0]))
        Surface_DrawStretched(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, kSurfaceWhite, 1);
}

BUILTIN_ROUTINE(F_DrawSurfaceStretchedExt)
{
    if (Known(a[0]))
        Surface_DrawStretched(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, Arg_Int(a[5]), a[6].val);
}

BUILTIN_ROUTINE(F_DrawSurfacePart)
{
    // The part is drawn at scale 1 in both directions, in white and with alpha 1; the Ext form
    // takes these from a[7] to a[10].
    if (Known(a[0]))
        Surface_DrawPart(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, 1, 1, kSurfaceWhite, 1);
}

BUILTIN_ROUTINE(F_DrawSurfacePartExt)
{
    if (Known(a[0]))
        Surface_DrawPart(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val,
                         Arg_Int(a[9]), a[10].val);
}

BUILTIN_ROUTINE(F_DrawSurfaceGeneral)
{
    // The four colours are a[10] to a[13], and the alpha follows at a[14].
    if (Known(a[0]))
        Surface_DrawGeneral(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val,
                            a[8].val, a[9].val, Arg_Int(a[10]), Arg_Int(a[11]), Arg_Int(a[12]), Arg_Int(a[13]),
                            a[14].val);
}

BUILTIN_ROUTINE(F_DrawSurfaceTiled)
{
    // The region to fill is the live room, not the current target, even when that target is
    // another surface of a different size.
    if (Known(a[0]))
        Surface_DrawTiled(Arg_Int(a[0]), a[1].val, a[2].val, 1, 1, true, true, 0, 0, Image_RoomWidth(),
                          Image_RoomHeight(), kSurfaceWhite, 1);
}

BUILTIN_ROUTINE(F_DrawSurfaceTiledExt)
{
    if (Known(a[0]))
        Surface_DrawTiled(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, true, true, 0, 0, Image_RoomWidth(),
                          Image_RoomHeight(), Arg_Int(a[5]), a[6].val);
}

// The checks of both savers: the surface, the name, secure mode.
bool MaySave(const RValue& id, const std::string& fname)
{
    // The surface is tested before the name, so a call with both wrong reports only the missing
    // surface.
    if (!Known(id))
        return false;
    if (fname.empty()) {
        Code_ReportActionError("Trying to save surface to empty image file name.", false);
        return false;
    }
    // Image_RefuseWrite answers true when it has refused and reported, hence the negation. It
    // refuses only in secure mode, and only names with a folder part.
    return !Image_RefuseWrite(fname);
}

// PNG keeps the surface's alpha; a bitmap file takes the pixels as they are.
BUILTIN_ROUTINE(F_SurfaceSave)
{
    platform::Image image;
    // The order of the && matters: nothing is read from the surface until MaySave agrees. The
    // result is 1 for a file written whole and 0 for a failed write; it is not set when the checks
    // or the reading fail.
    if (MaySave(a[0], a[1].str) && Surface_GetBitmap(Arg_Int(a[0]), image))
        SetReal(r, Image_WriteFile(a[1].str, image) ? 1 : 0);
}

BUILTIN_ROUTINE(F_SurfaceSavePart)
{
    platform::Image image;
    // Pixel rounds and limits each value, so 1e12 becomes 536870912, which is 2^29. A position
    // plus a size is then at most 2^30 and still fits an int.
    if (MaySave(a[0], a[1].str) &&
        Surface_GetBitmapPart(Arg_Int(a[0]), Pixel(a[2]), Pixel(a[3]), Pixel(a[4]), Pixel(a[5]), image))
        SetReal(r, Image_WriteFile(a[1].str, image) ? 1 : 0);
}

BUILTIN_ROUTINE(F_SurfaceGetPixel)
{
    // The coordinates go through Pixel rather than Arg_Int, so huge values are limited before the
    // surface is read.
    if (Known(a[0]))
        SetReal(r, Surface_GetPixel(Arg_Int(a[0]), Pixel(a[1]), Pixel(a[2])));
}

// Both surfaces must exist: the destination is checked first.
BUILTIN_ROUTINE(F_SurfaceCopy)
{
    // The && stops at the first missing surface, so one call reports at most one error.
    if (Known(a[0]) && Known(a[3]))
        Surface_Copy(Arg_Int(a[0]), Pixel(a[1]), Pixel(a[2]), Arg_Int(a[3]));
}

BUILTIN_ROUTINE(F_SurfaceCopyPart)
{
    // The destination and its position are a[0] to a[2], the source is a[3], and the part to take
    // from it is a[4] to a[7].
    if (Known(a[0]) && Known(a[3]))
        Surface_CopyPart(Arg_Int(a[0]), Pixel(a[1]), Pixel(a[2]), Arg_Int(a[3]), Pixel(a[4]), Pixel(a[5]), Pixel(a[6]),
                         Pixel(a[7]));
}

// Each row binds one built-in id to its handler; the constants and handlers stay private to this
// source, and only the group below is visible outside.
constexpr RBuiltinHandler kSurfaceHandlers[] = {
    {BI::surface_create, F_SurfaceCreate},
    {BI::surface_create_ext, F_SurfaceCreateExt},
    {BI::surface_free, F_SurfaceFree},
    {BI::surface_exists, F_SurfaceExists},
    {BI::surface_get_width, F_SurfaceGetWidth},
    {BI::surface_get_height, F_SurfaceGetHeight},
    {BI::surface_get_texture, F_SurfaceGetTexture},
    {BI::surface_set_target, F_SurfaceSetTarget},
    {BI::surface_reset_target, F_SurfaceResetTarget},
    {BI::draw_surface, F_DrawSurface},
    {BI::draw_surface_ext, F_DrawSurfaceExt},
    {BI::draw_surface_stretched, F_DrawSurfaceStretched},
    {BI::draw_surface_stretched_ext, F_DrawSurfaceStretchedExt},
    {BI::draw_surface_part, F_DrawSurfacePart},
    {BI::draw_surface_part_ext, F_DrawSurfacePartExt},
    {BI::draw_surface_general, F_DrawSurfaceGeneral},
    {BI::draw_surface_tiled, F_DrawSurfaceTiled},
    {BI::draw_surface_tiled_ext, F_DrawSurfaceTiledExt},
    {BI::surface_save, F_SurfaceSave},
    {BI::surface_save_part, F_SurfaceSavePart},
    {BI::surface_getpixel, F_SurfaceGetPixel},
    {BI::surface_copy, F_SurfaceCopy},
    {BI::surface_copy_part, F_SurfaceCopyPart},
};

}  // namespace

// The group refers to the table above under the name the header declares, for registration with
// the images area.
const RHandlerGroup kSurfaceGroup{kSurfaceHandlers};
