// Particles drawn on the headless device: the order within a system, additive
// blending, the draw offset, alpha and colour, the shapes' size, and the device state
// left as it was found.
#include "builtins/Random.h"
#include "graphics/Particles.h"
#include "tests/graphics/ScreenFixture.h"

namespace {

using bvtest::Argb;

class ParticleDrawTest : public bvtest::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Particle_ResetAll();
        Random_SetSeed(5);
        Particle_SetRandomSource({Random_Real, Random_Below});
        ps = Particle_System_Create();
    }
    void TearDown() override
    {
        // The shapes' textures go before the device.
        Particle_ResetAll();
        ScreenFixture::TearDown();
    }
    // A square of about 14 pixels in one colour that stays where it is put.
    int32_t Square(int32_t bgr, bool additive = false)
    {
        const int32_t t = Particle_Type_Create();
        Particle_Type_Shape(t, 2);
        Particle_Type_Size(t, 0.25, 0.25, 0, 0);
        Particle_Type_Color1(t, bgr);
        Particle_Type_Blend(t, additive);
        return t;
    }
    uint32_t At(int x, int y)
    {
        Grab();
        return Pixel(x, y) | 0xFF000000u;
    }
    int32_t ps = -1;
};

TEST_F(ParticleDrawTest, OldToNewPutsTheNewestOnTopAndNewToOldTheOldest)
{
    Particle_Particles_Create(ps, Square(0x0000FF), 1, 40, 40);  // red
    Particle_Particles_Create(ps, Square(0x00FF00), 1, 44, 44);  // green
    Particle_System_Draw(ps);
    EXPECT_EQ(At(42, 42), Argb(0, 255, 0));
    EXPECT_EQ(At(36, 36), Argb(255, 0, 0));  // the red one alone
    EXPECT_EQ(At(48, 48), Argb(0, 255, 0));
    Draw_Clear(0);
    Particle_System_Draw_Order(ps, false);
    Particle_System_Draw(ps);
    EXPECT_EQ(At(42, 42), Argb(255, 0, 0));
    EXPECT_EQ(At(48, 48), Argb(0, 255, 0));
}

TEST_F(ParticleDrawTest, AdditiveParticlesAddTheirColourAndTheBlendComesBack)
{
    int src0 = 0, dst0 = 0;
    GR_D3D_Get_Blend_Mode_Ext(src0, dst0);
    Particle_Particles_Create(ps, Square(0x0000FF), 1, 40, 40);
    Particle_Particles_Create(ps, Square(0x00FF00, true), 1, 40, 40);
    Particle_Particles_Create(ps, Square(0x400000, true), 1, 40, 40);
    Particle_System_Draw(ps);
    EXPECT_EQ(At(40, 40), Argb(255, 255, 0x40));
    int src = 0, dst = 0;
    GR_D3D_Get_Blend_Mode_Ext(src, dst);
    EXPECT_EQ(src, src0);
    EXPECT_EQ(dst, dst0);
    // Interpolation is on while particles are drawn, and off again afterwards.
    EXPECT_FALSE(GR_D3D_Get_Interpolation());
}

TEST_F(ParticleDrawTest, OffsetAlphaAndSize)
{
    const int32_t t = Square(0xFFFFFF);
    Particle_Type_Alpha1(t, 0.5);
    Particle_System_Position(ps, 30, 20);
    Particle_Particles_Create(ps, t, 1, 40, 40);
    Particle_System_Draw(ps);
    const uint32_t half = At(70, 60);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((half >> shift) & 0xFF), 128, 2);
    EXPECT_EQ(At(40, 40), Argb(0, 0, 0));
    EXPECT_EQ(At(70 + 10, 60), Argb(0, 0, 0));  // beyond the square's 7 pixels
    // A disk of size 0.5 is about 29 pixels across.
    Draw_Clear(0);
    Particle_Particles_Clear(ps);
    Particle_System_Position(ps, 0, 0);
    const int32_t disk = Particle_Type_Create();
    Particle_Type_Shape(disk, 1);
    Particle_Type_Size(disk, 0.5, 0.5, 0, 0);
    Particle_Type_Color1(disk, 0xFF0000);  // blue
    Particle_Particles_Create(ps, disk, 1, 80, 60);
    Particle_System_Draw(ps);
    EXPECT_EQ(At(80, 60), Argb(0, 0, 255));
    EXPECT_EQ(At(80 + 11, 60), Argb(0, 0, 255));
    EXPECT_EQ(At(80 + 18, 60), Argb(0, 0, 0));
    EXPECT_EQ(At(80 + 11, 60 + 11), Argb(0, 0, 0));  // outside the circle, inside its box
}

TEST_F(ParticleDrawTest, ASpriteTypeUsesItsSpriteAndTheShapeOnceTheSpriteIsGone)
{
    const int32_t spr = bvtest::AddModelSprite({bvtest::RModelImage::Solid(6, 6, Argb(0, 255, 0))}, 3, 3);
    // Sprites are tinted by the particle's colour too; white leaves them as they are.
    const int32_t t = Square(0xFFFFFF);
    Particle_Type_Sprite(t, spr, false, false, false);
    Particle_Type_Size(t, 1, 1, 0, 0);
    Particle_Particles_Create(ps, t, 1, 40, 40);
    Particle_System_Draw(ps);
    EXPECT_EQ(At(40, 40), Argb(0, 255, 0));
    EXPECT_EQ(At(40, 45), Argb(0, 0, 0));
    ASSERT_TRUE(Sprite_Delete(spr));
    Draw_Clear(0);
    Particle_System_Draw(ps);
    // The square shape at size 1 reaches 29 pixels out.
    EXPECT_EQ(At(40, 45), Argb(255, 255, 255));
}

}  // namespace
