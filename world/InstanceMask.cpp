/*
 * Answers the instance code's questions about the sprite behind an instance. Each precise test
 * takes the sprite index from the placement, finds a sprite that has images, turns the real image
 * index into a frame and hands the rest of the placement to the sprite's own test. Nothing is kept
 * between calls.
 */
#include "world/InstanceMask.h"

#include "core/Numeric.h"
#include "graphics/Sprite.h"

namespace {

// The sprite with at least one image, or none.
const CSprite* SpriteWithImages(int32_t sprite)
{
    const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    return s && s->Count() > 0 ? s : nullptr;
}

// The frame floor(image), wrapped into the sprite's frames before it is narrowed, so a
// huge image index still names a frame.
int FrameOf(const CSprite& s, double image)
{
    // The callers come through SpriteWithImages, so n is at least 1 and the remainder is defined.
    // It keeps the sign of the left side: with 4 images, image -1.5 floors to -2, the remainder is
    // -2, and adding 4 gives frame 2.
    const int64_t n = s.Count();
    const int64_t r = Real_Floor(image) % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

bool InstanceMask_Shape(int32_t sprite, RSpriteShape& shape)
{
    // Most instances without a sprite have -1, which no list is asked about.
    if (sprite < 0 || !Sprite_Exists(sprite))
        return false;
    const CSprite* s = Sprite_Get(sprite);
    // A sprite without images still gives true here, so count can be 0.
    shape.count = s->Count();
    shape.xorig = s->i_xorig;
    shape.yorig = s->i_yorig;
    shape.bbox = s->i_bbox;
    return true;
}

int32_t InstanceMask_ImageCount(int32_t sprite) { return Sprite_Exists(sprite) ? Sprite_Get(sprite)->Count() : 0; }

bool InstanceMask_Point(const RMaskPlacement& m, int32_t px, int32_t py)
{
    const CSprite* s = SpriteWithImages(m.sprite);
    return s && s->CheckCollisionPoint(FrameOf(*s, m.image), m.bbox, m.x, m.y, m.xscale, m.yscale, m.angle, px, py);
}

bool InstanceMask_Rectangle(const RMaskPlacement& m, const TRect& rect)
{
    const CSprite* s = SpriteWithImages(m.sprite);
    return s && s->CheckCollisionRectangle(FrameOf(*s, m.image), m.bbox, m.x, m.y, m.xscale, m.yscale, m.angle, rect);
}

bool InstanceMask_Ellipse(const RMaskPlacement& m, const TRect& rect)
{
    const CSprite* s = SpriteWithImages(m.sprite);
    return s && s->CheckCollisionEllipse(FrameOf(*s, m.image), m.bbox, m.x, m.y, m.xscale, m.yscale, m.angle, rect);
}

bool InstanceMask_Line(const RMaskPlacement& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const CSprite* s = SpriteWithImages(m.sprite);
    return s && s->CheckCollisionLine(FrameOf(*s, m.image), m.bbox, m.x, m.y, m.xscale, m.yscale, m.angle, x1, y1,
                                      x2, y2);
}

bool InstanceMask_Instance(const RMaskPlacement& a, const RMaskPlacement& b)
{
    const CSprite* sa = SpriteWithImages(a.sprite);
    const CSprite* sb = SpriteWithImages(b.sprite);
    // Both sprites are checked before either frame is worked out, because FrameOf divides by the
    // image count.
    return sa && sb &&
           sa->CheckCollision(FrameOf(*sa, a.image), a.bbox, a.x, a.y, a.xscale, a.yscale, a.angle, sb,
                              FrameOf(*sb, b.image), b.bbox, b.x, b.y, b.xscale, b.yscale, b.angle);
}
