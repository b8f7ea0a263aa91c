// The text actions of draw events: texts, the score, the lives and a value, in the
// current font and alignment, and the choice of font and alignment.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "builtins/text_drawing/TextLayout.h"
#include "world/RunState.h"

namespace {

// The default line separation and no wrapping.
void Act_DrawText(CInstance* self, const std::string& text, const RValue& x, const RValue& y)
{
    Text_Draw(text, -1, -1, Act_X(self, x.val), Act_Y(self, y.val));
}

BUILTIN_ROUTINE(Action_DrawText) { Act_DrawText(self, a[0].str, a[1], a[2]); }

BUILTIN_ROUTINE(Action_DrawTextTransformed)
{
    Text_DrawTransformed(a[0].str, -1, -1, Act_X(self, a[1].val), Act_Y(self, a[2].val), a[3].val, a[4].val, a[5].val);
}

BUILTIN_ROUTINE(Action_DrawScore)
{
    Act_DrawText(self, a[2].str + std::to_string(Game_Score), a[0], a[1]);
}

BUILTIN_ROUTINE(Action_DrawLife)
{
    Act_DrawText(self, a[2].str + std::to_string(Game_Lives), a[0], a[1]);
}

BUILTIN_ROUTINE(Action_DrawVariable)
{
    Act_DrawText(self, Action_ValueText(a[0]), a[1], a[2]);
}

BUILTIN_ROUTINE(Action_Font)
{
    Text_SetFont(Arg_Int(a[0]));
    Text_SetHAlign(Arg_Int(a[1]));
}

}  // namespace

// Texts as they are; whole reals as integers (however large); other reals with two
// decimals of the value kept to ten significant digits.
std::string Action_ValueText(const RValue& value)
{
    if (value.kind == kValueString)
        return value.str;
    char buffer[400];
    if (!std::isfinite(value.val) || value.val == std::round(value.val)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value.val);
        return std::string(buffer) == "-0" ? "0" : buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.9e", value.val);
    std::snprintf(buffer, sizeof buffer, "%.2f", std::strtod(buffer, nullptr));
    return buffer;
}

const RBuiltinHandler kActionTextHandlers[] = {
    {BI::action_draw_text, Action_DrawText},
    {BI::action_draw_text_transformed, Action_DrawTextTransformed},
    {BI::action_draw_score, Action_DrawScore},
    {BI::action_draw_life, Action_DrawLife},
    {BI::action_draw_variable, Action_DrawVariable},
    {BI::action_font, Action_Font},
};
const int32_t kActionTextHandlerCount = sizeof(kActionTextHandlers) / sizeof(kActionTextHandlers[0]);
