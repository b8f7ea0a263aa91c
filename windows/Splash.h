#pragma once
// Splash screens: a video, a picture, a text document or a web page shown inside the
// game window or in a window of its own, until a key, a click, the close button, a
// delay or the end of the video closes it. The settings stay for the run.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Movie.h"
#include "windows/FormPaint.h"
#include "windows/RtfView.h"

struct RSplashSettings {
    bool inGameWindow = true;
    double scale = -1;        // 0 or less: fit into the area
    int32_t color = 0;        // red in the low byte
    bool fullScreen = false;
    bool border = true;
    std::string caption;
    bool stayOnTop = true;
    bool interrupt = true;    // the own window is modal: the game waits
    bool cursor = true;
    int32_t left = -1, top = -1;
    int32_t width = 640, height = 480;
    bool adapt = true;        // the own window takes the size of the picture or video
    bool stopKey = true;
    bool stopMouse = true;
    bool closeButton = true;
};

// What game code set for the next splash, in one object; a reset closes what is shown,
// then assigns a fresh one.
struct RSplashState {
    RSplashSettings Splash_Settings;
    bool Splash_Embedded = false;
    int32_t Splash_SavedColor = 0;
    bool Splash_Loop = false;
};
inline RSplashState g_splash;

inline RSplashSettings& Splash_Settings = g_splash.Splash_Settings;
inline bool& Splash_Embedded = g_splash.Splash_Embedded;
inline int32_t& Splash_SavedColor = g_splash.Splash_SavedColor;
inline bool& Splash_Loop = g_splash.Splash_Loop;

// False when the file does not exist or its name has 127 characters or more.
[[nodiscard]] bool Splash_ShowVideo(const std::string& fileName, bool loop);
// False when the file does not exist (or is not a picture the codecs read).
[[nodiscard]] bool Splash_ShowImage(const std::string& fileName, int32_t delayMs);
// False when the file does not exist; RTF or plain text.
[[nodiscard]] bool Splash_ShowText(const std::string& fileName, int32_t delayMs);
// An address ("https://...", "file://...") or the path of a page, shown by the web engine
// filling the panel. Where the build has no engine, or it does not start, the page is
// reported as one that cannot be displayed. Always true.
[[nodiscard]] bool Splash_ShowWeb(const std::string& address, int32_t delayMs);
[[nodiscard]] bool Splash_IsEmbeddedShown();
// A key released in the game window while a splash is shown there: 0 (a close request)
// always ends it, Escape when the stop key is on.
void Splash_HandleKey(int32_t key);
void Splash_Close();
// A splash in a window of its own that the game does not wait for is still shown.
[[nodiscard]] bool Splash_IsWindowShown();

// Where a picture of w x h goes in a panel: scaled by `scale` when above 0, else fitted
// keeping its proportions, and centred.
RFormRect Splash_AreaRect(int w, int h, int panelWidth, int panelHeight, double scale);

// Where a video being played is: the picture decoded ahead and when it is due.
struct RSplashVideo {
    bool havePending = false;
    int64_t pendingUs = 0, pendingEndUs = 0;
};
// Decodes the next picture ahead; false at the end of the video.
bool Splash_VideoFetch(platform::Movie& movie, RSplashVideo& video);
// Brings the video up to `elapsedUs` from its start: the latest picture whose time has come
// goes into `picture` (`shown` set), and those whose showing had already ended are skipped
// without being converted. The work stops after `workUs` of decoding or at a quit request,
// so that the caller pumps between pictures; the rest is done at the next call. True when
// the video has no more pictures.
bool Splash_VideoCatchUp(platform::Movie& movie, RSplashVideo& video, int64_t elapsedUs, int64_t workUs,
                         platform::Image& picture, bool& shown);

enum class TSplashKind { None, Image, Video, Text, Web };

// What a splash shows and how it answers keys and clicks; composed into a picture of the
// panel, which is shown in a window of its own or drawn over the game window.
class TSplashForm {
public:
    static constexpr int kCloseButtonSize = 24;
    static constexpr int32_t kTextBackground = 0xE1FFFF;  // the tool-tip colour

    TSplashKind kind = TSplashKind::None;
    platform::Image picture;  // the image, or the video's current frame
    bool hasPicture = false;
    TRtfView view;
    int32_t color = 0;
    double scale = -1;
    bool closeButton = true, stopKey = true, stopMouse = true;
    // Set once the splash is over.
    bool done = false;

    platform::Image Compose(int width, int height);
    void KeyDown(int32_t vk);
    void MouseDown(int x, int y, int width);
    RFormRect CloseButtonRect(int width) const { return {width - kCloseButtonSize, 0, kCloseButtonSize, kCloseButtonSize}; }
};

// The form of the splash being shown, or of the last one (tests look at its picture).
TSplashForm& Splash_Form();
// Closes what is shown and puts the settings back to those of the start of the program.
void Splash_ResetAll();
