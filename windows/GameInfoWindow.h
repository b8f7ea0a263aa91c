#pragma once
// The game information as it is shown: the document laid out in a view that scrolls,
// drawn into a window of its own or over the game window.
#include <cstdint>

#include "platform/Image.h"
#include "windows/RtfView.h"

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
    platform::Image Compose(int width, int height, int32_t background);

private:
    void ScrollBy(int pixels, int clientHeight);
};

// The form of the game information (tests look at its picture).
TGameInfoForm& GameInfo_Form();
// Closes what is shown and forgets the form.
void GameInfo_ResetWindows();
