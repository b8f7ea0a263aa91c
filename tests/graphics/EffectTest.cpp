// The ready-made effects: their systems and reserved types, the settings each kind
// and size gives its types at a speed factor the test chooses through the room speed
// and frame rate it hands in, and the particles each creates.
#include <gtest/gtest.h>

#include "builtins/Random.h"
#include "graphics/Effects.h"
#include "graphics/Particles.h"

namespace {

// Each test calls Effect_Create with a hand-built room, then reads back what landed in the shared
// particle tables: settings through Type, particles through Above or Below. The room's speed and
// frame rate yield the time factor, 1 for Room(30, 30) and 0.5 for Room(60, 60), and the expected
// settings hold for that factor. Systems, types and particles are global and outlive a call, so a
// test that counts particles case by case empties them with Effect_Clear first. SetUp and TearDown
// reset both modules around every test.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Effect_Types and the two system ids are indices into the particle tables, so both
        // modules are reset together; ids left from an earlier test would refer to tables that no
        // longer match.
        Particle_ResetAll();
        Effect_Reset();
        // The fixed seed makes the random draws repeat from run to run, so a failing range check
        // can be reproduced.
        Random_SetSeed(77);
        Particle_SetRandomSource({Random_Real, Random_Below});
    }
    void TearDown() override
    {
        Particle_ResetAll();
        Effect_Reset();
    }
    static REffectRoom Room(int32_t speed, int32_t fps)
    {
        REffectRoom room;
        room.speed = speed;
        room.fps = fps;
        room.width = 400;
        room.height = 300;
        return room;
    }
    // Here k is a slot in Effect_Types, not a particle type index. The result is dereferenced
    // unchecked, as in Above and Below, so an Effect_Create call has to come first.
    static const RParticleType& Type(int k) { return *Particle_Type_Get(Effect_Types[size_t(k)]); }
    static const std::vector<RParticle>& Above() { return Particle_System_Get(Effect_SystemAbove)->particles; }
    static const std::vector<RParticle>& Below() { return Particle_System_Get(Effect_SystemBelow)->particles; }
};

TEST_F(EffectTest, TimeFactor)
{
    // The expected f is 30 / speed while the room keeps up and 30 / fps once speed / fps reaches
    // 1.2, with 1 as the ceiling. So 60 at 55 has ratio 1.09 and gives 30 / 60 = 0.5, while 120 at
    // 100 has exactly 1.2 and gives 30 / 100 = 0.3.
    struct Case {
        int32_t speed, fps;
        double f;
    } cases[] = {
        {30, 30, 1}, {60, 30, 1}, {20, 60, 1},  // a slow room or a slow frame rate: no change
        {60, 60, 0.5}, {60, 55, 0.5},           // running at its speed
        {60, 40, 0.75},                         // 60 / 40 >= 1.2: the frames that are really shown
        {120, 100, 0.3}, {120, 110, 0.25},  // 1.2 exactly counts as too slow
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Effect_Time_Factor(c.speed, c.fps), c.f) << c.speed << " at " << c.fps;
}

TEST_F(EffectTest, TheFirstCallMakesTheSystemsAndTypesEvenForAKindThatDoesNotExist)
{
    Effect_Clear();  // nothing exists yet: nothing happens
    EXPECT_EQ(Particle_SystemCount(), 0);
    // A system of the game's own comes first; the effects take the next free slots.
    EXPECT_EQ(Particle_System_Create(), 0);
    // Kind 12 has to make the systems and types; kind -1 then has to find them and add no second
    // set, so ids and counts stay the same on both passes.
    for (int32_t kind : {12, -1}) {
        Effect_Create(true, kind, 1, 0xFF, 10, 10, Room(30, 30));
        EXPECT_EQ(Effect_SystemBelow, 1);
        EXPECT_EQ(Effect_SystemAbove, 2);
        EXPECT_EQ(Particle_System_Get(1)->depth, kEffectDepthBelow);
        EXPECT_EQ(Particle_System_Get(2)->depth, kEffectDepthAbove);
        EXPECT_EQ(Particle_TypeCount(), kEffectTypeCount);
        EXPECT_EQ(Particle_Particles_Count(1) + Particle_Particles_Count(2), 0);
    }
    // The game's own system pushed the effect systems to 1 and 2, but no type was made before, so
    // the reserved types start at 0.
    for (int k = 0; k < kEffectTypeCount; ++k)
        EXPECT_EQ(Effect_Types[size_t(k)], k);
    // Destroyed systems are made again by the next effect; the types are not.
    Particle_System_Destroy(1);
    // Only the system below was destroyed, yet this effect goes above: a call restores both
    // systems, whichever one it draws into.
    Effect_Create(false, 6, 1, 0, 0, 0, Room(30, 30));
    EXPECT_TRUE(Particle_System_Exists(Effect_SystemBelow));
    EXPECT_EQ(Particle_TypeCount(), kEffectTypeCount);
    EXPECT_EQ(Particle_Particles_Count(Effect_SystemAbove), 1);
    Effect_Clear();
    EXPECT_EQ(Particle_Particles_Count(Effect_SystemAbove), 0);
}

TEST_F(EffectTest, AnExplosionAtHalfSpeed)
{
    Effect_Create(false, 0, 0, 0x00FFFF, 50, 60, Room(60, 60));
    const RParticleType& sparks = Type(0);
    EXPECT_EQ(sparks.shape, 10);
    EXPECT_EQ(sparks.lifemin, 20);
    EXPECT_EQ(sparks.lifemax, 30);
    EXPECT_DOUBLE_EQ(sparks.spmin, 1);
    EXPECT_DOUBLE_EQ(sparks.spincr, -0.05);
    EXPECT_DOUBLE_EQ(sparks.sizeincr, 0.025);
    EXPECT_DOUBLE_EQ(sparks.alphamiddle, 0.3);
    EXPECT_EQ(sparks.dirmax, 360);
    const RParticleType& cloud = Type(1);
    EXPECT_EQ(cloud.lifemin, 30);
    EXPECT_DOUBLE_EQ(cloud.sizeincr, 0.05);
    // Twenty sparks come first and one cloud last; the index checks that follow rely on this
    // order.
    ASSERT_EQ(Above().size(), 21u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(Above()[i].color, 0x00FFFF);
        EXPECT_EQ(Above()[i].parttype, Effect_Types[0]);
    }
    // The cloud stays black (0) whatever colour was asked for; only the sparks take it.
    EXPECT_EQ(Above()[20].color, 0);
    EXPECT_EQ(Above()[20].parttype, Effect_Types[1]);
    EXPECT_TRUE(Below().empty());
}

TEST_F(EffectTest, SizesPickTheirTypesAndCounts)
{
    // The slot is that of the last particle created, for an explosion the cloud's. Sizes other
    // than 0 and 2 count as medium: 3 and -5 give slot 3, just like 1. Fireworks keep slot 12 and
    // vary only in number.
    struct Case {
        int32_t kind, size;
        int typeSlot;
        size_t particles;
    } cases[] = {
        {0, 2, 5, 21},  {0, 1, 3, 21},  {0, 3, 3, 21},  {0, -5, 3, 21}, {1, 0, 6, 1},  {2, 2, 11, 1},
        {3, 0, 12, 75}, {3, 1, 12, 150}, {3, 2, 12, 250}, {4, 0, 15, 6},  {5, 2, 20, 16}, {6, 1, 22, 1},
        {7, 0, 24, 1},  {8, 2, 29, 1},  {9, 1, 31, 1},  {10, 1, 33, 5}, {11, 2, 34, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
        Effect_Clear();
        Effect_Create(true, c.kind, c.size, 0x123456, 100, 100, Room(30, 30));
        ASSERT_EQ(Below().size(), c.particles);
        EXPECT_EQ(Below().back().parttype, Effect_Types[size_t(c.typeSlot)]);
        // The front particle is checked because an explosion ends with its black cloud.
        EXPECT_EQ(Below().front().color, 0x123456);
    }
}

TEST_F(EffectTest, SettingsOfTheKinds)
{
    // Only type settings are read here, so the particles piling up from call to call do no harm.
    const REffectRoom room = Room(60, 60);  // f = 0.5
    Effect_Create(true, 2, 2, 0, 0, 0, room);
    EXPECT_EQ(Type(11).yscale, 0.5);
    EXPECT_DOUBLE_EQ(Type(11).sizeincr, 0.3);
    EXPECT_EQ(Type(11).lifemin, 36);
    Effect_Create(true, 5, 0, 0, 0, 0, room);
    EXPECT_EQ(Type(18).dirmin, 90);
    EXPECT_DOUBLE_EQ(Type(18).spmin, 1.5);
    EXPECT_DOUBLE_EQ(Type(18).spmax, 2);
    EXPECT_EQ(Type(18).lifemin, 50);
    Effect_Create(true, 9, 1, 0, 0, 0, room);
    EXPECT_EQ(Type(31).alphastart, 0);
    EXPECT_DOUBLE_EQ(Type(31).alphamiddle, 0.3);
    EXPECT_EQ(Type(31).lifemax, 200);
    Effect_Create(true, 10, 1, 0, 0, 0, room);
    EXPECT_TRUE(Type(33).angdir);
    EXPECT_EQ(Type(33).lifemin, 120);  // room height x 0.2 / f
    EXPECT_DOUBLE_EQ(Type(33).spmin, 3.5);
    Effect_Create(true, 11, 1, 0, 0, 0, room);
    EXPECT_EQ(Type(34).dirrand, 20);
    EXPECT_EQ(Type(34).lifemin, 300);
}

TEST_F(EffectTest, FireworksOfEverySizeShareOneType)
{
    Effect_Create(false, 3, 0, 0, 0, 0, Room(30, 30));
    Effect_Create(false, 3, 2, 0, 0, 0, Room(30, 30));
    // Nothing is cleared between the calls: 75 small plus 250 large particles. The front one comes
    // from the first call and the back one from the second.
    ASSERT_EQ(Above().size(), 325u);
    EXPECT_EQ(Above().front().parttype, Above().back().parttype);
    EXPECT_DOUBLE_EQ(Type(12).grav, 0.17);
    EXPECT_EQ(Type(12).gravdir, 270);
}

TEST_F(EffectTest, RainAndSnowStartAboveTheRoomWhereverTheyAreAsked)
{
    for (int32_t kind : {10, 11}) {
        Effect_Clear();
        Effect_Create(true, kind, 2, 0, 1000, 1000, Room(30, 30));
        for (const RParticle& p : Below()) {
            EXPECT_GE(p.y, -30);
            EXPECT_LE(p.y, -11);
            // With a width of 400, rain spans 0 to 480 and snow the same 480 shifted left by 60,
            // so -60 to 420. The requested 1000 lies outside both.
            EXPECT_GE(p.x, kind == 10 ? 0 : -60);
            EXPECT_LT(p.x, 1.2 * 400 - (kind == 10 ? 0 : 60));
        }
    }
}

TEST_F(EffectTest, SmokeSpreadsAroundItsPosition)
{
    Effect_Create(true, 4, 2, 0, 100, 200, Room(30, 30));
    ASSERT_EQ(Below().size(), 16u);
    // Particles all sitting exactly on the position would pass the range checks too; this flag
    // demands that at least one was displaced.
    bool moved = false;
    for (const RParticle& p : Below()) {
        EXPECT_GE(p.x, 70);
        EXPECT_LT(p.x, 130);
        EXPECT_GE(p.y, 170);
        EXPECT_LT(p.y, 230);
        moved |= p.x != 100;
    }
    EXPECT_TRUE(moved);
}

}  // namespace
