/*
 * Turns drawing calls into world matrices, lights and vertex lists for the device. A primitive
 * begins by emptying the shared vertex list in g_d3dDraw, gathers its vertices through Append and
 * ends in D3D_PrimitiveEnd, which hands the list to the recorder if one is set and to the device
 * otherwise. The ready-made shapes build their faces in that same list, so a shape must not be
 * drawn between the begin and end of another primitive. CShapeRun copies each finished face aside
 * and draws them together when it is destroyed. The transform stack, kept in the same state
 * object, saves and restores copies of the device's world matrix.
 */
#include "graphics/D3DDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphics/D3DColor.h"
#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/GraphicsRecorder.h"
#include "graphics/Texture.h"

namespace {

using platform::GpuPrimitive;
using platform::GpuTransform;

constexpr double kPi = 3.14159265358979323846;

using D3DDrawState = RD3DDrawState;
D3DDrawState& S() { return g_d3dDraw; }

// Game angles in degrees, turned the other way from the matrix helpers'.
float Radians(double angle) { return float(-angle * kPi / 180); }

D3DXVECTOR3 Vec(double x, double y, double z) { return D3DX_Vector3(float(x), float(y), float(z)); }

void SetWorld(const D3DXMATRIX& m)
{
    if (GR_D3D_Device)
        GR_D3D_Device->SetTransform(GpuTransform::World, m);
}

// The new transform after the existing one.
void AddWorld(const D3DXMATRIX& m)
{
    // Points are row vectors, so the matrix on the left acts first. Adding a scale of 2 to a
    // translation of 5 along x takes the origin to 10, not 5.
    if (GR_D3D_Device)
        SetWorld(Matrix_Multiply(D3D_TransformGet(), m));
}

// Uses the device without a check, so its callers test GR_D3D_Device first.
void SetView(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup, double yup, double zup)
{
    GR_D3D_Device->SetTransform(GpuTransform::View, Matrix_LookAtLH(Vec(xfrom, yfrom, zfrom), Vec(xto, yto, zto), Vec(xup, yup, zup)));
}

// Colours of lights: r, g, b from the BGR colour, each 0..1, alpha 0.
void LightColour(int col, float (&out)[4])
{
    uint32_t c = uint32_t(col);
    out[0] = float(c & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float((c >> 16) & 0xFF) / 255.0f;
    out[3] = 0;
}

// The vertex calls all end here; those without a normal or texture coordinates pass zeros for
// them.
void Append(double x, double y, double z, double nx, double ny, double nz, uint32_t color, double u, double v)
{
    D3DDrawState& s = S();
    // A vertex beyond the limit is dropped without a sign, and the primitive is then made of the
    // first 32001.
    if (int(s.vertices.size()) >= k3DVertexListSize)
        return;
    s.vertices.push_back({float(x), float(y), float(z), float(nx), float(ny), float(nz), color, float(u), float(v)});
}

// Vertices in the drawing colour carry it with the lowest bit clear; those with their
// own colour have it set.
uint32_t PlainColour() { return Draw_GetD3DColor() & ~1u; }
// The mark is the lowest bit of blue, so a colour moves by one step at most: blue 200 becomes 201
// and blue 201 stays.
uint32_t OwnColour(int col, double alpha) { return D3D_MakeColor(col, alpha) | 1u; }

// A shape's faces as one run: each face is built as its own primitive, as a model
// records it, and while a model records it goes to the recorder as that primitive. On
// screen the faces are kept until the shape is done and then handed to the device one
// after another with one texture and one addressing, fans as they are and strips as the
// triangles they make, so that they join one batch, with the faces of the shapes before
// and after. Every shape repeats its texture; the repeat setting itself stays as it is.
class CShapeRun {
public:
    explicit CShapeRun(int texture) : m_texture(texture) { GR_D3D_Texture_Repeat_For_Shape(); }
    // Destruction is what draws the collected faces, so the run has to live until the shape's last
    // End.
    ~CShapeRun();
    // A copy would draw the same faces again when it is destroyed.
    CShapeRun(const CShapeRun&) = delete;
    CShapeRun& operator=(const CShapeRun&) = delete;

    // Empties the shared vertex list, so the face before it must already have gone through End.
    void Begin(int kind) { D3D_PrimitiveBegin(kind, m_texture); }
    // The face built since Begin joins the run.
    void End();

private:
    // The count is in primitives, not vertices. The start is kept as an index because m_vertices
    // may move its storage as it grows, which would leave a pointer dangling.
    struct RFaceDraw {
        GpuPrimitive kind;
        int count;
        size_t first;
    };
    int m_texture;
    std::vector<R3DVertex> m_vertices;
    std::vector<RFaceDraw> m_faces;
};

void CShapeRun::End()
{
    const D3DDrawState& s = S();
    // The recorder takes the face at once, so nothing is added to m_faces and the destructor has
    // nothing to draw for it.
    if (D3D_Recorder) {
        D3D_PrimitiveEnd();
        return;
    }
    const std::vector<R3DVertex>& v = s.vertices;
    int count = D3D_PrimitiveCountOf(s.kind, int(v.size()));
    // Too few vertices make no primitive, as two vertices of a fan give 0, and such a face is left
    // out of the run.
    if (count <= 0)
        return;
    // Taken before the insert, so it is the index of this face's first vertex.
    size_t first = m_vertices.size();
    // Kinds other than the strip keep their vertices as they are; a strip is unrolled into
    // separate triangles below.
    if (s.kind != 5) {
        m_vertices.insert(m_vertices.end(), v.begin(), v.end());
        m_faces.push_back({GpuPrimitive(s.kind), count, first});
        return;
    }
    // Strip triangle t is (t, t + 1, t + 2), its odd ones (t, t + 2, t + 1): each keeps
    // the vertex the strip would shade it flat with first, and the strip's turn.
    for (int t = 0; t < count; ++t) {
        // Triangle 0 takes vertices 0, 1, 2 and triangle 1 takes 1, 3, 2. As count is the number
        // of vertices less 2, the last c is the last vertex.
        size_t a = size_t(t), b = a + 1, c = a + 2;
        if (t & 1)
            std::swap(b, c);
        m_vertices.insert(m_vertices.end(), {v[a], v[b], v[c]});
    }
    // The count carries over, because each strip triangle has become one list triangle with three
    // vertices of its own.
    m_faces.push_back({GpuPrimitive::TriangleList, count, first});
}

CShapeRun::~CShapeRun()
{
    // An empty run returns before it touches the selected texture or the vertex format.
    if (m_faces.empty() || !GR_D3D_Device)
        return;
    GR_Texture_Select(m_texture);
    GR_D3D_Device->SetVertexFormat(k3DVertexFormat);
    // No face is added any more, so m_vertices stays where it is and pointers into it can be
    // taken.
    for (const RFaceDraw& f : m_faces)
        GR_D3D_Device->DrawPrimitiveUP(f.kind, f.count, &m_vertices[f.first], sizeof(R3DVertex));
}

// One corner of a flat face. The normal is not part of it, since Face gives one normal to all
// corners.
struct RCorner {
    double x, y, z, u, v;
};

// Builds the face as a triangle fan, so the corners must go round its edge in order: four of them
// make the triangles 0, 1, 2 and 0, 2, 3.
void Face(CShapeRun& run, double nx, double ny, double nz, const RCorner* corners, int n)
{
    run.Begin(6);
    for (int i = 0; i < n; ++i)
        D3D_VertexNormalTexture(corners[i].x, corners[i].y, corners[i].z, nx, ny, nz, corners[i].u, corners[i].v);
    run.End();
}

// Fewer than 3 steps enclose no area, and 0 would divide by zero in the angles. At 128 steps a
// strip has 258 vertices, far below k3DVertexListSize.
int ClampSteps(int steps) { return std::clamp(steps, 3, 128); }

// The bottom cap of a cylinder or cone at z1, seen from below.
void BottomCap(CShapeRun& run, int steps, double cx, double cy, double rx, double ry, double z1)
{
    run.Begin(6);
    // The texture coordinates are 0 throughout, so the whole cap takes its colour from one point
    // of the texture.
    D3D_VertexNormalTexture(cx, cy, z1, 0, 0, -1, 0, 0);
    // Counting down turns the rim the other way from the cylinder's top cap, so this face looks
    // down. Both k = steps and k = 0 give the same point, which closes the fan: 4 steps make 5 rim
    // points and 4 triangles.
    for (int k = steps; k >= 0; --k) {
        double a = 2 * kPi * k / steps;
        D3D_VertexNormalTexture(cx + rx * std::cos(a), cy + ry * std::sin(a), z1, 0, 0, -1, 0, 0);
    }
    run.End();
}

}  // namespace

int D3D_PrimitiveCountOf(int kind, int n)
{
    // Seven vertices make 3 separate lines, 6 joined ones, 2 separate triangles, or 5 in a strip
    // or fan. Vertices left over in a list are not counted.
    switch (kind) {
    case 1: return n;
    case 2: return n / 2;
    // For an empty list this is -1, and a strip or fan gives -2, so callers test for count <= 0
    // and not just for 0.
    case 3: return n - 1;
    case 4: return n / 3;
    case 5:
    case 6: return n - 2;
    default: return 0;
    }
}

void D3D_SetProjection(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup, double yup,
                       double zup)
{
    if (!GR_D3D_Device)
        return;
    SetView(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
    // No angle or aspect is given here, so the projection is left to the device code;
    // D3D_SetProjectionExt sets its own.
    GR_D3D_Plain_Perspective_For_View();
}

void D3D_SetProjectionExt(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup, double yup,
                          double zup, double angle, double aspect, double znear, double zfar)
{
    if (!GR_D3D_Device)
        return;
    SetView(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
    // The field of view is a size and not a turn, so it does not go through Radians: negated, it
    // would change the sign of both scales and flip the picture.
    GR_D3D_Device->SetTransform(GpuTransform::Projection,
                                Matrix_PerspectiveFovLH(float(angle * kPi / 180), float(aspect), float(znear), float(zfar)));
}

void D3D_SetProjectionOrtho(double x, double y, double w, double h, double angle)
{
    GR_D3D_Set_Projection_Form(x, y, w, h, angle, false);
}

void D3D_SetProjectionPerspective(double x, double y, double w, double h, double angle)
{
    GR_D3D_Set_Projection_Form(x, y, w, h, angle, true);
}

// The matrix is read back from the device and not cached here, so the Add functions and the stack
// work on what the device really holds.
D3DXMATRIX D3D_TransformGet() { return GR_D3D_Device ? GR_D3D_Device->GetTransform(GpuTransform::World) : D3DX_MatrixIdentity(); }

void D3D_TransformSetIdentity() { SetWorld(D3DX_MatrixIdentity()); }
void D3D_TransformSetTranslation(double x, double y, double z) { SetWorld(Matrix_Translation(float(x), float(y), float(z))); }
void D3D_TransformSetScaling(double x, double y, double z) { SetWorld(Matrix_Scaling(float(x), float(y), float(z))); }
void D3D_TransformSetRotationX(double angle) { SetWorld(Matrix_RotationX(Radians(angle))); }
void D3D_TransformSetRotationY(double angle) { SetWorld(Matrix_RotationY(Radians(angle))); }
void D3D_TransformSetRotationZ(double angle) { SetWorld(Matrix_RotationZ(Radians(angle))); }
void D3D_TransformSetRotationAxis(double xa, double ya, double za, double angle)
{
    SetWorld(Matrix_RotationAxis(Vec(xa, ya, za), Radians(angle)));
}
void D3D_TransformAddTranslation(double x, double y, double z) { AddWorld(Matrix_Translation(float(x), float(y), float(z))); }
void D3D_TransformAddScaling(double x, double y, double z) { AddWorld(Matrix_Scaling(float(x), float(y), float(z))); }
void D3D_TransformAddRotationX(double angle) { AddWorld(Matrix_RotationX(Radians(angle))); }
void D3D_TransformAddRotationY(double angle) { AddWorld(Matrix_RotationY(Radians(angle))); }
void D3D_TransformAddRotationZ(double angle) { AddWorld(Matrix_RotationZ(Radians(angle))); }
void D3D_TransformAddRotationAxis(double xa, double ya, double za, double angle)
{
    AddWorld(Matrix_RotationAxis(Vec(xa, ya, za), Radians(angle)));
}

// top is the index of the last saved matrix, so -1 means empty. The old matrices stay in the array
// until later pushes overwrite them.
void D3D_TransformStackClear() { S().top = -1; }
bool D3D_TransformStackEmpty() { return S().top < 0; }
int D3D_TransformStackSize() { return S().top + 1; }

bool D3D_TransformStackPush()
{
    D3DDrawState& s = S();
    // The highest index is 1000, so a push with top at 1000 is refused before top moves.
    if (s.top + 1 >= kTransformStackSize)
        return false;
    s.stack[size_t(++s.top)] = D3D_TransformGet();
    return true;
}

bool D3D_TransformStackPop()
{
    D3DDrawState& s = S();
    if (s.top < 0)
        return false;
    // The matrix is read at the old top and the slot is given up afterwards. Without a device the
    // entry is still removed, though no transform is set.
    SetWorld(s.stack[size_t(s.top--)]);
    return true;
}

bool D3D_TransformStackTop()
{
    D3DDrawState& s = S();
    if (s.top < 0)
        return false;
    // The entry stays on the stack, so the same saved transform can be restored again and again,
    // for example before each part of a model.
    SetWorld(s.stack[size_t(s.top)]);
    return true;
}

bool D3D_TransformStackDiscard()
{
    D3DDrawState& s = S();
    if (s.top < 0)
        return false;
    // Gives up the saved matrix and leaves the world transform as it is.
    --s.top;
    return true;
}

void D3D_LightDefineAmbient(int col)
{
    if (!GR_D3D_Device)
        return;
    // A material of ones multiplies light by 1, so the lights' colours are not tinted by it.
    platform::GpuMaterial m;
    for (int i = 0; i < 4; ++i)
        m.diffuse[i] = m.ambient[i] = m.specular[i] = 1;
    m.power = 1;
    GR_D3D_Device->SetMaterial(m);
    uint32_t c = uint32_t(col);
    // The render state wants ARGB, so red and blue change places: BGR 0x0000FF, pure red, becomes
    // 0xFF0000. The top byte stays 0.
    GR_D3D_Device->SetRenderState(platform::GpuState::Ambient, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

void D3D_LightDefineDirection(int index, double dx, double dy, double dz, int col)
{
    if (!GR_D3D_Device)
        return;
    platform::GpuLight l;
    l.type = platform::GpuLight::Directional;
    LightColour(col, l.diffuse);
    l.direction[0] = float(dx);
    l.direction[1] = float(dy);
    l.direction[2] = float(dz);
    GR_D3D_Device->SetLight(index, l);
}

void D3D_LightDefinePoint(int index, double x, double y, double z, double range, int col)
{
    if (!GR_D3D_Device)
        return;
    platform::GpuLight l;
    l.type = platform::GpuLight::Point;
    LightColour(col, l.diffuse);
    l.direction[2] = 0;
    l.position[0] = float(x);
    l.position[1] = float(y);
    l.position[2] = float(z);
    l.range = float(range);
    l.attenuation0 = 1;
    // Direct3D divides the light by attenuation0 + attenuation1 x distance, so it falls to 1/3 at
    // half the range and 1/5 at the full range. A range of 0 or less skips the division and leaves
    // the light without falloff.
    l.attenuation1 = range > 0 ? float(4 / range) : 0;
    GR_D3D_Device->SetLight(index, l);
}

void D3D_LightEnable(int index, bool on)
{
    if (GR_D3D_Device)
        GR_D3D_Device->LightEnable(index, on);
}

void D3D_PrimitiveBegin(int kind, int texture)
{
    D3DDrawState& s = S();
    s.vertices.clear();
    // Stored unchecked; D3D_PrimitiveEnd is where a kind outside 1..6 is turned away.
    s.kind = kind;
    s.texture = texture;
}

// The drawing colour is read for each vertex as it is added, so changing it between two vertices
// gives them different colours.
void D3D_Vertex(double x, double y, double z) { Append(x, y, z, 0, 0, 0, PlainColour(), 0, 0); }
void D3D_VertexColor(double x, double y, double z, int col, double alpha) { Append(x, y, z, 0, 0, 0, OwnColour(col, alpha), 0, 0); }
void D3D_VertexTexture(double x, double y, double z, double u, double v) { Append(x, y, z, 0, 0, 0, PlainColour(), u, v); }
void D3D_VertexTextureColor(double x, double y, double z, double u, double v, int col, double alpha)
{
    Append(x, y, z, 0, 0, 0, OwnColour(col, alpha), u, v);
}
void D3D_VertexNormal(double x, double y, double z, double nx, double ny, double nz)
{
    Append(x, y, z, nx, ny, nz, PlainColour(), 0, 0);
}
void D3D_VertexNormalColor(double x, double y, double z, double nx, double ny, double nz, int col, double alpha)
{
    Append(x, y, z, nx, ny, nz, OwnColour(col, alpha), 0, 0);
}
void D3D_VertexNormalTexture(double x, double y, double z, double nx, double ny, double nz, double u, double v)
{
    Append(x, y, z, nx, ny, nz, PlainColour(), u, v);
}
void D3D_VertexNormalTextureColor(double x, double y, double z, double nx, double ny, double nz, double u, double v, int col,
                                  double alpha)
{
    Append(x, y, z, nx, ny, nz, OwnColour(col, alpha), u, v);
}

int D3D_PrimitiveVertexCount() { return int(S().vertices.size()); }
// Points into the shared list, so adding a vertex or beginning a primitive can make it stale.
const R3DVertex* D3D_PrimitiveVertices() { return S().vertices.data(); }

void D3D_PrimitiveEnd()
{
    D3DDrawState& s = S();
    // Turned away before the recorder or the device sees it, as the kind is cast to GpuPrimitive
    // below.
    if (s.kind < 1 || s.kind > 6)
        return;
    int n = int(s.vertices.size());
    // Recording needs no device. The recorder gets the number of vertices and not of primitives,
    // and the texture is not passed on.
    if (D3D_Recorder) {
        D3D_Recorder->AddPrims(s.kind, n, s.vertices.data());
        return;
    }
    int count = D3D_PrimitiveCountOf(s.kind, n);
    if (!GR_D3D_Device || count <= 0)
        return;
    // No texture is deselected after the draw: every draw selects its own, and one of
    // the same texture then joins this one's batch.
    GR_D3D_Settle_Texture_Repeat();
    GR_Texture_Select(s.texture);
    GR_D3D_Device->SetVertexFormat(k3DVertexFormat);
    // The list is not emptied here, so D3D_PrimitiveVertices still gives the vertices until the
    // next begin.
    GR_D3D_Device->DrawPrimitiveUP(GpuPrimitive(s.kind), count, s.vertices.data(), sizeof(R3DVertex));
}

void D3D_DrawBlock(int texture, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                   double vrepeat)
{
    CShapeRun run(texture);
    const double H = hrepeat, V = vrepeat;
    struct RFace {
        double nx, ny, nz;
        RCorner c[4];
    };
    // With x1 < x2, y1 < y2 and z1 < z2 the corners go round each face so that the cross product
    // of its first two edges points along its normal. Keep that order when changing a face. With
    // hrepeat 2, u runs from 0 to 2 and the texture shows twice.
    const RFace faces[] = {
        {0, 0, -1, {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, V}, {x2, y2, z1, H, V}, {x2, y1, z1, H, 0}}},
        {0, 0, 1, {{x1, y1, z2, 0, 0}, {x2, y1, z2, H, 0}, {x2, y2, z2, H, V}, {x1, y2, z2, 0, V}}},
        {0, 1, 0, {{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, V}, {x2, y2, z2, H, V}, {x2, y2, z1, H, 0}}},
        {1, 0, 0, {{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, V}, {x2, y1, z2, H, V}, {x2, y1, z1, H, 0}}},
        {0, -1, 0, {{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, V}, {x1, y1, z2, H, V}, {x1, y1, z1, H, 0}}},
        {-1, 0, 0, {{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, V}, {x1, y2, z2, H, V}, {x1, y2, z1, H, 0}}},
    };
    for (const RFace& f : faces)
        Face(run, f.nx, f.ny, f.nz, f.c, 4);
}

void D3D_DrawCylinder(int texture, bool closed, int steps, double x1, double y1, double z1, double x2, double y2, double z2,
                      double hrepeat, double vrepeat)
{
    CShapeRun run(texture);
    steps = ClampSteps(steps);
    // The base is the ellipse that fills the box: x from 0 to 10 gives centre 5 and radius 5.
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (closed) {
        run.Begin(6);
        D3D_VertexNormalTexture(cx, cy, z2, 0, 0, 1, 0, vrepeat);
        // The last step repeats the first rim point at the full turn to close the fan.
        for (int k = 0; k <= steps; ++k) {
            double a = 2 * kPi * k / steps;
            D3D_VertexNormalTexture(cx + rx * std::cos(a), cy + ry * std::sin(a), z2, 0, 0, 1, 0, vrepeat);
        }
        run.End();
    }
    // Top and bottom points alternate, two for each step and two more to close: 8 steps give 18
    // vertices and 16 triangles.
    run.Begin(5);
    for (int k = 0; k <= steps; ++k) {
        // The closing pair lies on the first one but has u = hrepeat instead of 0, so the last
        // piece does not run the texture backwards.
        double a = 2 * kPi * k / steps, c = std::cos(a), s = std::sin(a), u = k * hrepeat / steps;
        D3D_VertexNormalTexture(cx + rx * c, cy + ry * s, z2, c, s, 0, u, vrepeat);
        D3D_VertexNormalTexture(cx + rx * c, cy + ry * s, z1, c, s, 0, u, 0);
    }
    run.End();
    if (closed)
        BottomCap(run, steps, cx, cy, rx, ry, z1);
}

void D3D_DrawCone(int texture, bool closed, int steps, double x1, double y1, double z1, double x2, double y2, double z2,
                  double hrepeat, double vrepeat)
{
    CShapeRun run(texture);
    steps = ClampSteps(steps);
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    run.Begin(5);
    for (int k = 0; k <= steps; ++k) {
        double a = 2 * kPi * k / steps, c = std::cos(a), s = std::sin(a), u = k * hrepeat / steps;
        // The tip is repeated at each step to carry that step's u. Every other triangle of the
        // strip then has two corners at the tip and no area.
        D3D_VertexNormalTexture(cx, cy, z2, 0, 0, 1, u, vrepeat);
        D3D_VertexNormalTexture(cx + rx * c, cy + ry * s, z1, c, s, 0, u, 0);
    }
    run.End();
    if (closed)
        BottomCap(run, steps, cx, cy, rx, ry, z1);
}

void D3D_DrawEllipsoid(int texture, int steps, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                       double vrepeat)
{
    CShapeRun run(texture);
    steps = ClampSteps(steps);
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    // Half as many bands as steps, rounded up: 24 steps give 12 bands, 7 give 4, and the least, 3,
    // gives 2.
    int bands = (steps + 1) / 2;
    for (int q = 0; q < bands; ++q) {
        run.Begin(5);
        for (int k = 0; k <= steps; ++k) {
            double a = 2 * kPi * k / steps, c = std::cos(a), s = std::sin(a), u = k * hrepeat / steps;
            for (int band : {q, q + 1}) {
                // t is the angle from the pole at z2, so band 0 starts there and the last band
                // ends at z1. Neighbouring bands work out their common edge by the same formula,
                // which leaves no gap between them.
                double t = band * kPi / bands, st = std::sin(t), ct = std::cos(t);
                D3D_VertexNormalTexture(cx + st * rx * c, cy + st * ry * s, cz + ct * rz, st * c, st * s, ct, u,
                                        band * vrepeat / bands);
            }
        }
        run.End();
    }
}

void D3D_DrawWall(int texture, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                  double vrepeat)
{
    CShapeRun run(texture);
    double length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Without length along the ground there is no normal to divide out. Nothing has been begun
    // yet, so the empty run draws nothing.
    if (length == 0)
        return;
    const RCorner c[] = {{x1, y1, z1, 0, 0}, {x2, y2, z1, hrepeat, 0}, {x2, y2, z2, hrepeat, vrepeat}, {x1, y1, z2, 0, vrepeat}};
    // The normal is the wall's direction turned a quarter: a wall from (0, 0) to (10, 0) gets (0,
    // -1, 0).
    Face(run, (y2 - y1) / length, -(x2 - x1) / length, 0, c, 4);
}

void D3D_DrawFloor(int texture, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                   double vrepeat)
{
    CShapeRun run(texture);
    // The corners at x1 lie at z1 and those at x2 at z2, so different heights make a slope along
    // x; the normal stays straight up.
    const RCorner c[] = {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, vrepeat}, {x2, y2, z2, hrepeat, vrepeat}, {x2, y1, z2, hrepeat, 0}};
    Face(run, 0, 0, 1, c, 4);
}

void D3D_Reset()
{
    // D3D_Recorder, D3D_Mode and D3D_Depth are references into these two objects, so assigning
    // over them keeps the references valid. Unlike D3D_SetMode(false), this makes no device calls.
    g_d3dDraw = RD3DDrawState{};
    g_d3dMode = RD3DModeState{};
}
