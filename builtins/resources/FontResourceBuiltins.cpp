// The font resources from game code: their properties, new fonts from installed faces
// and from sprites, replacing and deleting.
#include <string>

#include "builtins/images/ImageBuiltins.h"
#include "builtins/images/ImageBuiltinsKit.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "script/ErrorReport.h"

namespace {

using namespace image_builtins;

const CFont* ExistingFont(const RValue& a0) { return Font_Get(Arg_Int(a0)); }

// A property of an existing font, -1 for one that does not exist.
template <typename Field> void Property(const RValue& a0, RValue& r, Field field)
{
    const CFont* f = ExistingFont(a0);
    SetReal(r, f ? double(field(*f)) : -1);
}


// The face of a font that does not exist is the empty text, not "<undefined>".
BUILTIN_ROUTINE(F_FontGetFontName)
{
    const CFont* f = ExistingFont(a[0]);
    Value_SetString(r, f ? f->s_name : std::string());
}

BUILTIN_ROUTINE(F_FontGetSize) { Property(a[0], r, [](const CFont& f) { return f.s_size; }); }
BUILTIN_ROUTINE(F_FontGetBold) { Property(a[0], r, [](const CFont& f) { return f.s_bold ? 1 : 0; }); }
BUILTIN_ROUTINE(F_FontGetItalic) { Property(a[0], r, [](const CFont& f) { return f.s_italic ? 1 : 0; }); }
BUILTIN_ROUTINE(F_FontGetFirst) { Property(a[0], r, [](const CFont& f) { return f.s_first; }); }
BUILTIN_ROUTINE(F_FontGetLast) { Property(a[0], r, [](const CFont& f) { return f.s_last; }); }

BUILTIN_ROUTINE(F_FontAdd)
{
    SetReal(r, Font_Add(a[0].str, Arg_Int(a[1]), Arg_Flag(a[2]), Arg_Flag(a[3]), Arg_Int(a[4]), Arg_Int(a[5])));
}

BUILTIN_ROUTINE(F_FontReplace)
{
    const int ind = Arg_Int(a[0]);
    if (!Font_Exists(ind)) {
        Builtin_Report("Trying to replace non-existing font.");
        return;
    }
    // The font exists, so the replacement cannot fail.
    (void)Font_Replace(ind, a[1].str, Arg_Int(a[2]), Arg_Flag(a[3]), Arg_Flag(a[4]), Arg_Int(a[5]), Arg_Int(a[6]));
    SetReal(r, 1);
}

// A sprite that does not exist makes no font: the error, and -1 for no index.
BUILTIN_ROUTINE(F_FontAddSprite)
{
    const int spr = Arg_Int(a[0]);
    if (!Sprite_Exists(spr)) {
        Builtin_Report("Trying to create font from non-existing sprite.");
        SetReal(r, -1);
        return;
    }
    SetReal(r, Font_AddSprite(spr, Arg_Int(a[1]), Arg_Flag(a[2]), Arg_Int(a[3])));
}

BUILTIN_ROUTINE(F_FontReplaceSprite)
{
    const int ind = Arg_Int(a[0]);
    if (!Font_Exists(ind)) {
        Builtin_Report("Trying to replace non-existing font.");
        return;
    }
    const int spr = Arg_Int(a[1]);
    if (!Sprite_Exists(spr)) {
        Builtin_Report("Trying to replace font from non-existing sprite.");
        return;
    }
    (void)Font_ReplaceSprite(ind, spr, Arg_Int(a[2]), Arg_Flag(a[3]), Arg_Int(a[4]));  // as above
    SetReal(r, 1);
}

BUILTIN_ROUTINE(F_FontDelete)
{
    if (!Font_Delete(Arg_Int(a[0]))) {
        Builtin_Report("Trying to delete non-existing font.");
        return;
    }
    SetReal(r, 1);
}

constexpr RBuiltinHandler kFontResourceHandlers[] = {
    {BI::font_get_fontname, F_FontGetFontName},
    {BI::font_get_size, F_FontGetSize},
    {BI::font_get_bold, F_FontGetBold},
    {BI::font_get_italic, F_FontGetItalic},
    {BI::font_get_first, F_FontGetFirst},
    {BI::font_get_last, F_FontGetLast},
    {BI::font_add, F_FontAdd},
    {BI::font_replace, F_FontReplace},
    {BI::font_add_sprite, F_FontAddSprite},
    {BI::font_replace_sprite, F_FontReplaceSprite},
    {BI::font_delete, F_FontDelete},
};

}  // namespace

const RHandlerGroup kFontResourceGroup{kFontResourceHandlers};
