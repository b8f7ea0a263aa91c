#include "graphics/Screen.h"

int32_t Screen_ViewCurrent = 0;

// Until room drawing is built a frame shows nothing of the room.
void Screen_Redraw() {}
void Screen_UpdateRegionSize() {}
