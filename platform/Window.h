#pragma once
// The application frame: the video system, the one event loop, timers polled by the
// pump, windows and plain message boxes. Nothing above sees SDL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Starts video and events. With SDL_VIDEODRIVER=offscreen (or dummy) everything works
// without a display.
bool Video_Init();
void Video_Quit();
// True when there is a display on which a box can be shown to the player.
bool Display_Available();

// Every message is written to standard error; the box is shown only when there is a
// display, so a headless run never waits for a click.
void MessageBox_Show(const std::string& title, const std::string& text);
// A Yes/No question; without a display the answer is `headlessAnswer`.
bool MessageBox_AskYesNo(const std::string& title, const std::string& text, bool headlessAnswer);

// What the event pump hands to listeners.
struct Event {
    enum Kind { Quit, WindowClose, FocusGained, FocusLost, Resized, Other } kind = Other;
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
bool App_Terminated();

// Timers of our own, run by Events_Pump when due. A one-shot timer is one that
// disables itself in its callback.
int Timer_Create(uint32_t intervalMs, bool enabled, std::function<void()> callback);
void Timer_SetEnabled(int id, bool enabled);
void Timer_Destroy(int id);

class Window {
public:
    // A hidden window; graphics later sizes, styles and shows it.
    static std::unique_ptr<Window> Create(const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(const std::string& title);
    void SetBounds(int x, int y, int width, int height);
    void Show();
    void Hide();
    uint32_t Id() const;
    // The backend's own handle, for the other platform backends (GPU, dialogs).
    void* NativeHandle() const { return m_handle; }

private:
    explicit Window(void* handle) : m_handle(handle) {}
    void* m_handle;
};

// Display modes of the primary screen.
int Display_GetWidth();
int Display_GetHeight();
int Display_GetFrequency();
int Display_GetColorDepth();
// Values of 0 or less are left as they are.
bool Display_TestMode(int width, int height, int frequency, int depth);
bool Display_SetMode(int width, int height, int frequency, int depth);
void Display_Restore();
int Display_GetMouseX();
int Display_GetMouseY();
void Display_SetMousePosition(int x, int y);

}  // namespace platform
