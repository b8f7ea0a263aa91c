#pragma once
// The sound built-ins: playing and mixing sounds, their effects and 3-D placement, CD
// audio and the media command, and the sound resources (add, replace, delete, discard,
// restore and their properties), which stand among the resource built-ins.
#include <cstdint>

#include "builtins/Registration.h"

// The sound and CD area.
[[nodiscard]] bool Builtins_RegisterSound();
// The CD and media-command handlers (builtins/sound/CdBuiltins.cpp), registered with the area.
extern const RHandlerGroup kCdGroup;
// The sound resources' handlers, registered with the resource area.
extern const RHandlerGroup kSoundResourceGroup;

inline constexpr const char* kSoundMissing = "Sound does not exist.";
inline constexpr const char* kSoundReplaceMissing = "Trying to replace non-existing sound.";
inline constexpr const char* kSoundDeleteMissing = "Trying to delete non-existing sound.";
