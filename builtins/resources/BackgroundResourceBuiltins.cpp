// The background resources from game code: their properties, new backgrounds from
// files, the screen, surfaces, a colour or a gradient, replacing, duplicating and saving.
#include <string>

#include "builtins/images/ImageBuiltins.h"
#include "builtins/images/ImageBuiltinsKit.h"
#include "graphics/Background.h"
#include "graphics/Device.h"
#include "graphics/ImageBound.h"
#include "graphics/Surface.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"

namespace {

using namespace image_builtins;

void ReportUnloaded(const std::string& fname) { Builtin_Report("Cannot load background from file \"" + fname + "\"."); }

std::string FileOf(const RValue& v) { return platform::Path_FromGame(v.str, ""); }

CBackground* Existing(const RValue& a0) { return Background_Get(Arg_Int(a0)); }

// Whether one more background of w x h stays within the bound of all pictures; past
// it the builder gives -1.
bool BackgroundFits(int64_t w, int64_t h, RValue& r)
{
    if (Image_WithinBound(Image_Pixels(w, h), 1))
        return true;
    SetReal(r, -1);
    return false;
}

// A background just loaded from a file is kept only within the bound (its size is known
// only once it is read); past it, it goes again and the index is -1.
int BackgroundKeptWithinBound(int ind)
{
    if (ind >= 0 && !Image_WithinBound(0, 0)) {
        (void)Background_Delete(ind);
        return -1;
    }
    return ind;
}

BUILTIN_ROUTINE(F_BackgroundGetWidth)
{
    const CBackground* b = Existing(a[0]);
    SetReal(r, b ? b->Width() : -1);
}

BUILTIN_ROUTINE(F_BackgroundGetHeight)
{
    const CBackground* b = Existing(a[0]);
    SetReal(r, b ? b->Height() : -1);
}

BUILTIN_ROUTINE(F_BackgroundSetAlphaFromBackground)
{
    CBackground* b = Existing(a[0]);
    const CBackground* from = Existing(a[1]);
    if (b && from)
        b->SetAlphaFromBackground(*from);
}

BUILTIN_ROUTINE(F_BackgroundCreateFromScreen)
{
    platform::Image part;
    const bool read = GR_D3D_Read_Screen_Part(Pixel(a[0]), Pixel(a[1]), Pixel(a[2]), Pixel(a[3]), part);
    if (!BackgroundFits(part.width, part.height, r))
        return;
    const int ind = Background_AddEmpty();
    if (read)
        Background_Get(ind)->CreateFromBitmap(part, Arg_Flag(a[4]), Arg_Flag(a[5]));
    SetReal(r, ind);
}

// A surface that does not exist makes no background: the error, and -1 for no index.
BUILTIN_ROUTINE(F_BackgroundCreateFromSurface)
{
    const int id = Arg_Int(a[0]);
    if (!Surface_Exists(id)) {
        Builtin_Report("Trying to use non-existing surface.");
        SetReal(r, -1);
        return;
    }
    platform::Image part;
    const bool read = Surface_GetBitmapPart(id, Pixel(a[1]), Pixel(a[2]), Pixel(a[3]), Pixel(a[4]), part);
    if (!BackgroundFits(part.width, part.height, r))
        return;
    const int ind = Background_AddEmpty();
    if (read)
        Background_Get(ind)->CreateFromBitmap(part, Arg_Flag(a[5]), Arg_Flag(a[6]));
    SetReal(r, ind);
}

// A size of 0 or less, or beyond what a picture may hold, gives an empty background.
BUILTIN_ROUTINE(F_BackgroundCreateColor)
{
    if (!BackgroundFits(Arg_Int(a[0]), Arg_Int(a[1]), r))
        return;
    const int ind = Background_AddEmpty();
    Background_Get(ind)->CreateColor(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]));
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_BackgroundCreateGradient)
{
    if (!BackgroundFits(Arg_Int(a[0]), Arg_Int(a[1]), r))
        return;
    const int ind = Background_AddEmpty();
    Background_Get(ind)->CreateGradient(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]));
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_BackgroundAdd)
{
    const int ind = !Image_WithinBound(0, 1) ? -1
                                              : BackgroundKeptWithinBound(Background_Add(FileOf(a[0]), Arg_Flag(a[1]), Arg_Flag(a[2])));
    if (ind < 0)
        ReportUnloaded(a[0].str);
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_BackgroundReplace)
{
    const int ind = Arg_Int(a[0]);
    if (!Background_Exists(ind)) {
        Builtin_Report("Trying to replace non-existing background.");
        return;
    }
    const bool done = Background_Replace(ind, FileOf(a[1]), Arg_Flag(a[2]), Arg_Flag(a[3]));
    if (!done)
        ReportUnloaded(a[1].str);
    Ret_Bool(r, done);
}

BUILTIN_ROUTINE(F_BackgroundAddBackground)
{
    const int ind = !Image_WithinBound(0, 1) ? -1 : BackgroundKeptWithinBound(Background_AddBackground(FileOf(a[0])));
    if (ind < 0)
        ReportUnloaded(a[0].str);
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_BackgroundReplaceBackground)
{
    const int ind = Arg_Int(a[0]);
    if (!Background_Exists(ind)) {
        Builtin_Report("Trying to replace non-existing background.");
        return;
    }
    const bool done = Background_ReplaceBackground(ind, FileOf(a[1]));
    if (!done)
        ReportUnloaded(a[1].str);
    Ret_Bool(r, done);
}

BUILTIN_ROUTINE(F_BackgroundDelete)
{
    if (!Background_Delete(Arg_Int(a[0]))) {
        Builtin_Report("Trying to delete non-existing background.");
        return;
    }
    SetReal(r, 1);
}

// A background that does not exist has no copy: the error, and -1 for no index.
BUILTIN_ROUTINE(F_BackgroundDuplicate)
{
    const CBackground* from = Existing(a[0]);
    if (from && !BackgroundFits(from->Width(), from->Height(), r))
        return;
    const int ind = Background_Duplicate(Arg_Int(a[0]));
    if (ind < 0)
        Builtin_Report("Trying to duplicate non-existing background.");
    SetReal(r, ind);
}

// Only into an existing background: a deleted slot is not brought back under no name.
BUILTIN_ROUTINE(F_BackgroundAssign)
{
    const int ind = Arg_Int(a[0]);
    if (!Background_Exists(ind) || !Background_Assign(ind, Arg_Int(a[1])))
        Builtin_Report("Error assigning a background.");
}

BUILTIN_ROUTINE(F_BackgroundSave)
{
    const CBackground* b = Existing(a[0]);
    if (!b) {
        Builtin_Report("Trying to save non-existing background bitmap.");
        return;
    }
    if (a[1].str.empty()) {
        Builtin_Report("Trying to save background bitmap to empty image file name.");
        return;
    }
    if (!Image_RefuseWrite(a[1].str))
        SetReal(r, Image_WriteFile(a[1].str, b->i_bitmap, false) ? 1 : 0);
}

constexpr RBuiltinHandler kBackgroundResourceHandlers[] = {
    {BI::background_get_width, F_BackgroundGetWidth},
    {BI::background_get_height, F_BackgroundGetHeight},
    {BI::background_set_alpha_from_background, F_BackgroundSetAlphaFromBackground},
    {BI::background_create_from_screen, F_BackgroundCreateFromScreen},
    {BI::background_create_from_surface, F_BackgroundCreateFromSurface},
    {BI::background_create_color, F_BackgroundCreateColor},
    {BI::background_create_gradient, F_BackgroundCreateGradient},
    {BI::background_add, F_BackgroundAdd},
    {BI::background_replace, F_BackgroundReplace},
    {BI::background_add_background, F_BackgroundAddBackground},
    {BI::background_replace_background, F_BackgroundReplaceBackground},
    {BI::background_delete, F_BackgroundDelete},
    {BI::background_duplicate, F_BackgroundDuplicate},
    {BI::background_assign, F_BackgroundAssign},
    {BI::background_save, F_BackgroundSave},
};

}  // namespace

const RHandlerGroup kBackgroundResourceGroup{kBackgroundResourceHandlers};
