#include "windows/ErrorWindow.h"

#include <cstdio>

#include "platform/MessageChoice.h"
#include "platform/Window.h"
#include "script/ErrorReport.h"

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

bool ErrorWindow_Press(EErrorButton button, bool& ignored)
{
    switch (button) {
    case EErrorButton::Ignore:
        ignored = true;
        return true;
    case EErrorButton::Copy:
        // Without a clipboard there is nothing to copy to and nothing to tell.
        (void)platform::Clipboard_SetText(Memo_Text(ErrorForm_Memo));
        return false;
    case EErrorButton::Clear:
        ErrorForm_Memo.clear();
        return false;
    case EErrorButton::Abort:
    default:
        ignored = false;
        return true;
    }
}

bool ErrorWindow_Show(const std::vector<std::string>& memo, bool allowIgnore)
{
    if (!platform::Display_Available())
        return ErrorReport_HeadlessShow(memo, allowIgnore);
    std::vector<std::string> labels = {"Abort"};
    std::vector<EErrorButton> buttons = {EErrorButton::Abort};
    if (allowIgnore) {
        labels.push_back("Ignore");
        buttons.push_back(EErrorButton::Ignore);
    }
    labels.insert(labels.end(), {"Copy", "Clear"});
    buttons.insert(buttons.end(), {EErrorButton::Copy, EErrorButton::Clear});
    std::fprintf(stderr, "%s\n", Memo_Text(memo).c_str());
    bool ignored = false;
    for (;;) {
        int pressed = platform::MessageBox_Choose(kTitle, Memo_Text(ErrorForm_Memo), labels, 0, 0, 0);
        if (pressed < 0 || static_cast<size_t>(pressed) >= buttons.size())
            pressed = 0;
        if (ErrorWindow_Press(buttons[static_cast<size_t>(pressed)], ignored))
            return !ignored;
    }
}

void ErrorWindow_Install() { ErrorReport_SetForm(ErrorWindow_Show); }
