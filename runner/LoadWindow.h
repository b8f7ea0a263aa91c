#pragma once
// The loading window: a borderless picture, centred on the screen, with a progress bar
// and, in debug mode, the text of the current step. It is drawn by the program into a
// picture of its client area, so its layout can be checked without a display.
#include <memory>
#include <string>

#include "platform/Image.h"

namespace platform {
class Window;
}

struct RLoadRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class TLoadForm {
public:
    TLoadForm();
    ~TLoadForm();
    TLoadForm(const TLoadForm&) = delete;
    TLoadForm& operator=(const TLoadForm&) = delete;

    // Takes the pictures and flags of the game settings, lays the window out and shows
    // it at progress 0 "Loading".
    void SetUp(bool debugMode);
    void ShowProgress(int percent, const std::string& text);
    // Hidden, its pictures freed.
    void Close();

    // The client area as it is drawn now.
    platform::Image Compose() const;
    // The window shown, or none (no display, or closed).
    const platform::Window* Window() const { return m_window.get(); }

    platform::Image LoadImage;
    platform::Image LoadEmptyShape;
    platform::Image LoadFullShape;
    RLoadRect EmptyBar;
    RLoadRect FullBar;
    RLoadRect Label;
    bool BarsVisible = false;
    bool LabelVisible = false;
    bool StretchBar = true;
    std::string LabelText;
    bool Shown = false;

private:
    void Present();

    std::unique_ptr<platform::Window> m_window;
    int m_exposeListener = 0;  // 0: none
};

extern TLoadForm LoadForm;

// The window set up from the game settings and shown.
void Loading_SetUpWindow(bool debugMode);
// The progress of loading: percent and text, traced and shown in the loading window.
void Loading_ShowProgress(int percent, const std::string& text);
void Loading_CloseWindow();
