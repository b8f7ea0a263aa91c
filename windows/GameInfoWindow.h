#pragma once
// The game information as it is shown: the document laid out in a view that scrolls,
// drawn into a window of its own or over the game window.
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "platform/Input.h"
#include "windows/RtfView.h"
#include "windows/ScrollBar.h"

// Replaces the document with a rich-text or plain text file; false (the document as it
// was) when the file is missing or cannot be read. The window settings stay.
[[nodiscard]] bool GameInfo_LoadFile(const std::string& fileName);
// Shows the document: inside the game window until Escape or its close ends it, or in
// a window of its own, which the game waits for when the pause setting is on. Without a
// display nothing is shown.
void GameInfo_Show();
[[nodiscard]] bool GameInfo_IsEmbeddedShown();
void GameInfo_CloseEmbedded();
// The window of its own without waiting: true while it is shown.
[[nodiscard]] bool GameInfo_IsWindowShown();
void GameInfo_CloseWindow();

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
