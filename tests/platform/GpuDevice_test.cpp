// The device's own conventions, checked on the headless context: clears, pixel centres,
// depth, blending, texture stage, render targets and read-back orientation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Gpu.h"
#include "platform/Window.h"
#include "platform/Sanitizers.h"

namespace {

using namespace platform;

// Width and height differ, so a mix-up of the two shows in the tests. The fixture's back buffer,
// viewport and projection, and the default row length of At(), all rest on this pair.
constexpr int kW = 64, kH = 48;

// The field order must match the format mask kFvfXyz | kFvfDiffuse | kFvfTex1 set before the
// draws: position, packed ARGB colour, one pair of texture coordinates. sizeof(Vtx) is passed as
// the stride, so a new field needs a matching change of the mask.
struct Vtx {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Room pixels straight to the viewport: x right, y down, z kept.
GpuMatrix PixelProjection(int w, int h)
{
    GpuMatrix m{};
    // With w = 64, x = 0 goes to -1 and x = 64 to 64 * 2 / 64 - 1 = 1. The height has the opposite
    // sign: with h = 48, y = 0 goes to 1, the top, and y = 48 to -1.
    m.m[0][0] = 2.0f / float(w);
    m.m[1][1] = -2.0f / float(h);
    m.m[2][2] = 1;
    // The first index picks the input component, so the shift sits in m[3], which is multiplied by
    // the position's implied w of 1.
    m.m[3][0] = -1;
    m.m[3][1] = 1;
    m.m[3][3] = 1;
    return m;
}

// Used for world and view, so that the projection alone decides where a vertex lands.
GpuMatrix Identity()
{
    GpuMatrix m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

// Gives each test a window and device of its own with pixel coordinates, a full viewport and a
// cleared back buffer. A test draws with Quad(), fetches the result with Read() and picks pixels
// with At(); states it changes end with its device.
class GpuDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create("gpu test", true);
        ASSERT_TRUE(window);
        GpuPresentParams params;
        params.backBufferWidth = kW;
        params.backBufferHeight = kH;
        std::string error;
        device = Gpu_CreateDevice(*window, params, error);
        // A fatal failure here keeps the test body from running, so the tests may use the device
        // without checking it. TearDown() still runs and copes with empty pointers.
        ASSERT_TRUE(device) << error;
        device->SetTransform(GpuTransform::World, Identity());
        device->SetTransform(GpuTransform::View, Identity());
        device->SetTransform(GpuTransform::Projection, PixelProjection(kW, kH));
        // Without lighting the vertex colour reaches the texture stage as given, which the exact
        // colour comparisons need.
        device->SetRenderState(GpuState::Lighting, 0);
        device->SetRenderState(GpuState::CullMode, 1);
        device->SetViewport({0, 0, kW, kH, 0, 1});
        // Colour 0 is what the tests expect wherever nothing was drawn, and depth 1 lets the
        // nearer quads of the depth tests pass.
        device->Clear(kClearTarget | kClearZBuffer, 0, 1, 0);
    }
    void TearDown() override
    {
        // The device was made on the window, so it goes first, while the window still exists.
        device.reset();
        window.reset();
    }

    // A quad with one colour from (x1, y1) to (x2, y2) at depth z, texture 0..u, 0..v.
    void Quad(float x1, float y1, float x2, float y2, uint32_t color, float z = 0, float u = 1, float v = 1)
    {
        // The corners run round the quad from the top left, so a fan of two triangles, 0-1-2 and
        // 0-2-3, fills it. The z of 0 to 1 passes through the projection unchanged.
        const Vtx q[4] = {{x1, y1, z, color, 0, 0}, {x2, y1, z, color, u, 0}, {x2, y2, z, color, u, v}, {x1, y2, z, color, 0, v}};
        device->SetVertexFormat(kFvfXyz | kFvfDiffuse | kFvfTex1);
        device->DrawPrimitiveUP(GpuPrimitive::TriangleFan, 2, q, sizeof(Vtx));
    }

    std::vector<uint8_t> Read()
    {
        // EXPECT is used since ASSERT needs a function that returns nothing. The result holds kW *
        // kH pixels of four bytes, top row first.
        std::vector<uint8_t> px;
        EXPECT_TRUE(device->ReadBackBuffer(0, 0, kW, kH, px));
        return px;
    }

    static uint32_t At(const std::vector<uint8_t>& px, int x, int y, int w = kW)
    {
        // The four bytes are copied as they lie into one integer, to compare with 0xAARRGGBB
        // constants. `w` is the row length in pixels and must be that of the area read: At(px, 3,
        // 1, 8) starts at byte (1 * 8 + 3) * 4 = 44.
        uint32_t v;
        std::memcpy(&v, &px[(size_t(y) * w + x) * 4], 4);
        return v;
    }

    // Declared before the device, so it is destroyed after it even without TearDown().
    std::unique_ptr<Window> window;
    std::unique_ptr<GpuDevice> device;
};

TEST_F(GpuDeviceTest, ClearTouchesOnlyTheViewport)
{
    device->SetViewport({10, 5, 20, 10, 0, 1});
    device->Clear(kClearTarget, 0xFFFF0000, 1, 0);
    auto px = Read();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The viewport's far edges are exclusive: columns 10 to 29 and rows 5 to 14 take the
            // clear. Outside them the fixture's 0 must remain.
            bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
            ASSERT_EQ(At(px, x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
}

TEST_F(GpuDeviceTest, QuadWithHalfPixelOffsetCoversWholePixelsAndRowsReadFromTheTop)
{
    // Pixel centres lie at whole coordinates here. The quad from 1.5 to 5.5 and 2.5 to 4.5
    // therefore encloses the centres of columns 2 to 5 and rows 3 and 4, and no centre falls on an
    // edge, where a tie rule would decide.
    Quad(2 - 0.5f, 3 - 0.5f, 6 - 0.5f, 5 - 0.5f, 0xFF00FF00);
    auto px = Read();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Read upside down, rows 3 and 4 would turn up as 44 and 43, outside this loop, and
            // the first inside pixel would fail.
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            ASSERT_EQ(At(px, x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
}

TEST_F(GpuDeviceTest, TexturedQuadIsTexelExactWithBothFilters)
{
    auto tex = device->CreateTexture(4, 4, false);
    ASSERT_TRUE(tex);
    std::array<uint32_t, 16> texels;
    // Each texel has a colour of its own, so a shifted, mirrored or mixed lookup is noticed. Texel
    // 5 is red 80, green 175, blue 35, or 0xFF50AF23; at 15 the channels are 240, 15 and 105,
    // still within a byte.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 16) << 8 | uint32_t(i * 7);
    ASSERT_TRUE(tex->Upload(0, 0, 4, 4, reinterpret_cast<const uint8_t*>(texels.data()), 16));
    device->SetTexture(tex.get());
    device->SetStageState(GpuStageState::AddressU, 3);
    device->SetStageState(GpuStageState::AddressV, 3);
    // Four pixels show four texels, and the half-pixel shift puts each pixel centre on a texel
    // centre: pixel 10 lies 0.5 into a quad 4 wide, so u = 0.125, the middle of texel 0. A filter
    // that mixes neighbours then gives them no weight, and both settings must agree exactly.
    for (uint32_t filter : {1u, 2u}) {
        device->SetStageState(GpuStageState::MagFilter, filter);
        device->SetStageState(GpuStageState::MinFilter, filter);
        // Removes the first filter's picture, which could otherwise pass for the second's.
        device->Clear(kClearTarget, 0, 1, 0);
        // White leaves a texel as it is when the stage multiplies the two.
        Quad(10 - 0.5f, 20 - 0.5f, 14 - 0.5f, 24 - 0.5f, 0xFFFFFFFF);
        auto px = Read();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(At(px, 10 + x, 20 + y), texels[size_t(y * 4 + x)]) << "filter " << filter << " " << x << "," << y;
    }
}

TEST_F(GpuDeviceTest, StageWithoutTextureGivesTheDiffuseColour)
{
    device->SetTexture(nullptr);
    // Both operations select their first argument, which for the colour is the texture. With none
    // set, the diffuse colour has to take its place instead of black or white.
    device->SetStageState(GpuStageState::ColorOp, 2);
    device->SetStageState(GpuStageState::ColorArg1, 2);
    device->SetStageState(GpuStageState::AlphaOp, 2);
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF123456);
    EXPECT_EQ(At(Read(), 1, 1), 0xFF123456u);
}

TEST_F(GpuDeviceTest, DepthTestPassesOnEqual)
{
    device->SetRenderState(GpuState::ZEnable, 1);
    // The final colour tells three outcomes apart: red would mean that equal depth fails, blue
    // that depth is not tested at all, and green that the second quad passed at 0.5 and the third
    // was rejected at 0.6.
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF0000, 0.5f);
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF00FF00, 0.5f);
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF0000FF, 0.6f);
    EXPECT_EQ(At(Read(), 1, 1), 0xFF00FF00u);
}

// The depth buffer gets its storage only at the first draw that tests depth; the clears
// made before then, each in its own viewport, hold there as if it had always been there.
TEST_F(GpuDeviceTest, DepthClearsBeforeTheFirstDepthTestHoldInTheirViewports)
{
    device->SetViewport({0, 0, 8, 8, 0, 1});
    device->Clear(kClearZBuffer, 0, 0.25f, 0);   // left: 0.25
    device->SetViewport({8, 0, 8, 8, 0, 1});
    device->Clear(kClearZBuffer, 0, 0.75f, 0);   // right: 0.75
    device->SetViewport({8, 0, 4, 8, 0, 1});
    // The depth argument is 0 on purpose. Were it stored, columns 8 to 11 would hold 0 and reject
    // the quad at 0.5, which the check at (9, 3) would catch; (14, 3) lies beyond this viewport as
    // a comparison.
    device->Clear(kClearTarget, 0xFF0000FF, 0, 0);  // a colour clear alone leaves depth as it is
    device->SetViewport({0, 0, kW, kH, 0, 1});
    device->SetRenderState(GpuState::ZEnable, 1);
    // At depth 0.5 the quad is behind the left part and in front of the right part.
    Quad(-0.5f, -0.5f, 15.5f, 7.5f, 0xFF00FF00, 0.5f);
    auto px = Read();
    // The quad covers this pixel but is hidden by the depth of 0.25, so the fixture's clear colour
    // shows.
    EXPECT_EQ(At(px, 3, 3), 0u);
    EXPECT_EQ(At(px, 9, 3), 0xFF00FF00u);
    EXPECT_EQ(At(px, 14, 3), 0xFF00FF00u);
    // The rest of the buffer holds the fixture's clear to 1.
    Quad(19.5f, 19.5f, 23.5f, 23.5f, 0xFFFF0000, 0.9f);
    EXPECT_EQ(At(Read(), 21, 21), 0xFFFF0000u);
}

TEST_F(GpuDeviceTest, OneBlendFactorPairServesColourAndAlpha)
{
    // The target is 0, so only the source term counts. Colour gives 255 * 128 / 255 = 128, and
    // alpha, weighted by the same factor, 128 * 128 / 255 = 64.25. A separate factor of one for
    // alpha would leave 128 there.
    device->SetRenderState(GpuState::AlphaBlendEnable, 1);
    device->SetRenderState(GpuState::SrcBlend, 5);
    device->SetRenderState(GpuState::DestBlend, 6);
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FFFFFF);
    uint32_t c = At(Read(), 1, 1);
    // Alpha 128/255 times itself, over a transparent target.
    EXPECT_NEAR(int(c >> 24), 64, 1);
    EXPECT_NEAR(int(c & 0xFF), 128, 1);
}

TEST_F(GpuDeviceTest, RenderTargetKeepsItsTopRowFirst)
{
    auto target = device->CreateTexture(8, 8, true);
    auto depth = device->CreateDepthBuffer(8, 8, kDepthD24S8);
    ASSERT_TRUE(target && depth);
    ASSERT_TRUE(device->SetRenderTarget(target.get(), depth.get()));
    // Viewport and projection are fitted to the 8 by 8 target; with the back buffer's projection
    // the quad would shrink to a fraction of its size.
    device->SetViewport({0, 0, 8, 8, 0, 1});
    device->SetTransform(GpuTransform::Projection, PixelProjection(8, 8));
    device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
    // From -0.5 to 0.5 only row 0 is covered, so red in the first row and black in the second
    // prove the orientation.
    Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFF0000);
    std::vector<uint8_t> px;
    ASSERT_TRUE(device->ReadTexture(target.get(), 0, 0, 8, 8, px));
    EXPECT_EQ(At(px, 3, 0, 8), 0xFFFF0000u);
    EXPECT_EQ(At(px, 3, 1, 8), 0xFF000000u);

    // Drawn as a texture the same way up.
    ASSERT_TRUE(device->SetRenderTarget(nullptr, nullptr));
    // The target has to be off the device before it serves as a texture below, since it cannot be
    // drawn into and sampled at once.
    EXPECT_EQ(device->GetRenderTarget(), nullptr);
    device->SetViewport({0, 0, kW, kH, 0, 1});
    device->SetTransform(GpuTransform::Projection, PixelProjection(kW, kH));
    device->SetTexture(target.get());
    device->SetStageState(GpuStageState::MagFilter, 1);
    device->SetStageState(GpuStageState::MinFilter, 1);
    // Eight pixels for eight texels. Sampled upside down, the red row would appear at row 7
    // instead of row 0.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF);
    auto back = Read();
    EXPECT_EQ(At(back, 3, 0), 0xFFFF0000u);
    EXPECT_EQ(At(back, 3, 1), 0xFF000000u);
}

// The names of this process's threads.
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    // Linux keeps a folder here for each thread of the process, with its name in `comm`. If a
    // thread ends before its file is opened, the name stays empty.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.push_back(name);
    }
    return names;
}

// The software rasterizer uses the machine's cores: the device leaves the driver's thread
// count to the driver and the player (LP_NUM_THREADS), and draws with those threads however
// many targets are switched and frames shown. The driver makes its threads once a process,
// so an earlier test's count may be the one in use. Not under the sanitizers, whose leak
// check at exit must not meet the rasterizer's threads (tests/support/TestMain.cpp).
TEST(GpuDeviceThreads, TheSoftwareRasterizerDrawsOnThreadsOfItsOwn)
{
    if (BV_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizers' run keeps the rasterizer on the drawing thread";
    // Set before the device is made, since the driver reads it when it starts its threads. The
    // last argument replaces a value already there.
    setenv("LP_NUM_THREADS", "2", 1);
    {
        auto window = Window::Create("gpu threads", true);
        ASSERT_TRUE(window);
        GpuPresentParams params;
        params.backBufferWidth = kW;
        params.backBufferHeight = kH;
        std::string error;
        auto device = Gpu_CreateDevice(*window, params, error);
        ASSERT_TRUE(device) << error;
        // Each round makes a new target and depth buffer, switches to them and back, and shows a
        // frame, so the threads are counted after repeated switching and not just after start-up.
        for (int frame = 0; frame < 20; ++frame) {
            auto target = device->CreateTexture(16, 16, true);
            auto depth = device->CreateDepthBuffer(16, 16, kDepthD24S8);
            ASSERT_TRUE(target && depth);
            ASSERT_TRUE(device->SetRenderTarget(target.get(), depth.get()));
            device->Clear(kClearTarget | kClearZBuffer, 0xFF00FF00, 1, 0);
            // Takes both off the device before they are freed at the end of the round.
            ASSERT_TRUE(device->SetRenderTarget(nullptr, nullptr));
            device->Clear(kClearTarget, 0xFF000000 | uint32_t(frame), 1, 0);
            ASSERT_TRUE(device->Present(kW, kH, 0, 0, kW, kH, 0, false));
        }
        // Each of the rasterizer's threads is named for it and its number.
        int rasterizers = 0;
        // Counted while the device still lives. rfind() with position 0 can match only at the
        // start, so this is a prefix test.
        for (const std::string& name : ThreadNames())
            rasterizers += name.rfind("llvmpipe", 0) == 0 ? 1 : 0;
        EXPECT_GT(rasterizers, 0);
    }
    unsetenv("LP_NUM_THREADS");
}

TEST_F(GpuDeviceTest, ViewportIsCutToTheTarget)
{
    // The left edge moves from -5 to 0, and the size is cut to what remains: 64 columns, and 48 -
    // 10 = 38 rows below the kept top of 10.
    device->SetViewport({-5, 10, 10000, 10000, 0, 1});
    GpuViewport v = device->GetViewport();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 10);
    EXPECT_EQ(v.width, kW);
    EXPECT_EQ(v.height, kH - 10);
}

TEST_F(GpuDeviceTest, CopyRectMovesPixelsWithoutBlending)
{
    auto a = device->CreateTexture(4, 4, true), b = device->CreateTexture(4, 4, true);
    std::array<uint32_t, 16> texels;
    // An alpha of 0x40 makes blending visible: a blended copy would not arrive as exactly this
    // value.
    texels.fill(0x40FF0000);
    ASSERT_TRUE(a->Upload(0, 0, 4, 4, reinterpret_cast<const uint8_t*>(texels.data()), 16));
    // Copies the 2 by 2 block at (0, 0) to (1, 2), so columns 1 and 2 of rows 2 and 3 are filled.
    // The checks take two opposite corners of it and one texel outside, which must still be 0 in a
    // new target.
    ASSERT_TRUE(device->CopyRect(a.get(), 0, 0, 2, 2, b.get(), 1, 2));
    std::vector<uint8_t> px;
    ASSERT_TRUE(device->ReadTexture(b.get(), 0, 0, 4, 4, px));
    EXPECT_EQ(At(px, 1, 2, 4), 0x40FF0000u);
    EXPECT_EQ(At(px, 2, 3, 4), 0x40FF0000u);
    EXPECT_EQ(At(px, 0, 0, 4), 0u);
    // A block of 2 from 3 would end at 5 in a texture of 4, so the copy is refused and not cut
    // down.
    EXPECT_FALSE(device->CopyRect(a.get(), 3, 3, 2, 2, b.get(), 0, 0));
}

TEST_F(GpuDeviceTest, ATextureMadeFromAPictureHoldsItAndTransparentBlackBesideIt)
{
    // A picture with rows further apart than its width, as a sub-picture would be.
    const int pitch = 4 * 4;
    // The factor y * 16 + x + 1 is never 0 and differs for each pixel, so no picture pixel can
    // pass for the empty border. At most it is 36, which gives the channels 36, 72 and 108 without
    // a carry between them.
    std::array<uint32_t, 4 * 3> picture{};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture[size_t(y) * 4 + size_t(x)] = 0xFF000000u | uint32_t(y * 16 + x + 1) * 0x010203u;
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.data());
    struct Case {
        // The first two are the texture's size, the last two the part of the picture it takes. The
        // cases leave a border on both sides, only below, or not at all.
        int width, height, w, h;
    };
    for (const Case c : {Case{4, 4, 3, 3}, Case{8, 4, 3, 2}, Case{4, 8, 4, 3}, Case{2, 2, 2, 2}}) {
        auto tex = device->CreateTextureFrom(c.width, c.height, c.w, c.h, bytes, pitch);
        ASSERT_TRUE(tex) << c.width << "x" << c.height;
        std::vector<uint8_t> px;
        ASSERT_TRUE(device->ReadTexture(tex.get(), 0, 0, c.width, c.height, px));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(At(px, x, y, c.width), x < c.w && y < c.h ? picture[size_t(y) * 4 + size_t(x)] : 0u)
                    << c.width << "x" << c.height << " at " << x << "," << y;
    }
    // Three columns do not fit a texture of two.
    EXPECT_FALSE(device->CreateTextureFrom(2, 2, 3, 2, bytes, pitch));
    // A row of four pixels needs 16 bytes, so a pitch of 8 is refused.
    EXPECT_FALSE(device->CreateTextureFrom(4, 4, 4, 3, bytes, 8));
}

TEST_F(GpuDeviceTest, PresentKeepsTheBackBufferAndResetMakesItAnew)
{
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF00FF00);
    EXPECT_TRUE(device->Present(kW, kH, 0, 0, kW, kH, 0, false));
    EXPECT_EQ(At(Read(), 1, 1), 0xFF00FF00u);
    // A copy of the current settings, so that only the width changes.
    GpuPresentParams params = device->PresentParams();
    params.backBufferWidth = 32;
    EXPECT_TRUE(device->Reset(params));
    EXPECT_EQ(device->PresentParams().backBufferWidth, 32);
    std::vector<uint8_t> px;
    // Checks that the storage itself was remade: 33 columns fitted the old buffer of 64 but not
    // the new one of 32, while 32 still do.
    EXPECT_FALSE(device->ReadBackBuffer(0, 0, 33, 1, px));
    EXPECT_TRUE(device->ReadBackBuffer(0, 0, 32, 1, px));
}

// Per channel product of two ARGB colours.
uint32_t Mul(uint32_t a, uint32_t b)
{
    // Dividing by 255 makes a full channel neutral. For 0x80 and 0xC0 the result is 128 * 192 /
    // 255 = 96.4, rounded to 96.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t(std::lround(double((a >> shift) & 0xFF) * double((b >> shift) & 0xFF) / 255.0)) << shift;
    return out;
}

// The colour channels of `c` moved towards the fog colour, `f` of `c` kept; alpha kept.
uint32_t Fogged(uint32_t fog, uint32_t c, double f)
{
    // The loop stops below bit 24, so alpha is not fogged. With fog 0xFF0000FF, colour 0xC0FF8040
    // and f = 0.75, red is 191, green 96 and blue 255 * 0.25 + 64 * 0.75 = 111.75, rounded to 112:
    // 0xC0BF6070.
    uint32_t out = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(double((fog >> shift) & 0xFF) * (1 - f) + double((c >> shift) & 0xFF) * f)) << shift;
    return out;
}

uint32_t Bits(float f)
{
    // Render states are 32-bit integers, and the fog range travels in them as the bit pattern of a
    // float. 1.0f becomes 0x3F800000; a plain conversion would give the integer 1.
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool Near(uint32_t a, uint32_t b)
{
    // Allows one step of rounding in each channel. Channels are compared one by one because a step
    // in a high channel is a large difference of the whole number, and as int so that a negative
    // difference does not wrap.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

TEST_F(GpuDeviceTest, StageAlphaTestAndFogCombinationsGiveTheirColours)
{
    // The channels differ between texel and diffuse colour, so a wrong argument or operation gives
    // another result. All four texels are alike, which keeps filtering out of the matter.
    constexpr uint32_t kTexel = 0x80C04020, kDiffuse = 0xC0FF8040, kFog = 0xFF0000FF;
    auto tex = device->CreateTexture(2, 2, false);
    ASSERT_TRUE(tex);
    const std::array<uint32_t, 4> texels = {kTexel, kTexel, kTexel, kTexel};
    ASSERT_TRUE(tex->Upload(0, 0, 2, 2, reinterpret_cast<const uint8_t*>(texels.data()), 8));
    using St = GpuStageState;
    using G = GpuState;
    // One combination: the stage settings, the states that depart from the baseline, the depth of
    // the quad, which also drives the fog, and the colour to find.
    struct RCase {
        const char* name;
        bool textured;
        std::array<uint32_t, 6> stage;  // colour op, arg 1, arg 2, alpha op, arg 1, arg 2
        std::vector<std::pair<G, uint32_t>> states;
        float z;
        uint32_t expected;  // 0: nothing drawn
    };
    // Works out as 0x60C02008. Its alpha of 96 is what the textured alpha tests rely on: "greater
    // than 97" drops the pixel, "greater than 95" keeps it.
    const uint32_t modulated = Mul(kTexel, kDiffuse);
    const RCase cases[] = {
        {"modulate", true, {4, 2, 0, 4, 2, 0}, {}, 0, modulated},
        {"modulate, arguments swapped", true, {4, 0, 2, 4, 0, 2}, {}, 0, modulated},
        {"select the texture", true, {2, 2, 0, 2, 2, 0}, {}, 0, kTexel},
        {"select the diffuse colour", true, {3, 2, 0, 3, 2, 0}, {}, 0, kDiffuse},
        {"current is the diffuse colour", true, {2, 1, 2, 2, 1, 2}, {}, 0, kDiffuse},
        {"disabled", true, {1, 2, 0, 1, 2, 0}, {}, 0, kDiffuse},
        {"colour modulated, alpha of the texture", true, {4, 2, 1, 2, 2, 1}, {}, 0, (modulated & 0xFFFFFF) | (kTexel & 0xFF000000)},
        {"colour of the texture, alpha of the diffuse", true, {2, 2, 0, 3, 2, 0}, {}, 0, (kTexel & 0xFFFFFF) | (kDiffuse & 0xFF000000)},
        {"texture times texture", true, {4, 2, 2, 4, 2, 2}, {}, 0, Mul(kTexel, kTexel)},
        {"diffuse times diffuse", true, {4, 0, 1, 4, 0, 0}, {}, 0, Mul(kDiffuse, kDiffuse)},
        {"no texture", false, {4, 2, 0, 4, 2, 0}, {}, 0, kDiffuse},
        // The diffuse alpha is 192.
        {"alpha test never", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 1}}, 0, 0},
        {"alpha test off", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaFunc, 1}}, 0, kDiffuse},
        {"less, passing", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 2}, {G::AlphaRef, 193}}, 0, kDiffuse},
        {"less, failing", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 2}, {G::AlphaRef, 192}}, 0, 0},
        {"equal", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 3}, {G::AlphaRef, 192}}, 0, kDiffuse},
        {"less or equal, failing", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 4}, {G::AlphaRef, 191}}, 0, 0},
        {"greater, passing", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 5}, {G::AlphaRef, 191}}, 0, kDiffuse},
        {"greater, failing", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 5}, {G::AlphaRef, 192}}, 0, 0},
        {"not equal", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 6}, {G::AlphaRef, 192}}, 0, 0},
        {"greater or equal", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 7}, {G::AlphaRef, 192}}, 0, kDiffuse},
        {"always", false, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 8}, {G::AlphaRef, 255}}, 0, kDiffuse},
        {"texel alpha tested", true, {4, 2, 0, 4, 2, 0}, {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 5}, {G::AlphaRef, 97}}, 0, 0},
        // Linear fog from 0 to 1 at depth 0.25 keeps three quarters of the colour.
        {"table fog", false, {4, 2, 0, 4, 2, 0}, {{G::FogEnable, 1}, {G::FogTableMode, 3}}, 0.25f, Fogged(kFog, kDiffuse, 0.75)},
        {"vertex fog", false, {4, 2, 0, 4, 2, 0}, {{G::FogEnable, 1}, {G::FogVertexMode, 3}}, 0.25f, Fogged(kFog, kDiffuse, 0.75)},
        {"fog without a mode", false, {4, 2, 0, 4, 2, 0}, {{G::FogEnable, 1}}, 0.25f, kDiffuse},
        {"fog of no range", false, {4, 2, 0, 4, 2, 0}, {{G::FogEnable, 1}, {G::FogTableMode, 3}, {G::FogStart, Bits(0.5f)}, {G::FogEnd, Bits(0.5f)}},
         0.25f, kDiffuse},
        {"modulated, tested and fogged", true, {4, 2, 0, 4, 2, 0},
         {{G::AlphaTestEnable, 1}, {G::AlphaFunc, 5}, {G::AlphaRef, 95}, {G::FogEnable, 1}, {G::FogTableMode, 3}}, 0.25f,
         Fogged(kFog, modulated, 0.75)},
    };
    // Put back before each case, so a case lists only what it changes and nothing leaks from the
    // one before. The fog runs from 0 to 1, so depth 0.25 keeps (1 - 0.25) / (1 - 0) = 0.75 of the
    // colour.
    const std::pair<G, uint32_t> baseline[] = {{G::AlphaTestEnable, 0}, {G::AlphaFunc, 8}, {G::AlphaRef, 0},     {G::FogEnable, 0},
                                               {G::FogTableMode, 0},    {G::FogVertexMode, 0}, {G::FogColor, kFog}, {G::FogStart, Bits(0)},
                                               {G::FogEnd, Bits(1)}};
    const St stageStates[] = {St::ColorOp, St::ColorArg1, St::ColorArg2, St::AlphaOp, St::AlphaArg1, St::AlphaArg2};
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [state, value] : baseline)
            device->SetRenderState(state, value);
        // Must follow the baseline, or the baseline would undo the case's own settings.
        for (auto [state, value] : c.states)
            device->SetRenderState(state, value);
        for (size_t i = 0; i < 6; ++i)
            device->SetStageState(stageStates[i], c.stage[i]);
        device->SetTexture(c.textured ? tex.get() : nullptr);
        // Gives 0 again where the alpha test rejects the quad, which is how "nothing drawn" is
        // recognised.
        device->Clear(kClearTarget | kClearZBuffer, 0, 1, 0);
        Quad(-0.5f, -0.5f, 3.5f, 3.5f, kDiffuse, c.z);
        uint32_t got = At(Read(), 1, 1);
        EXPECT_TRUE(Near(got, c.expected)) << std::hex << got << " expected " << c.expected;
    }
}

TEST_F(GpuDeviceTest, FlatShadingTakesTheFirstVertexOfEachTriangle)
{
    // The first triangle starts with red and the second with cyan; the other corners have other
    // colours, so taking the last or middle vertex would show.
    const Vtx triangles[6] = {{-0.5f, -0.5f, 0, 0xFFFF0000, 0, 0}, {20, -0.5f, 0, 0xFF00FF00, 0, 0}, {-0.5f, 20, 0, 0xFF0000FF, 0, 0},
                              {40, 0, 0, 0xFF00FFFF, 0, 0},       {60, 0, 0, 0xFFFFFF00, 0, 0},    {40, 20, 0, 0xFFFF00FF, 0, 0}};
    device->SetVertexFormat(kFvfXyz | kFvfDiffuse | kFvfTex1);
    device->SetRenderState(GpuState::ShadeMode, 1);
    device->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, triangles, sizeof(Vtx));
    auto px = Read();
    // The points lie well inside, towards different corners, where mixed colours would differ
    // clearly from one another.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{10, 5}, std::pair{4, 12}})
        EXPECT_EQ(At(px, x, y), 0xFFFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{42, 2}, std::pair{50, 3}, std::pair{42, 12}})
        EXPECT_EQ(At(px, x, y), 0xFF00FFFFu) << x << "," << y;
    // Gouraud shading mixes the corners.
    device->SetRenderState(GpuState::ShadeMode, 2);
    // Draws over the flat triangles at the same places, so only the shading mode has changed.
    device->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, triangles, sizeof(Vtx));
    px = Read();
    EXPECT_NE(At(px, 10, 5), 0xFFFF0000u);
}

// A texture freed while it is the current one: the device lets go of it, so the next
// texture made (perhaps where the freed one lay) is made and, once set, drawn.
TEST_F(GpuDeviceTest, TheCurrentTextureGoingIsForgotten)
{
    const std::array<uint32_t, 4> red{0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    const std::array<uint32_t, 4> blue{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    auto first = device->CreateTexture(2, 2, false);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->Upload(0, 0, 2, 2, reinterpret_cast<const uint8_t*>(red.data()), 8));
    device->SetTexture(first.get());
    Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    // Makes sure that the first texture was really in use before it is freed.
    ASSERT_EQ(At(Read(), 1, 1), 0xFFFF0000u);
    first.reset();
    auto second = device->CreateTexture(2, 2, false);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->Upload(0, 0, 2, 2, reinterpret_cast<const uint8_t*>(blue.data()), 8));
    // If the device still remembered the freed texture, a new one at the same address could be
    // taken for the one already set and not be bound.
    device->SetTexture(second.get());
    // Drawn away from the first quad, so the pixel read cannot hold anything left from it.
    Quad(9.5f, 9.5f, 11.5f, 11.5f, 0xFFFFFFFF);
    EXPECT_EQ(At(Read(), 10, 10), 0xFF0000FFu);
}

// The render target or its depth buffer freed while set: the device holds neither
// afterwards, and with the target gone it draws into the back buffer again.
TEST_F(GpuDeviceTest, TheTargetOrItsDepthGoingIsForgotten)
{
    for (bool targetGoes : {true, false}) {
        SCOPED_TRACE(targetGoes ? "target goes" : "depth buffer goes");
        auto target = device->CreateTexture(8, 8, true);
        auto depth = device->CreateDepthBuffer(8, 8, kDepthD24S8);
        ASSERT_TRUE(target && depth);
        ASSERT_TRUE(device->SetRenderTarget(target.get(), depth.get()));
        if (targetGoes) {
            target.reset();
            // Losing the target also drops its depth buffer, although `depth` itself is still
            // alive: it belongs with an 8 by 8 target, not with the back buffer.
            EXPECT_EQ(device->GetRenderTarget(), nullptr);
            EXPECT_EQ(device->GetDepthBuffer(), nullptr);
            device->SetTexture(nullptr);
            device->Clear(kClearTarget, 0, 1, 0);
            Quad(2.5f, 2.5f, 4.5f, 4.5f, 0xFF00FF00);
            EXPECT_EQ(At(Read(), 3, 3), 0xFF00FF00u);
        } else {
            depth.reset();
            // The other way round the target stays set, and drawing into it has to work without a
            // depth buffer.
            EXPECT_EQ(device->GetRenderTarget(), target.get());
            EXPECT_EQ(device->GetDepthBuffer(), nullptr);
            device->SetTexture(nullptr);
            Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFF00FF00);
            std::vector<uint8_t> px;
            ASSERT_TRUE(device->ReadTexture(target.get(), 0, 0, 8, 8, px));
            EXPECT_EQ(At(px, 0, 0, 8), 0xFF00FF00u);
        }
        // In the second round the target is still set here, so it is taken off before it is freed
        // at the end of the round.
        ASSERT_TRUE(device->SetRenderTarget(nullptr, nullptr));
    }
}

TEST_F(GpuDeviceTest, TexturesOutliveTheirDeviceHarmlessly)
{
    auto tex = device->CreateTexture(2, 2, false);
    ASSERT_TRUE(tex);
    // A size of 0 gives no texture, and the device is still usable for the steps after it.
    EXPECT_FALSE(device->CreateTexture(0, 2, false));
    // The texture is released after the device that made it, so its destructor must not reach back
    // into the device. There is no value to compare: the test passes if this ends without a crash.
    device.reset();
    tex.reset();
}

}  // namespace
