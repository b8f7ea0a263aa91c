/*
 * Holds no state of its own: one call runs the reset of each graphics module in a fixed sequence,
 * from surfaces and transitions to models and last the 3-D state.
 */
#include "graphics/Graphics.h"

#include "graphics/Background.h"
#include "graphics/D3DDraw.h"
#include "graphics/Draw.h"
#include "graphics/Effects.h"
#include "graphics/Font.h"
#include "graphics/Particles.h"
#include "graphics/Model.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "graphics/Transition.h"

void Graphics_ResetAll()
{
    Surface_Reset();
    Transition_Reset();
    // Particles first: the shapes hold textures, like the sprites.
    Particle_ResetAll();
    Effect_Reset();
    Font_ClearAll();
    Sprite_ClearAll();
    Background_ClearAll();
    Draw_Reset();
    Model_ResetAll();
    D3D_Reset();
}
