// The instance entries: writes through the instance's setters keep their couplings.
#include <cmath>

#include "graphics/Sprite.h"
#include "script/Variable.h"
#include "tests/variables/VariablesFixture.h"

namespace vartest {
namespace {

// Tolerance for values that pass through sine, cosine or a reduction of angles, which need not
// come out exact.
constexpr double kNear = 1e-9;

// Angles are in degrees and run counterclockwise while y grows downwards, so direction 90 at speed
// 4 gives a vspeed of -4. Writing the components works the other way: 3 and 4 give speed 5 and a
// direction of about 306.87.
TEST_F(VariablesTest, SpeedAndDirectionStayCoupled)
{
    CInstance* self = Add();
    ASSERT_EQ(Run("direction = 90; speed = 4;", self), "");
    EXPECT_NEAR(Real("hspeed", self), 0, kNear);
    EXPECT_NEAR(Real("vspeed", self), -4, kNear);
    ASSERT_EQ(Run("hspeed = 3; vspeed = 4;", self), "");
    EXPECT_NEAR(Real("speed", self), 5, kNear);
    EXPECT_NEAR(Real("direction", self), 360 - std::atan2(4, 3) * 180 / M_PI, 1e-6);
    // A new speed keeps the direction and scales the components: 5 to 10 turns 3 and 4 into 6 and
    // 8.
    ASSERT_EQ(Run("speed = 10;", self), "");
    EXPECT_NEAR(Real("hspeed", self), 6, 1e-6);
    EXPECT_NEAR(Real("vspeed", self), 8, 1e-6);
}

// A compound assignment to a built-in variable of self goes through its getter and
// setter, with the couplings, refusals and errors of any other assignment; the same
// assignment through another owner (other is self here) gives the same.
TEST_F(VariablesTest, CompoundAssignmentsOfBuiltinsKeepTheirSettersAndErrors)
{
    // The expected x and direction are those after the code ran on an instance at x 10: (10 + 5) *
    // 2 - 1 is 29, and 370 is reduced to 10. The failing rows must leave x at 10.
    const struct {
        const char* code;   // $ stands for the owner
        const char* error;  // a part of the error; "" for none
        double x, direction;
    } cases[] = {
        {"$x += 5; $x *= 2; $x -= 1", "", 29, 0},
        {"$direction += 370", "", 10, 10},
        {"$x += 'a'", "Wrong type of arguments", 10, 0},
        {"$x += nothing_here", "Unknown variable nothing_here", 10, 0},
        {"$id += 1", "Cannot assign to the variable", 10, 0},
    };
    for (const auto& c : cases) {
        for (const char* owner : {"", "self.", "other."}) {
            // A new instance for every run, since the changes of one run would otherwise add to
            // the next.
            CInstance* self = Add(10, 20);
            std::string code = c.code;
            // Each $ is replaced in turn. The loop ends because no owner text contains a $ itself.
            for (size_t at = code.find('$'); at != std::string::npos; at = code.find('$'))
                code.replace(at, 1, owner);
            const std::string result = Run(code, self);
            if (c.error[0])
                EXPECT_NE(result.find(c.error), std::string::npos) << code << ": " << result;
            else
                EXPECT_EQ(result, "") << code;
            EXPECT_EQ(Real("x", self), c.x) << code;
            EXPECT_NEAR(Real("direction", self), c.direction, kNear) << code;
        }
    }
}

// The stored direction lies from 0 up to but not including 360: -90 becomes 270, and full turns
// such as 720 and -360 become 0.
TEST_F(VariablesTest, DirectionIsReducedToOneTurn)
{
    CInstance* self = Add();
    const struct {
        double value;
        double stored;
    } cases[] = {{370, 10}, {-90, 270}, {720, 0}, {359.5, 359.5}, {-360, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Set("direction", c.value, self));
        EXPECT_NEAR(Real("direction", self), c.stored, kNear) << c.value;
    }
}

// Writing the value a field already holds leaves the derived fields untouched.
TEST_F(VariablesTest, AnEqualValueChangesNothing)
{
    CInstance* self = Add();
    ASSERT_EQ(Run("direction = 0; speed = 2;", self), "");
    self->i_hspeed = 99;  // a component out of step, to see whether anything recomputes
    ASSERT_EQ(Run("direction = 0; speed = 2;", self), "");
    EXPECT_EQ(self->i_hspeed, 99);
    // A speed that differs from the stored 2 does recompute the components, which brings the 99
    // back in step as 3.
    ASSERT_EQ(Run("speed = 3;", self), "");
    EXPECT_NEAR(self->i_hspeed, 3, kNear);
}

// Three images have the numbers 0 to 2, so 2.9 still lies within the sprite and keeps its
// fraction, while 3 and 5.7 go back to 0.
TEST_F(VariablesTest, SpriteIndexResetsAnImageBeyondTheNewSprite)
{
    const int three = AddSprite(16, 8, 0, 0, 3);
    CInstance* self = Add();
    const struct {
        double imageBefore;
        double imageAfter;
    } cases[] = {{5.7, 0}, {2.9, 2.9}, {3, 0}, {0, 0}};
    for (const auto& c : cases) {
        // The image is written straight to the field. From the second case on the instance already
        // has this sprite, so the reset has to happen even when the same sprite index is assigned
        // again.
        self->i_imageindex = c.imageBefore;
        ASSERT_TRUE(Set("sprite_index", three, self));
        EXPECT_EQ(Real("image_index", self), c.imageAfter) << c.imageBefore;
    }
    EXPECT_EQ(Real("image_number", self), 3);
    self->i_imageindex = 1;
    // The unknown number itself is stored as given; only what derives from the sprite falls to 0.
    ASSERT_TRUE(Set("sprite_index", 77, self));  // no such sprite: no images at all
    EXPECT_EQ(Real("sprite_index", self), 77);
    EXPECT_EQ(Real("image_index", self), 0);
    EXPECT_EQ(Real("image_number", self), 0);
    EXPECT_EQ(Real("sprite_width", self), 0);
}

TEST_F(VariablesTest, SpriteIndexAndPositionMoveTheBox)
{
    const int sprite = AddSprite(16, 16, 8, 8);
    CInstance* self = Add(100, 100);
    // Without a sprite there is no box, and its edges read kNoBox.
    EXPECT_EQ(Real("bbox_left", self), kNoBox);
    ASSERT_EQ(Run("sprite_index = " + std::to_string(sprite) + ";", self), "");
    // The origin 8,8 puts the left edge at 100 - 8 = 92. The right edge is the last pixel inside
    // the box: 92 + 16 - 1 = 107.
    EXPECT_EQ(Real("bbox_left", self), 92);
    EXPECT_EQ(Real("bbox_top", self), 92);
    EXPECT_EQ(Real("bbox_right", self), 107);
    EXPECT_EQ(Real("bbox_bottom", self), 107);
    ASSERT_EQ(Run("x = 200; y = 50; image_xscale = 2;", self), "");
    // Scaling by 2 doubles the origin as well: 200 - 16 = 184 on the left and 184 + 32 - 1 = 215
    // on the right. The height is unscaled, so the top is 50 - 8 = 42.
    EXPECT_EQ(Real("bbox_left", self), 184);
    EXPECT_EQ(Real("bbox_right", self), 215);
    EXPECT_EQ(Real("bbox_top", self), 42);
    // A plain field write does not touch the box.
    ASSERT_EQ(Run("image_index = 1; depth = -10;", self), "");
    EXPECT_EQ(Real("bbox_left", self), 184);
}

// Sizes and offsets are the sprite's own times the scale, sign included: 32 * -2 is -64 and 5 * -2
// is -10. They are not rounded, so 7 * 0.5 stays 3.5.
TEST_F(VariablesTest, SpriteMeasuresFollowTheScale)
{
    const int sprite = AddSprite(32, 20, 5, 7);
    CInstance* self = Add();
    ASSERT_TRUE(Set("sprite_index", sprite, self));
    ASSERT_EQ(Run("image_xscale = -2; image_yscale = 0.5;", self), "");
    EXPECT_EQ(Real("sprite_width", self), -64);
    EXPECT_EQ(Real("sprite_height", self), 10);
    EXPECT_EQ(Real("sprite_xoffset", self), -10);
    EXPECT_EQ(Real("sprite_yoffset", self), 3.5);
}

// image_single reads -1 while the animation runs and the image number while it is stopped. Writing
// an image sets it and stops the speed.
TEST_F(VariablesTest, ImageSingleFreezesAndReleasesTheAnimation)
{
    CInstance* self = Add();
    self->i_imagespeed = 0.5;
    self->i_imageindex = 4;
    EXPECT_EQ(Real("image_single", self), -1);
    ASSERT_TRUE(Set("image_single", 2, self));
    EXPECT_EQ(self->i_imageindex, 2);
    EXPECT_EQ(self->i_imagespeed, 0);
    EXPECT_EQ(Real("image_single", self), 2);
    ASSERT_TRUE(Set("image_single", -1, self));
    // Release sets the speed to 1, not back to the 0.5 it had before the freeze, and leaves the
    // image where it was.
    EXPECT_EQ(self->i_imagespeed, 1);
    EXPECT_EQ(self->i_imageindex, 2);
}

// Positions are held between 0 and 1. NAN compares false with both limits, yet it has to end at 0
// too.
TEST_F(VariablesTest, PathPositionsAreClamped)
{
    CInstance* self = Add();
    const struct {
        double value;
        double stored;
    } cases[] = {{1.5, 1}, {-0.2, 0}, {0.25, 0.25}, {NAN, 0}};
    for (const char* name : {"path_position", "path_positionprevious"})
        for (const auto& c : cases) {
            ASSERT_TRUE(Set(name, c.value, self));
            EXPECT_EQ(Real(name, self), c.stored) << name << " = " << c.value;
        }
}

// Halves go to the even neighbour, not away from zero: 2.5 gives 2 but 3.5 gives 4, and -0.5 gives
// 0.
TEST_F(VariablesTest, IntegerFieldsRoundHalvesToEven)
{
    CInstance* self = Add();
    const struct {
        const char* name;
        double value;
        double stored;
    } cases[] = {
        {"alarm", 2.5, 2},       {"alarm", 3.5, 4},          {"image_blend", 255.5, 256},
        {"path_endaction", 1.5, 2}, {"timeline_index", -0.5, 0}, {"mask_index", 0.4, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Set(c.name, c.value, self));
        EXPECT_EQ(Real(c.name, self), c.stored) << c.name << " = " << c.value;
    }
}

TEST_F(VariablesTest, PlainFieldsKeepTheRealAsGiven)
{
    CInstance* self = Add();
    // The value 2.75 is exact in binary, so it can be compared for equality, and rounding or
    // cutting it in any of these fields would show. It also shows that image_alpha is not limited
    // to 1.
    const char* const reals[] = {
        "xprevious", "yprevious", "xstart", "ystart", "friction", "gravity", "gravity_direction", "depth",
        "image_index", "image_alpha", "image_speed", "path_speed", "path_scale", "path_orientation",
        "timeline_position", "timeline_speed", "image_angle",
    };
    for (const char* name : reals) {
        ASSERT_TRUE(Set(name, 2.75, self)) << name;
        EXPECT_EQ(Real(name, self), 2.75) << name;
    }
}

// Instance entries need an owner: with none a read and a write both fail.
TEST_F(VariablesTest, InstanceEntriesWithoutAnInstanceFail)
{
    RValue v;
    EXPECT_FALSE(Instance_GetVariable(nullptr, VarId("x"), 0, v));
    EXPECT_FALSE(Instance_SetVariable(nullptr, VarId("speed"), 0, Value_Real(1)));
}

TEST_F(VariablesTest, OtherAndIdOwnersReachTheirInstance)
{
    CInstance* a = Add();
    CInstance* b = Add();
    // The number held in o serves as the owner, so both writes reach b: speed 3 at direction 180
    // gives an hspeed of -3. The instance that runs the code keeps its speed of 0.
    ASSERT_EQ(Run("var o; o = " + std::to_string(b->i_id) + "; o.speed = 3; o.direction = 180;", a), "");
    EXPECT_NEAR(b->i_hspeed, -3, kNear);
    EXPECT_EQ(a->i_speed, 0);
    ASSERT_EQ(Run("with (all) visible = 0;", a), "");
    EXPECT_FALSE(a->i_visible);
    EXPECT_FALSE(b->i_visible);
}

}  // namespace
}  // namespace vartest
