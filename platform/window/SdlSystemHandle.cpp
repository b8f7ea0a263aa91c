#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

uint64_t Window::SystemHandle() const
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    if (!w)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) == SDL_TRUE) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (info.subsystem == SDL_SYSWM_X11)
            return static_cast<uint64_t>(info.info.x11.window);
#endif
    }
    return SDL_GetWindowID(w);
}

}  // namespace platform
