#include "windows/ErrorWindow.h"

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageChoice.h"
#include "platform/Window.h"
#include "script/ErrorReport.h"
#include "windows/ErrorForm.h"
#include "windows/ModalWindow.h"

namespace {

constexpr const char* kTitle = "Error Messages";

std::string Memo_Text(const std::vector<std::string>& memo)
{
    std::string text;
    for (size_t k = 0; k < memo.size(); ++k) {
        if (k)
            text += '\n';
        text += memo[k];
    }
    return text;
}

}  // namespace

bool ErrorWindow_Press(TErrorForm& form, EErrorButton button, bool& ignored)
{
    switch (button) {
    case EErrorButton::Ignore:
        ignored = true;
        return true;
    case EErrorButton::Copy: {
        // The player goes on reading where they were: the copy moves nothing.
        const int topLine = form.TopLine();
        // Without a clipboard there is nothing to copy to and nothing to tell.
        (void)platform::Clipboard_SetText(Memo_Text(ErrorForm_Memo));
        form.Scroll(topLine - form.TopLine(), 0);
        return false;
    }
    case EErrorButton::Clear:
        ErrorForm_Memo.clear();
        form.SetMemo(ErrorForm_Memo, form.ShowsIgnore());
        return false;
    case EErrorButton::Abort:
    default:
        ignored = false;
        return true;
    }
}

namespace {

// What the player did in the window since it was last looked at.
struct RErrorWindowInput {
    bool pressed = false;
    EErrorButton button = EErrorButton::Abort;
    int scrollLines = 0;
    bool changed = false;
};

// How long the pointer rests on a button before its hint shows.
constexpr int64_t kHintDelayUs = 500000;

void ErrorWindow_Key(TErrorForm& form, const platform::InputEvent& e, RErrorWindowInput& in)
{
    constexpr int32_t kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36;
    // Alt with a button's underlined letter presses that button.
    if ((e.modifiers & platform::kModAlt) && e.key >= 'A' && e.key <= 'Z') {
        in.pressed = form.ButtonForLetter(char32_t(e.key), in.button) || in.pressed;
        return;
    }
    // The other keys move the text's cursor as in a text field; Ctrl takes Home and End to
    // the text's start and end.
    const bool control = (e.modifiers & platform::kModControl) != 0;
    ECursorMove move{};
    switch (e.key) {
    case platform::kVkReturn:
    case platform::kVkEscape:
        in.pressed = true;
        in.button = EErrorButton::Abort;
        return;
    case platform::kVkUp: move = ECursorMove::Up; break;
    case platform::kVkDown: move = ECursorMove::Down; break;
    case platform::kVkLeft: move = ECursorMove::Left; break;
    case platform::kVkRight: move = ECursorMove::Right; break;
    case kVkPageUp: move = ECursorMove::PageUp; break;
    case kVkPageDown: move = ECursorMove::PageDown; break;
    case kVkHome: move = control ? ECursorMove::TextStart : ECursorMove::LineStart; break;
    case kVkEnd: move = control ? ECursorMove::TextEnd : ECursorMove::LineEnd; break;
    default: return;
    }
    form.MoveCursor(move);
    in.changed = true;
}

// The mouse in the window: a press on a button chooses it (the hint goes), a press on the
// scroll bar scrolls or starts a drag, and a move shows where the pointer rests.
void ErrorWindow_Mouse(TErrorForm& form, const platform::InputEvent& e, RErrorWindowInput& in, int64_t& movedAt)
{
    if (e.kind == platform::InputEvent::MouseDown && e.button == 1) {
        form.HideHint();
        in.changed = true;
        if (!form.MouseDown(e.x, e.y) && form.ButtonAt(e.x, e.y, in.button))
            in.pressed = true;
    } else if (e.kind == platform::InputEvent::MouseUp && e.button == 1)
        form.MouseUp();
    else if (e.kind == platform::InputEvent::MouseMove) {
        const bool shown = form.HintShown();
        form.PointerAt(e.x, e.y);
        movedAt = platform::Clock_Microseconds();
        in.changed |= form.MouseMove(e.x, e.y) || shown != form.HintShown();
    } else if (e.kind == platform::InputEvent::MouseWheel) {
        in.scrollLines -= 3 * e.wheel;
        in.changed = true;
    }
}

// Shows the window until a button that closes it is pressed (closing it is Abort); Copy
// and Clear do their work in the open window. True unless the player chose Ignore.
bool ErrorWindow_Run(TErrorForm& form)
{
    auto window = platform::Window::Create(kTitle, false);
    if (!window)
        return true;
    window->SetSize(TErrorForm::kClientWidth, TErrorForm::kClientHeight);
    window->SetResizable(false);
    window->SetPosition((platform::Display_GetWidth() - TErrorForm::kClientWidth) / 2,
                        (platform::Display_GetHeight() - TErrorForm::kClientHeight) / 2);
    // The game (or the debugger) waits for it: it stays above that window and keeps the keyboard.
    window->TieToOwner(true);
    window->Show();
    const uint32_t id = window->Id();
    RErrorWindowInput in;
    int64_t movedAt = platform::Clock_Microseconds();
    const int inputListener = platform::Input_AddListener([&](const platform::InputEvent& e) {
        if (e.windowId != id)
            return;
        if (e.kind == platform::InputEvent::KeyDown)
            ErrorWindow_Key(form, e, in);
        else
            ErrorWindow_Mouse(form, e, in, movedAt);
    });
    const int eventListener = platform::Events_AddListener([&](const platform::Event& e) {
        if (e.windowId == id && e.kind == platform::Event::WindowClose) {
            in.pressed = true;
            in.button = EErrorButton::Abort;
        } else if (e.windowId == id && e.kind == platform::Event::Exposed)
            in.changed = true;
    });
    (void)window->ShowPicture(form.Compose());
    bool watched = false;
    bool ignored = false;
    while (!platform::App_Ending()) {
        if (in.pressed) {
            if (ErrorWindow_Press(form, in.button, ignored))
                break;
            in = RErrorWindowInput{};
            in.changed = true;
        }
        platform::Events_Pump();
        if (!watched && !in.pressed)
            watched = ModalWindow_Watch(*window);
        if (platform::Clock_Microseconds() - movedAt >= kHintDelayUs && form.ShowHint())
            in.changed = true;
        if (in.changed) {
            form.Scroll(in.scrollLines, 0);
            in = RErrorWindowInput{in.pressed, in.button};
            // A window without a surface of its own shows nothing; the buttons still work.
            (void)window->ShowPicture(form.Compose());
        }
        platform::Clock_SleepMicroseconds(10000);
    }
    platform::Input_RemoveListener(inputListener);
    platform::Events_RemoveListener(eventListener);
    window->Hide();
    // A game ending while the window is open aborts.
    return !ignored;
}

}  // namespace

bool ErrorWindow_Show(const std::vector<std::string>& memo, bool allowIgnore)
{
    if (!platform::Display_Available())
        return ErrorReport_HeadlessShow(memo, allowIgnore);
    ErrorReport_WriteNewest(memo);
    TErrorForm form;
    form.SetMemo(ErrorForm_Memo, allowIgnore);
    return ErrorWindow_Run(form);
}

void ErrorWindow_Install() { ErrorReport_SetForm(ErrorWindow_Show); }
