#pragma once
// The game information as it is shown: the document laid out in a view that scrolls,
// drawn into a window of its own or over the game window.
#include <cstdint>

#include "platform/Image.h"
#include "platform/Input.h"
#include "windows/RtfView.h"
#include "windows/ScrollBar.h"

struct RGameInfo;

// Sizes cut to the screen, negative left and top centred on it.
void GameInfo_Place(RGameInfo& info, int screenWidth, int screenHeight);
// The document of GameInfo read again into the view (after it changed).
void GameInfo_DocumentChanged();

class TGameInfoForm {
public:
    TRtfView view;
    int scrollY = 0;
    // Keys of the window: Escape closes (true); arrows, pages, Home and End scroll.
    [[nodiscard]] bool KeyDown(int32_t vk, int clientHeight);
    void Wheel(int clicks, int clientHeight);
    // The mouse on the vertical scroll bar at the right: a left press, the pointer's
    // moves and the release; true when the part shown changed.
    bool MouseDown(int x, int y, int width, int height);
    bool MouseMove(int x, int y);
    void MouseUp() { m_bar.MouseUp(); }
    // The input events of the window, its client size given: true when Escape closes it
    // (only when `escapeCloses`); `redraw` is set when the picture changed.
    bool Input(const platform::InputEvent& e, int width, int height, bool escapeCloses, bool& redraw);
    platform::Image Compose(int width, int height, int32_t background);
    const TVScrollBar& ScrollBar() const { return m_bar; }

private:
    void ScrollBy(int pixels, int clientHeight);
    // The bar laid over the client size, the document laid out beside it.
    void Place(int width, int height);
    TVScrollBar m_bar;
};

// The form of the game information (tests look at its picture).
TGameInfoForm& GameInfo_Form();
// Closes what is shown and forgets the form.
void GameInfo_ResetWindows();
