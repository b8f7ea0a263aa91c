#pragma once
// The built-ins of sprites, backgrounds, tiles and surfaces: drawing them in every form,
// the tiles of the live room, and surfaces as targets, textures and pictures (the
// images area); and the sprite,
// background and font resources at run time, which stand among the resource built-ins.
// Every index from game code is checked against its list before it reaches one.
#include "builtins/Registration.h"

// Sprite and background drawing (ImageDrawBuiltins.cpp), tiles (TileBuiltins.cpp),
// surfaces (SurfaceBuiltins.cpp).
extern const RHandlerGroup kImageDrawGroup;
extern const RHandlerGroup kTileGroup;
extern const RHandlerGroup kSurfaceGroup;

// Registers the images area.
[[nodiscard]] bool Builtins_RegisterImages();

// The resource handlers, registered with the resource area (SpriteResourceBuiltins.cpp,
// BackgroundResourceBuiltins.cpp, FontResourceBuiltins.cpp).
extern const RHandlerGroup kSpriteResourceGroup;
extern const RHandlerGroup kBackgroundResourceGroup;
extern const RHandlerGroup kFontResourceGroup;
