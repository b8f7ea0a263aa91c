// The particle engine simulated step by step: the slot tables, every stage of an
// update, the components and the emitters' distributions. Random values come either
// from a script of the test (so each draw is known) or from the program's generator
// with a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "builtins/Random.h"
#include "graphics/Color32.h"
#include "graphics/ParticleDepth.h"
#include "graphics/Particles.h"
#include "graphics/Sprite.h"

namespace {

// The draws the engine will make, in order; each real is also answered, scaled, to
// an integer draw. An empty script answers 0.
std::deque<double> g_script;

double ScriptReal()
{
    if (g_script.empty())
        return 0;
    double r = g_script.front();
    g_script.pop_front();
    return r;
}

int32_t ScriptBelow(int32_t n) { return static_cast<int32_t>(ScriptReal() * n); }

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Particle_ResetAll();
        g_script.clear();
        Particle_SetRandomSource({ScriptReal, ScriptBelow});
    }
    void TearDown() override
    {
        Particle_ResetAll();
        Particle_SetRandomSource({Random_Real, Random_Below});
    }
    static void Seeded(uint32_t seed)
    {
        Random_SetSeed(seed);
        Particle_SetRandomSource({Random_Real, Random_Below});
    }
    // A system and a type that lives long and does not move unless told to.
    void Make()
    {
        ps = Particle_System_Create();
        pt = Particle_Type_Create();
        Particle_Type_Life(pt, 1000, 1000);
    }
    RParticle& P(size_t i) { return Particle_System_Get(ps)->particles[i]; }
    std::vector<RParticle>& All() { return Particle_System_Get(ps)->particles; }

    int32_t ps = -1, pt = -1;
};

TEST_F(ParticleTest, SlotsAreReusedLowestFirstAndBadIndicesAreIgnored)
{
    EXPECT_EQ(Particle_System_Create(), 0);
    EXPECT_EQ(Particle_System_Create(), 1);
    EXPECT_EQ(Particle_System_Create(), 2);
    Particle_System_Destroy(1);
    Particle_System_Destroy(0);
    EXPECT_FALSE(Particle_System_Exists(1));
    EXPECT_EQ(Particle_System_Create(), 0);
    EXPECT_EQ(Particle_System_Create(), 1);

    EXPECT_EQ(Particle_Type_Create(), 0);
    Particle_Type_Blend(0, true);
    Particle_Type_Destroy(0);
    EXPECT_EQ(Particle_Type_Create(), 0);
    EXPECT_FALSE(Particle_Type_Get(0)->additiveblend);

    // Indices outside the tables and freed slots: nothing happens, nothing answers.
    Particle_System_Destroy(2);
    for (int32_t bad : {-1, 2, 3, 1000000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Particle_System_Exists(bad));
        EXPECT_EQ(Particle_Particles_Count(bad), 0);
        Particle_Particles_Create(bad, 0, 10, 0, 0);
        Particle_System_Update(bad);
        Particle_System_Depth(bad, 5);
        EXPECT_EQ(Particle_Emitter_Create(bad), -1);
        EXPECT_EQ(Particle_Changer_Create(bad), -1);
        EXPECT_FALSE(Particle_Emitter_Exists(0, bad));
        Particle_Emitter_Burst(0, bad, 0, 10);
        Particle_Type_Size(bad, 2, 2, 0, 0);
        EXPECT_FALSE(Particle_Type_Exists(bad == 2 ? 7 : bad));
        Particle_Particles_Create(0, bad, 10, 0, 0);
    }
    EXPECT_EQ(Particle_Particles_Count(0), 0);
    EXPECT_EQ(Particle_SystemCount(), 3);
}

TEST_F(ParticleTest, TypeClearRestoresTheDefaults)
{
    Make();
    Particle_Type_Color_Rgb(pt, 1, 2, 3, 4, 5, 6);
    Particle_Type_Speed(pt, 1, 2, 3, 4);
    Particle_Type_Clear(pt);
    const RParticleType& t = *Particle_Type_Get(pt);
    EXPECT_EQ(t.lifemin, 100);
    EXPECT_EQ(t.gravdir, 270);
    EXPECT_EQ(t.spmax, 0);
    EXPECT_EQ(t.colmode, 0);
    EXPECT_EQ(t.colpar[0], 16777215);
    EXPECT_EQ(t.colpar[2], 16777215);
    // The last three colour parameters are left alone.
    EXPECT_EQ(t.colpar[3], 4);
    EXPECT_EQ(t.colpar[5], 6);
    EXPECT_TRUE(t.spriteanim);
}

TEST_F(ParticleTest, ADistributedValueDrawsAsItsDistributionSays)
{
    EXPECT_EQ(Particle_RandomDistributed(0, 5, 5), 5);  // no draw for an empty range
    g_script = {0.25};
    EXPECT_DOUBLE_EQ(Particle_RandomDistributed(0, 10, 20), 12.5);
    EXPECT_TRUE(g_script.empty());
    // Gaussian: t = (r - 0.5) x 6 is kept when exp(-t^2 / 2) beats the second draw.
    g_script = {0.0, 0.5, 0.5, 0.2};  // t = -3 refused, then t = 0 kept
    EXPECT_DOUBLE_EQ(Particle_RandomDistributed(1, 0, 6), 3);
    EXPECT_TRUE(g_script.empty());
    // Inverse gaussian: a negative t is moved up by 6, so values crowd at both ends.
    g_script = {1.0 / 3, 0.0};  // t = -1
    EXPECT_DOUBLE_EQ(Particle_RandomDistributed(2, 0, 6), 5);
    g_script = {2.0 / 3, 0.0};  // t = 1
    EXPECT_DOUBLE_EQ(Particle_RandomDistributed(2, 0, 6), 1);
}

TEST_F(ParticleTest, TriangleWave)
{
    EXPECT_DOUBLE_EQ(Particle_Tri(0, 20), -1);
    EXPECT_DOUBLE_EQ(Particle_Tri(5, 20), 0);
    EXPECT_DOUBLE_EQ(Particle_Tri(10, 20), 1);
    EXPECT_DOUBLE_EQ(Particle_Tri(15, 20), 0);
}

TEST_F(ParticleTest, CreationDrawsItsValuesInOrder)
{
    Make();
    Particle_Type_Speed(pt, 0, 10, 0, 0);
    Particle_Type_Direction(pt, 0, 100, 0, 0);
    Particle_Type_Orientation(pt, 0, 1000, 0, 0, false);
    Particle_Type_Life(pt, 10, 20);
    Particle_Type_Color_Mix(pt, 0x0000FF, 0xFF0000);
    Particle_Type_Size(pt, 1, 3, 0, 0);
    Particle_Type_Sprite(pt, -1, true, false, true);
    g_script = {0.1, 0.2, 0.3, 0.45, 0.5, 0.75, 0.5, 0.25};
    Particle_Particles_Create(ps, pt, 1, 7, 8);
    ASSERT_EQ(Particle_Particles_Count(ps), 1);
    const RParticle& p = P(0);
    EXPECT_DOUBLE_EQ(p.speed, 1);
    EXPECT_DOUBLE_EQ(p.dir, 20);
    EXPECT_DOUBLE_EQ(p.ang, 300);
    EXPECT_EQ(p.lifetime, 14);  // 14.5 to even
    EXPECT_EQ(p.color, BM32_MergeColor(0x0000FF, 0xFF0000, 0.5));
    EXPECT_DOUBLE_EQ(p.size, 2.5);
    EXPECT_EQ(p.spritestart, 5000);
    EXPECT_EQ(p.ran, 25000);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.yold, 8);
}

TEST_F(ParticleTest, AgeingKillsAndSpawns)
{
    Make();
    const int32_t child = Particle_Type_Create();
    const int32_t brief = Particle_Type_Create();
    Particle_Type_Life(brief, 0, 0);
    Particle_Type_Death(brief, 3, child);
    Particle_Particles_Create(ps, brief, 2, 5, 6);
    Particle_System_Update(ps);
    // Both died at once and left three each where they were; those were not aged yet.
    ASSERT_EQ(Particle_Particles_Count(ps), 6);
    for (const RParticle& p : All()) {
        EXPECT_EQ(p.parttype, child);
        EXPECT_EQ(p.age, 0);
        EXPECT_EQ(p.x, 5);
    }

    // A step number of -5 spawns one with chance 1 in 5 each update.
    Particle_Particles_Clear(ps);
    Particle_Type_Step(pt, -5, child);
    Particle_Particles_Create(ps, pt, 1, 0, 0);
    g_script = {0.1};  // Random(5) = 0: one spawned
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), 2);
    g_script = {0.5};  // Random(5) = 2: nothing
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), 2);
}

TEST_F(ParticleTest, MotionWithIncrementsGravityAndWiggle)
{
    Make();
    Particle_Type_Speed(pt, 1, 1, -0.4, 0);
    Particle_Type_Direction(pt, 350, 350, 30, 0);
    Particle_Particles_Create(ps, pt, 1, 100, 100);
    Particle_System_Update(ps);
    // Speed 0.6 in direction 380: without gravity the direction is not reduced.
    EXPECT_DOUBLE_EQ(P(0).speed, 0.6);
    EXPECT_DOUBLE_EQ(P(0).dir, 380);
    EXPECT_NEAR(P(0).x, 100 + 0.6 * std::cos(380 * M_PI / 180), 1e-9);
    EXPECT_NEAR(P(0).y, 100 - 0.6 * std::sin(380 * M_PI / 180), 1e-9);
    Particle_System_Update(ps);
    Particle_System_Update(ps);
    EXPECT_EQ(P(0).speed, 0);  // never below 0
    EXPECT_DOUBLE_EQ(P(0).dir, 440);

    // Gravity adds its step and the motion is taken back to speed and a reduced direction.
    Particle_Particles_Clear(ps);
    Particle_Type_Speed(pt, 2, 2, 0, 0);
    Particle_Type_Direction(pt, 0, 0, 0, 0);
    Particle_Type_Gravity(pt, 2, 270);
    Particle_Particles_Create(ps, pt, 1, 0, 0);
    Particle_System_Update(ps);
    EXPECT_NEAR(P(0).speed, std::sqrt(8.0), 1e-9);
    EXPECT_NEAR(P(0).dir, 315, 1e-9);
    EXPECT_NEAR(P(0).x, 2, 1e-9);
    EXPECT_NEAR(P(0).y, 2, 1e-9);

    // The speed wiggle: with ran 0 at age 1, ws = tri(1, 20) = -0.8; a wiggle larger than
    // the speed moves the particle backwards, and the speed itself keeps its value.
    Particle_Particles_Clear(ps);
    Particle_Type_Gravity(pt, 0, 270);
    Particle_Type_Speed(pt, 1, 1, 0, 5);
    g_script = {};
    Particle_Particles_Create(ps, pt, 1, 0, 0);
    ASSERT_EQ(P(0).ran, 0);
    Particle_System_Update(ps);
    EXPECT_NEAR(P(0).x, 1 + 5 * -0.8, 1e-9);
    EXPECT_EQ(P(0).speed, 1);
}

TEST_F(ParticleTest, AttractorsPullByKind)
{
    Make();
    const int32_t a = Particle_Attractor_Create(ps);
    Particle_Attractor_Position(ps, a, 10, 0);
    struct Case {
        const char* name;
        int32_t kind;
        bool additive;
        double x;        // where the particle ends after one update
        double speed;    // its speed afterwards
    } cases[] = {
        {"constant, additive", 0, true, 2, 2},
        {"linear, additive: (20 - 10) / 20 of the force", 1, true, 1, 1},
        {"quadratic: its square", 2, true, 0.5, 0.5},
        {"not additive: this step only", 0, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle_Particles_Clear(ps);
        Particle_Attractor_Force(ps, a, 2, 20, c.kind, c.additive);
        Particle_Particles_Create(ps, pt, 1, 0, 0);
        Particle_System_Update(ps);
        EXPECT_NEAR(P(0).x, c.x, 1e-9);
        EXPECT_NEAR(P(0).speed, c.speed, 1e-9);
    }
    // Beyond its distance, or exactly on the particle, it does not pull.
    for (double at : {30.0, 0.0}) {
        Particle_Particles_Clear(ps);
        Particle_Attractor_Position(ps, a, at, 0);
        Particle_Particles_Create(ps, pt, 1, 0, 0);
        Particle_System_Update(ps);
        EXPECT_EQ(P(0).x, 0) << at;
    }
}

TEST_F(ParticleTest, DeflectorsBounceAndSlow)
{
    Make();
    Particle_Type_Speed(pt, 4, 4, 0, 0);
    const int32_t d = Particle_Deflector_Create(ps);
    Particle_Deflector_Region(ps, d, -100, 100, -100, 100);
    struct Case {
        int32_t kind;
        double dir, friction;
        double dirAfter, speedAfter;
    } cases[] = {
        {0, 300, 0, 60, 4},  // vertical: 360 - dir
        {1, 45, 1, 135, 3},  // horizontal: 180 - dir
        {1, 270, 0, 270, 4},  // 180 - 270 is negative: 360 added
        {0, 90, 10, 270, 0},  // friction larger than the speed stops it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        Particle_Particles_Clear(ps);
        Particle_Type_Direction(pt, c.dir, c.dir, 0, 0);
        Particle_Deflector_Kind(ps, d, c.kind);
        Particle_Deflector_Friction(ps, d, c.friction);
        Particle_Particles_Create(ps, pt, 1, 0, 0);
        Particle_System_Update(ps);
        EXPECT_NEAR(P(0).dir, c.dirAfter, 1e-9);
        EXPECT_NEAR(P(0).speed, c.speedAfter, 1e-9);
        // The step across the deflector's axis is undone, the other one kept.
        const double dx = 4 * std::cos(c.dir * M_PI / 180), dy = -4 * std::sin(c.dir * M_PI / 180);
        EXPECT_NEAR(P(0).x, c.kind == 1 ? -dx : dx, 1e-9);
        EXPECT_NEAR(P(0).y, c.kind == 1 ? dy : -dy, 1e-9);
    }
    // A region with xmin > xmax deflects nothing.
    Particle_Particles_Clear(ps);
    Particle_Deflector_Region(ps, d, 100, -100, -100, 100);
    Particle_Particles_Create(ps, pt, 1, 0, 0);
    Particle_System_Update(ps);
    EXPECT_NEAR(P(0).dir, 90, 1e-9);
}

TEST_F(ParticleTest, DestroyersRemoveInsideTheirShapeAndKeepTheOrder)
{
    Make();
    const int32_t d = Particle_Destroyer_Create(ps);
    struct Case {
        int32_t shape;
        std::vector<double> kept;  // x of the survivors among (2, 2), (50, 50), (20, 50), (5, 5)
    } cases[] = {
        {0, {}},
        {1, {2, 5}},     // the ellipse: the corners survive
        {2, {2, 5}},     // the diamond
        {3, {2, 50, 20, 5}},  // a line has no inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Particle_Particles_Clear(ps);
        Particle_Destroyer_Region(ps, d, 0, 100, 0, 100, c.shape);
        for (auto [x, y] : {std::pair{2.0, 2.0}, {50.0, 50.0}, {20.0, 50.0}, {5.0, 5.0}})
            Particle_Particles_Create(ps, pt, 1, x, y);
        Particle_System_Update(ps);
        std::vector<double> kept;
        for (const RParticle& p : All())
            kept.push_back(p.x);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(ParticleTest, ChangersTurnOneTypeIntoAnother)
{
    Make();
    const int32_t into = Particle_Type_Create();
    Particle_Type_Life(into, 50, 50);
    Particle_Type_Speed(into, 3, 3, 0, 0);
    Particle_Type_Size(into, 2, 2, 0, 0);
    Particle_Type_Color1(into, 0x00FF00);
    Particle_Type_Color1(pt, 0x0000FF);
    Particle_Type_Speed(pt, 1, 1, 0, 0);
    const int32_t c = Particle_Changer_Create(ps);
    Particle_Changer_Region(ps, c, -10, 10, -10, 10, 0);

    // Cleared, the changer names no type to become: nothing changes.
    Particle_Particles_Create(ps, pt, 1, 0, 0);
    Particle_System_Update(ps);
    EXPECT_EQ(P(0).parttype, pt);

    Particle_Changer_Types(ps, c, pt, into);
    struct Case {
        int32_t kind;
        int32_t lifetime;
        double speed, size;
        int32_t color;
    } cases[] = {
        {0, 50, 3, 2, 0x00FF00},    // all: a new particle of the type
        {1, 1000, 1, 2, 0x00FF00},  // shape: the looks only
        {2, 1000, 3, 1, 0x0000FF},  // motion: speed and direction only
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        Particle_Particles_Clear(ps);
        Particle_Changer_Kind(ps, c, k.kind);
        Particle_Particles_Create(ps, pt, 1, 0, 0);
        Particle_Particles_Create(ps, pt, 1, 50, 0);  // outside the region
        Particle_System_Update(ps);
        EXPECT_EQ(P(0).parttype, into);
        EXPECT_EQ(P(0).lifetime, k.lifetime);
        EXPECT_EQ(P(0).speed, k.speed);
        EXPECT_EQ(P(0).size, k.size);
        EXPECT_EQ(P(0).color, k.color);
        EXPECT_EQ(P(1).parttype, pt);
    }
}

TEST_F(ParticleTest, LooksFollowTheLife)
{
    Make();
    Particle_Type_Life(pt, 20, 20);
    Particle_Type_Alpha2(pt, 0.2, 1);
    Particle_Type_Size(pt, 0.5, 0.5, -0.25, 0);
    Particle_Type_Color3(pt, 0x0000FF, 0x00FF00, 0xFF0000);
    Particle_Particles_Create(ps, pt, 1, 0, 0);
    for (int i = 0; i < 5; ++i)
        Particle_System_Update(ps);
    // A quarter of the life: the first two colours mixed half and half.
    EXPECT_EQ(P(0).color, BM32_MergeColor(0x0000FF, 0x00FF00, 0.5));
    EXPECT_EQ(P(0).size, 0);
    for (int i = 0; i < 5; ++i)
        Particle_System_Update(ps);
    // Half the life: the middle alpha, the mean of start and end.
    EXPECT_NEAR(P(0).alpha, 0.6, 1e-12);
    EXPECT_EQ(P(0).color, 0x00FF00);

    // A colour given at creation stays for the modes that pick one colour once.
    Particle_Type_Color1(pt, 0x123456);
    Particle_Particles_Create_Color(ps, pt, 0xABCDEF, 1, 0, 0);
    Particle_System_Update(ps);
    EXPECT_EQ(P(1).color, 0xABCDEF);
}

TEST_F(ParticleTest, BurstsFromAnEmitter)
{
    Make();
    const int32_t e = Particle_Emitter_Create(ps);
    Particle_Emitter_Region(ps, e, 0, 100, 0, 50, 0, 0);
    // A burst of -3: one particle with chance 1 in 3.
    g_script = {0.5};
    Particle_Emitter_Burst(ps, e, pt, -3);
    EXPECT_EQ(Particle_Particles_Count(ps), 0);
    g_script = {0.2, 0.25, 0.5};  // Random(3) = 0, then u and v
    Particle_Emitter_Burst(ps, e, pt, -3);
    ASSERT_EQ(Particle_Particles_Count(ps), 1);
    EXPECT_EQ(P(0).x, 25);
    EXPECT_EQ(P(0).y, 25);

    // An ellipse refuses the corners and draws again.
    Particle_Particles_Clear(ps);
    Particle_Emitter_Region(ps, e, 0, 100, 0, 100, 1, 0);
    g_script = {0.02, 0.02, 0.5, 0.6};
    Particle_Emitter_Burst(ps, e, pt, 1);
    ASSERT_EQ(Particle_Particles_Count(ps), 1);
    EXPECT_EQ(P(0).x, 50);
    EXPECT_EQ(P(0).y, 60);

    // A line runs along the diagonal; xmin > xmax still emits, from xmin towards xmax.
    Particle_Particles_Clear(ps);
    Particle_Emitter_Region(ps, e, 100, 0, 0, 10, 3, 0);
    g_script = {0.25, 0.9};
    Particle_Emitter_Burst(ps, e, pt, 1);
    EXPECT_EQ(P(0).x, 75);
    EXPECT_EQ(P(0).y, 2.5);

    // A type that does not exist makes nothing, but the positions are still drawn.
    Particle_Particles_Clear(ps);
    g_script = {0.1, 0.1, 0.1, 0.1};
    Particle_Emitter_Burst(ps, e, 99, 2);
    EXPECT_EQ(Particle_Particles_Count(ps), 0);
    EXPECT_TRUE(g_script.empty());
}

// Where the distributions put particles, over many draws of the program's generator.
TEST_F(ParticleTest, EmitterDistributionsAndShapes)
{
    Seeded(20261216);
    Make();
    const int32_t e = Particle_Emitter_Create(ps);
    struct Case {
        const char* name;
        int32_t shape, distr;
        double meanMin, meanMax;  // mean distance from the centre, in halves of the box
    } cases[] = {
        {"linear box", 0, 0, 0.45, 0.55},
        {"gaussian box crowds in the middle", 0, 1, 0.2, 0.32},
        {"inverse gaussian box crowds at the edges", 0, 2, 0.5, 0.75},
        {"linear ellipse", 1, 0, 0.38, 0.47},
        {"linear diamond", 2, 0, 0.28, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle_Particles_Clear(ps);
        Particle_Emitter_Region(ps, e, 0, 200, 0, 100, c.shape, c.distr);
        Particle_Emitter_Burst(ps, e, pt, 4000);
        ASSERT_EQ(Particle_Particles_Count(ps), 4000);
        double sum = 0;
        for (const RParticle& p : All()) {
            const double nx = (p.x - 100) / 100, ny = (p.y - 50) / 50;
            ASSERT_TRUE(nx >= -1 && nx <= 1 && ny >= -1 && ny <= 1);
            if (c.shape == 1) {
                ASSERT_LE(nx * nx + ny * ny, 1 + 1e-9);
            } else if (c.shape == 2) {
                ASSERT_LE(std::abs(nx) + std::abs(ny), 1 + 1e-9);
            }
            sum += (std::abs(nx) + std::abs(ny)) / 2;
        }
        const double mean = sum / 4000;
        EXPECT_GT(mean, c.meanMin);
        EXPECT_LT(mean, c.meanMax);
    }
}

TEST_F(ParticleTest, StreamsEmitAtEveryUpdateUntilTheEmitterIsDestroyed)
{
    Make();
    const int32_t e = Particle_Emitter_Create(ps);
    Particle_Emitter_Region(ps, e, 0, 10, 0, 10, 0, 0);
    Particle_Emitter_Stream(ps, e, pt, 3);
    Particle_System_Update(ps);
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), 6);
    // The newest were emitted at the end of the update, so they have not aged.
    EXPECT_EQ(P(5).age, 0);
    EXPECT_EQ(P(0).age, 1);
    Particle_Emitter_Destroy(ps, e);
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), 6);
    // The slot keeps its settings until it is taken again, cleared.
    EXPECT_EQ(Particle_System_Get(ps)->emitters[0].number, 3);
    EXPECT_EQ(Particle_Emitter_Create(ps), e);
    EXPECT_EQ(Particle_System_Get(ps)->emitters[0].number, 0);
}

TEST_F(ParticleTest, AHugeBurstIsCappedAtWhatASystemHolds)
{
    Make();
    Particle_Particles_Create(ps, pt, INT32_MAX, 0, 0);
    EXPECT_EQ(Particle_Particles_Count(ps), kParticleMaxPerSystem);
    const int32_t e = Particle_Emitter_Create(ps);
    Particle_Emitter_Burst(ps, e, pt, INT32_MAX);
    Particle_Type_Step(pt, INT32_MAX, pt);
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), kParticleMaxPerSystem);
}

TEST_F(ParticleTest, AutomaticUpdateAndRoomDepths)
{
    const int32_t a = Particle_System_Create(), b = Particle_System_Create(), c = Particle_System_Create();
    pt = Particle_Type_Create();
    for (int32_t s : {a, b, c})
        Particle_Particles_Create(s, pt, 1, 0, 0);
    Particle_System_Automatic_Update(b, false);
    Particle_Systems_Update_All();
    EXPECT_EQ(Particle_System_Get(a)->particles[0].age, 1);
    EXPECT_EQ(Particle_System_Get(b)->particles[0].age, 0);
    EXPECT_EQ(Particle_System_Get(c)->particles[0].age, 1);

    Particle_System_Depth(a, 5);
    Particle_System_Depth(b, 5.005);
    Particle_System_Depth(c, -3);
    EXPECT_EQ(Particle_Systems_TopDepth(), 5.005);
    EXPECT_EQ(Particle_Systems_NextDepth(5.005), 5);
    EXPECT_EQ(Particle_Systems_NextDepth(5), -3);
    EXPECT_EQ(Particle_Systems_NextDepth(-3), kParticleDepthNone);
    // A system the room does not draw has no depth in it.
    Particle_System_Automatic_Draw(b, false);
    EXPECT_EQ(Particle_Systems_TopDepth(), 5);
    Particle_Systems_Destroy_All();
    EXPECT_EQ(Particle_Systems_TopDepth(), kParticleDepthNone);
}

TEST_F(ParticleTest, TheShapesArePicturesOfTheirKind)
{
    std::vector<uint8_t> grey;
    auto at = [&](int x, int y) { return int(grey[size_t(y * 64 + x)]); };
    // Each shape: a pixel that must be bright and one that must be dark.
    struct Case {
        int shape;
        int bx, by, dx, dy;
    } cases[] = {
        {0, 32, 32, 36, 32},  {1, 10, 32, 1, 1},   {2, 4, 4, 0, 0},    {3, 6, 32, 32, 20},
        {4, 32, 5, 32, 50},   {5, 32, 4, 32, 32},  {6, 32, 3, 32, 32}, {7, 32, 32, 2, 2},
        {8, 32, 32, 0, 0},    {9, 32, 20, 15, 25}, {10, 32, 32, 0, 0}, {11, 25, 32, 0, 63},
        {12, 32, 32, 0, 0},   {13, 32, 8, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Particle_ShapePicture(c.shape, grey);
        ASSERT_EQ(grey.size(), 64u * 64u);
        EXPECT_GT(at(c.bx, c.by), 60);
        EXPECT_LT(at(c.dx, c.dy), 20);
    }
    Particle_CreateShapes();
    for (int s = 0; s < kParticleShapeCount; ++s) {
        const CSprite* sprite = Particle_Shape(s);
        ASSERT_TRUE(sprite);
    }
    EXPECT_FALSE(Particle_Shape(14));
    EXPECT_FALSE(Particle_Shape(-1));
}

}  // namespace
