/*
 * Looks a background up by index and hands back its size; when there is none, both outputs keep
 * their values.
 */
#include "world/RoomBackground.h"

#include "graphics/Background.h"

bool RoomBackground_Size(int32_t background, int32_t& width, int32_t& height)
{
    const CBackground* b = Background_Exists(background) ? Background_Get(background) : nullptr;
    if (!b)
        return false;
    width = b->Width();
    height = b->Height();
    return true;
}
