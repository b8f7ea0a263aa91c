// The drawing actions of draw events: sprites and backgrounds, the lives as images, the
// health bar, rectangles, gradients, ellipses, lines and arrows, and the drawing colour.
// Shapes take the drawing colour and alpha; images are drawn unblended.
#include <cmath>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "graphics/Background.h"
#include "graphics/Draw.h"
#include "graphics/Sprite.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

constexpr int kWhite = 16777215;

// The two corners (or ends) of a shape, both moved by the instance while relative.
struct RCorners {
    double x1, y1, x2, y2;
};

RCorners Act_Corners(const CInstance* self, const RValue* a)
{
    return {Act_X(self, a[0].val), Act_Y(self, a[1].val), Act_X(self, a[2].val), Act_Y(self, a[3].val)};
}

BUILTIN_ROUTINE(Action_DrawSprite)
{
    const CSprite* sprite = Sprite_Get(Arg_Int(a[0]));
    if (!sprite) {
        Builtin_Report("Trying to draw a non-existing sprite.");
        return;
    }
    // A negative subimage draws the instance's current image.
    const double image = a[3].val < 0 ? (self ? self->i_imageindex : 0) : a[3].val;
    sprite->Draw(static_cast<int>(Real_RoundToInt32(std::floor(image))), Act_X(self, a[1].val), Act_Y(self, a[2].val), 1, 1,
                 0, kWhite, 1);
}

BUILTIN_ROUTINE(Action_DrawBackground)
{
    const CBackground* background = Background_Get(Arg_Int(a[0]));
    if (!background) {
        Builtin_Report("Trying to draw a non-existing background.");
        return;
    }
    const double width = Run_CurrentRoom ? Run_CurrentRoom->r_width : 0;
    const double height = Run_CurrentRoom ? Run_CurrentRoom->r_height : 0;
    const bool tiled = Arg_Flag(a[3]);
    background->DrawTiled(Act_X(self, a[1].val), Act_Y(self, a[2].val), 1, 1, tiled, tiled, 0, 0, width, height, kWhite,
                          1);
}

// One image per life, side by side to the right.
BUILTIN_ROUTINE(Action_DrawLifeImages)
{
    const CSprite* sprite = Sprite_Get(Arg_Int(a[2]));
    if (!sprite)
        return;
    const double x = Act_X(self, a[0].val), y = Act_Y(self, a[1].val);
    const double width = sprite->GetWidth();
    for (int32_t i = 0; i < Game_Lives; ++i)
        sprite->Draw(0, x + i * width, y, 1, 1, 0, kWhite, 1);
}

// Back colour codes: 0 no back, 1 black, then the named colours.
constexpr int kBackColors[] = {0,       0,     8421504, 12632256, 16777215, 128,      32768,    32896,   8388608,
                               8388736, 8421376, 255,   65280,    65535,    16711680, 16711935, 16776960};
// Bar colour codes from 2 on: one colour for the whole bar.
constexpr int kBarColors[] = {0,        8421504, 12632256, 16777215, 128,      32768,   32896, 8388608,
                              8388736, 8421376, 255,     65280,    65535,    16711680, 16711935, 16776960};

struct RBarColors {
    int low, middle, high;
};

// Codes 0 (red through yellow to green) and 1 (black through grey to white) blend; an
// unknown code draws black.
RBarColors Bar_Colors(int32_t code)
{
    if (code == 0)
        return {255, 65535, 65280};
    if (code == 1)
        return {0, 8421504, 16777215};
    const int32_t k = code - 2;
    const int single = k >= 0 && k < static_cast<int32_t>(std::size(kBarColors)) ? kBarColors[k] : 0;
    return {single, single, single};
}

// An unknown back code draws no back.
BUILTIN_ROUTINE(Action_DrawHealth)
{
    const RCorners c = Act_Corners(self, a);
    const int32_t backCode = Arg_Int(a[4]);
    const bool known = backCode >= 0 && backCode < static_cast<int32_t>(std::size(kBackColors));
    const RBarColors bar = Bar_Colors(Arg_Int(a[5]));
    Draw_HealthBar(c.x1, c.y1, c.x2, c.y2, Game_Health, known ? kBackColors[backCode] : 0, bar.low, bar.middle, bar.high, 0,
                   known && Arg_Flag(a[4]), true);
}

BUILTIN_ROUTINE(Action_DrawRectangle)
{
    const RCorners c = Act_Corners(self, a);
    Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, Arg_Flag(a[4]));
}

BUILTIN_ROUTINE(Action_DrawGradientHor)
{
    const RCorners c = Act_Corners(self, a);
    const int left = Arg_Int(a[4]), right = Arg_Int(a[5]);
    Draw_RectangleColor(c.x1, c.y1, c.x2, c.y2, left, right, right, left, false);
}

BUILTIN_ROUTINE(Action_DrawGradientVert)
{
    const RCorners c = Act_Corners(self, a);
    const int top = Arg_Int(a[4]), bottom = Arg_Int(a[5]);
    Draw_RectangleColor(c.x1, c.y1, c.x2, c.y2, top, top, bottom, bottom, false);
}

BUILTIN_ROUTINE(Action_DrawEllipse)
{
    const RCorners c = Act_Corners(self, a);
    Draw_Ellipse(c.x1, c.y1, c.x2, c.y2, Arg_Flag(a[4]));
}

BUILTIN_ROUTINE(Action_DrawEllipseGradient)
{
    const RCorners c = Act_Corners(self, a);
    Draw_EllipseColor(c.x1, c.y1, c.x2, c.y2, Arg_Int(a[4]), Arg_Int(a[5]), false);
}

BUILTIN_ROUTINE(Action_DrawLine)
{
    const RCorners c = Act_Corners(self, a);
    Draw_Line(c.x1, c.y1, c.x2, c.y2);
}

BUILTIN_ROUTINE(Action_DrawArrow)
{
    const RCorners c = Act_Corners(self, a);
    Draw_Arrow(c.x1, c.y1, c.x2, c.y2, a[4].val);
}

BUILTIN_ROUTINE(Action_Color) { Draw_SetColor(Arg_Int(a[0])); }

}  // namespace

const RBuiltinHandler kActionDrawingHandlers[] = {
    {BI::action_draw_sprite, Action_DrawSprite},
    {BI::action_draw_background, Action_DrawBackground},
    {BI::action_draw_life_images, Action_DrawLifeImages},
    {BI::action_draw_health, Action_DrawHealth},
    {BI::action_draw_rectangle, Action_DrawRectangle},
    {BI::action_draw_gradient_hor, Action_DrawGradientHor},
    {BI::action_draw_gradient_vert, Action_DrawGradientVert},
    {BI::action_draw_ellipse, Action_DrawEllipse},
    {BI::action_draw_ellipse_gradient, Action_DrawEllipseGradient},
    {BI::action_draw_line, Action_DrawLine},
    {BI::action_draw_arrow, Action_DrawArrow},
    {BI::action_color, Action_Color},
};
const int32_t kActionDrawingHandlerCount = sizeof(kActionDrawingHandlers) / sizeof(kActionDrawingHandlers[0]);
