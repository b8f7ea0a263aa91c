#pragma once
// Preparing a loaded game for play: the included files exported, the extension packages,
// constants, triggers, scripts, time lines and objects made ready, the sounds, then the
// graphics device with every texture, and the input hooks. Each step shows its progress
// in the loading window; a failed step shows its own message and stops.

[[nodiscard]] bool Runner_PrepareGame();
// The steps before the graphics: files, constants, triggers, scripts, time lines,
// objects and sounds (what a game without a window needs; the test harness's way in).
[[nodiscard]] bool Runner_PrepareCode();
// The game window styled by the settings, the device made on it, textures for every
// image and the first frame begun. False when the device cannot be made or the player
// refused the colour mode.
[[nodiscard]] bool Init_Graphics();

inline constexpr const char* kPrepareIncludedFilesFailed = "Failed to extract the included files.";
inline constexpr const char* kPrepareExtensionsFailed = "Failed to prepare extension packages.";
inline constexpr const char* kPrepareConstantsFailed = "Failed to define the constants.";
inline constexpr const char* kPrepareTriggersFailed = "Failed to prepare triggers.";
inline constexpr const char* kPrepareScriptsFailed = "Failed to compile the scripts.";
inline constexpr const char* kPrepareTimeLinesFailed = "Failed to compile the actions in the time lines.";
inline constexpr const char* kPrepareObjectsFailed = "Failed to compile the actions in the objects.";
inline constexpr const char* kPrepareSoundsFailed = "Failed to prepare the sounds.";
inline constexpr const char* kColorModeQuestion =
    "This application requires 16-bit or 32-bit color mode. Should I switch to a valid color mode?";
