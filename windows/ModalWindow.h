#pragma once
// The one loop of the windows the program draws itself and shows modally (the message
// box, the high-score table, the game information): a window of its own showing the
// form's picture, the form's keys and mouse, the pump kept going until the form is done.
#include <functional>
#include <string>

#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Window.h"

struct RModalWindowSetup {
    std::string title;
    int left = 0, top = 0, width = 1, height = 1;
    bool border = false;
    bool stayOnTop = false;
    bool sizeable = false;
    double opacity = 1;       // 0 .. 1
    bool colorKey = false;    // pixels of keyColor are holes in the window
    int32_t keyColor = 0;     // red in the low byte
};

struct RModalForm {
    // The client area as it is now, for the client size given.
    std::function<platform::Image(int width, int height)> compose;
    // One input event; true when the form is done. Sets `redraw` when it changed.
    std::function<bool(const platform::InputEvent&, bool& redraw)> input;
    // The window's close button; true when that ends the form.
    std::function<bool()> close = [] { return true; };
};

// Shows the form until it is done (or the application is ending). False when no window
// could be made; the form then stays as it was.
[[nodiscard]] bool ModalWindow_Run(const RModalWindowSetup& setup, const RModalForm& form);

// The picture as one frame over the whole drawing area of the game window, `width` by
// `height`: how the windows shown inside the game window, not in their own, are drawn.
void ModalWindow_PresentInGame(const platform::Image& picture, int width, int height);
// An input event of the game window for a window drawn there: the pointer's place in the
// window taken to the drawing area's pixel under it, wherever the window's scale and
// full screen put the drawing area.
platform::InputEvent ModalWindow_InGameEvent(const platform::InputEvent& e);

// Tests watch a shown window: the hook is called once the window shows its first
// picture, and again at each turn of the loop until it returns true. Null removes it.
using TModalShownHook = std::function<bool(platform::Window& window)>;
void ModalWindow_SetShownHook(TModalShownHook hook);
// Asks the hook about a window the program shows and serves itself; true when there is
// no hook or it has seen enough.
[[nodiscard]] bool ModalWindow_Watch(platform::Window& window);
