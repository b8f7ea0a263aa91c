// Particle systems drawn by the room, merged with instances by depth.
#include "builtins/Random.h"
#include "graphics/Particles.h"
#include "tests/graphics/ScreenFixture.h"
#include "world/Screen.h"

namespace {

using bvtest::Argb;
using bvtest::RModelImage;

class ParticleScreenTest : public bvtest::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Particle_ResetAll();
        Random_SetSeed(9);
        Particle_SetRandomSource({Random_Real, Random_Below});
        room.r_color = 0;
        // Red at depth 10 under the particles' place, green at depth -10 over it.
        red = AddObject(bvtest::AddModelSprite({RModelImage::Solid(10, 10, Argb(255, 0, 0))}, 0, 0), 10);
        green = AddObject(bvtest::AddModelSprite({RModelImage::Solid(10, 10, Argb(0, 255, 0))}, 0, 0), -10);
        room.AddInstance(46, 46, red)->i_depth = 10;
        room.AddInstance(58, 58, green)->i_depth = -10;
    }
    void TearDown() override
    {
        Particle_ResetAll();
        ScreenFixture::TearDown();
    }
    // A system at a depth with one blue square (about 14 pixels) at (55, 55).
    int32_t System(double depth, int32_t bgr = 0xFF0000, bool additive = false)
    {
        const int32_t ps = Particle_System_Create();
        const int32_t t = Particle_Type_Create();
        Particle_Type_Shape(t, 2);
        Particle_Type_Size(t, 0.25, 0.25, 0, 0);
        Particle_Type_Color1(t, bgr);
        Particle_Type_Blend(t, additive);
        Particle_System_Depth(ps, depth);
        Particle_Particles_Create(ps, t, 1, 55, 55);
        return ps;
    }
    uint32_t At(int x, int y)
    {
        Grab();
        return Pixel(x, y) | 0xFF000000u;
    }
    int red = -1, green = -1;
};

TEST_F(ParticleScreenTest, ASystemIsDrawnBetweenTheInstancesAboveAndBelowIt)
{
    const int32_t ps = System(0);
    Screen_Redraw();
    EXPECT_EQ(At(50, 50), Argb(0, 0, 255));   // over the red instance
    EXPECT_EQ(At(47, 47), Argb(255, 0, 0));   // the red instance beside it
    EXPECT_EQ(At(60, 60), Argb(0, 255, 0));   // under the green one
    // At the red instance's own depth the system comes first, so red covers it.
    Particle_System_Depth(ps, 10);
    Screen_Redraw();
    EXPECT_EQ(At(50, 50), Argb(255, 0, 0));
    EXPECT_EQ(At(60, 60), Argb(0, 255, 0));
    // Above everything.
    Particle_System_Depth(ps, -20);
    Screen_Redraw();
    EXPECT_EQ(At(60, 60), Argb(0, 0, 255));
}

TEST_F(ParticleScreenTest, SystemsTheRoomDoesNotDraw)
{
    const int32_t ps = System(-20);
    Particle_System_Automatic_Draw(ps, false);
    Screen_Redraw();
    EXPECT_EQ(At(55, 55), Argb(255, 0, 0));
    Particle_System_Automatic_Draw(ps, true);
    Particle_System_Depth(ps, -1e8);  // at the floor: never drawn by the room
    Screen_Redraw();
    EXPECT_EQ(At(55, 55), Argb(255, 0, 0));
}

// Systems whose depths differ by less than 0.01 are each drawn once: additive squares
// show how many times they were drawn.
TEST_F(ParticleScreenTest, CloseDepthsDrawEachSystemOnce)
{
    room.Clear();
    room.r_width = kWidth;
    room.r_height = kHeight;
    room.r_showcolor = true;
    room.r_color = 0;
    System(5, 0x000040, true);
    System(5.005, 0x004000, true);
    Screen_Redraw();
    EXPECT_EQ(At(55, 55), Argb(0x40, 0x40, 0));
}

}  // namespace
