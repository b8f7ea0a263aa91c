// The particle actions with their own system and slot tables, and the effect action.
#include <gtest/gtest.h>

#include "builtins/actions/ActionBuiltins.h"
#include "graphics/Effects.h"
#include "graphics/Particles.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/Instance.h"

namespace {

using bvtest::R;

// Adds to the action fixture one instance to act from and empty particle tables. Those tables are
// globals, so they are reset on both sides of each test.
class ActionParticlesTest : public actiontest::ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        Particle_ResetAll();
        Effect_Reset();
        // The relative effect case counts from this place: x 5 lands at 105 and y 6 at 56.
        self = Add(AddObject(), 100, 50);
        // The setup itself must not leave a message that a later LastError check would pick up.
        bvtest::ClearError();
    }
    // Undone in reverse: particle state first, the base fixture last.
    void TearDown() override
    {
        Particle_ResetAll();
        Effect_Reset();
        ActionTest::TearDown();
    }
    RValue Do(const std::string& name, const std::vector<RValue>& args, bool relative = false)
    {
        return Act(name, args, self, relative);
    }
    // Looks the slot up and dereferences the type without a check, so the slot must lie in the
    // table and already hold a type. It reads afresh on each call and thus shows the latest
    // action's effect.
    const RParticleType& TypeOf(int slot) { return *Particle_Type_Get(Action_ParticleTypes[size_t(slot)]); }
    CInstance* self = nullptr;
};

TEST_F(ActionParticlesTest, TypesAreMadeInTheirSlotsWithTheSystem)
{
    // No system exists until an action needs one; the type action below makes it on the way.
    EXPECT_EQ(Action_ParticleSystem, -1);
    Do("action_parttype_create", {R(3), R(4), R(-1), R(0.5), R(1), R(0.1)});
    EXPECT_TRUE(Particle_System_Exists(Action_ParticleSystem));
    EXPECT_EQ(TypeOf(3).shape, 4);
    EXPECT_EQ(TypeOf(3).sizemax, 1);
    EXPECT_EQ(TypeOf(3).sizeincr, 0.1);
    Do("action_parttype_color", {R(3), R(0), R(0xFF), R(0xFF00), R(1), R(0)});
    // The second argument picks the mode: 0 is stored as mode 5 and 1 as mode 1.
    EXPECT_EQ(TypeOf(3).colmode, 5);
    // The two alphas given are 1 and 0, and the middle one is their average, (1 + 0) / 2 = 0.5.
    EXPECT_EQ(TypeOf(3).alphamiddle, 0.5);
    Do("action_parttype_color", {R(3), R(1), R(0xFF), R(0xFF00), R(1), R(0)});
    EXPECT_EQ(TypeOf(3).colmode, 1);
    Do("action_parttype_speed", {R(3), R(1), R(2), R(10), R(20), R(0.25)});
    // The action takes a slowdown while the type stores an increase, so 0.25 is kept as -0.25.
    EXPECT_EQ(TypeOf(3).spincr, -0.25);
    EXPECT_EQ(TypeOf(3).dirmax, 20);
    Do("action_parttype_life", {R(3), R(5), R(6)});
    EXPECT_EQ(TypeOf(3).lifemax, 6);
    Do("action_parttype_gravity", {R(3), R(0.5), R(180)});
    EXPECT_EQ(TypeOf(3).gravdir, 180);
    Do("action_parttype_create_old", {R(4), R(2), R(1), R(2), R(0xFF), R(0)});
    EXPECT_EQ(TypeOf(4).colmode, 1);
    // The secondary types name slots as they stand: slot 9 was never made.
    Do("action_parttype_secondary", {R(3), R(4), R(2), R(9), R(1)});
    // What is stored is the type id found in slot 4, not the number 4.
    EXPECT_EQ(TypeOf(3).steptype, Action_ParticleTypes[4]);
    EXPECT_EQ(TypeOf(3).stepnumber, 2);
    // The empty slot's -1 is passed on as it is, and naming the slot does not make a type in it,
    // as the next check shows.
    EXPECT_EQ(TypeOf(3).deathtype, -1);
    EXPECT_EQ(Action_ParticleTypes[9], -1);
    // Slots outside the sixteen are ignored.
    Do("action_parttype_life", {R(16), R(5), R(6)});
    Do("action_parttype_life", {R(-1), R(5), R(6)});
    // Slots 3 and 4 hold the two types; the calls for 16 and -1 added none.
    EXPECT_EQ(Particle_TypeCount(), 2);
}

TEST_F(ActionParticlesTest, EmittersBurstAndStream)
{
    Do("action_partemit_burst", {R(0), R(0), R(5)});
    EXPECT_EQ(bvtest::LastError(), "The particle emitter must first be created.");
    EXPECT_TRUE(Particle_System_Exists(Action_ParticleSystem));  // made all the same
    EXPECT_EQ(Particle_Particles_Count(Action_ParticleSystem), 0);

    // A life of 50 steps outlasts the single update below, so no particle dies before it is
    // counted.
    Do("action_parttype_life", {R(0), R(50), R(50)});
    Do("action_partemit_create", {R(2), R(1), R(0), R(10), R(20), R(30)});
    const int32_t ps = Action_ParticleSystem;
    // A reference into the system's own emitter list. It is read right away and not used after the
    // later calls that create or destroy emitters.
    const REmitter& e = Particle_System_Get(ps)->emitters[size_t(Action_ParticleEmitters[2])];
    EXPECT_EQ(e.shape, 1);
    EXPECT_EQ(e.ymax, 30);
    Do("action_partemit_burst", {R(2), R(0), R(7)});
    EXPECT_EQ(Particle_Particles_Count(ps), 7);
    Do("action_partemit_stream", {R(2), R(0), R(2)});
    // Streaming takes effect on an update, not on the call: the burst's 7 plus 2 from this step
    // make 9.
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), 9);
    Do("action_partsyst_clear", {});
    EXPECT_EQ(Particle_Particles_Count(ps), 0);

    // A destroyed emitter keeps its slot number: creating it again sets a dead emitter.
    Do("action_partemit_destroy", {R(2)});
    Do("action_partemit_create", {R(2), R(0), R(0), R(10), R(0), R(10)});
    EXPECT_FALSE(Particle_Emitter_Exists(ps, Action_ParticleEmitters[2]));
    // An update would let a live stream emit, so a count of 0 afterwards shows that the emitter is
    // gone.
    Particle_System_Update(ps);
    EXPECT_EQ(Particle_Particles_Count(ps), 0);
    // Until the system is made afresh, which forgets every slot.
    Do("action_partsyst_create", {R(-5)});
    // The action keeps the same system id and sets its depth, while both slot tables go back to
    // -1.
    EXPECT_EQ(Action_ParticleSystem, ps);
    EXPECT_EQ(Particle_System_Get(ps)->depth, -5);
    EXPECT_EQ(Action_ParticleEmitters[2], -1);
    EXPECT_EQ(Action_ParticleTypes[0], -1);
    EXPECT_TRUE(Particle_Type_Exists(0));  // forgotten, not destroyed
}

TEST_F(ActionParticlesTest, DestroyingTheSystemKeepsTheTypeSlots)
{
    Do("action_parttype_life", {R(0), R(5), R(5)});
    const int32_t type = Action_ParticleTypes[0];
    Do("action_partsyst_destroy", {});
    EXPECT_EQ(Action_ParticleSystem, -1);
    EXPECT_EQ(Particle_SystemCount() > 0 && Particle_System_Exists(0), false);
    Do("action_parttype_create", {R(0), R(1), R(-1), R(1), R(1), R(0)});
    EXPECT_NE(Action_ParticleSystem, -1);
    // The slot still names the old type, which is set up again instead of a new one being made.
    // Destroying the system differs here from action_partsyst_create, which forgets the slots.
    EXPECT_EQ(Action_ParticleTypes[0], type);
}

TEST_F(ActionParticlesTest, TheEffectActionIsRelativeToTheInstance)
{
    Do("action_effect", {R(6), R(5), R(6), R(0), R(0xFF), R(0)});
    // The last argument chooses the system, 0 below and 1 above. An ASSERT, since the next line
    // indexes the first particle.
    ASSERT_EQ(Particle_Particles_Count(Effect_SystemBelow), 1);
    EXPECT_EQ(Particle_System_Get(Effect_SystemBelow)->particles[0].x, 5);
    Do("action_effect", {R(6), R(5), R(6), R(0), R(0xFF), R(1)}, true);
    ASSERT_EQ(Particle_Particles_Count(Effect_SystemAbove), 1);
    EXPECT_EQ(Particle_System_Get(Effect_SystemAbove)->particles[0].x, 105);
    EXPECT_EQ(Particle_System_Get(Effect_SystemAbove)->particles[0].y, 56);
}

}  // namespace
