/*
 * Checks the bounding box of an instance and the collision tests built on it. Sprites go into the
 * global sprite list, and an instance refers to them by index as its sprite or its mask. Changes
 * of position, scale, angle, sprite or mask through the setters must leave the box up to date,
 * with no further call. Collision tests come in two forms: the coarse one goes by the box, the
 * precise one also by the shape of the mask. The sprite list and the world are cleared around each
 * test, so indices do not carry over.
 */
#include <gtest/gtest.h>

#include "graphics/Sprite.h"
#include "world/Instance.h"
#include "world/World.h"

namespace {

// Sprites of opaque frames with one shared mask of the given kind over the whole frame.
class InstanceShapeTest : public testing::Test {
protected:
    void SetUp() override
    {
        World_Reset();
        Sprite_ClearAll();
    }
    void TearDown() override
    {
        Sprite_ClearAll();
        World_Reset();
    }

    // Builds the sprite and returns its index in the global list. The current count goes into the
    // name, so sprites added one after another are named differently.
    static int AddSprite(int w, int h, int xorig, int yorig, int frames = 1, int kind = kMaskRectangle)
    {
        auto s = std::make_unique<CSprite>();
        for (int i = 0; i < frames; ++i)
            s->i_bitmap.emplace_back(w, h, TColor32{255, 255, 255, 255});
        s->i_tex.assign(static_cast<size_t>(frames), -1);
        s->i_xorig = xorig;
        s->i_yorig = yorig;
        // Has to come after the frames are added, because the mask is made to cover them.
        s->ComputeMask(false, kBoxFull, {}, kind, 0);
        return Sprite_Append(std::move(s), "s" + std::to_string(Sprite_Count()));
    }
};

struct BoxCase {
    const char* name;
    double x, scalex, scaley, angle;
    TRect box;
};

TEST_F(InstanceShapeTest, BoundingBoxUnderScaleAndRotation)
{
    const int sprite = AddSprite(16, 16, 8, 8);
    // Right and bottom are inclusive: 100 - 8 = 92 and 92 + 16 - 1 = 107. Mirrored, the edges 100
    // + 8 = 108 and 100 - 8 - 1 = 91 trade places, so the box spans 18 pixels. At x 100.5 the
    // edges 92.5 and 107.5 round to the even 92 and 108. Turned by 90, the offsets -8 to 7 become
    // -7 to 8 vertically, giving 93 to 108.
    const BoxCase cases[] = {
        {"plain", 100, 1, 1, 0, {92, 92, 107, 107}},
        {"doubled", 100, 2, 2, 0, {84, 84, 115, 115}},
        {"halved across", 100, 0.5, 1, 0, {96, 92, 103, 107}},
        {"mirrored", 100, -1, 1, 0, {91, 92, 108, 107}},
        {"flipped", 100, 1, -1, 0, {92, 91, 107, 108}},
        {"halves round to even", 100.5, 1, 1, 0, {92, 92, 108, 107}},
        {"quarter turn", 100, 1, 1, 90, {92, 93, 107, 108}},
        {"eighth turn", 100, 1, 1, 45, {89, 89, 110, 111}},
        {"half turn", 100, 1, 1, 180, {93, 93, 108, 108}},
    };
    for (const auto& c : cases) {
        CInstance i(c.x, 100, 100001, -1);
        i.ChangeSpriteIndex(sprite);
        i.ChangeImageScaleX(c.scalex);
        i.ChangeImageScaleY(c.scaley);
        i.ChangeImageAngle(c.angle);
        EXPECT_EQ(i.i_bbox, c.box) << c.name << ": " << i.i_bbox.left << " " << i.i_bbox.top << " "
                                   << i.i_bbox.right << " " << i.i_bbox.bottom;
    }
}

TEST_F(InstanceShapeTest, TheBoxFollowsPositionSpriteAndMask)
{
    const int big = AddSprite(32, 32, 0, 0);
    const int small = AddSprite(4, 4, 0, 0, 3);
    CInstance i(10, 20, 100001, -1);
    i.ChangeSpriteIndex(big);
    EXPECT_EQ(i.i_bbox, (TRect{10, 20, 41, 51}));
    i.SetPosition(0, 0);
    EXPECT_EQ(i.i_bbox, (TRect{0, 0, 31, 31}));
    // A mask takes the place of the sprite for the box only; -1 hands the box back to the sprite.
    // The image count keeps coming from the sprite.
    i.ChangeMaskIndex(small);
    EXPECT_EQ(i.i_bbox, (TRect{0, 0, 3, 3}));
    i.ChangeMaskIndex(-1);
    EXPECT_EQ(i.i_bbox.right, 31);
    EXPECT_EQ(i.ImageCount(), 1);

    // A new sprite with fewer images than the index starts the animation over.
    i.i_imageindex = 5.5;
    i.ChangeSpriteIndex(small);
    EXPECT_EQ(i.i_imageindex, 0);
    // Index 2.5 is still below the 3 images, so setting the sprite must not disturb the running
    // animation.
    i.i_imageindex = 2.5;
    i.ChangeSpriteIndex(small);
    EXPECT_EQ(i.i_imageindex, 2.5);
    EXPECT_EQ(i.ImageCount(), 3);
}

TEST_F(InstanceShapeTest, CoarseAndPreciseTests)
{
    const int round = AddSprite(16, 16, 0, 0, 1, kMaskEllipse);
    CInstance i(0, 0, 100001, -1);
    i.ChangeSpriteIndex(round);
    ASSERT_EQ(i.i_bbox, (TRect{0, 0, 15, 15}));
    // The lambdas capture nothing, so they convert to a plain function pointer. Their flag selects
    // the precise test, which lets one entry be run both ways.
    struct Case {
        const char* name;
        bool coarse, precise;
        bool (*test)(const CInstance&, bool);
    };
    // The ellipse mask leaves the box corners empty, which is where coarse and precise differ.
    // Corners may be given in either order, as in the rectangle from 20 to 6. The clipped line
    // reaches y -5 at x 0 and -1.25 at x 15, so it misses although its extent overlaps the box.
    // The ellipse off the corner misses even coarsely: its rectangle overlaps the box, its curve
    // does not.
    const Case cases[] = {
        {"point in the middle", true, true, [](const CInstance& i, bool p) { return i.Collision_Point(8, 8, p); }},
        {"point in the corner", true, false, [](const CInstance& i, bool p) { return i.Collision_Point(0, 0, p); }},
        {"point past the box", false, false, [](const CInstance& i, bool p) { return i.Collision_Point(16, 8, p); }},
        {"rectangle over the corner", true, false,
         [](const CInstance& i, bool p) { return i.Collision_Rectangle(-5, -5, 1, 1, p); }},
        {"rectangle over the middle", true, true,
         [](const CInstance& i, bool p) { return i.Collision_Rectangle(20, 6, 6, 10, p); }},
        {"rectangle beside", false, false,
         [](const CInstance& i, bool p) { return i.Collision_Rectangle(16, 0, 30, 30, p); }},
        {"vertical line through", true, true,
         [](const CInstance& i, bool p) { return i.Collision_Line(8, -10, 8, 30, p); }},
        {"vertical line beside", false, false,
         [](const CInstance& i, bool p) { return i.Collision_Line(-1, -10, -1, 30, p); }},
        {"line above the box", false, false,
         [](const CInstance& i, bool p) { return i.Collision_Line(-10, -2, 30, -1, p); }},
        {"diagonal line", true, true, [](const CInstance& i, bool p) { return i.Collision_Line(30, 30, -10, -10, p); }},
        {"line that passes above once clipped", false, false,
         [](const CInstance& i, bool p) { return i.Collision_Line(-100, -30, 100, 20, p); }},
        {"ellipse around", true, true,
         [](const CInstance& i, bool p) { return i.Collision_Ellipse(-10, -10, 30, 30, p); }},
        {"ellipse off the corner", false, false,
         [](const CInstance& i, bool p) { return i.Collision_Ellipse(-20, -20, 1, 1, p); }},
        {"flat ellipse is its rectangle", true, true,
         [](const CInstance& i, bool p) { return i.Collision_Ellipse(-10, 8, 30, 8, p); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.test(i, false), c.coarse) << c.name;
        EXPECT_EQ(c.test(i, true), c.precise) << c.name;
    }

    // The two boxes share just the pixel (15, 15), where neither ellipse has anything. Moved to
    // (6, 6), the shapes themselves overlap.
    CInstance corner(15, 15, 100002, -1);
    corner.ChangeSpriteIndex(round);
    EXPECT_TRUE(i.Collision_Instance(corner, false));
    EXPECT_FALSE(i.Collision_Instance(corner, true));
    CInstance near(6, 6, 100003, -1);
    near.ChangeSpriteIndex(round);
    EXPECT_TRUE(i.Collision_Instance(near, true));
    // An instance does not collide with itself, and a marked one takes no part in collisions,
    // whether it is the other instance or the one being asked.
    EXPECT_FALSE(i.Collision_Instance(i, false));
    near.i_marked = true;
    EXPECT_FALSE(i.Collision_Instance(near, false));
    EXPECT_FALSE(near.Collision_Point(8, 8, false));

    // A sprite without images has a box but no precise shape.
    auto empty = std::make_unique<CSprite>();
    // The box is set by hand because there are no frames to compute it from.
    empty->i_bbox = {0, 0, 3, 3};
    const int none = Sprite_Append(std::move(empty), "empty");
    CInstance bare(0, 0, 100004, -1);
    bare.ChangeSpriteIndex(none);
    EXPECT_TRUE(bare.Collision_Point(1, 1, false));
    EXPECT_FALSE(bare.Collision_Point(1, 1, true));
}

}  // namespace
