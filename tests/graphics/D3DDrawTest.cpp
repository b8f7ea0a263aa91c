// 3-D drawing: the transforms against their formulas, the transform stack's limits,
// the vertex colour marks, and pixels drawn headless with lighting, fog, culling,
// depth, the alpha test and flat shading, each expectation worked out here.
#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/D3DDraw.h"
#include "graphics/Model.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/DrawModel.h"

namespace {

using bvtest::Argb;

constexpr double kPi = 3.14159265358979323846;

struct RPoint {
    double x, y, z;
};

// A point through a row-vector matrix.
RPoint Transform(const D3DXMATRIX& m, RPoint p)
{
    double v[4] = {p.x, p.y, p.z, 1}, out[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c] += v[r] * m.m[r][c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

void ExpectPoint(RPoint got, RPoint want, double tolerance = 1e-4)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class D3DDrawTest : public bvtest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        D3D_Reset();
    }
    void TearDown() override
    {
        Model_ResetAll();
        D3D_Reset();
        DeviceFixture::TearDown();
    }

    // 3-D mode with the room's own orthographic view of the whole drawing area.
    void Start3D()
    {
        ASSERT_TRUE(D3D_SetMode(true));
        D3D_SetProjectionOrtho(0, 0, kWidth, kHeight, 0);
        D3D_TransformSetIdentity();
        Draw_Clear(0);
    }

    // A rectangle in the plane z, as one fan, with one normal and colour for all.
    static void Quad(double x1, double y1, double x2, double y2, double z, double nz, int col, double alpha = 1)
    {
        D3D_PrimitiveBegin(6, -1);
        D3D_VertexNormalColor(x1, y1, z, 0, 0, nz, col, alpha);
        D3D_VertexNormalColor(x2, y1, z, 0, 0, nz, col, alpha);
        D3D_VertexNormalColor(x2, y2, z, 0, 0, nz, col, alpha);
        D3D_VertexNormalColor(x1, y2, z, 0, 0, nz, col, alpha);
        D3D_PrimitiveEnd();
    }

    bool Near(int x, int y, uint32_t argb, int tolerance = 1) { return bvtest::CloseColor(Pixel(x, y), argb, tolerance, false); }
};

TEST_F(D3DDrawTest, WorldTransformsFollowTheirFormulas)
{
    struct Case {
        const char* name;
        void (*apply)();
        RPoint in, out;
    };
    const Case cases[] = {
        {"translation", [] { D3D_TransformSetTranslation(1, 2, 3); }, {1, 1, 1}, {2, 3, 4}},
        {"scaling", [] { D3D_TransformSetScaling(2, 3, -1); }, {1, 1, 1}, {2, 3, -1}},
        // Angles turn the other way: +90 about z takes x to -y.
        {"rotation z", [] { D3D_TransformSetRotationZ(90); }, {1, 0, 0}, {0, -1, 0}},
        {"rotation x", [] { D3D_TransformSetRotationX(90); }, {0, 1, 0}, {0, 0, -1}},
        {"rotation y", [] { D3D_TransformSetRotationY(90); }, {0, 0, 1}, {-1, 0, 0}},
        {"rotation axis", [] { D3D_TransformSetRotationAxis(0, 0, 5, 90); }, {1, 0, 0}, {0, -1, 0}},
        // First translated, then turned about the origin.
        {"translate then turn",
         [] {
             D3D_TransformSetTranslation(10, 0, 0);
             D3D_TransformAddRotationZ(90);
         },
         {0, 0, 0},
         {0, -10, 0}},
        {"turn then translate",
         [] {
             D3D_TransformSetRotationZ(90);
             D3D_TransformAddTranslation(10, 0, 0);
         },
         {1, 0, 0},
         {10, -1, 0}},
        {"added scaling",
         [] {
             D3D_TransformSetTranslation(1, 0, 0);
             D3D_TransformAddScaling(3, 3, 3);
         },
         {0, 0, 0},
         {3, 0, 0}},
        {"identity",
         [] {
             D3D_TransformSetScaling(5, 5, 5);
             D3D_TransformSetIdentity();
         },
         {7, 8, 9},
         {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        ExpectPoint(Transform(D3D_TransformGet(), c.in), c.out);
    }
    // An added rotation about an axis: the matrix of Rodrigues' formula for -angle.
    D3D_TransformSetIdentity();
    D3D_TransformAddRotationAxis(1, 1, 0, 60);
    double a = -60 * kPi / 180, k = 1 / std::sqrt(2.0);
    // x = (1, 0, 0): v cos a + (k x v) sin a + k (k . v)(1 - cos a), with k = (k, k, 0).
    RPoint want = {std::cos(a) + k * k * (1 - std::cos(a)), k * k * (1 - std::cos(a)), -k * std::sin(a)};
    ExpectPoint(Transform(D3D_TransformGet(), {1, 0, 0}), want);
}

TEST_F(D3DDrawTest, ProjectionsFollowTheirFormulas)
{
    // Eye at (0, 0, -10) looking at the origin with y up: the view only moves z.
    D3D_SetProjectionExt(0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 2, 1, 100);
    D3DXMATRIX view = GR_D3D_Device->GetTransform(platform::GpuTransform::View);
    ExpectPoint(Transform(view, {1, 2, 3}), {1, 2, 13});
    D3DXMATRIX p = GR_D3D_Device->GetTransform(platform::GpuTransform::Projection);
    // cot(45 degrees) = 1 for y, divided by the aspect for x; depth 0 at near, 1 at far.
    EXPECT_NEAR(p.m[1][1], 1, 1e-6);
    EXPECT_NEAR(p.m[0][0], 0.5, 1e-6);
    ExpectPoint(Transform(p, {0, 0, 1}), {0, 0, 0});
    ExpectPoint(Transform(p, {0, 0, 100}), {0, 0, 1}, 1e-5);
    ExpectPoint(Transform(p, {10, 10, 10}), {0.5, 1, 100.0 / 99 * (1 - 1.0 / 10)}, 1e-5);
    // A view from elsewhere: eye (5, 0, 0) looking at the origin, z up; the camera's x is
    // the world's -y... as the left-handed look-at builds it: x = up x forward.
    D3D_SetProjection(5, 0, 0, 0, 0, 0, 0, 0, 1);
    view = GR_D3D_Device->GetTransform(platform::GpuTransform::View);
    ExpectPoint(Transform(view, {0, 0, 0}), {0, 0, 5});
    ExpectPoint(Transform(view, {0, 1, 0}), {-1, 0, 5});
    ExpectPoint(Transform(view, {0, 0, 1}), {0, 1, 5});
    // The projection was left as it was.
    D3DXMATRIX same = GR_D3D_Device->GetTransform(platform::GpuTransform::Projection);
    EXPECT_EQ(std::memcmp(&same, &p, sizeof p), 0);

    // The room rectangle fills clip space, top-left at (-1, 1), in both 2-D forms.
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        if (perspective)
            D3D_SetProjectionPerspective(10, 20, 160, 120, 0);
        else
            D3D_SetProjectionOrtho(10, 20, 160, 120, 0);
        D3DXMATRIX both = Matrix_Multiply(GR_D3D_Device->GetTransform(platform::GpuTransform::View),
                                          GR_D3D_Device->GetTransform(platform::GpuTransform::Projection));
        RPoint tl = Transform(both, {10, 20, 0}), br = Transform(both, {170, 140, 0});
        EXPECT_NEAR(tl.x, -1, 1e-4);
        EXPECT_NEAR(tl.y, 1, 1e-4);
        EXPECT_NEAR(br.x, 1, 1e-4);
        EXPECT_NEAR(br.y, -1, 1e-4);
    }
}

TEST_F(D3DDrawTest, TheTransformStackRefusesWhatItCannotHold)
{
    EXPECT_TRUE(D3D_TransformStackEmpty());
    D3D_TransformSetTranslation(1, 2, 3);
    // Nothing to take from an empty stack: the world stays.
    EXPECT_FALSE(D3D_TransformStackPop());
    EXPECT_FALSE(D3D_TransformStackTop());
    EXPECT_FALSE(D3D_TransformStackDiscard());
    ExpectPoint(Transform(D3D_TransformGet(), {0, 0, 0}), {1, 2, 3});
    for (int i = 0; i < kTransformStackSize; ++i) {
        D3D_TransformSetTranslation(i, 0, 0);
        ASSERT_TRUE(D3D_TransformStackPush()) << i;
    }
    EXPECT_EQ(D3D_TransformStackSize(), 1001);
    EXPECT_FALSE(D3D_TransformStackPush());
    EXPECT_EQ(D3D_TransformStackSize(), 1001);
    D3D_TransformSetIdentity();
    // Top reads without taking; discard takes without reading; pop does both.
    ASSERT_TRUE(D3D_TransformStackTop());
    ExpectPoint(Transform(D3D_TransformGet(), {0, 0, 0}), {1000, 0, 0});
    ASSERT_TRUE(D3D_TransformStackDiscard());
    ExpectPoint(Transform(D3D_TransformGet(), {0, 0, 0}), {1000, 0, 0});
    ASSERT_TRUE(D3D_TransformStackPop());
    ExpectPoint(Transform(D3D_TransformGet(), {0, 0, 0}), {999, 0, 0});
    for (int i = 998; i >= 0; --i)
        ASSERT_TRUE(D3D_TransformStackPop()) << i;
    ExpectPoint(Transform(D3D_TransformGet(), {0, 0, 0}), {0, 0, 0});
    EXPECT_TRUE(D3D_TransformStackEmpty());
    EXPECT_FALSE(D3D_TransformStackPop());
    ASSERT_TRUE(D3D_TransformStackPush());
    D3D_TransformStackClear();
    EXPECT_TRUE(D3D_TransformStackEmpty());
}

TEST_F(D3DDrawTest, ModeDepthAndVertexMarks)
{
    D3D_SetDepth(20000);
    EXPECT_EQ(D3D_Depth, 0);
    ASSERT_TRUE(D3D_SetMode(true));
    EXPECT_TRUE(GR_D3D_Perspective);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::ZEnable), 1u);
    D3D_SetDepth(20000);
    EXPECT_EQ(D3D_Depth, 16000);
    D3D_SetDepth(-20000);
    EXPECT_EQ(D3D_Depth, -16000);
    // Z-writing: off up to 0.5, on above.
    D3D_SetZWriteEnable(0.5);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::ZWriteEnable), 0u);
    D3D_SetZWriteEnable(0.6);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::ZWriteEnable), 1u);
    ASSERT_TRUE(D3D_SetMode(false));
    EXPECT_EQ(D3D_Depth, 0);
    EXPECT_FALSE(GR_D3D_Perspective);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::ZEnable), 0u);
    D3D_SetZWriteEnable(0);  // outside 3-D mode nothing changes
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::ZWriteEnable), 1u);

    Draw_SetColor(0xFFFFFF);
    D3D_PrimitiveBegin(1, -1);
    D3D_VertexColor(0, 0, 0, 0, 1);
    D3D_Vertex(1, 2, 3);
    D3D_VertexNormalTexture(1, 2, 3, 4, 5, 6, 7, 8);
    const R3DVertex* v = D3D_PrimitiveVertices();
    EXPECT_EQ(v[0].color, 0xFF000001u);
    EXPECT_EQ(v[1].color, 0xFFFFFFFEu);
    EXPECT_EQ(v[1].nx, 0);
    EXPECT_EQ(v[1].u, 0);
    EXPECT_EQ(v[2].nz, 6);
    EXPECT_EQ(v[2].v, 8);
    for (int i = 0; i < 40000; ++i)
        D3D_Vertex(i, 0, 0);
    EXPECT_EQ(D3D_PrimitiveVertexCount(), 32001);
    D3D_PrimitiveBegin(4, -1);
    EXPECT_EQ(D3D_PrimitiveVertexCount(), 0);
}

TEST_F(D3DDrawTest, ShapesLeaveTheRepeatSettingAsTheyFoundIt)
{
    Start3D();
    for (bool before : {false, true}) {
        GR_D3D_Set_Texture_Repeat(before);
        D3D_DrawWall(-1, 5, 5, 0, 5, 5, 10, 1, 1);  // no length: nothing drawn
        EXPECT_EQ(GR_D3D_Get_Texture_Repeat(), before);
        D3D_DrawBlock(-1, 0, 0, 0, 10, 10, 10, 1, 1);
        EXPECT_EQ(GR_D3D_Get_Texture_Repeat(), before);
    }
    // The steps of round shapes are held to 3..128: seen in what a model records.
    struct Case {
        int steps, triangles;
    };
    for (Case c : {Case{2, 3 * 2}, Case{500, 128 * 2}, Case{10, 10 * 2}}) {
        int id = Model_Create();
        Model_AddCylinder(id, 0, 0, 0, 10, 10, 10, 1, 1, false, c.steps);
        Model_Draw(id, 0, 0, 0, -1);
        EXPECT_EQ(int(Model_Get(id)->Recording()->Triangles().size()), c.triangles * 3) << c.steps;
        Model_Destroy(id);
    }
}

// What each shape is made of, read from the triangles a model records of it.
TEST_F(D3DDrawTest, ShapesAreBuiltFaceByFace)
{
    struct Case {
        const char* name;
        void (*add)(int id);
        int triangles;
    };
    const Case cases[] = {
        {"block", [](int id) { Model_AddBlock(id, 0, 0, 0, 10, 20, 30, 2, 3); }, 6 * 2},
        {"closed cylinder", [](int id) { Model_AddCylinder(id, 0, 0, 0, 10, 10, 10, 1, 1, true, 8); }, 8 + 16 + 8},
        {"closed cone", [](int id) { Model_AddCone(id, 0, 0, 0, 10, 10, 10, 1, 1, true, 8); }, 16 + 8},
        {"open cone", [](int id) { Model_AddCone(id, 0, 0, 0, 10, 10, 10, 1, 1, false, 8); }, 16},
        {"ellipsoid", [](int id) { Model_AddEllipsoid(id, 0, 0, 0, 10, 10, 10, 1, 1, 5); }, 3 * 10},
        {"wall", [](int id) { Model_AddWall(id, 0, 0, 0, 10, 0, 10, 1, 1); }, 2},
        {"point wall", [](int id) { Model_AddWall(id, 5, 5, 0, 5, 5, 10, 1, 1); }, 0},
        {"floor", [](int id) { Model_AddFloor(id, 0, 0, 0, 10, 10, 0, 1, 1); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = Model_Create();
        c.add(id);
        Model_Draw(id, 0, 0, 0, -1);
        EXPECT_EQ(int(Model_Get(id)->Recording()->Triangles().size()), c.triangles * 3);
        Model_Destroy(id);
    }
    int id = Model_Create();
    Model_AddBlock(id, 0, 0, 0, 10, 20, 30, 2, 3);
    Model_AddWall(id, 0, 0, 0, 0, 10, 10, 1, 1);
    Model_AddEllipsoid(id, -1, -2, -3, 1, 2, 3, 1, 1, 4);
    Model_Draw(id, 0, 0, 0, -1);
    const std::vector<R3DVertex>& t = Model_Get(id)->Recording()->Triangles();
    ASSERT_EQ(t.size(), size_t(36 + 6 + 2 * 8 * 3));
    // The first face, z = z1, facing -z: (x1, y1) (0, 0), (x1, y2) (0, V), (x2, y2) (H, V).
    const float first[][5] = {{0, 0, 0, 0, 0}, {0, 20, 0, 0, 3}, {10, 20, 0, 2, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[size_t(i)].x, first[i][0]);
        EXPECT_EQ(t[size_t(i)].y, first[i][1]);
        EXPECT_EQ(t[size_t(i)].z, first[i][2]);
        EXPECT_EQ(t[size_t(i)].u, first[i][3]);
        EXPECT_EQ(t[size_t(i)].v, first[i][4]);
        EXPECT_EQ(t[size_t(i)].nz, -1);
    }
    // The last face, x = x1, facing -x.
    EXPECT_EQ(t[35].nx, -1);
    EXPECT_EQ(t[35].x, 0);
    // The wall from (0, 0) to (0, 10) faces +x: ((y2 - y1) / L, -(x2 - x1) / L, 0).
    EXPECT_EQ(t[36].nx, 1);
    EXPECT_EQ(t[36].ny, 0);
    // The ellipsoid starts at its top pole, normal straight up, in plain colour.
    const R3DVertex& pole = t[42];
    EXPECT_NEAR(pole.z, 3, 1e-5);
    EXPECT_NEAR(pole.nz, 1, 1e-5);
    EXPECT_EQ(pole.color & 1u, 0u);
    for (size_t i = 42; i < t.size(); ++i) {
        // Every point on the surface, its normal the unit sphere's.
        double e = t[i].x * t[i].x + t[i].y * t[i].y / 4 + t[i].z * t[i].z / 9;
        EXPECT_NEAR(e, 1, 1e-4) << i;
        double n = t[i].nx * t[i].nx + t[i].ny * t[i].ny + t[i].nz * t[i].nz;
        EXPECT_NEAR(n, 1, 1e-4) << i;
    }
}

TEST_F(D3DDrawTest, LightingFromDirectionalLightsAndTheAmbientLight)
{
    Start3D();
    GR_D3D_Set_Lighting(true);
    D3D_LightDefineAmbient(0x102030);                       // r 0x30, g 0x20, b 0x10
    D3D_LightDefineDirection(0, 0, 0, 1, 0x3264C8);         // shining away from the eye: r 200, g 100, b 50
    D3D_LightDefineDirection(1, 0, 0, 1, 0xFFFFFF);         // defined, never enabled
    D3D_LightEnable(0, true);
    Quad(10, 10, 60, 60, 0, -1, 0xFFFFFF);                  // faces the eye: lit fully
    Quad(70, 10, 110, 60, 0, 1, 0xFFFFFF);                  // faces away: ambient only
    Quad(10, 70, 60, 110, 0, -1, 0x808080);                 // the vertex colour is the diffuse part
    D3D_LightDefineDirection(2, 1, 0, 1, 0xFFFFFF);         // 45 degrees from behind-right
    D3D_LightEnable(0, false);
    D3D_LightEnable(2, true);
    Quad(70, 70, 110, 110, 0, -1, 0xFFFFFF);
    Grab();
    EXPECT_TRUE(Near(35, 35, Argb(200 + 0x30, 100 + 0x20, 50 + 0x10))) << bvtest::Hex(Pixel(35, 35));
    EXPECT_TRUE(Near(90, 35, Argb(0x30, 0x20, 0x10))) << bvtest::Hex(Pixel(90, 35));
    int half = int(std::lround(200 * 128 / 255.0)), halfG = int(std::lround(100 * 128 / 255.0)), halfB = int(std::lround(50 * 128 / 255.0));
    EXPECT_TRUE(Near(35, 90, Argb(half + 0x30, halfG + 0x20, halfB + 0x10))) << bvtest::Hex(Pixel(35, 90));
    int slant = int(std::lround(255 * std::sqrt(0.5)));
    EXPECT_TRUE(Near(90, 90, Argb(std::min(255, slant + 0x30), slant + 0x20, slant + 0x10))) << bvtest::Hex(Pixel(90, 90));
    // Normals turn and stretch with the world and are made unit length again: a quad
    // facing away, turned half round x and moved back into view, faces the light; one
    // stretched along z is lit as much as one that is not.
    Draw_Clear(0);
    D3D_LightEnable(2, false);
    D3D_LightEnable(0, true);
    D3D_TransformSetRotationX(180);
    D3D_TransformAddTranslation(0, 120, 0);
    Quad(10, 10, 60, 50, 0, 1, 0xFFFFFF);  // shows at y 70..110
    D3D_TransformSetScaling(1, 1, 3);
    Quad(70, 10, 110, 50, 0, -1, 0xFFFFFF);
    D3D_TransformSetIdentity();
    Grab();
    EXPECT_TRUE(Near(35, 90, Argb(200 + 0x30, 100 + 0x20, 50 + 0x10))) << bvtest::Hex(Pixel(35, 90));
    EXPECT_TRUE(Near(35, 30, Argb(0, 0, 0))) << bvtest::Hex(Pixel(35, 30));
    EXPECT_TRUE(Near(90, 30, Argb(200 + 0x30, 100 + 0x20, 50 + 0x10))) << bvtest::Hex(Pixel(90, 30));
    // Lighting off: the vertex colour itself.
    GR_D3D_Set_Lighting(false);
    Quad(10, 10, 60, 60, -1, -1, 0x808080);
    Grab();
    EXPECT_TRUE(Near(35, 35, Argb(128, 128, 128))) << bvtest::Hex(Pixel(35, 35));
}

TEST_F(D3DDrawTest, PointLightsFadeAndEndAtTheirRangeFlatShadedFromTheFirstVertex)
{
    Start3D();
    GR_D3D_Set_Lighting(true);
    GR_D3D_Set_Shading(false);
    Draw_SetColor(0xFFFFFF);  // the diffuse part of plain vertices
    D3D_LightEnable(3, true);
    // Each triangle takes the light at its first vertex, 50 in front of the plane and
    // `dx` to the side of it: 1 / (1 + 4 d / range) of the light, times the cosine to
    // it; nothing at all beyond the range of 100.
    auto expected = [](double dx) {
        double d = std::sqrt(dx * dx + 50 * 50);
        return d > 100 ? 0 : int(std::lround(255 * (50 / d) / (1 + 4 * d / 100)));
    };
    const double offsets[] = {0, 60, 110};
    for (int row = 0; row < 3; ++row) {
        double y = 10 + 35 * row;
        D3D_LightDefinePoint(3, 20 + offsets[row], y, -50, 100, 0xFFFFFF);
        D3D_PrimitiveBegin(4, -1);
        D3D_VertexNormal(20, y, 0, 0, 0, -1);
        D3D_PrimitiveEnd();  // an incomplete list draws nothing
        D3D_PrimitiveBegin(4, -1);
        D3D_VertexNormal(20, y, 0, 0, 0, -1);
        D3D_VertexNormal(50, y + 30, 0, 0, 0, -1);
        D3D_VertexNormal(-10, y + 30, 0, 0, 0, -1);
        D3D_PrimitiveEnd();
    }
    Grab();
    EXPECT_EQ(expected(0), 85);
    EXPECT_EQ(expected(110), 0);
    for (int row = 0; row < 3; ++row) {
        int want = expected(offsets[row]);
        uint32_t grey = Argb(want, want, want);
        int y = 10 + 35 * row;
        // The whole triangle in the first vertex's colour, far from it as near.
        for (int probe : {5, 25})
            EXPECT_TRUE(Near(20, y + probe, grey)) << row << ": " << bvtest::Hex(Pixel(20, y + probe)) << " not " << want;
        EXPECT_TRUE(Near(40, y + 25, grey)) << row << ": " << bvtest::Hex(Pixel(40, y + 25));
    }
}

TEST_F(D3DDrawTest, FlatShadingTakesTheFirstVertexOfEachTriangle)
{
    Start3D();
    const int colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    const uint32_t argb[] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0)};
    for (bool flat : {true, false}) {
        GR_D3D_Set_Shading(!flat);
        Draw_Clear(0);
        // A strip of two triangles: (v0, v1, v2) and (v1, v2, v3).
        D3D_PrimitiveBegin(5, -1);
        const double corner[][2] = {{10, 10}, {10, 90}, {90, 10}, {90, 90}};
        for (int i = 0; i < 4; ++i)
            D3D_VertexColor(corner[i][0], corner[i][1], 0, colours[i], 1);
        D3D_PrimitiveEnd();
        Grab();
        if (flat) {
            EXPECT_TRUE(Near(25, 25, argb[0])) << bvtest::Hex(Pixel(25, 25));
            EXPECT_TRUE(Near(75, 75, argb[1])) << bvtest::Hex(Pixel(75, 75));
        } else {
            EXPECT_NE(Pixel(25, 25), argb[0]);
            EXPECT_NE(Pixel(75, 75), argb[1]);
        }
    }
}

TEST_F(D3DDrawTest, LinearFogByDistanceFromTheEye)
{
    Start3D();
    // The eye of the room's view is 16000 in front of the plane z = 0.
    GR_D3D_Set_Fog(true, 0x0000FF, 15000, 17000);
    Quad(10, 10, 50, 50, 0, -1, 0xFFFFFF);      // halfway: half fog
    Quad(60, 10, 100, 50, 1500, -1, 0xFFFFFF);  // beyond the end: all fog
    Quad(110, 10, 150, 50, -1500, -1, 0xFFFFFF);  // before the start: no fog
    Grab();
    EXPECT_TRUE(Near(30, 30, Argb(255, 128, 128))) << bvtest::Hex(Pixel(30, 30));
    EXPECT_TRUE(Near(80, 30, Argb(255, 0, 0))) << bvtest::Hex(Pixel(80, 30));
    EXPECT_TRUE(Near(130, 30, Argb(255, 255, 255))) << bvtest::Hex(Pixel(130, 30));
    GR_D3D_Set_Fog(false, 0, 0, 1);
    Quad(10, 10, 50, 50, -2, -1, 0xFFFFFF);
    Grab();
    EXPECT_TRUE(Near(30, 30, Argb(255, 255, 255))) << bvtest::Hex(Pixel(30, 30));
}

TEST_F(D3DDrawTest, CullingDropsTrianglesTurnedCounterClockwiseOnTheScreen)
{
    Start3D();
    auto triangle = [](double x, bool clockwise) {
        D3D_PrimitiveBegin(4, -1);
        D3D_VertexColor(x, 10, 0, 0xFFFFFF, 1);
        if (clockwise) {
            D3D_VertexColor(x + 40, 10, 0, 0xFFFFFF, 1);
            D3D_VertexColor(x, 50, 0, 0xFFFFFF, 1);
        } else {
            D3D_VertexColor(x, 50, 0, 0xFFFFFF, 1);
            D3D_VertexColor(x + 40, 10, 0, 0xFFFFFF, 1);
        }
        D3D_PrimitiveEnd();
    };
    for (bool cull : {false, true}) {
        GR_D3D_Set_Culling(cull);
        Draw_Clear(0);
        triangle(10, true);
        triangle(80, false);
        Grab();
        EXPECT_TRUE(Near(20, 20, Argb(255, 255, 255))) << cull << bvtest::Hex(Pixel(20, 20));
        EXPECT_TRUE(Near(90, 20, cull ? Argb(0, 0, 0) : Argb(255, 255, 255))) << cull << bvtest::Hex(Pixel(90, 20));
    }
}

TEST_F(D3DDrawTest, TheDepthBufferHidesWhatLiesBehind)
{
    Start3D();
    Quad(10, 10, 50, 50, -10, -1, 0x0000FF);  // red, nearer
    Quad(30, 30, 70, 70, 10, -1, 0xFF0000);   // blue, further: hidden where they meet
    Grab();
    EXPECT_TRUE(Near(40, 40, Argb(255, 0, 0))) << bvtest::Hex(Pixel(40, 40));
    EXPECT_TRUE(Near(60, 60, Argb(0, 0, 255))) << bvtest::Hex(Pixel(60, 60));
    // Without depth writes a near shape leaves the buffer to what comes next.
    D3D_SetZWriteEnable(0);
    Quad(80, 10, 120, 50, -100, -1, 0x00FF00);
    D3D_SetZWriteEnable(1);
    Quad(80, 10, 120, 50, 0, -1, 0x0000FF);
    // Cleared depth: what was nearer no longer hides anything.
    D3D_ClearDepth();
    Quad(10, 10, 50, 50, 100, -1, 0x00FF00);
    Grab();
    EXPECT_TRUE(Near(100, 30, Argb(255, 0, 0))) << bvtest::Hex(Pixel(100, 30));
    EXPECT_TRUE(Near(20, 20, Argb(0, 255, 0))) << bvtest::Hex(Pixel(20, 20));
    // Hidden-surface removal off: the last drawn shows.
    GR_D3D_Set_Hidden(false);
    Quad(10, 10, 50, 50, 1000, -1, 0xFF0000);
    Grab();
    EXPECT_TRUE(Near(20, 20, Argb(0, 0, 255))) << bvtest::Hex(Pixel(20, 20));
}

TEST_F(D3DDrawTest, TheAlphaTestKeepsInvisiblePixelsOutOfTheDepthBuffer)
{
    Start3D();
    Quad(10, 10, 50, 50, -10, -1, 0x0000FF, 0);  // invisible and nearer
    Quad(10, 10, 50, 50, 10, -1, 0x00FF00);      // seen through it
    Grab();
    EXPECT_TRUE(Near(30, 30, Argb(0, 255, 0))) << bvtest::Hex(Pixel(30, 30));
    // Without hidden-surface removal there is no test: the invisible quad would block.
    GR_D3D_Set_Hidden(false);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::AlphaTestEnable), 0u);
}

TEST_F(D3DDrawTest, ThePerspectiveRoomProjectionShowsTheRoomTheSameWayUp)
{
    ASSERT_TRUE(D3D_SetMode(true));
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        GR_D3D_Set_Perspective(perspective);
        GR_D3D_Set_Projection(0, 0, kWidth, kHeight, 0);
        Draw_Clear(0);
        Draw_SetColor(0x0000FF);
        Draw_Rectangle(10, 10, 40, 30, false);  // near the top-left of the room
        Draw_SetColor(0x00FF00);
        Draw_Rectangle(120, 90, 150, 110, false);  // near the bottom-right
        Grab();
        EXPECT_TRUE(Near(25, 20, Argb(255, 0, 0))) << bvtest::Hex(Pixel(25, 20));
        EXPECT_TRUE(Near(135, 100, Argb(0, 255, 0))) << bvtest::Hex(Pixel(135, 100));
        EXPECT_TRUE(Near(25, 100, Argb(0, 0, 0))) << bvtest::Hex(Pixel(25, 100));
        EXPECT_TRUE(Near(135, 20, Argb(0, 0, 0))) << bvtest::Hex(Pixel(135, 20));
    }
}

// Only the room's own picture is turned: a world seen through a game's look-at view keeps
// its up vector pointing up on the screen, whichever room form was set before.
TEST_F(D3DDrawTest, AGameViewOverTheRoomFormsKeepsItsUpVectorUp)
{
    ASSERT_TRUE(D3D_SetMode(true));
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        GR_D3D_Set_Perspective(perspective);
        GR_D3D_Set_Projection(0, 0, kWidth, kHeight, 0);
        // Looking along +y at a wall in the plane y = 0: red above z = 0, green below.
        D3D_SetProjection(0, -100, 0, 0, 0, 0, 0, 0, 1);
        Draw_Clear(0);
        D3D_PrimitiveBegin(6, -1);
        for (auto [x, z] : {std::pair{-30, 0}, {30, 0}, {30, 30}, {-30, 30}})
            D3D_VertexColor(x, 0, z, 0x0000FF, 1);
        D3D_PrimitiveEnd();
        D3D_PrimitiveBegin(6, -1);
        for (auto [x, z] : {std::pair{-30, -30}, {30, -30}, {30, 0}, {-30, 0}})
            D3D_VertexColor(x, 0, z, 0x00FF00, 1);
        D3D_PrimitiveEnd();
        Grab();
        if (perspective) {
            // The centre of the screen looks at the origin; the wall fills a band around it.
            EXPECT_TRUE(Near(kWidth / 2, kHeight / 2 - 10, Argb(255, 0, 0))) << bvtest::Hex(Pixel(kWidth / 2, kHeight / 2 - 10));
            EXPECT_TRUE(Near(kWidth / 2, kHeight / 2 + 10, Argb(0, 255, 0))) << bvtest::Hex(Pixel(kWidth / 2, kHeight / 2 + 10));
        } else {
            // The room's orthographic form keeps y growing downwards for every view.
            EXPECT_TRUE(Near(kWidth / 2, kHeight / 2 - 10, Argb(0, 255, 0))) << bvtest::Hex(Pixel(kWidth / 2, kHeight / 2 - 10));
            EXPECT_TRUE(Near(kWidth / 2, kHeight / 2 + 10, Argb(255, 0, 0))) << bvtest::Hex(Pixel(kWidth / 2, kHeight / 2 + 10));
        }
    }
}

TEST_F(D3DDrawTest, TexturedShapesRepeatTheirTexture)
{
    Start3D();
    // 2 x 2 texels: red, green / blue, white; repeated twice each way over a floor.
    int tex = MakeTexture(2, 2, {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 255)});
    ASSERT_GE(tex, 0);
    Draw_SetColor(0xFFFFFF);
    D3D_DrawFloor(tex, 0, 0, 0, 80, 80, 0, 2, 2);
    Grab();
    // Each texel covers 20 x 20 pixels, the pattern starting again at 40.
    const struct {
        int x, y;
        uint32_t c;
    } probes[] = {{10, 10, Argb(255, 0, 0)},  {30, 10, Argb(0, 255, 0)},      {10, 30, Argb(0, 0, 255)},
                  {30, 30, Argb(255, 255, 255)}, {50, 50, Argb(255, 0, 0)}, {70, 70, Argb(255, 255, 255)}};
    for (const auto& p : probes)
        EXPECT_TRUE(Near(p.x, p.y, p.c)) << p.x << ", " << p.y << ": " << bvtest::Hex(Pixel(p.x, p.y));
}

}  // namespace

namespace {

// Passes every call to the real device and counts the draws and the changes of texture
// and texture addressing that reach it.
class CCountingDevice final : public platform::GpuDevice {
public:
    // `bound` is the texture the real device has selected now.
    CCountingDevice(platform::GpuDevice& real, platform::GpuTexture* bound) : m(real), m_texture(bound) {}
    int draws = 0, textureChanges = 0, stageChanges = 0;

    const platform::GpuCaps& Caps() const override { return m.Caps(); }
    const platform::GpuPresentParams& PresentParams() const override { return m.PresentParams(); }
    bool Reset(const platform::GpuPresentParams& p) override { return m.Reset(p); }
    bool MultisampleSupported(int samples) const override { return m.MultisampleSupported(samples); }
    void SetRenderState(platform::GpuState s, uint32_t v) override { m.SetRenderState(s, v); }
    uint32_t GetRenderState(platform::GpuState s) const override { return m.GetRenderState(s); }
    void SetStageState(platform::GpuStageState s, uint32_t v) override
    {
        stageChanges += m.GetStageState(s) != v;
        m.SetStageState(s, v);
    }
    uint32_t GetStageState(platform::GpuStageState s) const override { return m.GetStageState(s); }
    void SetTransform(platform::GpuTransform w, const platform::GpuMatrix& x) override { m.SetTransform(w, x); }
    platform::GpuMatrix GetTransform(platform::GpuTransform w) const override { return m.GetTransform(w); }
    void SetViewport(const platform::GpuViewport& v) override { m.SetViewport(v); }
    platform::GpuViewport GetViewport() const override { return m.GetViewport(); }
    void Clear(uint32_t f, uint32_t argb, float z, uint32_t st) override { m.Clear(f, argb, z, st); }
    void BeginScene() override { m.BeginScene(); }
    void EndScene() override { m.EndScene(); }
    std::unique_ptr<platform::GpuTexture> CreateTexture(int w, int h, bool rt) override { return m.CreateTexture(w, h, rt); }
    void SetTexture(platform::GpuTexture* t) override
    {
        textureChanges += t != m_texture;
        m_texture = t;
        m.SetTexture(t);
    }
    std::unique_ptr<platform::GpuDepthBuffer> CreateDepthBuffer(int w, int h, int f) override { return m.CreateDepthBuffer(w, h, f); }
    void SetVertexFormat(uint32_t fvf) override { m.SetVertexFormat(fvf); }
    void DrawPrimitiveUP(platform::GpuPrimitive k, int count, const void* v, int stride) override
    {
        ++draws;
        m.DrawPrimitiveUP(k, count, v, stride);
    }
    void SetLight(int i, const platform::GpuLight& l) override { m.SetLight(i, l); }
    void LightEnable(int i, bool on) override { m.LightEnable(i, on); }
    void SetMaterial(const platform::GpuMaterial& x) override { m.SetMaterial(x); }
    std::unique_ptr<platform::GpuVertexBuffer> CreateVertexBuffer(int bytes) override { return m.CreateVertexBuffer(bytes); }
    void DrawPrimitiveVB(platform::GpuPrimitive k, int count, platform::GpuVertexBuffer* b, int stride) override
    {
        ++draws;
        m.DrawPrimitiveVB(k, count, b, stride);
    }
    bool SetRenderTarget(platform::GpuTexture* t, platform::GpuDepthBuffer* d) override { return m.SetRenderTarget(t, d); }
    platform::GpuTexture* GetRenderTarget() const override { return m.GetRenderTarget(); }
    platform::GpuDepthBuffer* GetDepthBuffer() const override { return m.GetDepthBuffer(); }
    bool CopyRect(platform::GpuTexture* s, int sx, int sy, int w, int h, platform::GpuTexture* d, int dx, int dy) override
    {
        return m.CopyRect(s, sx, sy, w, h, d, dx, dy);
    }
    bool ReadBackBuffer(int x, int y, int w, int h, std::vector<uint8_t>& out) override { return m.ReadBackBuffer(x, y, w, h, out); }
    bool ReadTexture(platform::GpuTexture* t, int x, int y, int w, int h, std::vector<uint8_t>& out) override
    {
        return m.ReadTexture(t, x, y, w, h, out);
    }
    bool Present(int sw, int sh, int dx, int dy, int dw, int dh, uint32_t band, bool wait) override
    {
        return m.Present(sw, sh, dx, dy, dw, dh, band, wait);
    }
    void WaitForVerticalBlank() override { m.WaitForVerticalBlank(); }

private:
    platform::GpuDevice& m;
    platform::GpuTexture* m_texture;
};

// The counting device in the real one's place while it lives.
class CCounting {
public:
    explicit CCounting(platform::GpuTexture* bound) : device(*GR_D3D_Device, bound), m_real(GR_D3D_Device) { GR_D3D_Device = &device; }
    ~CCounting() { GR_D3D_Device = m_real; }
    CCounting(const CCounting&) = delete;
    CCounting& operator=(const CCounting&) = delete;
    CCountingDevice device;

private:
    platform::GpuDevice* m_real;
};

}  // namespace

TEST_F(D3DDrawTest, ShapesAndPrimitivesOfOneTextureChangeNoStateAndDrawOnceAShape)
{
    Start3D();
    int tex = MakeTexture(2, 2, {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 255)});
    ASSERT_GE(tex, 0);
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        GR_D3D_Set_Texture_Repeat(repeat);
        D3D_DrawBlock(tex, 0, 0, 0, 10, 10, 10, 1, 1);
        CCounting counting(GR_Texture_Get_Surface(tex));
        const int blocks = 50;
        for (int i = 0; i < blocks; ++i)
            D3D_DrawBlock(tex, i, 0, 0, i + 10, 10, 10, 2, 2);
        D3D_DrawCylinder(tex, true, 8, 0, 0, 0, 10, 10, 10, 1, 1);
        D3D_DrawCone(tex, true, 8, 0, 0, 0, 10, 10, 10, 1, 1);
        D3D_DrawEllipsoid(tex, 8, 0, 0, 0, 10, 10, 10, 1, 1);
        D3D_DrawWall(tex, 0, 0, 0, 10, 0, 10, 1, 1);
        D3D_DrawFloor(tex, 0, 0, 0, 10, 10, 0, 1, 1);
        const CCountingDevice& d = counting.device;
        // A draw a face: six a block; the cylinder's two caps and side, the cone's side
        // and cap, the ellipsoid's four bands, the wall and the floor.
        EXPECT_EQ(d.draws, blocks * 6 + 3 + 2 + 4 + 1 + 1);
        EXPECT_EQ(d.textureChanges, 0);
        EXPECT_EQ(d.stageChanges, 0);
        EXPECT_EQ(GR_D3D_Get_Texture_Repeat(), repeat);
        // A primitive of the same texture after them: nothing changes with repeat on;
        // with it off the clamp the setting asks for comes back, once.
        for (int i = 0; i < 2; ++i) {
            D3D_PrimitiveBegin(6, tex);
            D3D_VertexTexture(0, 0, 0, 0, 0);
            D3D_VertexTexture(10, 0, 0, 1, 0);
            D3D_VertexTexture(10, 10, 0, 1, 1);
            D3D_PrimitiveEnd();
        }
        EXPECT_EQ(d.textureChanges, 0);
        EXPECT_EQ(d.stageChanges, repeat ? 0 : 2);
    }
}

// A shape draws the pixels its faces draw as primitives of their own, built here from
// the shape's formulas: fans and strips, lit and flat shaded, with culling.
TEST_F(D3DDrawTest, ShapesDrawThePixelsOfTheirFacesDrawnOneByOne)
{
    int tex = MakeTexture(2, 2, {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 255)});
    ASSERT_GE(tex, 0);
    auto scene = [&](bool byHand) {
        Start3D();
        D3D_SetProjectionExt(0, -40, 40, 0, 0, 0, 0, 0, 1, 60, 4.0 / 3, 1, 200);
        GR_D3D_Set_Lighting(true);
        GR_D3D_Set_Shading(false);
        GR_D3D_Set_Culling(true);
        D3D_LightDefineAmbient(0x202020);
        D3D_LightDefineDirection(1, 0.3, 1, -0.7, 0xFFFFFF);
        D3D_LightEnable(1, true);
        Draw_SetColor(0xFFFFFF);
        const int steps = 7;
        const double kx1 = -15, ky1 = -10, z1 = -5, kx2 = 5, ky2 = 10, z2 = 15, H = 3, V = 2;
        double cx = (kx1 + kx2) / 2, cy = (ky1 + ky2) / 2, rx = (kx2 - kx1) / 2, ry = (ky2 - ky1) / 2;
        if (!byHand) {
            D3D_DrawCylinder(tex, true, steps, kx1, ky1, z1, kx2, ky2, z2, H, V);
            D3D_DrawBlock(tex, 6, -4, -4, 14, 4, 6, 2, 1);
        } else {
            GR_D3D_Set_Texture_Repeat(true);
            auto ring = [&](int k) { return 2 * kPi * k / steps; };
            D3D_PrimitiveBegin(6, tex);
            D3D_VertexNormalTexture(cx, cy, z2, 0, 0, 1, 0, V);
            for (int k = 0; k <= steps; ++k)
                D3D_VertexNormalTexture(cx + rx * std::cos(ring(k)), cy + ry * std::sin(ring(k)), z2, 0, 0, 1, 0, V);
            D3D_PrimitiveEnd();
            GR_Texture_Select(-1);
            D3D_PrimitiveBegin(5, tex);
            for (int k = 0; k <= steps; ++k) {
                double c = std::cos(ring(k)), s = std::sin(ring(k)), u = k * H / steps;
                D3D_VertexNormalTexture(cx + rx * c, cy + ry * s, z2, c, s, 0, u, V);
                D3D_VertexNormalTexture(cx + rx * c, cy + ry * s, z1, c, s, 0, u, 0);
            }
            D3D_PrimitiveEnd();
            GR_Texture_Select(-1);
            D3D_PrimitiveBegin(6, tex);
            D3D_VertexNormalTexture(cx, cy, z1, 0, 0, -1, 0, 0);
            for (int k = steps; k >= 0; --k)
                D3D_VertexNormalTexture(cx + rx * std::cos(ring(k)), cy + ry * std::sin(ring(k)), z1, 0, 0, -1, 0, 0);
            D3D_PrimitiveEnd();
            GR_Texture_Select(-1);
            // The block's six faces, as the block builds them.
            const double x1 = 6, y1 = -4, bz1 = -4, x2 = 14, y2 = 4, bz2 = 6, h = 2, v = 1;
            const struct {
                double n[3];
                double c[4][5];
            } block[] = {
                {{0, 0, -1}, {{x1, y1, bz1, 0, 0}, {x1, y2, bz1, 0, v}, {x2, y2, bz1, h, v}, {x2, y1, bz1, h, 0}}},
                {{0, 0, 1}, {{x1, y1, bz2, 0, 0}, {x2, y1, bz2, h, 0}, {x2, y2, bz2, h, v}, {x1, y2, bz2, 0, v}}},
                {{0, 1, 0}, {{x1, y2, bz1, 0, 0}, {x1, y2, bz2, 0, v}, {x2, y2, bz2, h, v}, {x2, y2, bz1, h, 0}}},
                {{1, 0, 0}, {{x2, y2, bz1, 0, 0}, {x2, y2, bz2, 0, v}, {x2, y1, bz2, h, v}, {x2, y1, bz1, h, 0}}},
                {{0, -1, 0}, {{x2, y1, bz1, 0, 0}, {x2, y1, bz2, 0, v}, {x1, y1, bz2, h, v}, {x1, y1, bz1, h, 0}}},
                {{-1, 0, 0}, {{x1, y1, bz1, 0, 0}, {x1, y1, bz2, 0, v}, {x1, y2, bz2, h, v}, {x1, y2, bz1, h, 0}}},
            };
            for (const auto& f : block) {
                D3D_PrimitiveBegin(6, tex);
                for (const auto& c : f.c)
                    D3D_VertexNormalTexture(c[0], c[1], c[2], f.n[0], f.n[1], f.n[2], c[3], c[4]);
                D3D_PrimitiveEnd();
                GR_Texture_Select(-1);
            }
            GR_D3D_Set_Texture_Repeat(false);
        }
        Grab();
        platform::Image shot = screen;
        D3D_LightEnable(1, false);
        GR_D3D_Set_Lighting(false);
        GR_D3D_Set_Culling(false);
        return shot;
    };
    platform::Image shapes = scene(false), faces = scene(true);
    ASSERT_EQ(shapes.bgra.size(), faces.bgra.size());
    int lit = 0, differ = 0;
    for (size_t i = 0; i < shapes.bgra.size(); i += 4) {
        lit += shapes.bgra[i] | shapes.bgra[i + 1] | shapes.bgra[i + 2] ? 1 : 0;
        differ += std::memcmp(&shapes.bgra[i], &faces.bgra[i], 4) != 0;
    }
    EXPECT_GT(lit, 2000);
    EXPECT_EQ(differ, 0);
}

// A shape leaves the device repeating; the next primitive that follows the setting sees
// the clamp it asks for.
TEST_F(D3DDrawTest, APrimitiveAfterAShapeAddressesAsTheRepeatSettingSays)
{
    int tex = MakeTexture(2, 1, {Argb(255, 0, 0), Argb(0, 255, 0)});
    ASSERT_GE(tex, 0);
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        Start3D();
        GR_D3D_Set_Texture_Repeat(repeat);
        Draw_SetColor(0xFFFFFF);
        D3D_DrawFloor(tex, 100, 100, 0, 110, 110, 0, 1, 1);
        // u from 0 to 2 over 80 pixels: red, green, then red, green again or green on.
        D3D_PrimitiveBegin(6, tex);
        D3D_VertexTexture(0, 0, 0, 0, 0);
        D3D_VertexTexture(80, 0, 0, 2, 0);
        D3D_VertexTexture(80, 20, 0, 2, 1);
        D3D_VertexTexture(0, 20, 0, 0, 1);
        D3D_PrimitiveEnd();
        Grab();
        EXPECT_TRUE(Near(10, 10, Argb(255, 0, 0)));
        EXPECT_TRUE(Near(30, 10, Argb(0, 255, 0)));
        EXPECT_TRUE(Near(50, 10, repeat ? Argb(255, 0, 0) : Argb(0, 255, 0))) << bvtest::Hex(Pixel(50, 10));
        EXPECT_TRUE(Near(70, 10, Argb(0, 255, 0)));
    }
}

// Draws of an opaque texture in opaque colours may skip the alpha test; a texel made
// see-through afterwards, by a later upload of part of the texture, is tested again.
TEST_F(D3DDrawTest, TheAlphaTestSeesTexelsUploadedAfterTheTextureWasOpaque)
{
    int tex = MakeTexture(2, 1, {Argb(255, 0, 0), Argb(255, 0, 0)});
    ASSERT_GE(tex, 0);
    auto scene = [&] {
        Start3D();
        Draw_SetColor(0xFFFFFF);
        for (int i = 0; i < 2; ++i) {
            // Nearer and textured, then a green quad behind it.
            D3D_PrimitiveBegin(6, tex);
            D3D_VertexTexture(10, 10, -10, 0, 0);
            D3D_VertexTexture(50, 10, -10, 1, 0);
            D3D_VertexTexture(50, 50, -10, 1, 1);
            D3D_VertexTexture(10, 50, -10, 0, 1);
            D3D_PrimitiveEnd();
        }
        Quad(10, 10, 50, 50, 10, -1, 0x00FF00);
        Grab();
    };
    scene();
    EXPECT_TRUE(Near(20, 30, Argb(255, 0, 0))) << bvtest::Hex(Pixel(20, 30));
    EXPECT_TRUE(Near(40, 30, Argb(255, 0, 0))) << bvtest::Hex(Pixel(40, 30));
    const uint32_t clear = 0;
    ASSERT_TRUE(GR_Texture_Get_Surface(tex)->Upload(1, 0, 1, 1, reinterpret_cast<const uint8_t*>(&clear), 4));
    scene();
    EXPECT_TRUE(Near(20, 30, Argb(255, 0, 0))) << bvtest::Hex(Pixel(20, 30));
    EXPECT_TRUE(Near(40, 30, Argb(0, 255, 0))) << bvtest::Hex(Pixel(40, 30));
}
