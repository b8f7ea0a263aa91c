#pragma once
// The input state the game sees (keys, mouse buttons, wheel, joysticks, the typed text)
// and the input event phases of the step.
#include <cstdint>

// Attaches the input handlers to the game window's events.
void IO_Init();
// Every key and button state, the typed text and the last key, character and button.
void IO_Clear();
// The pressed and released flags of keys, buttons and the wheel, at the end of a step.
void IO_ClearStepState();
int32_t IO_GetKeyboardLastKey();
void IO_SetKeyboardLastKey(int32_t key);

// The step's keyboard (held, pressed, released), joystick and mouse event phases.
void Handle_Keyboard();
void Handle_Joystick();
void Handle_Mouse();
