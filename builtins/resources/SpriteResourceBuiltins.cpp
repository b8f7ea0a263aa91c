// The sprite resources from game code: their properties, new sprites from files, the
// screen and surfaces, replacing, duplicating, merging, masks and saving frames.
#include <string>

#include "builtins/images/ImageBuiltins.h"
#include "builtins/images/ImageBuiltinsKit.h"
#include "graphics/Device.h"
#include "graphics/ImageBound.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"

namespace {

using namespace image_builtins;

void ReportSpriteUnloaded(const std::string& fname) { Builtin_Report("Cannot load sprite from file \"" + fname + "\"."); }

// The removeback of the screen and surface builders: truncated towards zero (1 removes
// the background colour, -1 makes the frame opaque, 2 keeps the alpha read, anything
// else converts with the alpha test).
int RemoveBackMode(const RValue& v)
{
    const int64_t t = Real_Trunc(v.val);
    return t >= -1 && t <= 2 ? int(t) : 0;
}

// The existing sprite a0, or null.
CSprite* ExistingSprite(const RValue& a0) { return Sprite_Get(Arg_Int(a0)); }

// The pixels of n frames of sprite s.
int64_t FramePixels(const CSprite& s, int n) { return int64_t(n) * Image_Pixels(s.GetWidth(), s.GetHeight()); }

// A sprite just loaded from a file is kept only within the bound of all pictures (its
// size is known only once it is read); past it, it goes again and the index is -1.
int SpriteKeptWithinBound(int ind)
{
    if (ind >= 0 && !Image_WithinBound(0, 0)) {
        (void)Sprite_Delete(ind);
        return -1;
    }
    return ind;
}

// A property of an existing sprite, -1 for one that does not exist.
template <typename Field> void SpriteProperty(const RValue& a0, RValue& r, Field field)
{
    const CSprite* s = ExistingSprite(a0);
    SetReal(r, s ? double(field(*s)) : -1);
}

BUILTIN_ROUTINE(F_SpriteGetNumber) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.Count(); }); }
BUILTIN_ROUTINE(F_SpriteGetWidth) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.GetWidth(); }); }
BUILTIN_ROUTINE(F_SpriteGetHeight) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.GetHeight(); }); }
BUILTIN_ROUTINE(F_SpriteGetXOffset) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.i_xorig; }); }
BUILTIN_ROUTINE(F_SpriteGetYOffset) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.i_yorig; }); }
BUILTIN_ROUTINE(F_SpriteGetBboxLeft) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.i_bbox.left; }); }
BUILTIN_ROUTINE(F_SpriteGetBboxRight) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.i_bbox.right; }); }
BUILTIN_ROUTINE(F_SpriteGetBboxTop) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.i_bbox.top; }); }
BUILTIN_ROUTINE(F_SpriteGetBboxBottom) { SpriteProperty(a[0], r, [](const CSprite& s) { return s.i_bbox.bottom; }); }

BUILTIN_ROUTINE(F_SpriteSetOffset)
{
    if (CSprite* s = ExistingSprite(a[0])) {
        s->i_xorig = Arg_Int(a[1]);
        s->i_yorig = Arg_Int(a[2]);
    }
}

BUILTIN_ROUTINE(F_SpriteSetAlphaFromSprite)
{
    CSprite* s = ExistingSprite(a[0]);
    const CSprite* from = ExistingSprite(a[1]);
    if (s && from)
        s->SetAlphaFromSprite(*from);
}

BUILTIN_ROUTINE(F_SpriteCreateFromScreen)
{
    platform::Image part;
    const bool read = GR_D3D_Read_Screen_Part(Pixel(a[0]), Pixel(a[1]), Pixel(a[2]), Pixel(a[3]), part);
    if (!Image_WithinBound(Image_Pixels(part.width, part.height), 1)) {
        SetReal(r, -1);
        return;
    }
    const int ind = Sprite_AddEmpty();
    if (read)
        Sprite_Get(ind)->CreateFromBitmap(part, RemoveBackMode(a[4]), Arg_FlagAboveHalf(a[5]), Arg_Int(a[6]),
                                          Arg_Int(a[7]));
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_SpriteAddFromScreen)
{
    CSprite* s = ExistingSprite(a[0]);
    if (!s) {
        Builtin_Report("Trying to add to non-existing sprite.");
        return;
    }
    platform::Image part;
    if (Image_WithinBound(FramePixels(*s, 1), 0) &&
        GR_D3D_Read_Screen_Part(Pixel(a[1]), Pixel(a[2]), Pixel(a[3]), Pixel(a[4]), part))
        s->AddFromBitmap(part, Arg_FlagAboveHalf(a[5]) ? 1 : 0, Arg_FlagAboveHalf(a[6]));
}

// A surface that does not exist makes no sprite: the error, and -1 for no index.
BUILTIN_ROUTINE(F_SpriteCreateFromSurface)
{
    const int id = Arg_Int(a[0]);
    if (!Surface_Exists(id)) {
        Builtin_Report("Trying to use non-existing surface.");
        SetReal(r, -1);
        return;
    }
    platform::Image part;
    const bool read = Surface_GetBitmapPart(id, Pixel(a[1]), Pixel(a[2]), Pixel(a[3]), Pixel(a[4]), part);
    if (!Image_WithinBound(Image_Pixels(part.width, part.height), 1)) {
        SetReal(r, -1);
        return;
    }
    const int ind = Sprite_AddEmpty();
    if (read)
        Sprite_Get(ind)->CreateFromBitmap(part, RemoveBackMode(a[5]), Arg_FlagAboveHalf(a[6]), Arg_Int(a[7]),
                                          Arg_Int(a[8]));
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_SpriteAddFromSurface)
{
    CSprite* s = ExistingSprite(a[0]);
    if (!s) {
        Builtin_Report("Trying to add to non-existing sprite.");
        return;
    }
    const int id = Arg_Int(a[1]);
    if (!Surface_Exists(id)) {
        Builtin_Report("Trying to use non-existing surface.");
        return;
    }
    platform::Image part;
    if (Image_WithinBound(FramePixels(*s, 1), 0) &&
        Surface_GetBitmapPart(id, Pixel(a[2]), Pixel(a[3]), Pixel(a[4]), Pixel(a[5]), part))
        s->AddFromBitmap(part, Arg_FlagAboveHalf(a[6]) ? 1 : 0, Arg_FlagAboveHalf(a[7]));
}

std::string SpriteFileOf(const RValue& v) { return platform::Path_FromGame(v.str, ""); }

BUILTIN_ROUTINE(F_SpriteAdd)
{
    const int ind = !Image_WithinBound(0, 1) ? -1
                                              : SpriteKeptWithinBound(Sprite_Add(SpriteFileOf(a[0]), Arg_Int(a[1]), Arg_Flag(a[2]),
                                                                           Arg_Flag(a[3]), Arg_Int(a[4]), Arg_Int(a[5])));
    if (ind < 0)
        ReportSpriteUnloaded(a[0].str);
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_SpriteReplace)
{
    const int ind = Arg_Int(a[0]);
    if (!Sprite_Exists(ind)) {
        Builtin_Report("Trying to replace non-existing sprite.");
        return;
    }
    const bool done =
        Sprite_Replace(ind, SpriteFileOf(a[1]), Arg_Int(a[2]), Arg_Flag(a[3]), Arg_Flag(a[4]), Arg_Int(a[5]), Arg_Int(a[6]));
    if (!done)
        ReportSpriteUnloaded(a[1].str);
    Ret_Bool(r, done);
}

BUILTIN_ROUTINE(F_SpriteAddSprite)
{
    const int ind = !Image_WithinBound(0, 1) ? -1 : SpriteKeptWithinBound(Sprite_AddSprite(SpriteFileOf(a[0])));
    if (ind < 0)
        ReportSpriteUnloaded(a[0].str);
    SetReal(r, ind);
}

BUILTIN_ROUTINE(F_SpriteReplaceSprite)
{
    const int ind = Arg_Int(a[0]);
    if (!Sprite_Exists(ind)) {
        Builtin_Report("Trying to replace non-existing sprite.");
        return;
    }
    const bool done = Sprite_ReplaceSprite(ind, SpriteFileOf(a[1]));
    if (!done)
        ReportSpriteUnloaded(a[1].str);
    Ret_Bool(r, done);
}

BUILTIN_ROUTINE(F_SpriteDelete)
{
    if (!Sprite_Delete(Arg_Int(a[0]))) {
        Builtin_Report("Trying to delete non-existing sprite.");
        return;
    }
    SetReal(r, 1);
}

// A sprite that does not exist has no copy: the error, and -1 for no index.
BUILTIN_ROUTINE(F_SpriteDuplicate)
{
    const CSprite* from = ExistingSprite(a[0]);
    if (from && !Image_WithinBound(FramePixels(*from, from->Count()), 1)) {
        SetReal(r, -1);
        return;
    }
    const int ind = Sprite_Duplicate(Arg_Int(a[0]));
    if (ind < 0)
        Builtin_Report("Trying to duplicate non-existing sprite.");
    SetReal(r, ind);
}

// Only into an existing sprite: a deleted slot is not brought back under no name.
BUILTIN_ROUTINE(F_SpriteAssign)
{
    const int ind = Arg_Int(a[0]);
    if (!Sprite_Exists(ind) || !Sprite_Assign(ind, Arg_Int(a[1])))
        Builtin_Report("Error assigning a sprite.");
}

BUILTIN_ROUTINE(F_SpriteMerge)
{
    CSprite* to = ExistingSprite(a[0]);
    if (!to) {
        Builtin_Report("Trying to merge to non-existing sprite.");
        return;
    }
    const CSprite* from = ExistingSprite(a[1]);
    if (!from) {
        Builtin_Report("Trying to merge from non-existing sprite.");
        return;
    }
    // The frames come stretched to the sprite's size.
    if (Image_WithinBound(FramePixels(*to, from->Count()), 0))
        to->AddFromSprite(*from);
}

// The checks of both savers; the sprite, or null when it may not be saved.
const CSprite* Savable(const RValue& a0, const std::string& fname)
{
    const CSprite* s = ExistingSprite(a0);
    if (!s) {
        Builtin_Report("Trying to save non-existing sprite bitmap.");
        return nullptr;
    }
    if (fname.empty()) {
        Builtin_Report("Trying to save sprite bitmap to empty image file name.");
        return nullptr;
    }
    return Image_RefuseWrite(fname) ? nullptr : s;
}

BUILTIN_ROUTINE(F_SpriteSave)
{
    const CSprite* s = Savable(a[0], a[2].str);
    if (!s)
        return;
    const int64_t frame = Real_Round(a[1].val);
    if (frame >= 0 && frame < s->Count())
        SetReal(r, Image_WriteFile(a[2].str, s->i_bitmap[size_t(frame)], false) ? 1 : 0);
}

// All frames side by side, copied as they are, always as PNG.
BUILTIN_ROUTINE(F_SpriteSaveStrip)
{
    const CSprite* s = Savable(a[0], a[1].str);
    if (!s || s->Count() == 0)
        return;
    const int w = s->GetWidth(), h = s->GetHeight();
    const int64_t total = int64_t(w) * s->Count();
    if (total > int64_t(platform::kImageMaxPixels))
        return;  // no picture that wide can be made
    TBitmap32 strip(int(total), h);
    if (strip.Empty())
        return;
    for (int i = 0; i < s->Count(); ++i)
        strip.Draw(i * w, 0, &s->i_bitmap[size_t(i)], kBlendCopy);
    SetReal(r, Image_WriteFile(a[1].str, strip, true) ? 1 : 0);
}

BUILTIN_ROUTINE(F_SpriteCollisionMask)
{
    CSprite* s = ExistingSprite(a[0]);
    if (!s) {
        Builtin_Report("Trying to set collision mode for non-existing sprite.");
        return;
    }
    s->ComputeMask(Arg_Flag(a[1]), Arg_Int(a[2]), TRect{Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5]), Arg_Int(a[6])},
                   Arg_Int(a[7]), Arg_Int(a[8]));
}

// The cache of earlier versions has nothing to do here.
BUILTIN_ROUTINE(F_SpriteSetCacheSize) {}

constexpr RBuiltinHandler kSpriteResourceHandlers[] = {
    {BI::sprite_get_number, F_SpriteGetNumber},
    {BI::sprite_get_width, F_SpriteGetWidth},
    {BI::sprite_get_height, F_SpriteGetHeight},
    {BI::sprite_get_xoffset, F_SpriteGetXOffset},
    {BI::sprite_get_yoffset, F_SpriteGetYOffset},
    {BI::sprite_get_bbox_left, F_SpriteGetBboxLeft},
    {BI::sprite_get_bbox_right, F_SpriteGetBboxRight},
    {BI::sprite_get_bbox_top, F_SpriteGetBboxTop},
    {BI::sprite_get_bbox_bottom, F_SpriteGetBboxBottom},
    {BI::sprite_set_offset, F_SpriteSetOffset},
    {BI::sprite_set_alpha_from_sprite, F_SpriteSetAlphaFromSprite},
    {BI::sprite_create_from_screen, F_SpriteCreateFromScreen},
    {BI::sprite_add_from_screen, F_SpriteAddFromScreen},
    {BI::sprite_create_from_surface, F_SpriteCreateFromSurface},
    {BI::sprite_add_from_surface, F_SpriteAddFromSurface},
    {BI::sprite_add, F_SpriteAdd},
    {BI::sprite_replace, F_SpriteReplace},
    {BI::sprite_add_sprite, F_SpriteAddSprite},
    {BI::sprite_replace_sprite, F_SpriteReplaceSprite},
    {BI::sprite_delete, F_SpriteDelete},
    {BI::sprite_duplicate, F_SpriteDuplicate},
    {BI::sprite_assign, F_SpriteAssign},
    {BI::sprite_merge, F_SpriteMerge},
    {BI::sprite_save, F_SpriteSave},
    {BI::sprite_save_strip, F_SpriteSaveStrip},
    {BI::sprite_collision_mask, F_SpriteCollisionMask},
    {BI::sprite_set_cache_size, F_SpriteSetCacheSize},
    {BI::sprite_set_cache_size_ext, F_SpriteSetCacheSize},
};

}  // namespace

const RHandlerGroup kSpriteResourceGroup{kSpriteResourceHandlers};
