// The device module: creation and its trace, the drawing area, settings, frames,
// projection and read-back.
#include <cstdio>

#include "core/TempFolder.h"
#include "core/Trace.h"
#include "graphics/Screenshot.h"
#include "platform/Files.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/PngRead.h"
#include "tests/support/Harness.h"

namespace {

using bvtest::Argb;

// Exercises the device module through its real entry points on a headless window, then checks
// either the device's own state or the pixels read back. The DeviceTest cases get a window with a
// 160 by 120 drawing area from the fixture, while the DeviceInit cases create the device
// themselves or do without one. Graphics state is global, so those plain tests call ResetGraphics
// before they start. Colours passed in and single pixels read back are BGR, while Grab followed by
// Pixel gives ARGB.
class DeviceTest : public bvtest::DeviceFixture {};

TEST(DeviceInit, WritesItsTraceLinesInOrder)
{
    bvtest::DeviceFixture::ResetGraphics();
    bvtest::TempDir dir;
    std::string oldPath = Trace_LogPath();
    bool oldOn = Run_TraceOn;
    Trace_SetLogPath(dir.File("Trace.log"));
    Run_TraceOn = true;
    auto window = platform::Window::Create("trace", true);
    Window_SetForm(window.get());
    bool ok = GR_D3D_Init(*window, 640, 480, false);
    // The trace settings go back before the first ASSERT, because a failing ASSERT leaves the test
    // at once and later tests would go on tracing into this folder.
    Run_TraceOn = oldOn;
    Trace_SetLogPath(oldPath);
    ASSERT_TRUE(ok);
    std::string log = bvtest::ReadTextFile(dir.File("Trace.log"));
    const char* lines[] = {"D3D Create Device :: H/W processing + D24S8 + Copy", "D3D Create Device :: Success",
                           "D3D Create Device :: Clear", "D3D Create Device :: Texture Init",
                           "D3D Create Device :: Settings Init", "D3D Create Device :: Finished"};
    // Each search starts where the previous line was found, so a line that was logged too early is
    // missed and fails the test.
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    EXPECT_EQ(GR_D3D_DepthFormat, platform::kDepthD24S8);
    EXPECT_EQ(GR_D3D_SwapEffect, platform::kSwapCopy);
    // The back buffer is as wide as the display, not the 640 asked for; the drawing area is a part
    // of it.
    EXPECT_EQ(GR_D3D_PresentParams.backBufferWidth, platform::Display_GetWidth());
    EXPECT_GT(GR_D3D_MaxPrimitives, 0);
    // The device is let go while the local window still exists, the same order as in the fixture's
    // TearDown.
    bvtest::DeviceFixture::ResetGraphics();
}

TEST(DeviceInit, NothingWorksWithoutADevice)
{
    bvtest::DeviceFixture::ResetGraphics();
    EXPECT_FALSE(GR_D3D_Start_Frame());
    EXPECT_FALSE(GR_D3D_End_Frame());
    EXPECT_FALSE(GR_D3D_Refresh());
    EXPECT_FALSE(GR_D3D_Reset());
    EXPECT_EQ(GR_D3D_Read_Screen_Pixel(0, 0), 0);
    platform::Image image;
    EXPECT_FALSE(GR_D3D_Read_Screen(image));
    // Settings that need the device store nothing without it.
    GR_D3D_Set_Texture_Repeat(true);
    EXPECT_FALSE(GR_D3D_Get_Texture_Repeat());
    // -1 stands for no texture; valid ids start elsewhere, so callers can test for it.
    EXPECT_EQ(GR_Texture_Create_Empty(4, 4, false), -1);
    // Nothing to compare here: the call passes by returning without a device to draw on.
    Draw_Rectangle(0, 0, 5, 5, false);
}

TEST(DeviceInit, HelperLibraryIsThereWhenItsFileIs)
{
    bvtest::TempDir dir;
    std::string old = Run_TempFolder;
    Run_TempFolder = dir.path();
    // With an empty folder neither loading nor unloading succeeds; unloading needs a load before
    // it.
    EXPECT_FALSE(D3DX_Load());
    EXPECT_FALSE(D3DX_Unload());
    // One byte is no real library, so the load that follows can depend on nothing but the file
    // being there.
    ASSERT_TRUE(platform::File_WriteAll(dir.File("D3DX8.dll"), "x", 1));
    EXPECT_TRUE(D3DX_Load());
    EXPECT_TRUE(D3DX_Unload());
    Run_TempFolder = old;
    // The number is 0x8876086A read as a signed 32-bit value.
    EXPECT_EQ(D3DX_GetErrorString(-2005530518), "D3DERR_NOTAVAILABLE");
}

TEST_F(DeviceTest, DrawingAreaIsLimitedToTheScreenAndSameSizeChangesNothing)
{
    // The width is cut to the display's, while the height of 50 fits and is kept.
    GR_D3D_Set_Size(100000, 50);
    int w, h;
    GR_D3D_Get_Size(w, h);
    EXPECT_EQ(w, platform::Display_GetWidth());
    EXPECT_EQ(h, 50);
    // This small viewport is a marker: setting the same size again must leave it alone, and a real
    // change of size must replace it with the whole new area.
    GR_D3D_Set_Viewport(5, 5, 10, 10);
    GR_D3D_Set_Size(w, h);
    platform::GpuViewport v = GR_D3D_Device->GetViewport();
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.width, 10);
    GR_D3D_Set_Size(kWidth, kHeight);
    v = GR_D3D_Device->GetViewport();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.width, kWidth);
}

// A part that starts above or left of the drawing area starts at its edge with the size
// asked for; only the right and bottom edges cut it.
TEST_F(DeviceTest, ReadingBackIsCutToTheDrawingArea)
{
    // Two landmarks: a white run in the top-left corner and one red point three columns from the
    // right and two rows from the bottom. The colour a part starts with then tells where it was
    // read from.
    Draw_SetColor(0xFFFFFF);
    Draw_Rectangle(0, 0, 2, 0, false);  // row 0, columns 0..2
    Draw_SetColor(0x0000FF);
    Draw_Point(kWidth - 3, kHeight - 2);
    // An x of -10 with a width of 20 gives columns 0..19, not 0..9, and even -3 with a width of 2,
    // wholly outside, gives columns 0..1. At kWidth - 3 a width of 10 is cut to 3. A start at the
    // right or bottom edge, or a size of zero or less, gives no picture.
    const struct {
        int x, y, w, h;
        int width, height;  // 0: none
        int corner;         // the BGR colour of the part's top-left pixel
    } cases[] = {
        {-10, -10, 20, 20, 20, 20, 0xFFFFFF},
        {-3, -2, 14, 24, 14, 24, 0xFFFFFF},
        {-3, 0, 2, 1, 2, 1, 0xFFFFFF},
        {-5, -5, kWidth + 10, 5, kWidth, 5, 0xFFFFFF},
        {-1000, -1000, 3, 2, 3, 2, 0xFFFFFF},
        {1, -7, 4, kHeight + 9, 4, kHeight, 0xFFFFFF},
        {kWidth - 3, kHeight - 2, 10, 10, 3, 2, 0x0000FF},
        {3, 0, 2, 1, 2, 1, 0},
        {kWidth, 0, 5, 5, 0, 0, 0},
        {0, kHeight, 5, 5, 0, 0, 0},
        {-4, -4, 0, 5, 0, 0, 0},
        {-4, -4, 5, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        platform::Image part;
        const bool read = GR_D3D_Read_Screen_Part(c.x, c.y, c.w, c.h, part);
        const std::string where =
            std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.w) + ", " + std::to_string(c.h);
        ASSERT_EQ(read, c.width > 0) << where;
        if (!read)
            continue;
        EXPECT_EQ(part.width, c.width) << where;
        EXPECT_EQ(part.height, c.height) << where;
        // The exact size shows that rows are packed without padding, and it must hold before the
        // bytes below are indexed.
        ASSERT_EQ(part.bgra.size(), size_t(c.width) * size_t(c.height) * 4) << where;
        // Bytes come as b, g, r, a, so red goes into the low byte to form a BGR value.
        EXPECT_EQ(part.bgra[2] | (part.bgra[1] << 8) | (part.bgra[0] << 16), c.corner) << where;
    }
    platform::Image part;
    ASSERT_TRUE(GR_D3D_Read_Screen_Part(-10, -10, 20, 20, part));
    EXPECT_EQ(part.bgra[size_t(part.width) * 4], 0);  // row 1 is black: rows come from the top
    Draw_SetColor(0x123456);
    Draw_Point(7, 9);
    EXPECT_EQ(GR_D3D_Read_Screen_Pixel(7, 9), 0x123456);
    EXPECT_EQ(GR_D3D_Read_Screen_Pixel(-1, 0), 0);  // no pixel there, not the one at the edge
    EXPECT_EQ(GR_D3D_Read_Screen_Pixel(0, -1), 0);
}

TEST_F(DeviceTest, ProjectionShowsTheRoomRectangle)
{
    // Room and screen are the same size here, so room point (100, 50) lands on pixel (0, 0) and
    // (103, 52) on (3, 2).
    GR_D3D_Set_Projection(100, 50, kWidth, kHeight, 0);
    Draw_SetColor(0xFFFFFF);
    Draw_Point(100, 50);
    Draw_Point(103, 52);
    // Half the size: every room pixel covers two.
    GR_D3D_Set_Viewport(0, 60, 80, 60);
    GR_D3D_Set_Projection(0, 0, 40, 30, 0);
    Draw_Rectangle(10, 10, 11, 11, false);  // to 11.01: screen 20 to 22.02
    Grab();
    EXPECT_EQ(Pixel(0, 0), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(3, 2), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(1, 0), Argb(0, 0, 0));
    // Room (10, 10) is doubled to (20, 20) and moved down by the viewport's 60, which gives (20,
    // 80).
    EXPECT_EQ(Pixel(20, 80), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(21, 81), Argb(255, 255, 255));
    // The far edge at 22.02 lies just past the centre of pixel 22, so that pixel is still covered
    // and 23 is not.
    EXPECT_EQ(Pixel(22, 82), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(23, 80), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(20, 79), Argb(0, 0, 0));

    // Turned views: a view turned by 90 degrees shows the room's right side at the top.
    GR_D3D_Set_Viewport(0, 0, 40, 40);
    GR_D3D_Set_Projection(0, 0, 40, 40, 90);
    // Wipes the pixels left in this viewport by the first half of the test.
    Draw_Clear(0);
    Draw_SetColor(0x00FF00);
    Draw_Rectangle(35, 18, 39, 22, false);
    Grab();
    // The rectangle's middle is 17 right of the view's centre at (20, 20); turned, it lies 17
    // above it, around row 3.
    EXPECT_EQ(Pixel(20, 2), Argb(0, 255, 0));
    // Where the rectangle would be if the view were not turned.
    EXPECT_EQ(Pixel(37, 20), Argb(0, 0, 0));
}

TEST_F(DeviceTest, SettingsSurviveAReset)
{
    GR_D3D_Set_Texture_Repeat(true);
    GR_D3D_Set_Interpolation(true);
    GR_D3D_Set_Blend_Mode(1);
    // Written straight to the variable, so it is the reset below that has to build the back buffer
    // with it.
    GR_D3D_MultiSample = 4;
    ASSERT_TRUE(GR_D3D_Reset());
    // Asked from the device rather than from the module's getters, so a setting that was
    // remembered but not applied again after the reset would fail.
    EXPECT_EQ(GR_D3D_Device->GetStageState(platform::GpuStageState::AddressU), 1u);
    EXPECT_EQ(GR_D3D_Device->GetStageState(platform::GpuStageState::MagFilter), 2u);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::DestBlend), 2u);
    // Drawing goes on into the new back buffer, multisampled or not.
    Draw_SetColor(0xFFFFFF);
    GR_D3D_Set_Blend_Mode(0);
    Draw_Rectangle(0, 0, 3, 3, false);
    EXPECT_EQ(GR_D3D_Read_Screen_Pixel(1, 1), 0xFFFFFF);
}

TEST_F(DeviceTest, FogStaysOnWhereTheDeviceHasTableFog)
{
    GR_D3D_Set_Fog(true, 0x0000FF, 10, 100);
    EXPECT_TRUE(GR_D3D_Get_Fog());
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::FogTableMode), 3u);
    // The fog colour goes in as BGR red and reaches the device as opaque ARGB red.
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::FogColor), 0xFFFF0000u);
    GR_D3D_Set_Fog(false, 0, 0, 1);
    EXPECT_EQ(GR_D3D_Device->GetRenderState(platform::GpuState::FogEnable), 0u);
}

TEST_F(DeviceTest, FramesPresentIntoTheWindow)
{
    EXPECT_TRUE(GR_D3D_Start_Frame());
    Draw_Clear(0x00FF00);
    EXPECT_TRUE(GR_D3D_End_Frame());
    EXPECT_TRUE(GR_D3D_Refresh());
    // With synchronization on, ending a frame must still succeed, here without a new Start_Frame.
    GR_D3D_Set_Synchronization(true);
    EXPECT_TRUE(GR_D3D_End_Frame());
    Sync_WaitForVerticalBlank();
    // Presenting leaves the back buffer as it was.
    EXPECT_EQ(GR_D3D_Read_Screen_Pixel(5, 5), 0x00FF00);
}

}  // namespace

namespace {

TEST_F(DeviceTest, ScreenshotsAreOpaquePngsUnderTheNextFreeName)
{
    bvtest::TempDir dir;
    GR_D3D_Set_Size(40, 30);
    // The low alpha is there to show that the saved file does not take it over.
    Draw_ClearAlpha(0x000080, 0.25);  // dark red, mostly transparent in the back buffer
    Draw_SetColor(0xFF0000);
    Draw_Rectangle(5, 5, 9, 7, false);
    // Asking for the name creates no file, so the save that follows gets the same one.
    EXPECT_EQ(Screenshot_NextFileName(dir.path()), dir.File("screenshot100.png"));
    EXPECT_EQ(Screenshot_Save(dir.path()), dir.File("screenshot100.png"));
    EXPECT_EQ(Screenshot_Save(dir.path()), dir.File("screenshot101.png"));
    // Removing the first file frees its number again: the lowest free one is taken, not the one
    // after the highest.
    std::remove(dir.File("screenshot100.png").c_str());
    EXPECT_EQ(Screenshot_NextFileName(dir.path()), dir.File("screenshot100.png"));

    bvtest::PngPixels png;
    // The second file is read, since the first has just been removed.
    ASSERT_TRUE(bvtest::Png_Read(dir.File("screenshot101.png"), png));
    // The picture has the size of the drawing area, not of the larger back buffer.
    ASSERT_EQ(png.width, 40);
    ASSERT_EQ(png.height, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool blue = x >= 5 && x <= 9 && y >= 5 && y <= 7;
            // Argb fills in alpha 255, so this also checks that every saved pixel is opaque.
            ASSERT_EQ(png.At(x, y), blue ? Argb(0, 0, 255) : Argb(128, 0, 0)) << x << "," << y;
        }
    // A folder that does not exist gives an empty name.
    EXPECT_EQ(Screenshot_Save(dir.File("missing-folder")), "");
}

}  // namespace
