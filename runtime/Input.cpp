#include "runtime/Input.h"

// Until the input state is built the game sees no key, button or joystick.
void IO_Init() {}
void IO_Clear() {}
void IO_ClearStepState() {}
int32_t IO_GetKeyboardLastKey() { return 0; }
void IO_SetKeyboardLastKey(int32_t) {}
void Handle_Keyboard() {}
void Handle_Joystick() {}
void Handle_Mouse() {}
