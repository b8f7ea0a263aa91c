#include "windows/ModalWindow.h"

#include "graphics/Device.h"
#include "graphics/TBitmap32.h"
#include "graphics/Texture.h"
#include "platform/Clock.h"

namespace {

// Told of every modal window shown; installed by whoever watches them, never reset.
TModalShownHook g_shownHook;

}  // namespace

void ModalWindow_SetShownHook(TModalShownHook hook) { g_shownHook = std::move(hook); }

bool ModalWindow_Watch(platform::Window& window) { return !g_shownHook || g_shownHook(window); }

void ModalWindow_PresentInGame(const platform::Image& picture, int width, int height)
{
    const TBitmap32 bitmap(picture, false);
    const int texture = GR_Texture_Create_From_Bitmap(&bitmap);
    GR_D3D_Start_Frame();
    GR_D3D_Set_Viewport(0, 0, width, height);
    GR_D3D_Set_Projection(0, 0, width, height, 0);
    RTexturedQuad quad = GR_Texture_Quad_Box(0, 0, width, height, 0xFFFFFFFF);
    quad.uRight = GR_Texture_Get_Width(texture);
    quad.vBottom = GR_Texture_Get_Height(texture);
    GR_Texture_Draw_Quad(texture, quad);
    GR_D3D_End_Frame();
    GR_Texture_Free(texture);
}

platform::InputEvent ModalWindow_InGameEvent(const platform::InputEvent& e)
{
    platform::InputEvent mapped = e;
    if (e.kind == platform::InputEvent::MouseDown || e.kind == platform::InputEvent::MouseUp ||
        e.kind == platform::InputEvent::MouseMove) {
        const RWindowPoint p = GR_D3D_Window_To_Drawing(e.x, e.y);
        mapped.x = p.x;
        mapped.y = p.y;
    }
    return mapped;
}

bool ModalWindow_Run(const RModalWindowSetup& setup, const RModalForm& form)
{
    std::unique_ptr<platform::Window> window = setup.colorKey && !setup.border
                                                   ? platform::Window::CreateShaped(setup.title, setup.width, setup.height)
                                                   : platform::Window::Create(setup.title, false);
    if (!window)
        return false;
    window->SetBordered(setup.border);
    window->SetResizable(setup.sizeable);
    window->SetSize(setup.width, setup.height);
    window->SetPosition(setup.left, setup.top);
    window->SetStayOnTop(setup.stayOnTop);
    if (setup.opacity < 1)
        window->SetOpacity(setup.opacity);
    // The see-through colour is taken from the first picture, before the window shows.
    if (setup.colorKey)
        (void)window->SetShapeColorKey(form.compose(setup.width, setup.height), uint8_t(setup.keyColor),
                                       uint8_t(setup.keyColor >> 8), uint8_t(setup.keyColor >> 16));  // else opaque
    // A shaped window goes where its shape puts it; it is placed again.
    window->SetPosition(setup.left, setup.top);
    // Until its first picture is drawn the window shows the colour of the picture's
    // corner, not black.
    if (const platform::Image first = form.compose(setup.width, setup.height); !first.bgra.empty())
        window->SetBackgroundColor(first.bgra[2], first.bgra[1], first.bgra[0]);
    // The game waits for it: it stays above the game window and keeps the keyboard.
    window->TieToOwner(true);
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
    bool watched = !g_shownHook;
    while (!done && !platform::App_Ending()) {
        if (redraw) {
            redraw = false;
            int w = setup.width, h = setup.height;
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
