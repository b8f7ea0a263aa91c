// The instance and sprite actions.
#include <vector>

#include "builtins/Random.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/Instance.h"
#include "world/RunState.h"

namespace actiontest {
namespace {

using bvtest::R;

// Matches by exact object index, so an instance of a child object is not counted. Destroyed
// instances can still be listed in the room with their mark set, which is why the mark is tested
// as well as null. The pointers are borrowed from the room and come in its listing order.
std::vector<CInstance*> Unmarked(CRoom& room, int32_t object)
{
    std::vector<CInstance*> found;
    for (int i = 0; i < room.r_numb(); ++i) {
        CInstance* instance = room.GetInstance(i);
        if (instance && !instance->i_marked && instance->i_objectindex == object)
            found.push_back(instance);
    }
    return found;
}

TEST_F(ActionTest, CreateObjectAtAPlaceOrRelativeToSelf)
{
    const int32_t maker = AddObject();
    const int32_t made = AddObject();
    AddCode(made, 0, 0, "note(x, y, id == other.id)");
    Prepare();
    CInstance* self = Add(maker, 100, 200);
    Act("action_create_object", {R(made), R(10), R(20)}, self);
    Act("action_create_object", {R(made), R(10), R(20)}, self, true);
    // The third number is the answer to id == other.id: inside the create event other is the new
    // instance itself, not the maker passed as self. The second call adds the maker's place, 100 +
    // 10 and 200 + 20.
    EXPECT_EQ(Notes, "10 20 1 110 220 1 ");
    EXPECT_EQ(Unmarked(m_room, made).size(), 2u);
    EXPECT_EQ(bvtest::LastError(), "");
}

TEST_F(ActionTest, CreatingAnUnknownObjectIsReported)
{
    const int32_t maker = AddObject();
    Prepare();
    CInstance* self = Add(maker);
    // The real 98.6 has to come out as object 99 in the message, which shows that the index is
    // rounded and not cut off.
    const struct {
        const char* name;
        std::vector<RValue> args;
    } cases[] = {
        {"action_create_object", {R(99), R(0), R(0)}},
        {"action_create_object_motion", {R(98.6), R(0), R(0), R(1), R(0)}},
    };
    for (const auto& c : cases) {
        // Clearing first keeps the second case from passing on the message the first one left
        // behind.
        bvtest::ClearError();
        Act(c.name, c.args, self);
        EXPECT_EQ(bvtest::LastError(), "Creating instance for non-existing object: 99") << c.name;
    }
    // The maker is still alone, so the failed calls added no half-made instance.
    EXPECT_EQ(m_room.r_numb(), 1);
}

// The create event already sees the motion, and may change it.
TEST_F(ActionTest, CreateObjectMotionSetsTheMotionBeforeTheCreateEvent)
{
    const int32_t maker = AddObject();
    const int32_t made = AddObject();
    AddCode(made, 0, 0, "note(x, y, speed, direction)");
    Prepare();
    CInstance* self = Add(maker, 100, 200);
    Act("action_create_object_motion", {R(made), R(1), R(2), R(3), R(90)}, self);
    Act("action_create_object_motion", {R(made), R(1), R(2), R(3), R(90)}, self, true);
    // Relative shifts the place, 100 + 1 and 200 + 2, but leaves speed 3 and direction 90 as
    // given. Direction 90 points up the screen, where y shrinks, so the vertical speed checked
    // below is -3, within a tolerance for the trigonometry.
    EXPECT_EQ(Notes, "1 2 3 90 101 202 3 90 ");
    for (CInstance* i : Unmarked(m_room, made))
        EXPECT_NEAR(i->i_vspeed, -3, 1e-9);
}

TEST_F(ActionTest, CreateObjectRandomPicksOnlyExistingObjects)
{
    const int32_t maker = AddObject();
    const int32_t a = AddObject();
    const int32_t b = AddObject();
    Prepare();
    CInstance* self = Add(maker, 50, 60);
    // A fixed seed makes the picks repeatable; without it the two checks that both objects turn up
    // could fail by chance.
    Random_SetSeed(99);
    for (int k = 0; k < 20; ++k)
        Act("action_create_object_random", {R(a), R(-1), R(b), R(77), R(5), R(6)}, self, k % 2 == 1);
    const auto as = Unmarked(m_room, a), bs = Unmarked(m_room, b);
    EXPECT_EQ(as.size() + bs.size(), 20u);
    EXPECT_FALSE(as.empty());
    EXPECT_FALSE(bs.empty());
    // Index 0 is the maker, so the instance at index i came from call k = i - 1, and the odd calls
    // were the relative ones: 50 + 5 and 60 + 6. This relies on the room listing instances in the
    // order they were made.
    for (int i = 1; i < m_room.r_numb(); ++i) {
        const CInstance* made = m_room.GetInstance(i);
        const bool relative = (i - 1) % 2 == 1;
        EXPECT_DOUBLE_EQ(made->i_x, relative ? 55 : 5);
        EXPECT_DOUBLE_EQ(made->i_y, relative ? 66 : 6);
    }
    EXPECT_EQ(bvtest::LastError(), "");
}

TEST_F(ActionTest, CreateObjectRandomOfNoExistingObjectDoesNothing)
{
    const int32_t maker = AddObject();
    Prepare();
    CInstance* self = Add(maker);
    // The seed is compared afterwards because a call with nothing to choose from must not draw a
    // random number, or later random results in a game would shift.
    const uint32_t seed = Random_GetSeed();
    Act("action_create_object_random", {R(-1), R(50), R(99), R(-4), R(0), R(0)}, self);
    EXPECT_EQ(m_room.r_numb(), 1);
    EXPECT_EQ(Random_GetSeed(), seed);
    EXPECT_EQ(bvtest::LastError(), "");
}

TEST_F(ActionTest, KillObjectRunsTheDestroyEventOnce)
{
    const int32_t object = AddObject();
    AddCode(object, 1, 0, "note(\"gone\", id == other.id)");
    Prepare();
    CInstance* self = Add(object);
    Act("action_kill_object", {}, self);
    // The instance stays in the room with its mark set, so self is still usable here; the second
    // call finds the mark and must not run the destroy event again.
    Act("action_kill_object", {}, self);
    EXPECT_EQ(Notes, "gone 1 ");
    EXPECT_TRUE(self->i_marked);
}

TEST_F(ActionTest, KillPositionAtAPointOrRelativeToSelf)
{
    const int32_t object = AddObject(-1, AddSprite(10, 10));
    const int32_t killer = AddObject();
    AddCode(object, 1, 0, "note(x)");
    Prepare();
    CInstance* self = Add(killer, 100, 0);
    Add(object, 0, 0);
    Add(object, 100, 0);
    Add(object, 200, 0);
    Act("action_kill_position", {R(5), R(5)}, self);
    // Relative turns the point into (205, 5), inside the third sprite. Read as an absolute point,
    // (105, 5) would hit the middle one and the notes would end in 100.
    Act("action_kill_position", {R(105), R(5)}, self, true);
    EXPECT_EQ(Notes, "0 200 ");
    EXPECT_EQ(Unmarked(m_room, object).size(), 1u);
}

TEST_F(ActionTest, ChangeObjectWithOrWithoutEvents)
{
    const int32_t from = AddObject();
    const int32_t to = AddObject();
    AddCode(from, 1, 0, "note(\"destroy\")");
    AddCode(to, 0, 0, "note(\"create\")");
    Prepare();
    // The second value, 1.4, shows that the events argument need not be exactly 1 to count as on.
    for (double events : {0.0, 1.4}) {
        Notes.clear();
        CInstance* self = Add(from, 3, 4);
        const int32_t id = self->i_id;
        Act("action_change_object", {R(to), R(events)}, self);
        EXPECT_EQ(Notes, events > 0.5 ? "destroy create " : "");
        // The search goes by id because the change must keep it, and because in the second round
        // the object changed in the first round is also in the list.
        bool found = false;
        for (CInstance* i : Unmarked(m_room, to))
            found = found || i->i_id == id;
        EXPECT_TRUE(found);
    }
}

TEST_F(ActionTest, SpriteActionsSetTheImage)
{
    const int32_t object = AddObject();
    const int sprite = AddSprite(4, 4);
    Prepare();
    CInstance* i = Add(object);
    i->i_imageindex = 0.5;
    // A negative subimage keeps the image index; speed 0 stops the animation.
    Act("action_sprite_set", {R(sprite), R(-1), R(0)}, i, true);
    EXPECT_EQ(i->i_spriteindex, sprite);
    EXPECT_DOUBLE_EQ(i->i_imageindex, 0.5);
    EXPECT_DOUBLE_EQ(i->i_imagespeed, 0);
    Act("action_sprite_set", {R(sprite), R(0.25), R(2)}, i);
    EXPECT_DOUBLE_EQ(i->i_imageindex, 0.25);
    EXPECT_DOUBLE_EQ(i->i_imagespeed, 2);

    // The colour arrives as a real and is stored as a whole number, 255.4 becoming 255, while the
    // alpha keeps its fraction.
    Act("action_sprite_color", {R(255.4), R(0.25)}, i);
    EXPECT_EQ(i->i_imageblend, 255u);
    EXPECT_DOUBLE_EQ(i->i_imagealpha, 0.25);
}

TEST_F(ActionTest, SpriteTransformMirrors)
{
    const int32_t object = AddObject();
    Prepare();
    const struct {
        double mirror;
        // Mirror 1 negates the x scale, 2 the y scale and 3 both. The value 1.5 mirrors nothing:
        // it is compared as it is, since rounding would make it 2 and flip y.
        double xscale, yscale;
    } cases[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}, {1.5, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirror);
        CInstance* i = Add(object);
        // The relative flag is on, yet the scales come out as 2 and 3 and are not added to the
        // starting scale of 1.
        Act("action_sprite_transform", {R(2), R(3), R(45), R(c.mirror)}, i, true);
        EXPECT_DOUBLE_EQ(i->i_imagescalex, c.xscale);
        EXPECT_DOUBLE_EQ(i->i_imagescaley, c.yscale);
        EXPECT_DOUBLE_EQ(i->i_imageangle, 45);
    }
}

TEST_F(ActionTest, SetSpriteScalesOnlyForAPositiveScale)
{
    const int32_t object = AddObject();
    const int sprite = AddSprite(4, 4);
    Prepare();
    CInstance* i = Add(object);
    i->ChangeImageScaleX(3);
    // Scale 0 changes the sprite alone, so x keeps the 3 set before and y its starting 1. A
    // positive scale goes to both axes as an absolute value: with relative on, 3 and 2 still give
    // 2, not 5.
    Act("action_set_sprite", {R(sprite), R(0)}, i);
    EXPECT_EQ(i->i_spriteindex, sprite);
    EXPECT_DOUBLE_EQ(i->i_imagescalex, 3);
    EXPECT_DOUBLE_EQ(i->i_imagescaley, 1);
    Act("action_set_sprite", {R(sprite), R(2)}, i, true);
    EXPECT_DOUBLE_EQ(i->i_imagescalex, 2);
    EXPECT_DOUBLE_EQ(i->i_imagescaley, 2);
}

}  // namespace
}  // namespace actiontest
