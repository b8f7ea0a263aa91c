#include "platform/Clipboard.h"

#include <SDL.h>

namespace platform {

namespace {

// The clipboard of a process that has no video system.
std::string& Clipboard_Local()
{
    static std::string* text = new std::string();  // never destroyed: nothing runs at exit
    return *text;
}

bool Clipboard_System() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool Clipboard_HasText()
{
    if (!Clipboard_System())
        return !Clipboard_Local().empty();
    return SDL_HasClipboardText() == SDL_TRUE;
}

std::string Clipboard_GetText()
{
    if (!Clipboard_System())
        return Clipboard_Local();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool Clipboard_SetText(const std::string& text)
{
    if (Clipboard_System())
        return SDL_SetClipboardText(text.c_str()) == 0;
    Clipboard_Local() = text;
    return true;
}

}  // namespace platform
