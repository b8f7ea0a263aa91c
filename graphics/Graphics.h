#pragma once
// The graphics subsystem as a whole.

// Every surface, font, sprite, background, particle type and system and 3-D model freed, and the
// drawing state, 3-D mode and the transform stack as at the start of the program. The device and the
// game window are the runner's to free, after
// this (surfaces hold textures of the device).
void Graphics_ResetAll();
