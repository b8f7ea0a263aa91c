#include "windows/ModalWindow.h"

#include "platform/Clock.h"

namespace {

TModalShownHook& ShownHook()
{
    static TModalShownHook hook;
    return hook;
}

}  // namespace

void ModalWindow_SetShownHook(TModalShownHook hook) { ShownHook() = std::move(hook); }

bool ModalWindow_Watch(platform::Window& window) { return !ShownHook() || ShownHook()(window); }

bool ModalWindow_Run(const RModalWindowSpec& spec, const RModalForm& form)
{
    std::unique_ptr<platform::Window> window = spec.colorKey && !spec.border
                                                   ? platform::Window::CreateShaped(spec.title, spec.width, spec.height)
                                                   : platform::Window::Create(spec.title, false);
    if (!window)
        return false;
    window->SetBordered(spec.border);
    window->SetResizable(spec.sizeable);
    window->SetSize(spec.width, spec.height);
    window->SetPosition(spec.left, spec.top);
    window->SetStayOnTop(spec.stayOnTop);
    if (spec.opacity < 1)
        window->SetOpacity(spec.opacity);
    // The see-through colour is taken from the first picture, before the window shows.
    if (spec.colorKey)
        (void)window->SetShapeColorKey(form.compose(spec.width, spec.height), uint8_t(spec.keyColor),
                                       uint8_t(spec.keyColor >> 8), uint8_t(spec.keyColor >> 16));  // else opaque
    // A shaped window goes where its shape puts it; it is placed again.
    window->SetPosition(spec.left, spec.top);
    window->Show();
    const uint32_t id = window->Id();
    bool done = false, redraw = true;
    const int inputListener = platform::Input_AddListener([&](const platform::InputEvent& e) {
        if (e.windowId != id || done)
            return;
        done = form.input(e, redraw);
    });
    const int eventListener = platform::Events_AddListener([&](const platform::Event& e) {
        if (e.windowId != id || done)
            return;
        if (e.kind == platform::Event::WindowClose)
            done = form.close();
        else if (e.kind == platform::Event::Exposed || e.kind == platform::Event::Resized)
            redraw = true;
    });
    bool watched = !ShownHook();
    while (!done && !platform::App_Terminated()) {
        if (redraw) {
            redraw = false;
            int w = spec.width, h = spec.height;
            window->GetSize(w, h);
            const platform::Image picture = form.compose(w, h);
            // A window without a surface of its own shows nothing; its keys still work.
            (void)window->ShowPicture(picture);
        }
        platform::Events_Pump();
        if (!watched && !done && !redraw)
            watched = ModalWindow_Watch(*window);
        platform::Clock_SleepMicroseconds(5000);
    }
    platform::Input_RemoveListener(inputListener);
    platform::Events_RemoveListener(eventListener);
    window->Hide();
    return true;
}
