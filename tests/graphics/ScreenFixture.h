#pragma once
// A headless device with textures for sprites and backgrounds, a live room of the
// size of the drawing area, and frame comparison against a model the test works out.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/Background.h"
#include "graphics/ImageTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/DrawModel.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/World.h"

namespace bvtest {

// One way of drawing something and the picture it should give.
template <class Subject>
struct RDrawCase {
    const char* name;
    std::function<void(const Subject&)> draw;
    std::function<void(DrawModel&)> expect;
};

class ScreenFixture : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        World_Reset();
        RunState_Reset();
        ImageTexture_SetMaker({[](const TBitmap32& img) { return GR_Texture_Create_From_Bitmap(&img); },
                               [](int id) { GR_Texture_Free(id); }});
        room.r_width = kWidth;
        room.r_height = kHeight;
        room.r_color = 0x402010;  // r 0x10, g 0x20, b 0x40
        room.r_showcolor = true;
        Run_CurrentRoom = &room;
    }

    void TearDown() override
    {
        Run_CurrentRoom = nullptr;
        room.Clear();
        Surface_Reset();
        Sprite_ClearAll();
        Background_ClearAll();
        World_Reset();
        RunState_Reset();
        ImageTexture_SetMaker({});
        DeviceFixture::TearDown();
    }

    // Compares every pixel the model is sure of; RGB only unless asked.
    void ExpectFrame(const DrawModel& model, int tolerance = 2, bool withAlpha = false)
    {
        Grab();
        int bad = 0;
        for (int y = 0; y < model.Height(); ++y)
            for (int x = 0; x < model.Width(); ++x) {
                if (model.Open(x, y) || CloseColor(Pixel(x, y), model.At(x, y), tolerance, withAlpha))
                    continue;
                if (++bad <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Hex(Pixel(x, y)) << ", expected "
                                  << Hex(model.At(x, y));
            }
        EXPECT_EQ(bad, 0) << "pixels that differ";
    }

    // Each case drawn on a black frame and compared with the picture it expects.
    template <class Subject, size_t N>
    void ExpectDrawCases(const RDrawCase<Subject> (&cases)[N], const Subject& subject)
    {
        for (const RDrawCase<Subject>& c : cases) {
            SCOPED_TRACE(c.name);
            Draw_Clear(0);
            c.draw(subject);
            DrawModel model(kWidth, kHeight, Argb(0, 0, 0));
            c.expect(model);
            ExpectFrame(model);
        }
    }

    // An object drawn with this sprite at this depth.
    static int AddObject(int sprite, double depth, bool visible = true)
    {
        int obj = Object_Add();
        CObject* o = Object_Get(obj);
        o->o_spriteindex = sprite;
        o->o_depth = int32_t(depth);
        o->o_visible = visible;
        return obj;
    }

    CRoom room;
};

}  // namespace bvtest
