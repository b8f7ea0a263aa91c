#pragma once
// The step's keyboard (held, pressed, released), joystick and mouse event phases: the
// input state read and the events of every object that has them run in turn.
void Handle_Keyboard();
void Handle_Joystick();
void Handle_Mouse();
