/*
 * Shows the game information document in one of three ways: drawn over the game window in a loop
 * of its own, in a modal window, or in a free window that returns at once and is then served by
 * listeners. All three share one form, which keeps the scroll position, turns input into scrolling
 * and composes the whole picture for each redraw. The form is made on first use and reads the
 * document again when the change count differs from the one it noted. Open or closed is told by
 * the fields of g_info, which the listeners and the embedded loop test.
 */
#include "windows/GameInfoWindow.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "windows/GameInfo.h"
#include "windows/ModalWindow.h"

namespace {

constexpr int kLineStep = 20;
constexpr int kWheelStep = 60;
constexpr int32_t kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36;

// The window of its own shown without waiting, served by the game's pump.
struct RFreeWindow {
    // The listener ids must be handed back before this object goes; destroying it does not
    // unregister them.
    std::unique_ptr<platform::Window> window;
    int inputListener = -1, eventListener = -1;
};

// The game information's windows in one object; a reset closes the window of its own,
// then assigns a fresh one.
struct RInfoWindows {
    // Non-null exactly while the free window counts as open.
    std::unique_ptr<RFreeWindow> free;
    // Shown inside the game window.
    bool embedded = false;
    // Outlives each showing, so a document shown again opens where it was scrolled to unless it
    // has changed.
    std::unique_ptr<TGameInfoForm> form;
    // The count of the document's changes when the form last read it.
    uint64_t formChanges = 0;
};
RInfoWindows g_info;

// Colours of the document's default background: a colour of the class library, where
// the negative values name system colours; the tool-tip colour is the default.
int32_t Background_Color()
{
    const int32_t c = GameInfo.backgroundColor;
    // With red in the low byte, 0xE1FFFF is red 255, green 255, blue 225. The mask drops the top
    // byte of an ordinary colour.
    return c < 0 ? 0xE1FFFF : (c & 0xFFFFFF);
}

void FreeWindow_Draw()
{
    if (!g_info.free)
        return;
    int w = GameInfo.width, h = GameInfo.height;
    // The window may have been resized since it opened, so the picture follows its present size
    // rather than the recorded one.
    g_info.free->window->GetSize(w, h);
    (void)g_info.free->window->ShowPicture(GameInfo_Form().Compose(w, h, Background_Color()));
}

void FreeWindow_Show()
{
    // Showing it again while it is open only redraws, so there is never a second free window.
    if (g_info.free) {
        FreeWindow_Draw();
        return;
    }
    auto free = std::make_unique<RFreeWindow>();
    free->window = platform::Window::Create(GameInfo.caption, false);
    if (!free->window)
        return;
    free->window->SetBordered(GameInfo.showBorder);
    free->window->SetResizable(GameInfo.showBorder && GameInfo.sizeable);
    free->window->SetSize(GameInfo.width, GameInfo.height);
    free->window->SetPosition(GameInfo.left, GameInfo.top);
    free->window->SetStayOnTop(GameInfo.stayOnTop);
    free->window->Show();
    const uint32_t id = free->window->Id();
    // The listener outlives this function, so it captures only the id by value and reaches the
    // window through g_info.
    free->inputListener = platform::Input_AddListener([id](const platform::InputEvent& e) {
        if (!g_info.free || e.windowId != id)
            return;
        int w = 0, h = 0;
        g_info.free->window->GetSize(w, h);
        bool redraw = false;
        if (GameInfo_Form().Input(e, w, h, true, redraw)) {
            // Closing destroys the window, so nothing of it may be used afterwards.
            GameInfo_CloseWindow();
            return;
        }
        if (redraw)
            FreeWindow_Draw();
    });
    free->eventListener = platform::Events_AddListener([id](const platform::Event& e) {
        if (!g_info.free || e.windowId != id)
            return;
        if (e.kind == platform::Event::WindowClose)
            GameInfo_CloseWindow();
        else if (e.kind == platform::Event::Exposed || e.kind == platform::Event::Resized)
            FreeWindow_Draw();
    });
    // Set only once the window is complete: until then both listeners return at their first test.
    // The draw has to follow, since it finds the window through g_info.
    g_info.free = std::move(free);
    FreeWindow_Draw();
}

void Modal_Show()
{
    RModalWindowSetup setup;
    setup.title = GameInfo.caption;
    setup.left = GameInfo.left;
    setup.top = GameInfo.top;
    setup.width = GameInfo.width;
    setup.height = GameInfo.height;
    setup.border = GameInfo.showBorder;
    setup.sizeable = GameInfo.showBorder && GameInfo.sizeable;
    setup.stayOnTop = GameInfo.stayOnTop;
    // Compose notes the size it last drew at, and input pages and places the scroll bar by that
    // size. The recorded size serves until the first compose.
    int clientWidth = setup.width, clientHeight = setup.height;
    RModalForm modal;
    modal.compose = [&](int w, int h) {
        clientWidth = w;
        clientHeight = h;
        return GameInfo_Form().Compose(w, h, Background_Color());
    };
    modal.input = [&](const platform::InputEvent& e, bool& redraw) {
        return GameInfo_Form().Input(e, clientWidth, clientHeight, true, redraw);
    };
    (void)ModalWindow_Run(setup, modal);  // no window: there is nothing to wait for
}

// One frame of the document over the whole game window.
void Embedded_Draw(int width, int height)
{
    ModalWindow_PresentInGame(GameInfo_Form().Compose(width, height, Background_Color()), width, height);
}

void Embedded_Show()
{
    platform::Window* form = Window_GetForm();
    if (!form || !GR_D3D_Device)
        return;
    const uint32_t id = form->Id();
    g_info.embedded = true;
    int width = 0, height = 0;
    GR_D3D_Get_Size(width, height);
    bool redraw = true;
    // Both listeners refer to locals of this function, so they must be removed before it returns.
    const int inputListener = platform::Input_AddListener([&](const platform::InputEvent& e) {
        if (e.windowId != id || !g_info.embedded)
            return;
        // Here Escape ends the display when it is released, not when it goes down.
        if (e.kind == platform::InputEvent::KeyUp && e.key == platform::kVkEscape)
            GameInfo_CloseEmbedded();
        else
            (void)GameInfo_Form().Input(ModalWindow_InGameEvent(e), width, height, false, redraw);
        redraw = true;
    });
    const int eventListener = platform::Events_AddListener([&](const platform::Event& e) {
        if (e.windowId == id && e.kind == platform::Event::WindowClose)
            GameInfo_CloseEmbedded();
        else if (e.windowId == id)
            redraw = true;
    });
    bool watched = false;
    while (g_info.embedded && !platform::App_Ending()) {
        if (redraw) {
            // Cleared before drawing, so a request raised by the pump below survives into the next
            // pass.
            redraw = false;
            GR_D3D_Get_Size(width, height);
            Embedded_Draw(width, height);
        }
        platform::Events_Pump();
        // Tried only in a pass where the pump left neither a close nor a redraw pending, and
        // repeated in later passes until it returns true.
        if (!watched && g_info.embedded && !redraw)
            watched = ModalWindow_Watch(*form);
        platform::Clock_SleepMicroseconds(5000);
    }
    // Still set when the loop ended because the application is ending.
    g_info.embedded = false;
    platform::Input_RemoveListener(inputListener);
    platform::Events_RemoveListener(eventListener);
    // The frame the game was drawing begins again; the room is drawn again from the next step.
    GR_D3D_Start_Frame();
}

}  // namespace

// True means the key asks to close. The other keys only scroll.
bool TGameInfoForm::KeyDown(int32_t vk, int clientHeight)
{
    // A page leaves one line step of overlap: 380 pixels in a window 400 high, and never less than
    // one step.
    const int page = std::max(kLineStep, clientHeight - kLineStep);
    switch (vk) {
    case platform::kVkEscape: return true;
    case platform::kVkUp: ScrollBy(-kLineStep, clientHeight); break;
    case platform::kVkDown: ScrollBy(kLineStep, clientHeight); break;
    case kVkPageUp: ScrollBy(-page, clientHeight); break;
    case kVkPageDown: ScrollBy(page, clientHeight); break;
    case kVkHome: scrollY = 0; break;
    // 1 << 24 is simply further than the text is expected to reach; ScrollBy cuts it to the last
    // position, and it leaves ample room below the int limit.
    case kVkEnd: ScrollBy(1 << 24, clientHeight); break;
    default: break;
    }
    return false;
}

void TGameInfoForm::Wheel(int clicks, int clientHeight) { ScrollBy(-clicks * kWheelStep, clientHeight); }

// Keeps scrollY between 0 and the position that shows the end of the text. With content 1000 high
// in a window of 400 the last position is 600, so 580 plus a step of 60 stops at 600. Content
// shorter than the window stays at 0.
void TGameInfoForm::ScrollBy(int pixels, int clientHeight)
{
    const int last = std::max(0, view.ContentHeight() - clientHeight);
    scrollY = std::clamp(scrollY + pixels, 0, last);
}

// Gives the bar the right edge and the text the rest. Layout comes before ContentHeight is read,
// because the wrapping width decides how tall the text is. Compose and MouseDown call this first,
// so the bar is drawn and hit with the current size and scroll position.
void TGameInfoForm::Place(int width, int height)
{
    const int textWidth = std::max(1, width - TVScrollBar::kWidth);
    view.Layout(std::max(1, textWidth - 2 * TRtfView::kPadding));  // as the view lays itself out to draw
    m_bar.Set({textWidth, 0, TVScrollBar::kWidth, height}, view.ContentHeight(), height, scrollY, kLineStep);
}

bool TGameInfoForm::MouseDown(int x, int y, int width, int height)
{
    Place(width, height);
    return m_bar.MouseDown(x, y, scrollY);
}

// Takes no size: it works with the bar as the last Place left it.
bool TGameInfoForm::MouseMove(int x, int y) { return m_bar.MouseMove(x, y, scrollY); }

bool TGameInfoForm::Input(const platform::InputEvent& e, int width, int height, bool escapeCloses, bool& redraw)
{
    switch (e.kind) {
    case platform::InputEvent::KeyDown:
        // Escape is answered here so that escapeCloses decides. The embedded display passes false
        // and closes on the key's release instead. KeyDown returns true for Escape alone, so its
        // result can be dropped below.
        if (e.key == platform::kVkEscape)
            return escapeCloses;
        (void)KeyDown(e.key, height);
        redraw = true;
        break;
    case platform::InputEvent::MouseWheel:
        Wheel(e.wheel, height);
        redraw = true;
        break;
    case platform::InputEvent::MouseDown:
        // Combined rather than assigned, so a redraw the caller is already waiting for is not
        // lost.
        if (e.button == 1)
            redraw |= MouseDown(e.x, e.y, width, height);
        break;
    case platform::InputEvent::MouseMove: redraw |= MouseMove(e.x, e.y); break;
    case platform::InputEvent::MouseUp:
        if (e.button == 1)
            MouseUp();
        break;
    default: break;
    }
    return false;
}

platform::Image TGameInfoForm::Compose(int width, int height, int32_t background)
{
    platform::Image image = Paint_NewImage(width, height, background);
    Place(width, height);
    view.Draw(image, {0, 0, std::max(1, width - TVScrollBar::kWidth), height}, scrollY, background);
    m_bar.Draw(image);
    return image;
}

TGameInfoForm& GameInfo_Form()
{
    if (!g_info.form) {
        g_info.form = std::make_unique<TGameInfoForm>();
        g_info.form->view.SetDocument(Rtf_Read(GameInfo.document));
        // Noting the count stops the next call from parsing the same document again.
        g_info.formChanges = GameInfo_DocumentChanges();
    } else if (g_info.formChanges != GameInfo_DocumentChanges()) {
        // A new document starts at its top.
        g_info.form->view.SetDocument(Rtf_Read(GameInfo.document));
        g_info.form->scrollY = 0;
        g_info.formChanges = GameInfo_DocumentChanges();
    }
    return *g_info.form;
}

bool GameInfo_LoadFile(const std::string& fileName)
{
    if (fileName.empty() || !platform::File_Exists(fileName))
        return false;
    // Read into a local first, so a failed read leaves the current document in place.
    std::string data;
    if (!platform::File_ReadText(fileName, data))
        return false;
    GameInfo.document = std::move(data);
    // The count must rise before the redraw: drawing goes through GameInfo_Form, which reads the
    // new text only when the count differs.
    GameInfo_DocumentChanged();
    if (g_info.free)
        FreeWindow_Draw();
    return true;
}

void GameInfo_Show()
{
    if (!platform::Display_Available())
        return;
    if (GameInfo.showInGameWindow)
        Embedded_Show();
    else if (GameInfo.pauseGame)
        Modal_Show();
    else
        FreeWindow_Show();
}

bool GameInfo_IsEmbeddedShown() { return g_info.embedded; }
// Only lowers the flag. The loop in Embedded_Show sees it after the pump, then removes the
// listeners and restarts the game's frame, so this can be called from inside a listener.
void GameInfo_CloseEmbedded() { g_info.embedded = false; }
bool GameInfo_IsWindowShown() { return g_info.free != nullptr; }

void GameInfo_CloseWindow()
{
    if (!g_info.free)
        return;
    // Listeners are removed after the pump has finished with them.
    std::unique_ptr<RFreeWindow> free = std::move(g_info.free);
    // g_info.free is already null here, so a listener called during the rest of the closing
    // returns at once. The window itself goes when the local pointer leaves scope.
    platform::Input_RemoveListener(free->inputListener);
    platform::Events_RemoveListener(free->eventListener);
    free->window->Hide();
}

void GameInfo_ResetWindows()
{
    // Closing must come first: the assignment alone would destroy the window with its listeners
    // still registered. The fresh object also drops the form and its scroll position, and its
    // cleared flag ends an embedded display.
    GameInfo_CloseWindow();
    g_info = RInfoWindows();
}
