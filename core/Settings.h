#pragma once
// The settings block the game's author chose: display, window, keys, priority, the
// loading window and error handling. Read once from the game data.
#include <cstdint>
#include <optional>

#include "platform/Image.h"

class CStream;

struct RGameSettings {
    bool FullScreen = false;
    bool Interpolate = false;
    bool NoBorder = false;
    bool ShowCursor = true;
    int32_t Scale = 100;
    bool Sizeable = false;
    bool StayOnTop = false;
    int32_t WindowColor = 16777215;
    bool SetResolution = false;
    int32_t ColorDepth = 0;
    int32_t Resolution = 0;
    int32_t Frequency = 0;
    bool NoButtons = false;
    bool VSync = false;
    bool NoScreenSaver = true;
    bool KeyF4 = true;
    bool KeyF1 = true;
    bool KeyEsc = true;
    bool KeyF5F6 = true;
    bool KeyF9 = true;
    bool CloseAsEsc = true;
    int32_t Priority = 0;
    bool FreezeInactive = false;
    bool ShowProgress = true;
    std::optional<platform::Image> BackImage;
    std::optional<platform::Image> FrontImage;
    std::optional<platform::Image> LoadPicture;
    bool LoadTransparent = false;
    int32_t LoadAlpha = 255;
    bool StretchBar = true;
    bool DisplayErrors = true;
    bool WriteErrorLog = false;
    bool AbortOnAllErrors = false;
    bool UninitializedAsZero = false;
    bool CheckArgumentCount = true;
};

extern RGameSettings Game_Settings;

void Settings_Defaults(RGameSettings& settings);
// Defaults first, then the stored block; false for another version tag. A damaged
// block raises the stream's error.
[[nodiscard]] bool Settings_Load(RGameSettings& settings, CStream& stream);
// The exact inverse of Settings_Load.
void Settings_Save(const RGameSettings& settings, CStream& stream);
