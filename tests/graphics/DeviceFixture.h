#pragma once
// A game window with the device on it, headless, and the pixels it drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/GameWindow.h"
#include "graphics/Texture.h"
#include "platform/Image.h"
#include "platform/Window.h"

namespace bvtest {

// Colours as the read-back gives them: bytes b, g, r, a in one value, 0xAARRGGBB.
constexpr uint32_t Argb(int r, int g, int b, int a = 255) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

class DeviceFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override
    {
        ResetGraphics();
        window = platform::Window::Create("graphics test", true);
        ASSERT_TRUE(window);
        Window_SetForm(window.get());
        ASSERT_TRUE(GR_D3D_Init(*window, kWidth, kHeight, false));
        GR_D3D_Set_Interpolation(false);
        Draw_Clear(0);
    }

    void TearDown() override
    {
        ResetGraphics();
        window.reset();
    }

public:
    static void ResetGraphics()
    {
        GR_D3D_ResetState();
        Window_Reset();
        Draw_Reset();
        D3D_Mode = false;
        D3D_Depth = 0;
    }

protected:
    // The whole drawing area as it is now.
    void Grab()
    {
        ASSERT_TRUE(GR_D3D_Read_Screen(screen));
        ASSERT_EQ(screen.width, GR_D3D_Width);
    }

    uint32_t Pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
            return 0xDEADBEEF;
        const uint8_t* p = &screen.bgra[(size_t(y) * size_t(screen.width) + size_t(x)) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // A texture from ARGB values, rows from the top.
    static int MakeTexture(int w, int h, const std::vector<uint32_t>& argb)
    {
        return GR_Texture_Create_And_Fill(w, h, reinterpret_cast<const uint8_t*>(argb.data()));
    }

    std::unique_ptr<platform::Window> window;
    platform::Image screen;
};

}  // namespace bvtest
