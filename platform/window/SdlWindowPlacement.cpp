// Placement and style of a window, and the cursor shape.
#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/Window.h"

namespace platform {
namespace {

SDL_Window* SdlOf(void* handle) { return static_cast<SDL_Window*>(handle); }

// Class-library cursor numbers 0 .. -22 and the system cursor that stands for each.
constexpr std::array<SDL_SystemCursor, 23> kCursorShapes = {
    SDL_SYSTEM_CURSOR_ARROW,     // 0 default
    SDL_SYSTEM_CURSOR_ARROW,     // -1 none (hidden instead)
    SDL_SYSTEM_CURSOR_ARROW,     // -2 arrow
    SDL_SYSTEM_CURSOR_CROSSHAIR, // -3 cross
    SDL_SYSTEM_CURSOR_IBEAM,     // -4 I-beam
    SDL_SYSTEM_CURSOR_ARROW,     // -5 unused
    SDL_SYSTEM_CURSOR_SIZENESW,  // -6
    SDL_SYSTEM_CURSOR_SIZENS,    // -7
    SDL_SYSTEM_CURSOR_SIZENWSE,  // -8
    SDL_SYSTEM_CURSOR_SIZEWE,    // -9
    SDL_SYSTEM_CURSOR_ARROW,     // -10 up arrow
    SDL_SYSTEM_CURSOR_WAIT,      // -11 hour glass
    SDL_SYSTEM_CURSOR_HAND,      // -12 drag
    SDL_SYSTEM_CURSOR_NO,        // -13 no drop
    SDL_SYSTEM_CURSOR_SIZEWE,    // -14 horizontal split
    SDL_SYSTEM_CURSOR_SIZENS,    // -15 vertical split
    SDL_SYSTEM_CURSOR_HAND,      // -16 multi drag
    SDL_SYSTEM_CURSOR_WAITARROW, // -17 database wait
    SDL_SYSTEM_CURSOR_NO,        // -18 no
    SDL_SYSTEM_CURSOR_WAITARROW, // -19 application start
    SDL_SYSTEM_CURSOR_ARROW,     // -20 help
    SDL_SYSTEM_CURSOR_HAND,      // -21 hand point
    SDL_SYSTEM_CURSOR_SIZEALL,   // -22 size all
};

}  // namespace

bool Window::Visible() const { return (SDL_GetWindowFlags(SdlOf(m_handle)) & SDL_WINDOW_SHOWN) != 0; }

void Window::SetPosition(int x, int y) { SDL_SetWindowPosition(SdlOf(m_handle), x, y); }
void Window::GetPosition(int& x, int& y) const { SDL_GetWindowPosition(SdlOf(m_handle), &x, &y); }
void Window::SetSize(int width, int height) { SDL_SetWindowSize(SdlOf(m_handle), std::max(1, width), std::max(1, height)); }
void Window::GetSize(int& width, int& height) const { SDL_GetWindowSize(SdlOf(m_handle), &width, &height); }

void Window::GetBorders(int& left, int& top, int& right, int& bottom) const
{
    left = top = right = bottom = 0;
    if (SDL_GetWindowBordersSize(SdlOf(m_handle), &top, &left, &bottom, &right) != 0)
        left = top = right = bottom = 0;
}

void Window::SetMinimumSize(int width, int height) { SDL_SetWindowMinimumSize(SdlOf(m_handle), std::max(1, width), std::max(1, height)); }
void Window::SetBordered(bool bordered) { SDL_SetWindowBordered(SdlOf(m_handle), bordered ? SDL_TRUE : SDL_FALSE); }
void Window::SetResizable(bool resizable) { SDL_SetWindowResizable(SdlOf(m_handle), resizable ? SDL_TRUE : SDL_FALSE); }
void Window::SetStayOnTop(bool onTop) { SDL_SetWindowAlwaysOnTop(SdlOf(m_handle), onTop ? SDL_TRUE : SDL_FALSE); }
bool Window::StayOnTop() const { return (SDL_GetWindowFlags(SdlOf(m_handle)) & SDL_WINDOW_ALWAYS_ON_TOP) != 0; }

void Cursor_SetShape(int cursor)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (cursor == -1) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // The cursor we made last is freed once the new one is shown; when SDL has been
    // restarted in between it is no longer the current one and is left alone.
    static SDL_Cursor* ours = nullptr;
    size_t index = (cursor <= 0 && cursor >= -22) ? size_t(-cursor) : 2;
    SDL_Cursor* shape = SDL_CreateSystemCursor(kCursorShapes[index]);
    if (shape) {
        SDL_Cursor* old = SDL_GetCursor() == ours ? ours : nullptr;
        SDL_SetCursor(shape);
        if (old)
            SDL_FreeCursor(old);
        ours = shape;
    }
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform
