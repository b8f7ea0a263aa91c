/*
 * Draws flat 2-D shapes and game-built primitive lists in the current colour, alpha and depth. The
 * public shape routines turn their colours into device colours and pass them to shared helpers,
 * which build the vertices and send them at once through DrawShape, untextured. Primitive lists
 * instead collect in g_draw between Draw_PrimitiveBegin and Draw_PrimitiveEnd, which draws them
 * with their texture. Round shapes read their points from the cosine and sine tables in g_draw,
 * which must match its precision.
 */
#include "graphics/Draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphics/D3DColor.h"
#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Texture.h"

namespace {

using platform::GpuPrimitive;

constexpr double kDrawPi = 3.14159265358979323846;
constexpr int kMaxPrecision = kDrawMaxPrecision;
using DrawState = RDrawState;

// Fills precision + 1 entries; the last is the full turn, the same direction as the first, so
// loops up to and including precision close the circle. At precision 24 the steps are 15 degrees
// apart.
void FillTable(DrawState& s)
{
    for (int k = 0; k <= s.precision; ++k) {
        s.cosTable[size_t(k)] = std::cos(2 * kDrawPi * k / s.precision);
        s.sinTable[size_t(k)] = std::sin(2 * kDrawPi * k / s.precision);
    }
}

DrawState& Draw2D() { return g_draw; }

// Colours given with a call bring no alpha of their own; they take the one from Draw_SetAlpha.
uint32_t WithAlpha(int bgr) { return D3D_MakeColor(bgr, Draw_Alpha); }

// The depth is read when the vertex is built, so a later change of D3D_Depth does not move it.
RShapeVertex Vertex(double x, double y, uint32_t color) { return {float(x), float(y), float(D3D_Depth), color}; }

// The count is in primitives, not vertices: a strip of n lines needs n + 1 vertices and a fan of n
// triangles n + 2.
void DrawShape(GpuPrimitive kind, int count, const RShapeVertex* vertices)
{
    if (!GR_D3D_Device)
        return;
    GR_D3D_Device->SetTexture(nullptr);
    GR_D3D_Device->SetVertexFormat(kShapeVertexFormat);
    GR_D3D_Device->DrawPrimitiveUP(kind, count, vertices, sizeof(RShapeVertex));
}

// A whole-numbered right or bottom edge moves on by a hundredth, so the last row and
// column of pixels are covered.
double FarEdge(double v) { return v == std::floor(v) ? v + 0.01 : v; }

struct RBox {
    double left, top, right, bottom;
};

// Takes the corners in either order: (10, 20) and (4, 20.5) give left 4, top 20, right 10.01,
// bottom 20.5. Only the far edges are moved.
RBox NormalBox(double x1, double y1, double x2, double y2)
{
    return {std::min(x1, x2), std::min(y1, y2), FarEdge(std::max(x1, x2)), FarEdge(std::max(y1, y2))};
}

// Draws the line as a rectangle reaching half the width to each side. From (0, 0) to (10, 0) with
// width 4, ox is 0 and oy is 2, so the corners are (0, 2), (10, 2), (10, -2) and (0, -2).
void LineWidthColors(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2)
{
    double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the division below would be by zero.
    if (length == 0)
        return;
    double ox = dy * (w / 2) / length, oy = dx * (w / 2) / length;
    const RShapeVertex v[4] = {Vertex(x1 - ox, y1 + oy, c1), Vertex(x2 - ox, y2 + oy, c2), Vertex(x2 + ox, y2 - oy, c2),
                               Vertex(x1 + ox, y1 - oy, c1)};
    DrawShape(GpuPrimitive::TriangleFan, 2, v);
}

void TriangleColors(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1, uint32_t c2, uint32_t c3,
                    bool outline)
{
    // The fourth vertex repeats the first to close the outline; the filled triangle uses the first
    // three.
    const RShapeVertex v[4] = {Vertex(x1, y1, c1), Vertex(x2, y2, c2), Vertex(x3, y3, c3), Vertex(x1, y1, c1)};
    if (outline)
        DrawShape(GpuPrimitive::LineStrip, 3, v);
    else
        DrawShape(GpuPrimitive::TriangleList, 1, v);
}

// The colours go to the sorted box: top left, top right, bottom right, bottom left. Swapping the
// two corners in the call does not move them.
void RectangleColors(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline)
{
    RBox b = NormalBox(x1, y1, x2, y2);
    const RShapeVertex v[5] = {Vertex(b.left, b.top, c1), Vertex(b.right, b.top, c2), Vertex(b.right, b.bottom, c3),
                               Vertex(b.left, b.bottom, c4), Vertex(b.left, b.top, c1)};
    if (outline)
        DrawShape(GpuPrimitive::LineStrip, 4, v);
    else
        DrawShape(GpuPrimitive::TriangleFan, 2, v);
}

// Builds a centre vertex and n + 1 rim vertices, giving a fan of n triangles that fades from the
// centre colour to the edge colour. The halved absolute differences make the order of the corners
// irrelevant.
void EllipseGeneric(uint32_t centre, uint32_t edge, bool outline, double x1, double y1, double x2, double y2)
{
    const DrawState& s = Draw2D();
    int n = s.precision;
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    std::vector<RShapeVertex> v(size_t(n) + 2);
    v[0] = Vertex(cx, cy, centre);
    for (int k = 0; k <= n; ++k)
        v[size_t(k) + 1] = Vertex(cx + rx * s.cosTable[size_t(k)], cy + ry * s.sinTable[size_t(k)], edge);
    if (outline) {
        // The outline has no use for the centre, so its place takes the last rim point before the
        // full turn. The strip then runs from there through the first point and back round, n
        // lines in all.
        v[0] = v[size_t(n)];
        DrawShape(GpuPrimitive::LineStrip, n, v.data());
    } else {
        DrawShape(GpuPrimitive::TriangleFan, n, v.data());
    }
}

void RoundRectGeneric(uint32_t centre, uint32_t edge, bool outline, double x1, double y1, double x2, double y2, double cw, double ch)
{
    const DrawState& s = Draw2D();
    int n = s.precision;
    RBox b = NormalBox(x1, y1, x2, y2);
    double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2, W = b.right - b.left, H = b.bottom - b.top;
    // A corner may not be wider or higher than the box; at the limit the straight side between two
    // corners shrinks to nothing.
    cw = std::min(cw, W);
    ch = std::min(ch, H);
    // Distance from the box's centre to the centres of the corner arcs: a box 100 wide with
    // corners 10 wide gives 45.
    double a = (W - cw) / 2, bb = (H - ch) / 2;
    // The four corner arcs, each with both of its end steps, from bottom-right round.
    const double corners[4][2] = {{cx + a, cy + bb}, {cx - a, cy + bb}, {cx - a, cy - bb}, {cx + a, cy - bb}};
    std::vector<RShapeVertex> v;
    v.reserve(size_t(n) + 6);
    v.push_back(Vertex(cx, cy, centre));
    // Each quarter includes both of its ends. At n = 24 the first runs over steps 0 to 6 and the
    // second over 6 to 12; step 6 occurs twice around different arc centres, and the edge between
    // those two points is the straight side.
    for (int q = 0; q < 4; ++q)
        for (int k = q * n / 4; k <= (q + 1) * n / 4; ++k)
            v.push_back(Vertex(corners[q][0] + s.cosTable[size_t(k)] * cw / 2, corners[q][1] + s.sinTable[size_t(k)] * ch / 2, edge));
    // Closes the rim. With the centre there are now n + 6 vertices, enough for a fan of n + 4
    // triangles.
    v.push_back(v[1]);
    if (outline) {
        // Replaces the centre with the closing point, so the strip's first line has no length and
        // the centre is not joined to the outline.
        v[0] = v.back();
        DrawShape(GpuPrimitive::LineStrip, n + 5, v.data());
    } else {
        DrawShape(GpuPrimitive::TriangleFan, n + 4, v.data());
    }
}

void AppendVertex(double x, double y, uint32_t color, double u, double v)
{
    DrawState& s = Draw2D();
    // Vertices beyond the limit are dropped silently, and the list is drawn with those it already
    // has.
    if (int(s.list.size()) >= kPrimitiveListSize)
        return;
    s.list.push_back({float(x), float(y), float(D3D_Depth), color, float(u), float(v)});
}

}  // namespace

// Fills the tables at once, so a fresh state can draw round shapes without a call to
// Draw_SetCirclePrecision.
RDrawState::RDrawState() { FillTable(*this); }

// The alpha is stored inside the colour, which is why Draw_SetAlpha has to rewrite Draw_Color as
// well.
void Draw_SetColor(int bgr) { Draw_Color = D3D_MakeColor(bgr, Draw_Alpha); }
int Draw_GetColor() { return D3D_ColorToBGR(Draw_Color); }

void Draw_SetAlpha(double alpha)
{
    // Not-a-number is caught first, because clamp would let it through.
    Draw_Alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    Draw_Color = D3D_SetColorAlpha(Draw_Color, Draw_Alpha);
}

double Draw_GetAlpha() { return Draw_Alpha; }
uint32_t Draw_GetD3DColor() { return Draw_Color; }

// Clears to an opaque colour whatever the current alpha is, and resets depth and stencil along
// with the picture.
void Draw_Clear(int bgr)
{
    // Each channel is one byte of the colour: higher bits never spill into another.
    uint32_t c = uint32_t(bgr);
    uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (((c >> 8) & 0xFF) << 8) | ((c >> 16) & 0xFF);
    if (GR_D3D_Device)
        GR_D3D_Device->Clear(platform::kClearTarget | platform::kClearZBuffer | platform::kClearStencil, argb, 1.0f, 0);
}

void Draw_ClearAlpha(int bgr, double alpha)
{
    if (GR_D3D_Device)
        GR_D3D_Device->Clear(platform::kClearTarget | platform::kClearZBuffer | platform::kClearStencil, D3D_MakeColor(bgr, alpha),
                             1.0f, 0);
}

void Draw_Point(double x, double y)
{
    RShapeVertex v = Vertex(x, y, Draw_Color);
    DrawShape(GpuPrimitive::PointList, 1, &v);
}

void Draw_PointColor(double x, double y, int col)
{
    RShapeVertex v = Vertex(x + 0.01, y + 0.01, WithAlpha(col));
    DrawShape(GpuPrimitive::PointList, 1, &v);
}

void Draw_Line(double x1, double y1, double x2, double y2)
{
    // Both ends move by the same hundredth, which keeps length and direction while taking
    // whole-numbered ends off exact pixel positions.
    const RShapeVertex v[2] = {Vertex(x1 + 0.01, y1 + 0.01, Draw_Color), Vertex(x2 + 0.01, y2 + 0.01, Draw_Color)};
    DrawShape(GpuPrimitive::LineList, 1, v);
}

void Draw_LineColor(double x1, double y1, double x2, double y2, int col1, int col2)
{
    const RShapeVertex v[2] = {Vertex(x1 + 0.01, y1 + 0.01, WithAlpha(col1)), Vertex(x2 + 0.01, y2 + 0.01, WithAlpha(col2))};
    DrawShape(GpuPrimitive::LineList, 1, v);
}

void Draw_LineWidth(double x1, double y1, double x2, double y2, double w) { LineWidthColors(x1, y1, x2, y2, w, Draw_Color, Draw_Color); }

void Draw_LineWidthColor(double x1, double y1, double x2, double y2, double w, int col1, int col2)
{
    LineWidthColors(x1, y1, x2, y2, w, WithAlpha(col1), WithAlpha(col2));
}

void Draw_Triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline)
{
    TriangleColors(x1, y1, x2, y2, x3, y3, Draw_Color, Draw_Color, Draw_Color, outline);
}

void Draw_TriangleColor(double x1, double y1, double x2, double y2, double x3, double y3, int col1, int col2, int col3, bool outline)
{
    TriangleColors(x1, y1, x2, y2, x3, y3, WithAlpha(col1), WithAlpha(col2), WithAlpha(col3), outline);
}

void Draw_Rectangle(double x1, double y1, double x2, double y2, bool outline)
{
    RectangleColors(x1, y1, x2, y2, Draw_Color, Draw_Color, Draw_Color, Draw_Color, outline);
}

void Draw_RectangleColor(double x1, double y1, double x2, double y2, int col1, int col2, int col3, int col4, bool outline)
{
    RectangleColors(x1, y1, x2, y2, WithAlpha(col1), WithAlpha(col2), WithAlpha(col3), WithAlpha(col4), outline);
}

void Draw_Ellipse(double x1, double y1, double x2, double y2, bool outline) { EllipseGeneric(Draw_Color, Draw_Color, outline, x1, y1, x2, y2); }

void Draw_EllipseColor(double x1, double y1, double x2, double y2, int col1, int col2, bool outline)
{
    EllipseGeneric(WithAlpha(col1), WithAlpha(col2), outline, x1, y1, x2, y2);
}

void Draw_Circle(double x, double y, double r, bool outline) { Draw_Ellipse(x - r, y - r, x + r, y + r, outline); }

void Draw_CircleColor(double x, double y, double r, int col1, int col2, bool outline)
{
    Draw_EllipseColor(x - r, y - r, x + r, y + r, col1, col2, outline);
}

void Draw_RoundRect(double x1, double y1, double x2, double y2, bool outline)
{
    // The corners are 10 wide and 10 high, so their radius is 5 unless the box is smaller.
    RoundRectGeneric(Draw_Color, Draw_Color, outline, x1, y1, x2, y2, 10, 10);
}

void Draw_RoundRectColor(double x1, double y1, double x2, double y2, int col1, int col2, bool outline)
{
    RoundRectGeneric(WithAlpha(col1), WithAlpha(col2), outline, x1, y1, x2, y2, 10, 10);
}

// Expects 2 * points numbers, x and y in turn.
void Draw_LineStrip(const double* xy, int points)
{
    // Also keeps a negative count from becoming a huge vector size.
    if (points < 2)
        return;
    std::vector<RShapeVertex> v(static_cast<size_t>(points));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = Vertex(xy[2 * i], xy[2 * i + 1], Draw_Color);
    DrawShape(GpuPrimitive::LineStrip, points - 1, v.data());
}

void Draw_Arrow(double x1, double y1, double x2, double y2, double size)
{
    double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return;
    // The head is never longer than the arrow, so it does not reach back past the tail.
    double s = std::min(length, size);
    Draw_Line(x1, y1, x2, y2);
    double ux = dx * s / length, uy = dy * s / length;
    // The head is two thirds as wide as it is long. From (0, 0) to (30, 0) with size 12 its
    // corners are (18, 4), (30, 0) and (18, -4).
    Draw_Triangle(x2 - ux - uy / 3, y2 - uy + ux / 3, x2, y2, x2 - ux + uy / 3, y2 - uy - ux / 3, false);
}

void Draw_Button(double x1, double y1, double x2, double y2, bool up)
{
    int light = 0xFFFFFF, dark = 0x808080;
    if (!up)
        std::swap(light, dark);
    // Two triangles split the button along its diagonal, one shade at the top left and the other
    // at the bottom right. The face in the current colour goes on last and leaves a rim of 2
    // showing; a pressed button swaps the shades.
    Draw_TriangleColor(x1, y1, x2, y1, x1, y2, light, light, light, false);
    Draw_TriangleColor(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    Draw_Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void Draw_HealthBar(double x1, double y1, double x2, double y2, double amount, int backcol, int mincol, int midcol, int maxcol,
                    int direction, bool showback, bool showborder)
{
    if (showback) {
        Draw_RectangleColor(x1, y1, x2, y2, backcol, backcol, backcol, backcol, false);
        if (showborder)
            Draw_RectangleColor(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    // The amount is a percentage; not-a-number counts as empty.
    amount = std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 100.0);
    double t = amount / 100;
    double left = x1, top = y1, right = x2, bottom = y2;
    // The direction names the edge the bar grows from: 1 right, 2 top, 3 bottom, otherwise left.
    // From 0 to 200 at amount 25, the default ends at 50 and direction 1 starts at 150.
    switch (direction) {
    case 1: left = x2 - (x2 - x1) * t; break;
    case 2: bottom = y1 + (y2 - y1) * t; break;
    case 3: top = y2 - (y2 - y1) * t; break;
    default: right = x1 + (x2 - x1) * t; break;
    }
    // Each half of the range blends its own pair of colours: 25 merges mincol and midcol at 0.5,
    // 75 merges midcol and maxcol at 0.5. At 50 the first pair is used at 1.
    uint32_t merged = amount > 50 ? D3D_MergeColor(uint32_t(midcol), uint32_t(maxcol), (amount - 50) / 50)
                                  : D3D_MergeColor(uint32_t(mincol), uint32_t(midcol), amount / 50);
    int col = int(merged);
    Draw_RectangleColor(left, top, right, bottom, col, col, col, col, false);
    if (showborder)
        Draw_RectangleColor(left, top, right, bottom, 0, 0, 0, 0, true);
}

void Draw_SetCirclePrecision(int n)
{
    DrawState& s = Draw2D();
    // Rounds down to a multiple of 4, so 7 becomes 4. RoundRectGeneric splits the circle into
    // quarters and relies on each ending exactly on an axis.
    s.precision = std::clamp(n, 4, kMaxPrecision) / 4 * 4;
    FillTable(s);
}

int Draw_GetCirclePrecision() { return Draw2D().precision; }

// Starts a new list and discards one that was not drawn. The kind is not checked here: an unknown
// one makes the count 0, and nothing is drawn.
void Draw_PrimitiveBegin(int kind, int texture)
{
    DrawState& s = Draw2D();
    s.list.clear();
    s.listKind = kind;
    s.listTexture = texture;
}

void Draw_Vertex(double x, double y) { AppendVertex(x, y, Draw_Color, 0, 0); }
void Draw_VertexColor(double x, double y, int col, double alpha) { AppendVertex(x, y, D3D_MakeColor(col, alpha), 0, 0); }
void Draw_VertexTexture(double x, double y, double u, double v) { AppendVertex(x, y, Draw_Color, u, v); }

void Draw_VertexTextureColor(double x, double y, double u, double v, int col, double alpha)
{
    AppendVertex(x, y, D3D_MakeColor(col, alpha), u, v);
}

// Counts complete primitives: seven vertices of kind 4 make two triangles, with one left over. Too
// short a list can give a negative count, as an empty one of kind 5 gives -2, so callers must test
// for more than zero.
int Draw_PrimitiveCount()
{
    const DrawState& s = Draw2D();
    int n = int(s.list.size());
    switch (s.listKind) {
    case 1: return n;
    case 2: return n / 2;
    case 3: return n - 1;
    case 4: return n / 3;
    case 5:
    case 6: return n - 2;
    default: return 0;
    }
}

// Draws the list but does not empty it; that happens at the next Draw_PrimitiveBegin.
void Draw_PrimitiveEnd()
{
    DrawState& s = Draw2D();
    int count = Draw_PrimitiveCount();
    if (count <= 0 || !GR_D3D_Device)
        return;
    // A 3-D shape may have left the device repeating textures, so this comes before the textured
    // draw.
    GR_D3D_Settle_Texture_Repeat();
    GR_Texture_Select(s.listTexture);
    GR_D3D_Device->SetVertexFormat(kTextureVertexFormat);
    // The kind is cast directly, so the numbers used by Draw_PrimitiveCount must match those of
    // GpuPrimitive.
    GR_D3D_Device->DrawPrimitiveUP(GpuPrimitive(s.listKind), count, s.list.data(), sizeof(RTextureVertex));
    GR_Texture_Select(-1);
}

// The new state's constructor refills the tables, so they match the initial precision again.
void Draw_Reset() { g_draw = RDrawState{}; }
