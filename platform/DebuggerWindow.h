#pragma once
// The debugger's windows on the desktop's toolkit (platform/Dialogs.h: Gui_Start): the main
// window with its menus, tool bar, two-column grid and three-panel status bar, and text
// windows beside it with a tool bar to save or print what they show. What they show and
// what their commands do belong to the caller; the window only draws and reports.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A command of the menus and the tool bar.
struct RDebuggerCommand {
    int id = 0;
    std::string caption;   // "&" marks the mnemonic
    std::string hint;      // "" for none
    std::string toolHint;  // the tool button's hint
    std::string icon;      // the desktop's icon name for its tool button
    // A short-cut: a virtual-key code (46 Delete, 115 F4, 65..90 letters) and its modifiers.
    int key = 0;
    bool control = false;
    bool alt = false;
};

struct RDebuggerMenu {
    std::string caption;
    std::vector<int> items;  // command ids; -1 for a separator
};

struct RDebuggerLayout {
    std::string caption;
    std::vector<RDebuggerCommand> commands;
    std::vector<RDebuggerMenu> menus;
    std::vector<int> toolBar;  // command ids; -1 for a separator
};

// What the player did in the windows. Text windows are named by the caller's numbers.
class DebuggerEvents {
public:
    virtual ~DebuggerEvents() = default;
    virtual void Command(int id) = 0;
    virtual void RowSelected(int row) = 0;
    virtual void RowActivated(int row) = 0;
    // The main window's close box (the window is hidden).
    virtual void Closed() = 0;
    // A text window's close box (it is hidden), its save and print buttons.
    virtual void TextClosed(int text) = 0;
    virtual void TextSave(int text) = 0;
    virtual void TextPrint(int text) = 0;
};

class DebuggerWindow {
public:
    // Built, not shown yet; null where the toolkit does not start. `events` outlives it.
    static std::unique_ptr<DebuggerWindow> Create(const RDebuggerLayout& layout, DebuggerEvents& events);
    virtual ~DebuggerWindow() = default;

    // Shows the main window at its place and size.
    virtual void Show() = 0;
    virtual void SetEnabled(int id, bool enabled) = 0;
    // The grid's rows (expression, value).
    virtual void SetRows(const std::vector<std::pair<std::string, std::string>>& rows) = 0;
    virtual void SetPanel(int index, const std::string& text) = 0;
    // A text window (made on first use) with its caption, its whole text and whether shown.
    virtual void SetText(int text, const std::string& caption, const std::string& whole, bool visible) = 0;
    // A line added at its end; the view follows unless the player is looking back.
    virtual void AddLine(int text, const std::string& caption, const std::string& line) = 0;

    // Modal questions over the main window, the program served meanwhile; false when
    // cancelled.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
    virtual void ShowMessage(const std::string& text) = 0;

    // What the windows show, for tests.
    virtual bool Shown() = 0;
    virtual void GetBounds(int& x, int& y, int& width, int& height) = 0;
    virtual std::string Cell(int row, int column) = 0;
    virtual int RowCount() = 0;
    virtual std::string Panel(int index) = 0;
    virtual bool Enabled(int id) = 0;
    virtual std::string Text(int text) = 0;
    virtual bool TextShown(int text) = 0;
    // Tests watch an open question: called at each turn of its loop until it returns true.
    virtual void SetQueryHook(std::function<bool()> hook) = 0;
    // The main window's number on the window system (as Window::SystemHandle); 0 while it
    // has none.
    virtual uint64_t SystemHandle() = 0;
    // The open input query answered with the text as if typed and confirmed; false when
    // none is open.
    virtual bool AnswerQuery(const std::string& text) = 0;
};

}  // namespace platform
