#pragma once
// Between the event pump and the input layer, inside platform/ only.
#include <cstdint>

union SDL_Event;

namespace platform {

// Every event the pump removes passes here first; input events go to the input
// listeners.
void InputSdl_Feed(const SDL_Event& event);
// The left/right code of a key of the keyboard layer (0 when it has none).
int32_t Key_SideCode(int32_t systemKey);
// Closes and detaches every joystick this layer opened or attached.
void Input_ResetJoysticks();
// Where the pointer really is on the screen, asked of the window system now through the
// given window (or any of ours that has the focus); false when it cannot be asked (then
// the video system's own record is all there is).
bool Pointer_QueryScreen(uint32_t windowId, int& x, int& y);
// The pointer may have moved since it was last asked for: the next read asks the window
// system again. Called by every turn of the pump, so reads between turns (game code may
// read the mouse many times a step) cost no round trip to the server.
void Pointer_MayHaveMoved();

}  // namespace platform
