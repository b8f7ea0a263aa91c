#include "graphics/Graphics.h"

#include "graphics/Background.h"
#include "graphics/Draw.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "graphics/Transition.h"

void Graphics_ResetAll()
{
    Surface_Reset();
    Transition_Reset();
    Font_ClearAll();
    Sprite_ClearAll();
    Background_ClearAll();
    Draw_Reset();
}
