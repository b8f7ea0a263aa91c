// The text built-ins: thin layers over the text module.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <string>

#include "builtins/BuiltinKit.h"
#include "builtins/Registration.h"
#include "builtins/text_drawing/TextLayout.h"
#include "core/Numeric.h"
#include "script/Function.h"

// Turns a script value into the text that the draw functions show. Strings pass unchanged, whole
// numbers lose their decimals, and other numbers get up to two decimals or an exponent.
std::string Text_ShownValue(const RValue& v)
{
    if (Value_IsString(v))
        return v.str;
    // The bound of 1e18 keeps the rounded value inside a 64-bit integer. 3.0 shows as "3"; a NaN
    // equals nothing and infinity exceeds the bound, so both go on to the formats below.
    if (v.val == std::nearbyint(v.val) && std::fabs(v.val) < 1e18)
        return std::to_string(Real_Round(v.val));
    char buf[64];
    const double mag = std::fabs(v.val);
    // Counts the digits before the point: 1234.5 has a log10 of about 3.09, which gives 3 + 1 = 4.
    // Magnitudes below 1 count as one digit, which also avoids taking the logarithm of a tiny
    // fraction.
    const int intDigits = mag >= 1 ? int(Real_Floor(std::log10(mag))) + 1 : 1;
    // At most ten digits are shown in fixed form, so decimals shrink as the whole part grows:
    // 1234.5 gives "1234.50", 123456789.5 gives "123456789.5", and 1234567890.7 gives
    // "1234567891". With eleven digits, 12345678901.5 becomes "1.234567890E+10".
    if (!std::isfinite(v.val) || intDigits > 10)
        std::snprintf(buf, sizeof buf, "%.9E", v.val);
    else
        std::snprintf(buf, sizeof buf, "%.*f", std::min(2, 10 - intDigits), v.val);
    return buf;
}

namespace {

BUILTIN_ROUTINE(F_DrawSetFont) { Text_SetFont(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_DrawSetHAlign) { Text_SetHAlign(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_DrawSetVAlign) { Text_SetVAlign(Arg_Int(a[0])); }

// A width of -1 turns wrapping off, so only the line breaks in the text split it.
BUILTIN_ROUTINE(F_StringWidth) { r.val = Text_Width(a[0].str, -1); }
BUILTIN_ROUTINE(F_StringHeight) { r.val = Text_Height(a[0].str, -1, -1); }
// The separation in a[1] is not read, because the spacing between lines has no effect on how wide
// they are.
BUILTIN_ROUTINE(F_StringWidthExt) { r.val = Text_Width(a[0].str, Arg_Int(a[2])); }
BUILTIN_ROUTINE(F_StringHeightExt)
{
    r.val = Text_Height(a[0].str, Arg_Int(a[1]), Arg_Int(a[2]));
}

// Scripts give x, y and then the value, while the text module wants the text first and the
// position last. The two -1 arguments ask for the default separation and no wrapping.
BUILTIN_ROUTINE(F_DrawText) { Text_Draw(Text_ShownValue(a[2]), -1, -1, a[0].val, a[1].val); }
BUILTIN_ROUTINE(F_DrawTextExt)
{
    Text_Draw(Text_ShownValue(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[0].val, a[1].val);
}
BUILTIN_ROUTINE(F_DrawTextTransformed)
{
    Text_DrawTransformed(Text_ShownValue(a[2]), -1, -1, a[0].val, a[1].val, a[3].val, a[4].val, a[5].val);
}
BUILTIN_ROUTINE(F_DrawTextExtTransformed)
{
    // The separation and width at a[3] and a[4] push the scales and angle to a[5] to a[7]; in the
    // variant without them these start at a[3].
    Text_DrawTransformed(Text_ShownValue(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[0].val, a[1].val, a[5].val, a[6].val,
                         a[7].val);
}
BUILTIN_ROUTINE(F_DrawTextColor)
{
    Text_DrawColor(Text_ShownValue(a[2]), -1, -1, a[0].val, a[1].val, Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5]),
                   Arg_Int(a[6]), a[7].val);
}
BUILTIN_ROUTINE(F_DrawTextTransformedColor)
{
    Text_DrawTransformedColor(Text_ShownValue(a[2]), -1, -1, a[0].val, a[1].val, a[3].val, a[4].val, a[5].val,
                              Arg_Int(a[6]), Arg_Int(a[7]), Arg_Int(a[8]), Arg_Int(a[9]), a[10].val);
}
BUILTIN_ROUTINE(F_DrawTextExtColor)
{
    Text_DrawColor(Text_ShownValue(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[0].val, a[1].val, Arg_Int(a[5]),
                   Arg_Int(a[6]), Arg_Int(a[7]), Arg_Int(a[8]), a[9].val);
}
BUILTIN_ROUTINE(F_DrawTextExtTransformedColor)
{
    // The longest argument list: layout in a[3] and a[4], transform in a[5] to a[7], four colours
    // in a[8] to a[11], alpha in a[12].
    Text_DrawTransformedColor(Text_ShownValue(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), a[0].val, a[1].val, a[5].val,
                              a[6].val, a[7].val, Arg_Int(a[8]), Arg_Int(a[9]), Arg_Int(a[10]), Arg_Int(a[11]),
                              a[12].val);
}

const RBuiltinHandler kTextBuiltins[] = {
    {BI::draw_set_font, F_DrawSetFont},
    {BI::draw_set_halign, F_DrawSetHAlign},
    {BI::draw_set_valign, F_DrawSetVAlign},
    {BI::string_width, F_StringWidth},
    {BI::string_height, F_StringHeight},
    {BI::string_width_ext, F_StringWidthExt},
    {BI::string_height_ext, F_StringHeightExt},
    {BI::draw_text, F_DrawText},
    {BI::draw_text_ext, F_DrawTextExt},
    {BI::draw_text_transformed, F_DrawTextTransformed},
    {BI::draw_text_ext_transformed, F_DrawTextExtTransformed},
    {BI::draw_text_color, F_DrawTextColor},
    {BI::draw_text_transformed_color, F_DrawTextTransformedColor},
    {BI::draw_text_ext_color, F_DrawTextExtColor},
    {BI::draw_text_ext_transformed_color, F_DrawTextExtTransformedColor},
};

}  // namespace

bool Builtins_RegisterTextDrawing()
{
    return Builtins_RegisterArea(BuiltinArea::TextDrawing, {kTextBuiltins});
}
