#include "runtime/Input.h"
#include "runtime/InputState.h"

// Until event dispatch is in, the phases run nothing.
void Handle_Keyboard() {}
void Handle_Joystick() {}
void Handle_Mouse() {}
void Input_RunCloseEvent() {}
