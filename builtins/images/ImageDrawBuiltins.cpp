// Sprites and backgrounds drawn by game code in all their forms: thin layers over the
// drawing variants of the two resource kinds, after checking that the resource exists.
#include "builtins/images/ImageBuiltins.h"
#include "builtins/images/ImageBuiltinsKit.h"
#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "script/ErrorReport.h"
#include "world/Instance.h"

namespace {

using namespace image_builtins;

// Each handler turns the argument array of one game-code call into one drawing call on a sprite or
// background. Sprite handlers get their resource and frame from SpriteOf, background handlers get
// theirs from BackgroundOf; a null answer means the error is already reported and nothing is
// drawn. F_DrawSelf takes its values from the calling instance instead of arguments. The plain
// forms fill in white, alpha 1 or scale 1 where the Ext forms read an argument. The table at the
// end binds the handlers to their built-in ids, and the group makes it available outside.
constexpr int kImageWhite = 16777215;
constexpr const char* kSpriteMissing = "Trying to draw non-existing sprite.";
constexpr const char* kBackgroundMissing = "Trying to draw non-existing background.";

// The sprite a0 and the frame a1 to draw, or null with the error reported.
const CSprite* SpriteOf(const RValue& a0, const RValue& a1, const CInstance* self, int& frame)
{
    const int index = Arg_Int(a0);
    // The existence test must come before Sprite_Get, since the index may be any number. On this
    // path frame stays unwritten, so a caller may read it only when the pointer is not null.
    if (!Sprite_Exists(index)) {
        Code_ReportActionError(kSpriteMissing, false);
        return nullptr;
    }
    const CSprite* spr = Sprite_Get(index);
    // Image_Frame needs a count above 0, so a sprite without frames is still returned, with frame
    // 0. With 4 frames, a subimg of 6 gives frame 2; a subimg of -1 with an image_index of 5.7
    // takes the floor 5 and gives frame 1.
    frame = spr->Count() > 0 ? Image_Frame(a1, self, spr->Count()) : 0;
    return spr;
}

// The same contract as SpriteOf, without a frame: null means that the error has been reported and
// the caller just stops.
const CBackground* BackgroundOf(const RValue& a0)
{
    const int index = Arg_Int(a0);
    if (!Background_Exists(index)) {
        Code_ReportActionError(kBackgroundMissing, false);
        return nullptr;
    }
    return Background_Get(index);
}

BUILTIN_ROUTINE(F_DrawSelf)
{
    // Without a calling instance there is nothing to draw, and this is no error; a missing sprite
    // below is one.
    if (!self)
        return;
    const int index = self->i_spriteindex;
    if (!Sprite_Exists(index)) {
        Code_ReportActionError(kSpriteMissing, false);
        return;
    }
    const CSprite* spr = Sprite_Get(index);
    // A sprite with no frames is skipped quietly, because Image_Frame cannot reduce a frame to an
    // empty range.
    if (spr->Count() == 0)
        return;
    const RValue current = Value_Real(-1);  // the instance's own frame
    // The -1 makes Image_Frame use the floor of image_index, so 2.9 in a sprite of 4 frames draws
    // frame 2.
    spr->Draw(Image_Frame(current, self, spr->Count()), self->i_x, self->i_y, self->i_imagescalex, self->i_imagescaley,
              self->i_imageangle, int(self->i_imageblend), self->i_imagealpha);
}

BUILTIN_ROUTINE(F_DrawSprite)
{
    // SpriteOf fills f before it returns a sprite, so f is read only inside the if. The sprite
    // handlers below rely on the same order.
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawSimple(f, a[2].val, a[3].val);
}

BUILTIN_ROUTINE(F_DrawSpritePos)
{
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawSpritePos(f, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val, a[9].val, a[10].val);
}

BUILTIN_ROUTINE(F_DrawSpriteExt)
{
    // Only the colour a[7] is made a whole number; positions, scales, angle and alpha go on as
    // reals, so fractions are kept.
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->Draw(f, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, Arg_Int(a[7]), a[8].val);
}

BUILTIN_ROUTINE(F_DrawSpriteStretched)
{
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawStretched(f, a[2].val, a[3].val, a[4].val, a[5].val, kImageWhite, 1);
}

BUILTIN_ROUTINE(F_DrawSpriteStretchedExt)
{
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawStretched(f, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[6]), a[7].val);
}

BUILTIN_ROUTINE(F_DrawSpritePart)
{
    // The two 1s are the scales, followed by white and alpha 1; F_DrawSpritePartExt reads these
    // four from a[8] to a[11].
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawPart(f, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, 1, 1, kImageWhite, 1);
}

BUILTIN_ROUTINE(F_DrawSpritePartExt)
{
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawPart(f, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val, a[9].val, Arg_Int(a[10]),
                    a[11].val);
}

BUILTIN_ROUTINE(F_DrawSpriteGeneral)
{
    // Reads sixteen arguments, a[0] to a[15]: the four colours stand at a[11] to a[14], with the
    // alpha last.
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawGeneral(f, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val, a[9].val, a[10].val,
                       Arg_Int(a[11]), Arg_Int(a[12]), Arg_Int(a[13]), Arg_Int(a[14]), a[15].val);
}

BUILTIN_ROUTINE(F_DrawSpriteTiled)
{
    // The room size is read at each call, so the filled region follows a change of room; without a
    // room it is 0 x 0.
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawTiled(f, a[2].val, a[3].val, 1, 1, true, true, 0, 0, Image_RoomWidth(), Image_RoomHeight(), kImageWhite, 1);
}

BUILTIN_ROUTINE(F_DrawSpriteTiledExt)
{
    int f;
    if (const CSprite* s = SpriteOf(a[0], a[1], self, f))
        s->DrawTiled(f, a[2].val, a[3].val, a[4].val, a[5].val, true, true, 0, 0, Image_RoomWidth(), Image_RoomHeight(),
                     Arg_Int(a[6]), a[7].val);
}

BUILTIN_ROUTINE(F_DrawBackground)
{
    // A background has no frame argument, so each later argument stands one place lower than in
    // the sprite handler: x is a[1] here and a[2] there.
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawSimple(a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_DrawBackgroundExt)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->Draw(a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[6]), a[7].val);
}

BUILTIN_ROUTINE(F_DrawBackgroundStretched)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawStretched(a[1].val, a[2].val, a[3].val, a[4].val, kImageWhite, 1);
}

BUILTIN_ROUTINE(F_DrawBackgroundStretchedExt)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawStretched(a[1].val, a[2].val, a[3].val, a[4].val, Arg_Int(a[5]), a[6].val);
}

BUILTIN_ROUTINE(F_DrawBackgroundPart)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawPart(a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, 1, 1, kImageWhite, 1);
}

BUILTIN_ROUTINE(F_DrawBackgroundPartExt)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawPart(a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val, Arg_Int(a[9]),
                    a[10].val);
}

BUILTIN_ROUTINE(F_DrawBackgroundGeneral)
{
    // Fifteen arguments, one fewer than the sprite form for want of a frame: the colours are a[10]
    // to a[13] and the alpha a[14].
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawGeneral(a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val, a[9].val,
                       Arg_Int(a[10]), Arg_Int(a[11]), Arg_Int(a[12]), Arg_Int(a[13]), a[14].val);
}

BUILTIN_ROUTINE(F_DrawBackgroundTiled)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawTiled(a[1].val, a[2].val, 1, 1, true, true, 0, 0, Image_RoomWidth(), Image_RoomHeight(), kImageWhite, 1);
}

BUILTIN_ROUTINE(F_DrawBackgroundTiledExt)
{
    if (const CBackground* b = BackgroundOf(a[0]))
        b->DrawTiled(a[1].val, a[2].val, a[3].val, a[4].val, true, true, 0, 0, Image_RoomWidth(), Image_RoomHeight(),
                     Arg_Int(a[5]), a[6].val);
}

// A handler is reachable from game code only through its row here, so a new one needs both a
// function and an entry.
constexpr RBuiltinHandler kImageDrawHandlers[] = {
    {BI::draw_self, F_DrawSelf},
    {BI::draw_sprite, F_DrawSprite},
    {BI::draw_sprite_pos, F_DrawSpritePos},
    {BI::draw_sprite_ext, F_DrawSpriteExt},
    {BI::draw_sprite_stretched, F_DrawSpriteStretched},
    {BI::draw_sprite_stretched_ext, F_DrawSpriteStretchedExt},
    {BI::draw_sprite_part, F_DrawSpritePart},
    {BI::draw_sprite_part_ext, F_DrawSpritePartExt},
    {BI::draw_sprite_general, F_DrawSpriteGeneral},
    {BI::draw_sprite_tiled, F_DrawSpriteTiled},
    {BI::draw_sprite_tiled_ext, F_DrawSpriteTiledExt},
    {BI::draw_background, F_DrawBackground},
    {BI::draw_background_ext, F_DrawBackgroundExt},
    {BI::draw_background_stretched, F_DrawBackgroundStretched},
    {BI::draw_background_stretched_ext, F_DrawBackgroundStretchedExt},
    {BI::draw_background_part, F_DrawBackgroundPart},
    {BI::draw_background_part_ext, F_DrawBackgroundPartExt},
    {BI::draw_background_general, F_DrawBackgroundGeneral},
    {BI::draw_background_tiled, F_DrawBackgroundTiled},
    {BI::draw_background_tiled_ext, F_DrawBackgroundTiledExt},
};

}  // namespace

// The extern declaration in the included header gives this constant external linkage; a
// namespace-scope const would otherwise be private to this source.
const RHandlerGroup kImageDrawGroup{kImageDrawHandlers};
