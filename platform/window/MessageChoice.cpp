/*
 * Shows an error box with the caller's buttons and returns the index of the one pressed, or the
 * caller's headless answer when no box can be shown.
 */
#include "platform/MessageChoice.h"

#include <SDL.h>

#include "platform/Window.h"

namespace platform {

int MessageBox_Choose(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                      int defaultButton, int escapeButton, int headlessAnswer)
{
    if (!Display_Available() || buttons.empty())
        return headlessAnswer;
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t k = 0; k < buttons.size(); ++k) {
        Uint32 flags = 0;
        if (static_cast<int>(k) == defaultButton)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (static_cast<int>(k) == escapeButton)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The index doubles as the button's id, so `pressed` needs no translation; the label is
        // borrowed from `buttons`, which outlives the box.
        data.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(k), buttons[k].c_str()});
    }
    SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), text.c_str(), static_cast<int>(data.size()),
                           data.data(), nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return headlessAnswer;
    // SDL reports -1 when the box is closed without a button.
    return pressed < 0 ? escapeButton : pressed;
}

}  // namespace platform
