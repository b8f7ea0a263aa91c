/*
 * Joins the debugger form to the platform's debugger window in both directions. What the form
 * reports through IDebugView is pushed to the window, and what the player does there comes back
 * through DebuggerEvents and becomes calls on DebugForm. Opening builds the window, then the form
 * over it, fills the window from the form, shows it and starts two timers; closing takes the form
 * away before the timers, the window and the view. The single view in g_view ties this together,
 * and the query functions at the end give empty, zero or false answers while there is none.
 */
#include "windows/DebugWindow.h"

#include <map>
#include <memory>
#include <string>

#include "platform/DebuggerWindow.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Print.h"
#include "platform/Window.h"

namespace {

// The theme's symbolic icons, drawn in the text's colour and greyed only when their
// command is off: the full-colour play, pause and step icons of the desktop's theme are
// pale grey outlines that look off when they are on.
const char* ActionIcon(EDebugAction action)
{
    switch (action) {
    case EDebugAction::Run: return "media-playback-start-symbolic";
    case EDebugAction::Pause: return "media-playback-pause-symbolic";
    case EDebugAction::Step: return "media-skip-forward-symbolic";
    case EDebugAction::Restart: return "view-refresh-symbolic";
    case EDebugAction::Stop: return "process-stop-symbolic";
    case EDebugAction::WatchAdd: return "list-add-symbolic";
    case EDebugAction::WatchChange: return "document-properties-symbolic";
    case EDebugAction::WatchDelete: return "list-remove-symbolic";
    case EDebugAction::WatchClear: return "edit-clear-symbolic";
    // An action without an icon of its own gets an empty name.
    default: return "";
    }
}

// Separators (Count in the debugger's lists) are -1 for the window.
int CommandId(EDebugAction action) { return action == EDebugAction::Count ? -1 : int(action); }

// Builds the window's description from the debugger's own tables. A command's id is its action's
// number, which lets Command cast an id straight back and ActionsChanged address commands by
// counting.
platform::RDebuggerLayout Layout()
{
    platform::RDebuggerLayout layout;
    layout.caption = TDebugForm::kCaption;
    for (const RDebugActionInfo& info : kDebugActions) {
        platform::RDebuggerCommand c;
        c.id = int(info.action);
        c.caption = info.caption;
        c.hint = info.hint;
        // The stop command has one hint for its tool button and another for the rest; other
        // commands use the same hint for both.
        c.toolHint = info.action == EDebugAction::Stop ? kDebugStopButtonHint : info.hint;
        c.icon = ActionIcon(info.action);
        c.key = info.shortcut.key;
        c.control = info.shortcut.control;
        c.alt = info.shortcut.alt;
        layout.commands.push_back(c);
    }
    for (const RDebugMenu& m : Debug_Menus()) {
        platform::RDebuggerMenu menu{m.caption, {}};
        for (EDebugAction a : m.items)
            menu.items.push_back(CommandId(a));
        layout.menus.push_back(menu);
    }
    for (EDebugAction a : Debug_ToolBar())
        layout.toolBar.push_back(CommandId(a));
    return layout;
}

// Kept outside the view, so a hook set before the window opens is handed over by DebugWindow_Open
// and survives a close and reopen.
std::function<bool()> g_queryHook;

// The debugger's view on the desktop: its state shown in the platform's debugger windows,
// and what the player does there handed to the debugger.
class TDebugDesktopView final : public IDebugView, public platform::DebuggerEvents {
public:
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) override
    {
        return window->InputQuery(caption, prompt, text);
    }
    uint64_t SystemHandle() override { return window ? window->SystemHandle() : 0; }
    bool OpenDialog(std::string& path) override
    {
        return platform::Dialog_OpenFile(TDebugForm::kFileFilter, "", "", path);
    }
    bool SaveDialog(std::string& path) override;
    void ShowMessage(const std::string& text) override { window->ShowMessage(text); }
    bool Print(const std::string& title, const std::string& text) override
    {
        return platform::Print_TextWithDialog(title, text);
    }
    void ActionsChanged() override;
    void WatchesChanged() override;
    void PanelsChanged() override;
    void InfoChanged(TDebugInfoForm& form) override
    {
        window->SetText(TextId(form), form.caption, form.text, form.visible);
    }
    void MessageAdded(TDebugInfoForm& form, const std::string& line) override
    {
        window->AddLine(TextId(form), form.caption, line);
    }

    // The window is created before the form and outlives it, so the handlers that use DebugForm
    // check it first.
    void Command(int id) override
    {
        if (DebugForm)
            DebugForm->Execute(EDebugAction(id));
    }
    void RowSelected(int row) override
    {
        if (DebugForm)
            DebugForm->selected = row;
    }
    void RowActivated(int row) override
    {
        if (!DebugForm)
            return;
        // The selection is set before the command runs, so that the change applies to the
        // activated row. That row may be the empty one after the last watch.
        DebugForm->selected = row;
        DebugForm->Execute(EDebugAction::WatchChange);
    }
    void Closed() override
    {
        if (DebugForm)
            DebugForm->FormClose();
    }
    // Clears the flag alone; the form keeps its number and can be shown again under it. The number
    // must be one TextId gave out, since looking up an unknown one would insert a null pointer.
    void TextClosed(int text) override { m_forms[text]->visible = false; }
    void TextSave(int text) override
    {
        if (DebugForm)
            DebugForm->SaveInfo(*m_forms[text]);
    }
    void TextPrint(int text) override
    {
        if (DebugForm)
            DebugForm->PrintInfo(*m_forms[text]);
    }

    // The number of an information window's text window.
    int TextId(const TDebugInfoForm& form)
    {
        // Numbers follow first use: the size is read before the insertion, so the first form gets
        // 0, the second 1, and a known form gets its old number back. They belong to this view and
        // start again at 0 with the next one.
        auto [at, added] = m_ids.try_emplace(&form, int(m_ids.size()));
        if (added)
            m_forms[at->second] = const_cast<TDebugInfoForm*>(&form);
        // The stored pointer is writable because TextClosed, SaveInfo and PrintInfo work on the
        // form itself, so a form must live as long as events for its number can arrive.
        return at->second;
    }
    // Asks without giving the form a number, which TextId would do.
    bool HasText(const TDebugInfoForm& form) const { return m_ids.count(&form) > 0; }

    std::unique_ptr<platform::DebuggerWindow> window;
    int timer = 0;
    int pump = 0;

private:
    // The two maps are each other's inverse and are filled together in TextId, keyed by the form's
    // address.
    std::map<const TDebugInfoForm*, int> m_ids;
    std::map<int, TDebugInfoForm*> m_forms;
};

// Owned here from DebugWindow_Open to DebugWindow_Close; null means that no debugger window is
// open.
TDebugDesktopView* g_view = nullptr;

bool TDebugDesktopView::SaveDialog(std::string& path)
{
    // The file chooser asks before it overwrites; a name without an extension gets ".txt".
    if (!platform::Dialog_SaveFile(TDebugForm::kFileFilter, "", "", path))
        return false;
    // The dot is looked for after the last slash, so a dot in a folder's name does not count:
    // "/a.b/log" becomes "/a.b/log.txt", while "/a.b/log.csv" stays.
    const size_t slash = path.find_last_of('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        path += ".txt";
    if (!platform::File_Exists(path))
        return true;
    return window->AskYesNo(path + " already exists.\nDo you want to replace it?");
}

void TDebugDesktopView::ActionsChanged()
{
    if (!DebugForm)
        return;
    // Relies on the actions being numbered from 0 without gaps, as the window's command ids are.
    for (int a = 0; a < kDebugActionCount; ++a)
        window->SetEnabled(a, DebugForm->Enabled(EDebugAction(a)));
}

void TDebugDesktopView::WatchesChanged()
{
    if (!DebugForm)
        return;
    // The whole grid is sent anew at each change, so with two watches the window gets three rows.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < DebugForm->WatchCount(); ++row)
        rows.emplace_back(DebugForm->Watch(row).expression, DebugForm->Watch(row).value);
    rows.emplace_back("", "");  // the empty row where a new watch goes
    window->SetRows(rows);
}

void TDebugDesktopView::PanelsChanged()
{
    if (!DebugForm)
        return;
    for (int k = 0; k < 3; ++k)
        window->SetPanel(k, DebugForm->panels[size_t(k)]);
}

}  // namespace

bool DebugWindow_Open()
{
    // A debugger already open is closed first, so there is one view at most and opening twice
    // starts afresh.
    DebugWindow_Close();
    auto view = std::make_unique<TDebugDesktopView>();
    // The window is given the view as its event receiver, so the view must stay at this address;
    // release() below hands over the pointer without moving the object.
    view->window = platform::DebuggerWindow::Create(Layout(), *view);
    // Without a window the local view is dropped and g_view stays null, and no form has been made
    // yet.
    if (!view->window)
        return false;
    view->window->SetQueryHook(g_queryHook);
    g_view = view.release();
    TDebugForm& form = Debug_Create(g_view);
    // The first contents go in before Show, so the window does not appear with unset buttons and
    // an empty grid.
    g_view->ActionsChanged();
    g_view->WatchesChanged();
    form.Update();
    g_view->window->Show();
    // The buttons and the mouse panel follow the game every 50 ms; the toolkit is served
    // also while the game is paused and the runner only waits for events.
    g_view->timer = platform::Timer_Create(50, true, [] {
        if (DebugForm)
            DebugForm->Timer();
    });
    g_view->pump = platform::Timer_Create(10, true, [] { platform::Gui_Pump(); });
    platform::Gui_Pump();
    return true;
}

void DebugWindow_Close()
{
    if (!g_view)
        return;
    // The form goes first, while the view and window it was given still exist.
    Debug_Destroy();
    platform::Timer_Destroy(g_view->timer);
    platform::Timer_Destroy(g_view->pump);
    // The window goes before the view that receives its events. Left to the view's destructor, the
    // maps, declared after the window, would be gone before it.
    g_view->window.reset();
    delete g_view;
    g_view = nullptr;
}

bool DebugWindow_Shown() { return g_view && g_view->window->Shown(); }

void DebugWindow_GetBounds(int& x, int& y, int& width, int& height)
{
    x = y = width = height = 0;
    if (g_view)
        g_view->window->GetBounds(x, y, width, height);
}

std::string DebugWindow_Cell(int row, int column) { return g_view ? g_view->window->Cell(row, column) : ""; }

int DebugWindow_RowCount() { return g_view ? g_view->window->RowCount() : 0; }

std::string DebugWindow_Panel(int index) { return g_view ? g_view->window->Panel(index) : ""; }

bool DebugWindow_ActionSensitive(EDebugAction action)
{
    return g_view && g_view->window->Enabled(int(action));
}

std::string DebugWindow_InfoText(const TDebugInfoForm& form)
{
    // HasText comes first, because TextId would number a form that has had no text window.
    return g_view && g_view->HasText(form) ? g_view->window->Text(g_view->TextId(form)) : "";
}

bool DebugWindow_InfoShown(const TDebugInfoForm& form)
{
    return g_view && g_view->HasText(form) && g_view->window->TextShown(g_view->TextId(form));
}

void DebugWindow_SetQueryHook(std::function<bool()> hook)
{
    // The hook is stored and also given to an open window, so it takes effect at once in either
    // order of calls.
    g_queryHook = std::move(hook);
    if (g_view)
        g_view->window->SetQueryHook(g_queryHook);
}

bool DebugWindow_AnswerQuery(const std::string& text) { return g_view && g_view->window->AnswerQuery(text); }
