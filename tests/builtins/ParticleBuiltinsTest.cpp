// The particle and effect built-ins called as game code calls them: their place in the
// function table, the aliases, the argument conversions and what bad indices answer.
#include <gtest/gtest.h>

#include "builtins/Placeholder.h"
#include "builtins/Registration.h"
#include "graphics/Effects.h"
#include "graphics/Particles.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

using bvtest::Call;
using bvtest::R;

// Both particle and effect state are emptied before and after each test. The tests lean on this:
// the first system and the first type they create must come out at index 0, since later lines look
// them up there directly.
class ParticleBuiltinsTest : public bvtest::BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        Particle_ResetAll();
        Effect_Reset();
    }
    // The base class goes last here and first in SetUp, so the particle resets run inside the base
    // fixture's lifetime at both ends.
    void TearDown() override
    {
        Particle_ResetAll();
        Effect_Reset();
        BuiltinsTest::TearDown();
    }
    // Reads the numeric part of the result without checking its kind, so use it only for built-ins
    // that answer a number.
    static double Real(const std::string& name, const std::vector<RValue>& args = {}) { return Call(name, args).val; }
};

// The area's ids run from its own first id up to, but not including, the first id of Files. An
// area placed between the two would break the second check and widen the loop.
TEST_F(ParticleBuiltinsTest, EveryNameHasItsHandlerAtItsId)
{
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Particles)].f_name, "part_type_create");
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Files) - 1].f_name, "effect_clear");
    for (int32_t id = BuiltinArea_First(BuiltinArea::Particles); id < BuiltinArea_First(BuiltinArea::Files); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[size_t(id)].f_name;
    // The names resolve to ids through a and b. The ASSERTs matter: if a name failed to resolve,
    // the -1 cast to size_t would index far outside the table.
    int32_t a = -1, b = -1;
    ASSERT_TRUE(Function_Resolve("part_type_color", a) && Function_Resolve("part_type_color3", b));
    // An alias has an id of its own but shares the routine, so the routines are compared and not
    // the ids.
    EXPECT_EQ(FunctionTable[size_t(a)].f_routine, FunctionTable[size_t(b)].f_routine);
    ASSERT_TRUE(Function_Resolve("part_type_alpha", a) && Function_Resolve("part_type_alpha3", b));
    EXPECT_EQ(FunctionTable[size_t(a)].f_routine, FunctionTable[size_t(b)].f_routine);
}

TEST_F(ParticleBuiltinsTest, ArgumentsAreConvertedAsTheEngineWantsThem)
{
    // Makes types 0 to 4, which the calls below name by index; an index that had no type would
    // make Particle_Type_Get unusable here.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Real("part_type_create"), k);
    // Indices are rounded, halves to even: 2.5 names type 2 and 3.5 type 4.
    Call("part_type_life", {R(2.5), R(7), R(7)});
    Call("part_type_life", {R(3.5), R(9), R(9)});
    EXPECT_EQ(Particle_Type_Get(2)->lifemin, 7);
    EXPECT_EQ(Particle_Type_Get(4)->lifemin, 9);
    // Type 3 still has the starting value 100, which shows that neither 2.5 nor 3.5 was rounded to
    // 3.
    EXPECT_EQ(Particle_Type_Get(3)->lifemin, 100);
    // A flag is on from 0.5 up.
    Call("part_type_sprite", {R(0), R(3), R(0.5), R(0.49), R(1)});
    EXPECT_TRUE(Particle_Type_Get(0)->spriteanim);
    EXPECT_FALSE(Particle_Type_Get(0)->spritestretch);
    EXPECT_TRUE(Particle_Type_Get(0)->spriterandom);
    Call("part_type_sprite", {R(0), R(3), R(0.49), R(0), R(0)});
    EXPECT_FALSE(Particle_Type_Get(0)->spriteanim);
    Call("part_type_color", {R(1), R(1), R(2), R(3)});
    EXPECT_EQ(Particle_Type_Get(1)->colmode, 2);
    Call("part_type_alpha2", {R(1), R(0.2), R(1)});
    // With two alphas the middle one is derived as their mean: (0.2 + 1) / 2 = 0.6.
    EXPECT_DOUBLE_EQ(Particle_Type_Get(1)->alphamiddle, 0.6);
    // The values differ by position so that a swapped argument shows: the fifth, 4, must land in
    // angrand and the last, 1, in angdir.
    Call("part_type_orientation", {R(1), R(1), R(2), R(3), R(4), R(1)});
    EXPECT_TRUE(Particle_Type_Get(1)->angdir);
    EXPECT_EQ(Particle_Type_Get(1)->angrand, 4);
}

TEST_F(ParticleBuiltinsTest, SystemsParticlesAndComponents)
{
    const double ps = Real("part_system_create");
    const double pt = Real("part_type_create");
    EXPECT_EQ(Real("part_system_exists", {R(ps)}), 1);
    Call("part_particles_create", {R(ps), R(10), R(20), R(pt), R(4)});
    // The first call fills particles 0 to 3 and this one adds 4 and 5, so index 5 is the last of
    // the coloured pair and the total is 6.
    Call("part_particles_create_color", {R(ps), R(10), R(20), R(pt), R(0xFF), R(2)});
    EXPECT_EQ(Real("part_particles_count", {R(ps)}), 6);
    EXPECT_EQ(Particle_System_Get(0)->particles[5].color, 0xFF);
    EXPECT_EQ(Particle_System_Get(0)->particles[0].x, 10);
    Call("part_system_update", {R(ps)});
    EXPECT_EQ(Particle_System_Get(0)->particles[0].age, 1);

    const double e = Real("part_emitter_create", {R(ps)});
    EXPECT_EQ(Real("part_emitter_exists", {R(ps), R(e)}), 1);
    Call("part_emitter_region", {R(ps), R(e), R(0), R(10), R(0), R(10), R(1), R(2)});
    // The last region argument, 2, is the distribution; the 1 before it would show up here if the
    // two were swapped.
    EXPECT_EQ(Particle_System_Get(0)->emitters[0].posdistr, 2);
    // A burst adds to what is there: 6 + 5 = 11.
    Call("part_emitter_burst", {R(ps), R(e), R(pt), R(5)});
    EXPECT_EQ(Real("part_particles_count", {R(ps)}), 11);
    // The inner call creates the component and hands its index straight to the outer one. Being
    // the first of its kind it gets index 0, where the next line looks for it; the changer and
    // attractor calls work the same way.
    Call("part_deflector_friction", {R(ps), R(Real("part_deflector_create", {R(ps)})), R(0.25)});
    EXPECT_EQ(Particle_System_Get(0)->deflectors[0].friction, 0.25);
    Call("part_changer_types", {R(ps), R(Real("part_changer_create", {R(ps)})), R(1), R(2)});
    EXPECT_EQ(Particle_System_Get(0)->changers[0].part2, 2);
    Call("part_attractor_force", {R(ps), R(Real("part_attractor_create", {R(ps)})), R(1), R(50), R(2), R(0)});
    EXPECT_FALSE(Particle_System_Get(0)->attractors[0].additive);
    EXPECT_EQ(Real("part_destroyer_create", {R(ps)}), 0);

    // Clearing empties the system but keeps it; only the destroy call below makes
    // part_system_exists answer 0.
    Call("part_particles_clear", {R(ps)});
    EXPECT_EQ(Real("part_particles_count", {R(ps)}), 0);
    Call("part_system_destroy", {R(ps)});
    EXPECT_EQ(Real("part_system_exists", {R(ps)}), 0);
    // A destroyed system makes no components; missing systems count no particles.
    EXPECT_EQ(Real("part_emitter_create", {R(ps)}), -1);
    EXPECT_EQ(Real("part_attractor_create", {R(ps)}), -1);
    EXPECT_EQ(Real("part_particles_count", {R(-1)}), 0);
}

// Indices far outside every table, and counts far beyond what a system holds, never
// reach a slot they do not name.
TEST_F(ParticleBuiltinsTest, HugeIndicesAndCountsAreHarmless)
{
    const double ps = Real("part_system_create");
    const double pt = Real("part_type_create");
    // 4294967296 is 2 to the 32nd, so keeping just its low 32 bits would give 0 and name the real
    // system and type. 1e300 does not fit any integer type, so it has to be bounded before it is
    // converted.
    for (double bad : {4294967296.0, -4294967296.0, 1e300, -1e300}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Real("part_system_exists", {R(bad)}), 0);
        EXPECT_EQ(Real("part_type_exists", {R(bad)}), 0);
        Call("part_particles_create", {R(bad), R(0), R(0), R(pt), R(5)});
        Call("part_particles_create", {R(ps), R(0), R(0), R(bad), R(5)});
        Call("part_type_life", {R(bad), R(1), R(1)});
        EXPECT_EQ(Real("part_emitter_exists", {R(ps), R(bad)}), 0);
    }
    // Checked after the whole loop: none of the bad calls added a particle to system 0 or changed
    // the life of type 0 from 100.
    EXPECT_EQ(Real("part_particles_count", {R(ps)}), 0);
    EXPECT_EQ(Particle_Type_Get(0)->lifemin, 100);
    // A count of 1e12 is cut to what the system can hold, not refused.
    Call("part_particles_create", {R(ps), R(0), R(0), R(pt), R(1e12)});
    EXPECT_EQ(Real("part_particles_count", {R(ps)}), kParticleMaxPerSystem);
}

TEST_F(ParticleBuiltinsTest, EffectsReadTheRoomInPlay)
{
    // The global Run_CurrentRoom points at this local, so it must be set back to null before the
    // test returns. The checks in between are EXPECTs, which carry on after a failure and so still
    // reach that line.
    CRoom room;
    room.r_speed = 60;
    room.r_height = 200;
    Run_CurrentRoom = &room;
    Run_Fps = 60;
    Call("effect_create_above", {R(10), R(0), R(0), R(1), R(0xFF)});  // rain
    EXPECT_EQ(Particle_Type_Get(Effect_Types[33])->lifemin, 80);  // 200 x 0.2 / 0.5
    EXPECT_EQ(Particle_Particles_Count(Effect_SystemAbove), 5);
    Call("effect_create_below", {R(6), R(5), R(6), R(0), R(0xFF)});
    // The arguments are kind, x, y, size and colour, so the particle of kind 6 starts at x = 5.
    EXPECT_EQ(Particle_System_Get(Effect_SystemBelow)->particles[0].x, 5);
    Call("effect_clear");
    EXPECT_EQ(Particle_Particles_Count(Effect_SystemAbove) + Particle_Particles_Count(Effect_SystemBelow), 0);
    Run_CurrentRoom = nullptr;
    Run_Fps = 0;
}

}  // namespace
