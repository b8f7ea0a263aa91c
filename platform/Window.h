#pragma once
// The application frame: the video system, the one event loop, timers polled by the
// pump, windows and plain message boxes. Nothing above sees SDL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Message.h"

namespace platform {

struct Image;

// Starts video and events. With SDL_VIDEODRIVER=offscreen (or dummy) everything works
// without a display. False, with Video_NoDisplay() true, when there is no display that can
// be opened and no video driver was asked for: a game would play unseen.
[[nodiscard]] bool Video_Init();
[[nodiscard]] bool Video_NoDisplay();
// The one line that says so when neither variable names a display, and how to play
// headless on purpose.
inline constexpr const char* kNoDisplayLine =
    "There is no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set); to run it "
    "without one on purpose, set SDL_VIDEODRIVER=offscreen.";
inline constexpr const char* kHeadlessHint =
    "; to run the game without a display on purpose, set SDL_VIDEODRIVER=offscreen.";
// After Video_Init found no display: kNoDisplayLine, or the display that is named and why
// it could not be opened, with the same hint.
[[nodiscard]] std::string Video_NoDisplayLine();
void Video_Quit();
// True when there is a display on which a box can be shown to the player.
[[nodiscard]] bool Display_Available();

// When the connection to the display is lost, the process writes one line to standard
// error and ends with status 1 at once, running no exit handlers; `hook` runs first and
// may do only what needs no display and no device (removing files).
void Display_SetLostHook(void (*hook)());
// Puts that handling in place (again): the video system does so when it starts, and the
// pump after libraries that replace it.
void Display_KeepLostHandler();

// A Yes/No question; without a display the answer is `headlessAnswer`.
[[nodiscard]] bool MessageBox_AskYesNo(const std::string& title, const std::string& text, bool headlessAnswer);

// What the event pump hands to listeners.
struct Event {
    enum Kind { Quit, WindowClose, FocusGained, FocusLost, Resized, Exposed, Other } kind = Other;
    uint32_t windowId = 0;
    int a = 0, b = 0;
};
using EventListener = std::function<void(const Event&)>;
// Listeners are called in the order added; the returned id removes one again.
int Events_AddListener(EventListener listener);
void Events_RemoveListener(int id);

// Removes and dispatches every waiting event, then runs the timers that are due.
void Events_Pump();
// The application loop: waits for events and timers until App_Terminate is called.
void Events_RunLoop();
void App_Terminate();
[[nodiscard]] bool App_Terminated();
// What every wait of the program gives up on: the application terminated, or the system
// asked the program to end (a window waiting closes as cancelled).
[[nodiscard]] bool App_Ending();

// Timers of our own, run by Events_Pump when due. A one-shot timer is one that
// disables itself in its callback.
int Timer_Create(uint32_t intervalMs, bool enabled, std::function<void()> callback);
void Timer_SetEnabled(int id, bool enabled);
void Timer_Destroy(int id);

class Window {
public:
    // A hidden window; graphics later sizes, styles and shows it. A window for graphics
    // can carry a GPU device (platform/Gpu.h).
    static std::unique_ptr<Window> Create(const std::string& title, bool forGraphics = false);
    // A hidden, borderless window whose shape can follow a picture; a plain borderless
    // window where the video system has no shaped windows.
    static std::unique_ptr<Window> CreateShaped(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(const std::string& title);
    void SetBounds(int x, int y, int width, int height);
    void Show();
    void Hide();
    bool Visible() const;

    // Placement of the client area, in screen pixels.
    void SetPosition(int x, int y);
    void GetPosition(int& x, int& y) const;
    void SetSize(int width, int height);
    void GetSize(int& width, int& height) const;
    // What the frame adds around the client area (0 when there is none or no display).
    void GetBorders(int& left, int& top, int& right, int& bottom) const;
    // The client area may not be dragged smaller than this.
    void SetMinimumSize(int width, int height);

    void SetBordered(bool bordered);
    void SetResizable(bool resizable);
    void SetStayOnTop(bool onTop);
    // The frame's minimise, maximise and close buttons, asked of the window manager; to
    // be set again after a change of border or size style, which the video system makes
    // with hints of its own. Nothing where no window manager reads the hints.
    void SetFrameButtons(bool shown);
    bool StayOnTop() const;
    // Covers the whole screen with no border, in the display mode this process asked
    // for when there is one; false restores the windowed form.
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const;
    // Full screen in the mode of the list that fits (parts of 0 or less as they are); the
    // mode becomes the current one. False, with window and mode as they were, when the
    // list has no such mode or the screen refuses it.
    [[nodiscard]] bool SetFullScreenMode(int width, int height, int frequency, int depth);
    uint32_t Id() const;

    // Windows drawn by the program itself (not through a GPU device): the picture fills
    // the client area from its top-left corner. False when the window has no surface.
    [[nodiscard]] bool ShowPicture(const Image& picture);
    // Pixels of the picture with exactly this colour (r, g, b) become holes in a shaped
    // window, which keeps its place; false when the window is not shaped.
    [[nodiscard]] bool SetShapeColorKey(const Image& picture, uint8_t r, uint8_t g, uint8_t b);
    // 0 transparent .. 1 opaque, where the window system can blend windows.
    void SetOpacity(double opacity);
    // The colour the window system fills the window with before the program draws in it
    // (black otherwise), as the window appears and wherever it is uncovered.
    void SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b);
    // The backend's own handle, for the other platform backends (GPU, dialogs).
    void* NativeHandle() const { return m_handle; }
    // The window system's number for the window, as native code outside the program
    // knows it (the X11 window); the video system's window id where there is none.
    uint64_t SystemHandle() const;
    // Ties the window to the owner (Window_SetOwner) before it is shown: the window
    // manager keeps it above the owner. A window the game waits for (`waits`) is also
    // modal for the owner: while it is shown, the keyboard that goes to another window
    // of the program (a click on the game window) comes back to it.
    void TieToOwner(bool waits);

private:
    explicit Window(void* handle) : m_handle(handle) {}
    void* m_handle;
};

// The window the program's own windows belong to while they are shown, by its window
// system number (Window::SystemHandle): the game window, or the debugger's window while
// the debugger works. 0: none.
void Window_SetOwner(uint64_t systemHandle);
[[nodiscard]] uint64_t Window_GetOwner();

// Display modes of the primary screen: the current one (the one this process asked
// for, else the desktop's), the list the screen offers, and changes for this process
// only. Without a real screen the list holds the offscreen display's one mode.
struct DisplayMode {
    int width = 0, height = 0, frequency = 0, depth = 0;
};
std::vector<DisplayMode> Display_GetModes();
int Display_GetWidth();
int Display_GetHeight();
int Display_GetFrequency();
int Display_GetColorDepth();
// Values of 0 or less are left as they are. Setting a mode remembers it for the next
// window that goes full screen; Window::SetFullScreenMode shows it at once.
[[nodiscard]] bool Display_TestMode(int width, int height, int frequency, int depth);
// True when every part greater than 0 is the current mode's already.
[[nodiscard]] bool Display_IsCurrentMode(int width, int height, int frequency, int depth);
[[nodiscard]] bool Display_SetMode(int width, int height, int frequency, int depth);
// The user's own mode again; a window shown in the asked mode covers the desktop.
void Display_Restore();
// The mouse cursor over the game: one of the class library's cursor numbers (0 default,
// -1 none, -2 arrow, -3 cross, -4 I-beam, -6..-9 size arrows, -10 up arrow, -11 hour
// glass, ... -21 hand, -22 size all); unknown numbers show the arrow.
void Cursor_SetShape(int cursor);

int Display_GetMouseX();
int Display_GetMouseY();
void Display_SetMousePosition(int x, int y);
// Whether the screen saver and monitor power-down may start while the runner runs.
void Display_AllowScreenSaver(bool allow);

}  // namespace platform
