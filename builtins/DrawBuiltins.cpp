// Drawing, colour and texture built-ins: thin layers over the drawing colour and shapes,
// the colour arithmetic of the images, the device's blend and texture settings and the
// texture table. Texture ids from game code are checked here before they go anywhere.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "builtins/GraphicsBuiltins.h"
#include "core/Numeric.h"
#include "graphics/Background.h"
#include "graphics/Color32.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/GameWindow.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "script/ErrorReport.h"
#include "view/Screen.h"
#include "world/Instance.h"
#include "world/Path.h"

namespace {

// Used for indices, modes and single colours, which the graphics routines take as 32-bit integers.
int Int(const RValue& v) { return Real_RoundToInt32(v.val); }
// The colour arithmetic below works on 64 bits, so sums and values beyond the 32-bit range keep
// their upper part until the channels are taken out.
int64_t Int64(const RValue& v) { return Real_Round(v.val); }
// Values of 0.5 and more are true; anything lower is false, including all negative numbers.
bool Flag(const RValue& v) { return v.val >= 0.5; }
void Set(RValue& r, double v) { Value_SetReal(r, v); }
// Colour channels of the three rounded values, each its low byte.
uint8_t Byte(const RValue& v) { return static_cast<uint8_t>(static_cast<uint64_t>(Int64(v))); }
// A texture id from game code, or -1 when it names no texture.
int Texture(const RValue& v)
{
    // The id is rounded first and looked up afterwards, so the number that is checked is the very
    // number handed on. Callers need just one test, against -1, and 0 stays a usable id.
    const int id = Int(v);
    return GR_Texture_Exists(id) ? id : -1;
}

// ---- colour and alpha ----

void Draw_GetPixel(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // Game code gives a position in the room, while the screen is read in region coordinates. The
    // conversion uses Screen_ViewCurrent, so the same room position can name another pixel while
    // another view is current.
    const RWindowPoint p = Window_RoomToRegionInView(Screen_ViewCurrent, a[0].val, a[1].val);
    Set(r, GR_D3D_Read_Screen_Pixel(p.x, p.y));
}

void Draw_SetColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_SetColor(Int(a[0])); }
// Alpha stays a real: rounding would leave only whole steps and lose a value such as 0.5.
void Draw_SetAlphaBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_SetAlpha(a[0].val); }
void Draw_GetColorBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Draw_GetColor()); }
void Draw_GetAlphaBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Draw_GetAlpha()); }

// Channels beyond a byte run over into the next one, as the sum says; 64 bits wrap.
void Make_Color(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // Red is the lowest byte and blue the highest of the three: 10, 20, 30 gives 10 + 5120 +
    // 1966080 = 1971210. A red of 300 gives 300, which reads back as red 44 and green 1. The sum
    // is unsigned because overflow is defined there.
    const uint64_t c = uint64_t(Int64(a[0])) + 256u * uint64_t(Int64(a[1])) + 65536u * uint64_t(Int64(a[2]));
    // Going back through a signed type keeps negative sums negative: -1, 0, 0 gives -1 and not a
    // huge positive number.
    Set(r, double(int64_t(c)));
}

void Make_ColorHsv(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // Each channel is reduced to its low byte, so values wrap and are not clamped: 300 becomes 44
    // and -1 becomes 255. This differs from Make_Color, where the excess runs into the next
    // channel.
    Set(r, BM32_MakeColorHSV(Byte(a[0]), Byte(a[1]), Byte(a[2])));
}

// Signed 64-bit division and remainder: a negative colour gives negative channels.
void Color_GetRed(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, double(Int64(a[0]) % 256)); }
// The division drops the red byte and the remainder drops blue and above: 1971210 / 256 is 7700,
// and 7700 % 256 is 20.
void Color_GetGreen(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, double(Int64(a[0]) / 256 % 256)); }
// 1971210 / 65536 is 30. The remainder matters only for colours above 24 bits: 16777216 divides to
// 256 and gives blue 0.
void Color_GetBlue(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, double(Int64(a[0]) / 65536 % 256)); }
// Hue, saturation and value each convert the whole colour and pick one part. They take the colour
// as 32 bits, unlike the three channel functions above.
void Color_GetHue(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, BM32_ColorToHSV(Int(a[0])).h); }
void Color_GetSaturation(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, BM32_ColorToHSV(Int(a[0])).s); }
void Color_GetValue(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, BM32_ColorToHSV(Int(a[0])).v); }

void Merge_Color(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // The colours are rounded but the amount is not, because it is the fractions between the two
    // colours that matter.
    Set(r, BM32_MergeColor(Int(a[0]), Int(a[1]), a[2].val));
}

// ---- blending and clearing ----

void Draw_SetBlendMode(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { GR_D3D_Set_Blend_Mode(Int(a[0])); }
// Two separate mode numbers are passed here, where Draw_SetBlendMode passes one.
void Draw_SetBlendModeExt(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { GR_D3D_Set_Blend_Mode_Ext(Int(a[0]), Int(a[1])); }
void Draw_ClearBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_Clear(Int(a[0])); }
// The alpha is a second, unrounded value beside the rounded colour.
void Draw_ClearAlphaBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_ClearAlpha(Int(a[0]), a[1].val); }

// ---- shapes ----

void Draw_PointBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_Point(a[0].val, a[1].val); }
void Draw_LineBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_Line(a[0].val, a[1].val, a[2].val, a[3].val); }
void Draw_LineWidthBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // The fifth value is the width, and it keeps its fraction like the coordinates.
    Draw_LineWidth(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}
void Draw_RectangleBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_Rectangle(a[0].val, a[1].val, a[2].val, a[3].val, Flag(a[4]));
}
void Draw_RoundRectBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_RoundRect(a[0].val, a[1].val, a[2].val, a[3].val, Flag(a[4]));
}
void Draw_TriangleBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // Three points take six values, which puts the flag at index 6.
    Draw_Triangle(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Flag(a[6]));
}
void Draw_CircleBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_Circle(a[0].val, a[1].val, a[2].val, Flag(a[3])); }
void Draw_EllipseBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_Ellipse(a[0].val, a[1].val, a[2].val, a[3].val, Flag(a[4]));
}
void Draw_ArrowBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_Arrow(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}
void Draw_ButtonBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_Button(a[0].val, a[1].val, a[2].val, a[3].val, Flag(a[4]));
}
void Draw_HealthBarBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // Both end colours are rounded once up front, as each is used twice: as it stands and in the
    // mixed colour.
    const int mincol = Int(a[6]), maxcol = Int(a[7]);
    // Draw_HealthBar takes three colours for the bar but game code gives two, so the middle one is
    // mixed half and half from the ends. It has to stay between mincol and maxcol in the argument
    // order.
    Draw_HealthBar(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, Int(a[5]), mincol, BM32_MergeColor(mincol, maxcol, 0.5), maxcol,
                   Int(a[8]), Flag(a[9]), Flag(a[10]));
}

// Draws a path as one or more separate line strips. The path works out the points, and this
// function only lays them out in the flat form that Draw_LineStrip reads.
void Draw_PathBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    const int index = Int(a[0]);
    // The check has to come before Path_Get, whose result is used below without a test of its own.
    if (!Path_Exists(index)) {
        // The misspelling is the text players have always seen.
        Code_ReportActionError("Trying to drawn non-existing path.", false);
        return;
    }
    // With the flag set, the path is drawn where its own points lie, and the position in a[1] and
    // a[2] is ignored: both offsets become 0.
    const bool absolute = Flag(a[3]);
    const auto strips = Path_Get(index)->DrawStrips(absolute ? 0 : a[1].val, absolute ? 0 : a[2].val, absolute);
    // One buffer serves all strips. Clearing it keeps its memory, so a later strip of the same
    // length or shorter needs no new allocation.
    std::vector<double> xy;
    // Each strip gets its own draw call, so no line is added here from the end of one to the start
    // of the next. A path that gives no strips draws nothing.
    for (const auto& strip : strips) {
        xy.clear();
        for (const RPathDrawPoint& p : strip) {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        // The count is in points, not in numbers: a strip of 3 points fills xy with 6 values and
        // passes 3.
        Draw_LineStrip(xy.data(), static_cast<int>(strip.size()));
    }
}

void Draw_PointColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_PointColor(a[0].val, a[1].val, Int(a[2])); }
void Draw_LineColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // Four coordinates come first, then two colours.
    Draw_LineColor(a[0].val, a[1].val, a[2].val, a[3].val, Int(a[4]), Int(a[5]));
}
void Draw_LineWidthColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_LineWidthColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, Int(a[5]), Int(a[6]));
}
void Draw_RectangleColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // Four colours follow the four coordinates, which moves the flag to index 8.
    Draw_RectangleColor(a[0].val, a[1].val, a[2].val, a[3].val, Int(a[4]), Int(a[5]), Int(a[6]), Int(a[7]), Flag(a[8]));
}
void Draw_RoundRectColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_RoundRectColor(a[0].val, a[1].val, a[2].val, a[3].val, Int(a[4]), Int(a[5]), Flag(a[6]));
}
void Draw_TriangleColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // Six coordinates are followed by three colours, so the flag sits at index 9.
    Draw_TriangleColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Int(a[6]), Int(a[7]), Int(a[8]), Flag(a[9]));
}
void Draw_CircleColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_CircleColor(a[0].val, a[1].val, a[2].val, Int(a[3]), Int(a[4]), Flag(a[5]));
}
void Draw_EllipseColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Draw_EllipseColor(a[0].val, a[1].val, a[2].val, a[3].val, Int(a[4]), Int(a[5]), Flag(a[6]));
}
void Draw_SetCirclePrecisionBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_SetCirclePrecision(Int(a[0])); }

// ---- primitives ----

void Draw_PrimitiveBeginBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_PrimitiveBegin(Int(a[0]), -1); }
// An id that names no texture becomes -1, so the primitive still begins, just as
// draw_primitive_begin would start it, and the vertices that follow have a primitive to go to.
void Draw_PrimitiveBeginTexture(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_PrimitiveBegin(Int(a[0]), Texture(a[1])); }
void Draw_PrimitiveEndBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Draw_PrimitiveEnd(); }
void Draw_VertexBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Draw_Vertex(a[0].val, a[1].val); }
void Draw_VertexColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // The colour is rounded while the alpha after it stays a real.
    Draw_VertexColor(a[0].val, a[1].val, Int(a[2]), a[3].val);
}
void Draw_VertexTextureBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // The second pair of values is also passed unrounded, since texture coordinates are commonly
    // fractions.
    Draw_VertexTexture(a[0].val, a[1].val, a[2].val, a[3].val);
}
void Draw_VertexTextureColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // This joins the two forms above: position, texture position, then the colour as a whole
    // number and the alpha as a real.
    Draw_VertexTextureColor(a[0].val, a[1].val, a[2].val, a[3].val, Int(a[4]), a[5].val);
}

// ---- textures ----

void Sprite_GetTextureBuiltin(CInstance* self, CInstance*, int32_t, RValue* a, RValue& r)
{
    const int index = Int(a[0]);
    // A missing sprite is reported and r is left as it came in. Returning here also keeps
    // Sprite_Get from being used with an index that has no sprite.
    if (!Sprite_Exists(index)) {
        Code_ReportActionError("Trying to get texture from non-existing sprite.", false);
        return;
    }
    int frame = Int(a[1]);
    // A negative frame asks for the calling instance's current one. Its image index can hold a
    // fraction, so 2.9 means frame 2. A call without an instance falls back to frame 0.
    if (frame < 0)
        frame = self ? static_cast<int>(Real_Floor(self->i_imageindex)) : 0;
    Set(r, Sprite_Get(index)->GetTexture(frame));
}

void Background_GetTextureBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    const int index = Int(a[0]);
    // This follows the sprite version: report the error, leave the result alone and never reach
    // Background_Get.
    if (!Background_Exists(index)) {
        Code_ReportActionError("Trying to get texture from non-existing background.", false);
        return;
    }
    Set(r, Background_Get(index)->GetTexture());
}

// The plain id is used here and not Texture(), because an unknown id is a normal question with the
// answer 0.
void Texture_ExistsBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, GR_Texture_Exists(Int(a[0])) ? 1 : 0); }
void Texture_SetInterpolation(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { GR_D3D_Set_Interpolation(Flag(a[0])); }
void Texture_SetBlending(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { GR_D3D_Set_Texture_Blending(Flag(a[0])); }
void Texture_SetRepeat(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { GR_D3D_Set_Texture_Repeat(Flag(a[0])); }

// The used part of the texture; the texture table answers 1 for an id that names none,
// without reading any entry.
void Texture_GetWidth(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, GR_Texture_Get_Width(Int(a[0]))); }
void Texture_GetHeight(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, GR_Texture_Get_Height(Int(a[0]))); }
void Texture_PreloadBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // The test is for 0 and up, since 0 can be a texture. An unknown id is passed over without an
    // error message, unlike a missing sprite or background.
    if (const int id = Texture(a[0]); id >= 0)
        GR_Texture_Preload(id);
}
void Texture_SetPriority(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // As with preloading, an unknown id does nothing. The priority itself is only rounded, with no
    // range test in this layer.
    if (const int id = Texture(a[0]); id >= 0)
        GR_Texture_Set_Priority(id, Int(a[1]));
}

}  // namespace

// These rows are registered right behind the display rows, so their order matters just as much.
// make_color and make_color_rgb share one handler but are two rows, and each takes up a place of
// its own.
const RBuiltinHandler kDrawHandlers[] = {
    {"draw_getpixel", Draw_GetPixel},
    {"draw_set_color", Draw_SetColorBuiltin},
    {"draw_set_alpha", Draw_SetAlphaBuiltin},
    {"draw_get_color", Draw_GetColorBuiltin},
    {"draw_get_alpha", Draw_GetAlphaBuiltin},
    {"make_color", Make_Color},
    {"make_color_rgb", Make_Color},
    {"make_color_hsv", Make_ColorHsv},
    {"color_get_red", Color_GetRed},
    {"color_get_green", Color_GetGreen},
    {"color_get_blue", Color_GetBlue},
    {"color_get_hue", Color_GetHue},
    {"color_get_saturation", Color_GetSaturation},
    {"color_get_value", Color_GetValue},
    {"merge_color", Merge_Color},
    {"draw_set_blend_mode", Draw_SetBlendMode},
    {"draw_set_blend_mode_ext", Draw_SetBlendModeExt},
    {"draw_clear", Draw_ClearBuiltin},
    {"draw_clear_alpha", Draw_ClearAlphaBuiltin},
    {"draw_point", Draw_PointBuiltin},
    {"draw_line", Draw_LineBuiltin},
    {"draw_line_width", Draw_LineWidthBuiltin},
    {"draw_rectangle", Draw_RectangleBuiltin},
    {"draw_roundrect", Draw_RoundRectBuiltin},
    {"draw_triangle", Draw_TriangleBuiltin},
    {"draw_circle", Draw_CircleBuiltin},
    {"draw_ellipse", Draw_EllipseBuiltin},
    {"draw_arrow", Draw_ArrowBuiltin},
    {"draw_button", Draw_ButtonBuiltin},
    {"draw_healthbar", Draw_HealthBarBuiltin},
    {"draw_path", Draw_PathBuiltin},
    {"draw_point_color", Draw_PointColorBuiltin},
    {"draw_line_color", Draw_LineColorBuiltin},
    {"draw_line_width_color", Draw_LineWidthColorBuiltin},
    {"draw_rectangle_color", Draw_RectangleColorBuiltin},
    {"draw_roundrect_color", Draw_RoundRectColorBuiltin},
    {"draw_triangle_color", Draw_TriangleColorBuiltin},
    {"draw_circle_color", Draw_CircleColorBuiltin},
    {"draw_ellipse_color", Draw_EllipseColorBuiltin},
    {"draw_set_circle_precision", Draw_SetCirclePrecisionBuiltin},
    {"draw_primitive_begin", Draw_PrimitiveBeginBuiltin},
    {"draw_primitive_begin_texture", Draw_PrimitiveBeginTexture},
    {"draw_primitive_end", Draw_PrimitiveEndBuiltin},
    {"draw_vertex", Draw_VertexBuiltin},
    {"draw_vertex_color", Draw_VertexColorBuiltin},
    {"draw_vertex_texture", Draw_VertexTextureBuiltin},
    {"draw_vertex_texture_color", Draw_VertexTextureColorBuiltin},
    {"sprite_get_texture", Sprite_GetTextureBuiltin},
    {"background_get_texture", Background_GetTextureBuiltin},
    {"texture_exists", Texture_ExistsBuiltin},
    {"texture_set_interpolation", Texture_SetInterpolation},
    {"texture_set_blending", Texture_SetBlending},
    {"texture_set_repeat", Texture_SetRepeat},
    {"texture_get_width", Texture_GetWidth},
    {"texture_get_height", Texture_GetHeight},
    {"texture_preload", Texture_PreloadBuiltin},
    {"texture_set_priority", Texture_SetPriority},
};
// Builtins_RegisterGraphics uses this count as its loop limit; it comes from the table, so the two
// cannot drift apart.
const int32_t kDrawHandlerCount = static_cast<int32_t>(std::size(kDrawHandlers));
