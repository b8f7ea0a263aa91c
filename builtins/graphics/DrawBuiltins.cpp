// Drawing, colour and texture built-ins: thin layers over the drawing colour and shapes,
// the colour arithmetic of the images, the device's blend and texture settings and the
// texture table. Texture ids from game code are checked here before they go anywhere.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/graphics/GraphicsBuiltins.h"
#include "core/Numeric.h"
#include "graphics/Background.h"
#include "graphics/Color32.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/GameWindow.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "script/ErrorReport.h"
#include "world/Screen.h"
#include "world/Instance.h"
#include "world/Path.h"

namespace {

// Colour channels of the three rounded values, each its low byte.
uint8_t Byte(const RValue& v) { return static_cast<uint8_t>(static_cast<uint64_t>(Arg_Int64(v))); }
// A texture id from game code, or -1 when it names no texture.
int Texture(const RValue& v)
{
    // Converted once, so the id that is checked is the same one that is returned.
    const int id = Arg_Int(v);
    return GR_Texture_Exists(id) ? id : -1;
}

// ---- colour and alpha ----

BUILTIN_ROUTINE(Draw_GetPixel)
{
    // Game code names a point of the room. It is carried through the view being drawn to a point
    // of the window's region, because the pixel is read from the screen and not from the room.
    const RWindowPoint p = Window_RoomToRegionInView(Screen_ViewCurrent, a[0].val, a[1].val);
    Ret_Real(r, GR_D3D_Read_Screen_Pixel(p.x, p.y));
}

BUILTIN_ROUTINE(Draw_SetColorBuiltin) { Draw_SetColor(Arg_Int(a[0])); }
// Alpha is passed on as the real it is, since rounding would leave little but 0 and 1; the colour
// above is a whole number.
BUILTIN_ROUTINE(Draw_SetAlphaBuiltin) { Draw_SetAlpha(a[0].val); }
BUILTIN_ROUTINE(Draw_GetColorBuiltin) { Ret_Real(r, Draw_GetColor()); }
BUILTIN_ROUTINE(Draw_GetAlphaBuiltin) { Ret_Real(r, Draw_GetAlpha()); }

// Channels beyond a byte run over into the next one, as the sum says; 64 bits wrap.
BUILTIN_ROUTINE(Make_Color)
{
    // For 255, 128, 0 the sum is 255 + 32768 = 33023. For 300, 0, 0 it is 300, which reads back as
    // red 44 and green 1. The sum is unsigned because only unsigned overflow wraps by definition.
    const uint64_t c =
        uint64_t(Arg_Int64(a[0])) + 256u * uint64_t(Arg_Int64(a[1])) + 65536u * uint64_t(Arg_Int64(a[2]));
    // Back to signed before the conversion, so that a red of -1 alone gives -1 and not a number
    // near 2 to the 64th.
    Ret_Real(r, double(int64_t(c)));
}

BUILTIN_ROUTINE(Make_ColorHsv)
{
    // Unlike Make_Color, each part is cut to its low byte first, so 256 counts as 0 and -1 as 255,
    // and nothing runs over into a neighbour.
    Ret_Real(r, BM32_MakeColorHSV(Byte(a[0]), Byte(a[1]), Byte(a[2])));
}

// Signed 64-bit division and remainder: a negative colour gives negative channels.
BUILTIN_ROUTINE(Color_GetRed) { Ret_Real(r, double(Arg_Int64(a[0]) % 256)); }
// Division moves the channel down and the remainder cuts off those above: 33023 / 256 is 128, and
// 128 % 256 stays 128. For -300 the quotient is -1, and so is the channel, while the red one is
// -44.
BUILTIN_ROUTINE(Color_GetGreen) { Ret_Real(r, double(Arg_Int64(a[0]) / 256 % 256)); }
// The third channel starts at 65536, so a colour below that, such as 33023, gives 0 here.
BUILTIN_ROUTINE(Color_GetBlue) { Ret_Real(r, double(Arg_Int64(a[0]) / 65536 % 256)); }
// Hue, saturation and value each convert the whole colour anew and pick one part of the result.
BUILTIN_ROUTINE(Color_GetHue) { Ret_Real(r, BM32_ColorToHSV(Arg_Int(a[0])).h); }
BUILTIN_ROUTINE(Color_GetSaturation) { Ret_Real(r, BM32_ColorToHSV(Arg_Int(a[0])).s); }
BUILTIN_ROUTINE(Color_GetValue) { Ret_Real(r, BM32_ColorToHSV(Arg_Int(a[0])).v); }

BUILTIN_ROUTINE(Merge_Color)
{
    // The amount is a real and is not limited here; the health bar below uses 0.5 with the same
    // routine to get the colour half way.
    Ret_Real(r, BM32_MergeColor(Arg_Int(a[0]), Arg_Int(a[1]), a[2].val));
}

// ---- blending and clearing ----

BUILTIN_ROUTINE(Draw_SetBlendMode) { GR_D3D_Set_Blend_Mode(Arg_Int(a[0])); }
// Source and destination factors are passed on as the numbers game code gives, without a check
// here.
BUILTIN_ROUTINE(Draw_SetBlendModeExt) { GR_D3D_Set_Blend_Mode_Ext(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(Draw_ClearBuiltin) { Draw_Clear(Arg_Int(a[0])); }
// Differs from the plain clear in the second argument, an alpha that is kept as a real.
BUILTIN_ROUTINE(Draw_ClearAlphaBuiltin) { Draw_ClearAlpha(Arg_Int(a[0]), a[1].val); }

// ---- shapes ----

BUILTIN_ROUTINE(Draw_PointBuiltin) { Draw_Point(a[0].val, a[1].val); }
// The shapes take their coordinates as reals, so positions between pixels reach the drawing
// routines with their fractions.
BUILTIN_ROUTINE(Draw_LineBuiltin) { Draw_Line(a[0].val, a[1].val, a[2].val, a[3].val); }
BUILTIN_ROUTINE(Draw_LineWidthBuiltin)
{
    // The fifth value is the width, a real like the coordinates.
    Draw_LineWidth(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}
BUILTIN_ROUTINE(Draw_RectangleBuiltin)
{
    // The last argument of the closed shapes is a flag, and their colour is not an argument: it is
    // the one set with Draw_SetColor. The colour variants further down name theirs.
    Draw_Rectangle(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Flag(a[4]));
}
BUILTIN_ROUTINE(Draw_RoundRectBuiltin)
{
    Draw_RoundRect(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Flag(a[4]));
}
BUILTIN_ROUTINE(Draw_TriangleBuiltin)
{
    // Three corners as x and y pairs, then the flag in seventh place.
    Draw_Triangle(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Flag(a[6]));
}
BUILTIN_ROUTINE(Draw_CircleBuiltin) { Draw_Circle(a[0].val, a[1].val, a[2].val, Arg_Flag(a[3])); }
BUILTIN_ROUTINE(Draw_EllipseBuiltin)
{
    Draw_Ellipse(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Flag(a[4]));
}
BUILTIN_ROUTINE(Draw_ArrowBuiltin)
{
    Draw_Arrow(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}
BUILTIN_ROUTINE(Draw_ButtonBuiltin)
{
    Draw_Button(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Flag(a[4]));
}
BUILTIN_ROUTINE(Draw_HealthBarBuiltin)
{
    // Both colours are read ahead because each is needed twice: once as an end of the scale and
    // once for the colour between them.
    const int mincol = Arg_Int(a[6]), maxcol = Arg_Int(a[7]);
    // Game code gives two colours of the scale but the routine takes three, so the middle one is
    // mixed here in equal parts. The fifth value, the amount, stays a real.
    Draw_HealthBar(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, Arg_Int(a[5]), mincol,
                   BM32_MergeColor(mincol, maxcol, 0.5), maxcol, Arg_Int(a[8]), Arg_Flag(a[9]), Arg_Flag(a[10]));
}

BUILTIN_ROUTINE(Draw_PathBuiltin)
{
    const int index = Arg_Int(a[0]);
    // Must come before Path_Get, whose result is used without a test for null.
    if (!Path_Exists(index)) {
        // The misspelling is the text players have always seen.
        Code_ReportActionError("Trying to drawn non-existing path.", false);
        return;
    }
    const bool absolute = Arg_Flag(a[3]);
    // An absolute path is drawn where its own points lie, so the position from game code is
    // replaced by 0, 0; otherwise the second and third arguments are passed as the position.
    const auto strips = Path_Get(index)->DrawStrips(absolute ? 0 : a[1].val, absolute ? 0 : a[2].val, absolute);
    // One buffer serves all strips: it is emptied for each and may keep its memory.
    std::vector<double> xy;
    for (const auto& strip : strips) {
        // Without this a strip would begin with the points of the one before it.
        xy.clear();
        for (const RPathDrawPoint& p : strip) {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        // The count is in points, not in numbers: a strip of 3 points has 6 values in the buffer
        // and passes 3. Each strip is a call of its own, so no line joins the end of one to the
        // start of the next.
        Draw_LineStrip(xy.data(), static_cast<int>(strip.size()));
    }
}

BUILTIN_ROUTINE(Draw_PointColorBuiltin) { Draw_PointColor(a[0].val, a[1].val, Arg_Int(a[2])); }
BUILTIN_ROUTINE(Draw_LineColorBuiltin)
{
    // Colours follow the coordinates, here one for each end of the line, and apply instead of the
    // drawing colour.
    Draw_LineColor(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Int(a[4]), Arg_Int(a[5]));
}
BUILTIN_ROUTINE(Draw_LineWidthColorBuiltin)
{
    Draw_LineWidthColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, Arg_Int(a[5]), Arg_Int(a[6]));
}
BUILTIN_ROUTINE(Draw_RectangleColorBuiltin)
{
    // Four coordinates, then four colours, then the flag as the ninth argument; the order of the
    // colours is passed on as game code gives it.
    Draw_RectangleColor(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Int(a[4]), Arg_Int(a[5]), Arg_Int(a[6]),
                        Arg_Int(a[7]), Arg_Flag(a[8]));
}
BUILTIN_ROUTINE(Draw_RoundRectColorBuiltin)
{
    Draw_RoundRectColor(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Int(a[4]), Arg_Int(a[5]), Arg_Flag(a[6]));
}
BUILTIN_ROUTINE(Draw_TriangleColorBuiltin)
{
    // Three corners take six reals and are followed by three colours, in the same order.
    Draw_TriangleColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[6]), Arg_Int(a[7]),
                       Arg_Int(a[8]), Arg_Flag(a[9]));
}
BUILTIN_ROUTINE(Draw_CircleColorBuiltin)
{
    // Two colours are passed for the round shapes, after the position and the radius.
    Draw_CircleColor(a[0].val, a[1].val, a[2].val, Arg_Int(a[3]), Arg_Int(a[4]), Arg_Flag(a[5]));
}
BUILTIN_ROUTINE(Draw_EllipseColorBuiltin)
{
    Draw_EllipseColor(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Int(a[4]), Arg_Int(a[5]), Arg_Flag(a[6]));
}
BUILTIN_ROUTINE(Draw_SetCirclePrecisionBuiltin) { Draw_SetCirclePrecision(Arg_Int(a[0])); }

// ---- primitives ----

BUILTIN_ROUTINE(Draw_PrimitiveBeginBuiltin) { Draw_PrimitiveBegin(Arg_Int(a[0]), -1); }
// An id that names no texture becomes -1, the same value the built-in above passes, so the
// primitive is begun as one without a texture.
BUILTIN_ROUTINE(Draw_PrimitiveBeginTexture) { Draw_PrimitiveBegin(Arg_Int(a[0]), Texture(a[1])); }
BUILTIN_ROUTINE(Draw_PrimitiveEndBuiltin) { Draw_PrimitiveEnd(); }
BUILTIN_ROUTINE(Draw_VertexBuiltin) { Draw_Vertex(a[0].val, a[1].val); }
BUILTIN_ROUTINE(Draw_VertexColorBuiltin)
{
    // The colour is a whole number, but the alpha after it is a real.
    Draw_VertexColor(a[0].val, a[1].val, Arg_Int(a[2]), a[3].val);
}
BUILTIN_ROUTINE(Draw_VertexTextureBuiltin)
{
    // The second pair is the place in the texture. It must keep its fraction, as such coordinates
    // commonly run from 0 to 1.
    Draw_VertexTexture(a[0].val, a[1].val, a[2].val, a[3].val);
}
BUILTIN_ROUTINE(Draw_VertexTextureColorBuiltin)
{
    Draw_VertexTextureColor(a[0].val, a[1].val, a[2].val, a[3].val, Arg_Int(a[4]), a[5].val);
}

// ---- textures ----

BUILTIN_ROUTINE(Sprite_GetTextureBuiltin)
{
    const int index = Arg_Int(a[0]);
    // The check must come before Sprite_Get, whose result is used at once; on failure the error is
    // reported and no result is set by this routine.
    if (!Sprite_Exists(index)) {
        Code_ReportActionError("Trying to get texture from non-existing sprite.", false);
        return;
    }
    int frame = Arg_Int(a[1]);
    // A negative frame means the frame the calling instance shows now: an image index of 2.7 gives
    // 2. Without an instance it is 0. The frame is not wrapped to the sprite's count here.
    if (frame < 0)
        frame = self ? static_cast<int>(Real_Floor(self->i_imageindex)) : 0;
    Ret_Real(r, Sprite_Get(index)->GetTexture(frame));
}

BUILTIN_ROUTINE(Background_GetTextureBuiltin)
{
    const int index = Arg_Int(a[0]);
    // Same order as for sprites: without this check a number that names no background would reach
    // Background_Get below.
    if (!Background_Exists(index)) {
        Code_ReportActionError("Trying to get texture from non-existing background.", false);
        return;
    }
    Ret_Real(r, Background_Get(index)->GetTexture());
}

// The raw id is passed, as asking about an id that names nothing is the purpose of this built-in.
BUILTIN_ROUTINE(Texture_ExistsBuiltin) { Ret_Real(r, GR_Texture_Exists(Arg_Int(a[0])) ? 1 : 0); }
BUILTIN_ROUTINE(Texture_SetInterpolation) { GR_D3D_Set_Interpolation(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Texture_SetBlending) { GR_D3D_Set_Texture_Blending(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Texture_SetRepeat) { GR_D3D_Set_Texture_Repeat(Arg_Flag(a[0])); }

// The used part of the texture; the texture table answers 1 for an id that names none,
// without reading any entry.
BUILTIN_ROUTINE(Texture_GetWidth) { Ret_Real(r, GR_Texture_Get_Width(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(Texture_GetHeight) { Ret_Real(r, GR_Texture_Get_Height(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(Texture_PreloadBuiltin)
{
    // An id that names no texture is skipped silently, with no error for the game, unlike a
    // missing sprite or background above.
    if (const int id = Texture(a[0]); id >= 0)
        GR_Texture_Preload(id);
}
BUILTIN_ROUTINE(Texture_SetPriority)
{
    // Texture gives -1 for an unknown id, and the priority is then not even converted.
    if (const int id = Texture(a[0]); id >= 0)
        GR_Texture_Set_Priority(id, Arg_Int(a[1]));
}

}  // namespace

// Two ids may share a routine, as make_color and make_color_rgb do, so a change to Make_Color
// reaches both names in game code.
const RBuiltinHandler kDrawHandlers[] = {
    {BI::draw_getpixel, Draw_GetPixel},
    {BI::draw_set_color, Draw_SetColorBuiltin},
    {BI::draw_set_alpha, Draw_SetAlphaBuiltin},
    {BI::draw_get_color, Draw_GetColorBuiltin},
    {BI::draw_get_alpha, Draw_GetAlphaBuiltin},
    {BI::make_color, Make_Color},
    {BI::make_color_rgb, Make_Color},
    {BI::make_color_hsv, Make_ColorHsv},
    {BI::color_get_red, Color_GetRed},
    {BI::color_get_green, Color_GetGreen},
    {BI::color_get_blue, Color_GetBlue},
    {BI::color_get_hue, Color_GetHue},
    {BI::color_get_saturation, Color_GetSaturation},
    {BI::color_get_value, Color_GetValue},
    {BI::merge_color, Merge_Color},
    {BI::draw_set_blend_mode, Draw_SetBlendMode},
    {BI::draw_set_blend_mode_ext, Draw_SetBlendModeExt},
    {BI::draw_clear, Draw_ClearBuiltin},
    {BI::draw_clear_alpha, Draw_ClearAlphaBuiltin},
    {BI::draw_point, Draw_PointBuiltin},
    {BI::draw_line, Draw_LineBuiltin},
    {BI::draw_line_width, Draw_LineWidthBuiltin},
    {BI::draw_rectangle, Draw_RectangleBuiltin},
    {BI::draw_roundrect, Draw_RoundRectBuiltin},
    {BI::draw_triangle, Draw_TriangleBuiltin},
    {BI::draw_circle, Draw_CircleBuiltin},
    {BI::draw_ellipse, Draw_EllipseBuiltin},
    {BI::draw_arrow, Draw_ArrowBuiltin},
    {BI::draw_button, Draw_ButtonBuiltin},
    {BI::draw_healthbar, Draw_HealthBarBuiltin},
    {BI::draw_path, Draw_PathBuiltin},
    {BI::draw_point_color, Draw_PointColorBuiltin},
    {BI::draw_line_color, Draw_LineColorBuiltin},
    {BI::draw_line_width_color, Draw_LineWidthColorBuiltin},
    {BI::draw_rectangle_color, Draw_RectangleColorBuiltin},
    {BI::draw_roundrect_color, Draw_RoundRectColorBuiltin},
    {BI::draw_triangle_color, Draw_TriangleColorBuiltin},
    {BI::draw_circle_color, Draw_CircleColorBuiltin},
    {BI::draw_ellipse_color, Draw_EllipseColorBuiltin},
    {BI::draw_set_circle_precision, Draw_SetCirclePrecisionBuiltin},
    {BI::draw_primitive_begin, Draw_PrimitiveBeginBuiltin},
    {BI::draw_primitive_begin_texture, Draw_PrimitiveBeginTexture},
    {BI::draw_primitive_end, Draw_PrimitiveEndBuiltin},
    {BI::draw_vertex, Draw_VertexBuiltin},
    {BI::draw_vertex_color, Draw_VertexColorBuiltin},
    {BI::draw_vertex_texture, Draw_VertexTextureBuiltin},
    {BI::draw_vertex_texture_color, Draw_VertexTextureColorBuiltin},
    {BI::sprite_get_texture, Sprite_GetTextureBuiltin},
    {BI::background_get_texture, Background_GetTextureBuiltin},
    {BI::texture_exists, Texture_ExistsBuiltin},
    {BI::texture_set_interpolation, Texture_SetInterpolation},
    {BI::texture_set_blending, Texture_SetBlending},
    {BI::texture_set_repeat, Texture_SetRepeat},
    {BI::texture_get_width, Texture_GetWidth},
    {BI::texture_get_height, Texture_GetHeight},
    {BI::texture_preload, Texture_PreloadBuiltin},
    {BI::texture_set_priority, Texture_SetPriority},
};
// Computed in this file because only here is the table's length known; the registration in
// DisplayBuiltins.cpp pairs it with the table's address.
const int32_t kDrawHandlerCount = static_cast<int32_t>(std::size(kDrawHandlers));
