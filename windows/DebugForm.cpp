/*
 * Carries out the debugger's actions and keeps its watch list, panels and information windows up
 * to date. Menus, buttons and keys end in TDebugForm::Execute, which checks the guard, marks the
 * debugger busy and then calls either the game control or the debugger's own work. Update
 * recomputes what is shown, while Timer between updates handles just the mouse panel and the
 * enabled actions. State is stored before the view is notified, because the view reads it back.
 * Debug_Create and Debug_Destroy keep at most one debugger and move the message sink along with
 * it.
 */
#include "windows/DebugForm.h"

#include <fstream>

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "windows/DebugMessage.h"
#include "windows/DebugText.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

using A = EDebugAction;

constexpr int32_t kVkDelete = 46;
constexpr int32_t kVkF4 = 115;

// Outlives each debugger, since it belongs to none. Its pointers start null and can stay so, hence
// the test before every call through it.
RDebugControl g_control;

constexpr RDebugShortcut CtrlAlt(char key) { return {key, true, true}; }
constexpr RDebugShortcut Ctrl(char key) { return {key, true, false}; }

}  // namespace

// Rows must follow the enum by hand: the array size stops a surplus row, but not a swapped one,
// and a missing row would be left with null texts.
const std::array<RDebugActionInfo, kDebugActionCount> kDebugActions = {{
    {A::Run, "&Run", "Run or resume the game", CtrlAlt('R')},
    {A::Pause, "&Pause", "Pause the game", CtrlAlt('P')},
    {A::Step, "&Step", "Take a single step", CtrlAlt('S')},
    {A::Stop, "Stop", "Ends the game", {kVkF4, false, true}},
    {A::Restart, "R&estart", "Restart the game", CtrlAlt('N')},
    {A::WatchAdd, "&Add", "Add an expression to watch", Ctrl('A')},
    {A::WatchChange, "C&hange", "Change the selected watch expression", Ctrl('H')},
    {A::WatchDelete, "&Delete", "Delete the selected watch expression", {kVkDelete, false, false}},
    {A::WatchClear, "&Clear", "Clear all watch expressions", Ctrl('C')},
    {A::WatchLoad, "&Load ...", "Load the watch expressions from a file", Ctrl('L')},
    {A::WatchSave, "Sa&ve ...", "Save the watched expressions to a file", Ctrl('S')},
    {A::Execute, "&Execute Code ...", "Execute a piece of code", Ctrl('E')},
    {A::Speed, "&Set Speed ...", "Set the speed of the game", {}},
    {A::ShowGlobal, "Show &Global Variables", "Show the most important global variables", {}},
    {A::ShowInstances, "Show &Instances", "Shows all the instances", {}},
    {A::ShowLocal, "Show &Local Variables", "Show the variables local to an instance", {}},
    {A::ShowMessages, "Show &Messages", "", {}},
}};

const std::vector<RDebugMenu>& Debug_Menus()
{
    // Built once on the first call, so the returned reference stays good. A::Count is a separator
    // here and must not index kDebugActions, whose last element is Count - 1.
    static const std::vector<RDebugMenu> menus = {
        {"&Run", {A::Run, A::Pause, A::Step, A::Count, A::Restart, A::Stop}},
        {"&Watch", {A::WatchAdd, A::WatchChange, A::WatchDelete, A::WatchClear, A::Count, A::WatchLoad, A::WatchSave}},
        {"&Tools",
         {A::Execute, A::Speed, A::Count, A::ShowGlobal, A::ShowLocal, A::ShowInstances, A::ShowMessages}},
    };
    return menus;
}

const std::vector<EDebugAction>& Debug_ToolBar()
{
    static const std::vector<EDebugAction> bar = {A::Run,      A::Pause,       A::Step,        A::Restart, A::Stop,
                                                  A::Count,    A::WatchAdd,    A::WatchChange, A::WatchDelete,
                                                  A::WatchClear};
    return bar;
}

void Debug_SetControl(const RDebugControl& control) { g_control = control; }

// Example: a paused game with no step under way and no wait allows Run, Step, Restart and Stop but
// not Pause. During a step, m_stepping also refuses Run, Step and Restart, so a step cannot start
// inside another. With no game running all five are refused.
bool TDebugForm::Guard(EDebugAction action) const
{
    const bool r = Run_Running, p = Run_Paused;
    // While game code waits in a window it opened, the game is held there: no step may
    // run, nor may the game be taken apart under that code. Pause only marks the game,
    // and takes effect once the wait is over.
    const bool held = Run_GameCodeWaits();
    switch (action) {
    case A::Run:
    case A::Step: return r && p && !m_stepping && !held;
    case A::Pause: return r && !p;
    case A::Restart: return r && !m_stepping && !held;
    case A::Stop: return r && !held;
    default: return true;
    }
}

// Called on every timer tick, so the view is told only when some guard has changed. The flags
// start all false, so the first call always reports the actions that need no game.
void TDebugForm::UpdateTheActions()
{
    std::array<bool, kDebugActionCount> enabled{};
    for (int32_t k = 0; k < kDebugActionCount; ++k)
        enabled[size_t(k)] = Guard(EDebugAction(k));
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_view)
        m_view->ActionsChanged();
}

namespace {

// While the debugger's own work runs (its code, its watches, its dialogs), the windows it
// opens belong to the debugger's window, not the game's.
class RDebuggerOwns {
public:
    // With no view, or a view without a handle, the owner stays as it is. The destructor puts back
    // the saved owner in any case, so these objects can be nested.
    explicit RDebuggerOwns(IDebugView* view) : m_saved(platform::Window_GetOwner())
    {
        if (const uint64_t handle = view ? view->SystemHandle() : 0)
            platform::Window_SetOwner(handle);
    }
    ~RDebuggerOwns() { platform::Window_SetOwner(m_saved); }
    RDebuggerOwns(const RDebuggerOwns&) = delete;
    RDebuggerOwns& operator=(const RDebuggerOwns&) = delete;

private:
    uint64_t m_saved;
};

}  // namespace

// Asks Guard afresh instead of reading m_enabled, which may be as old as the last timer tick.
void TDebugForm::Execute(EDebugAction action)
{
    if (!Guard(action))
        return;
    // A count, not a flag: when an action started inside another one ends, the outer one still
    // reads as busy. The destructor lowers it on every way out.
    RBusy busy(m_busy);
    // What the game's controls run is the game's; the rest is the debugger's own work.
    const bool gameControl = action <= EDebugAction::Restart;
    // Depends on the enum's order: Run to Restart come first. A new game control must be placed
    // before Restart, or its windows would be given to the debugger.
    RDebuggerOwns owns(gameControl ? nullptr : m_view);
    switch (action) {
    case A::Run:
        if (g_control.Run)
            g_control.Run();
        break;
    case A::Pause:
        if (g_control.Pause)
            g_control.Pause();
        // Shows the new state at once instead of at the next timer tick.
        UpdateTheActions();
        break;
    case A::Step:
        if (g_control.StepPaused) {
            // Set around the call because Guard reads it if an action is asked for while the
            // step's code is still running.
            m_stepping = true;
            g_control.StepPaused();
            m_stepping = false;
        }
        break;
    case A::Restart:
        Game_Restart();
        // Tested after the restart: if the game is still paused then, Run resumes it.
        if (Run_Paused && g_control.Run)
            g_control.Run();
        break;
    case A::Stop:
        if (g_control.Stop)
            g_control.Stop();
        break;
    case A::WatchAdd: WatchQuery(false); break;
    case A::WatchChange: WatchQuery(true); break;
    case A::WatchDelete:
        // The empty row below the list can be selected too, and there is nothing to delete there.
        // The index stays put afterwards: deleting row 2 of three watches leaves 2 selected, which
        // is now the empty row.
        if (selected >= 0 && selected < WatchCount()) {
            m_watches.erase(m_watches.begin() + selected);
            if (m_view)
                m_view->WatchesChanged();
        }
        break;
    case A::WatchClear:
        m_watches.clear();
        // Row 0 is the empty row once the list has no watches.
        selected = 0;
        if (m_view)
            m_view->WatchesChanged();
        break;
    case A::WatchLoad: {
        std::string path, error;
        if (!m_view || !m_view->OpenDialog(path))
            break;
        // The file's lines join the watches already listed. They arrive without values, which the
        // Update below fills in.
        if (!LoadWatches(path, error))
            m_view->ShowMessage(error);
        Update();
        break;
    }
    case A::WatchSave: {
        std::string path;
        // A cancelled dialog ends the chain early, so the message appears only when writing
        // failed.
        if (m_view && m_view->SaveDialog(path) && !SaveWatches(path))
            m_view->ShowMessage("Cannot create file \"" + path + "\".");
        break;
    }
    case A::Execute: {
        std::string text = Debug_LastCode;
        if (!m_view || !m_view->InputQuery("Execute some code.", "Please type in the code", text))
            break;
        // Kept before compiling, so code that fails to compile is offered again for correction
        // next time.
        Debug_LastCode = text;
        if (!text.empty() && !Debug_ExecuteCode(text))
            m_view->ShowMessage(kDebugCompileError);
        break;
    }
    case A::Speed: {
        if (!Run_CurrentRoom || !m_view)
            break;
        std::string text = std::to_string(Run_CurrentRoom->r_speed);
        int32_t speed = 0;
        // The room is tested a second time because it may have gone while the question was open.
        // Text that is not a whole number leaves the speed alone.
        if (m_view->InputQuery("Changing Game Speed.", "Please provide the new speed", text) &&
            Debug_TextToInt(text, speed) && Run_CurrentRoom)
            Run_CurrentRoom->r_speed = speed;
        break;
    }
    case A::ShowGlobal: ShowInfo(m_globals, TDebugInfoForm::EKind::Globals, "Global Variables"); break;
    case A::ShowInstances: ShowInfo(m_instances, TDebugInfoForm::EKind::Instances, "All Instances"); break;
    case A::ShowMessages: ShowInfo(m_messages, TDebugInfoForm::EKind::Messages, "Messages"); break;
    case A::ShowLocal: ShowLocal(); break;
    // Guard lets Count through by its default, so a separator ends here and does nothing.
    case A::Count: break;
    }
}

// A game that is not paused runs on without the window.
void TDebugForm::FormClose()
{
    if (Run_Paused && g_control.Stop)
        g_control.Stop();
}

void TDebugForm::WatchQuery(bool change)
{
    if (!m_view)
        return;
    // Changing the empty row means adding, so both cases share one branch. An empty answer adds
    // nothing there, whereas a change to an existing watch accepts it.
    const bool onEmptyRow = selected < 0 || selected >= WatchCount();
    if (!change || onEmptyRow) {
        std::string text;
        if (m_view->InputQuery("Provide an expression.", "Please type in the expression", text) && !text.empty())
            AddWatch(text);
    } else {
        std::string text = m_watches[size_t(selected)].expression;
        if (m_view->InputQuery("Provide an expression.", "Please type in the expression", text))
            m_watches[size_t(selected)].expression = text;
    }
    Update();
}

void TDebugForm::AddWatch(const std::string& expression)
{
    // The value stays empty until the next Update evaluates the expression.
    m_watches.push_back({expression, ""});
    if (m_view)
        m_view->WatchesChanged();
}

bool TDebugForm::LoadWatches(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    // Reading comes before any change to the list, so a failure leaves the watches as they were.
    // The error text is written only in that case.
    if (!platform::File_ReadAll(path, bytes, platform::kFileBoundText)) {
        error = "Cannot open file \"" + path + "\".";
        return false;
    }
    // Blank lines count as well: each becomes a watch with an empty expression.
    for (const std::string& line : Debug_WatchLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        AddWatch(line);
    return true;
}

bool TDebugForm::SaveWatches(const std::string& path) const
{
    std::vector<std::string> expressions;
    // Values are left out, as Update computes them again after loading.
    for (const RDebugWatch& w : m_watches)
        expressions.push_back(w.expression);
    const std::string text = Debug_WatchFileText(expressions);
    return platform::File_WriteAtomic(path, text.data(), text.size());
}

void TDebugForm::RefreshInfo(TDebugInfoForm* form)
{
    // Hidden windows keep their old text and cost nothing per step. ShowInfo and ShowLocal
    // therefore set visible before they call Update.
    if (!form || !form->visible)
        return;
    switch (form->Kind()) {
    case TDebugInfoForm::EKind::Globals: form->text = Debug_GlobalsText(); break;
    case TDebugInfoForm::EKind::Instances: form->text = Debug_InstancesText(); break;
    case TDebugInfoForm::EKind::Local:
        // The form itself does not know whose variables it shows; the id and name are in the
        // record that owns it.
        for (RInfoRec& rec : m_locals)
            if (rec.LocalInfoForm.get() == form)
                form->text = Debug_LocalText(rec.localvarid, rec.localvarname);
        break;
    // Message appends to this text and tells the view itself, so there is nothing to rebuild.
    case TDebugInfoForm::EKind::Messages: return;
    }
    if (m_view)
        m_view->InfoChanged(*form);
}

void TDebugForm::Update()
{
    panels[0] = Debug_FpsPanel();
    panels[1] = Debug_InstanceCountPanel();
    panels[2] = Debug_MousePanel();
    if (m_view)
        m_view->PanelsChanged();
    // Compiled anew every time: the expressions may name what did not exist before. An
    // error window opened by one belongs to the debugger.
    {
        RDebuggerOwns owns(m_view);
        for (RDebugWatch& w : m_watches)
            w.value = Debug_EvaluateWatch(w.expression);
    }
    if (m_view)
        m_view->WatchesChanged();
    // Comes after the watches because their expressions are run as code and may change what these
    // windows list.
    RefreshInfo(m_globals.get());
    for (RInfoRec& rec : m_locals)
        RefreshInfo(rec.LocalInfoForm.get());
    RefreshInfo(m_instances.get());
}

void TDebugForm::Timer()
{
    const std::string mouse = Debug_MousePanel();
    // Compared first so that a mouse at rest causes no redraw on each tick.
    if (mouse != panels[2]) {
        panels[2] = mouse;
        if (m_view)
            m_view->PanelsChanged();
    }
    UpdateTheActions();
}

void TDebugForm::ShowInfo(std::unique_ptr<TDebugInfoForm>& form, TDebugInfoForm::EKind kind, const char* caption)
{
    // A form is kept once made, so showing it again finds the old caption and text, including
    // messages collected while it was hidden.
    if (!form)
        form = std::make_unique<TDebugInfoForm>(kind, caption);
    form->visible = true;
    if (m_view)
        m_view->InfoChanged(*form);
    Update();
}

void TDebugForm::ShowLocal()
{
    std::string text;
    if (!m_view ||
        !m_view->InputQuery("Showing Local Variables.", "Please provide the instance id or object name.", text))
        return;
    if (text.size() > 255)
        text.resize(255);
    RInfoRec* rec = nullptr;
    // A hidden form is reused before a new one is made, so the list grows only when all its
    // windows are visible. With 100 visible the request is dropped.
    for (RInfoRec& r : m_locals)
        if (!r.LocalInfoForm->visible) {
            rec = &r;
            break;
        }
    if (!rec) {
        if (int32_t(m_locals.size()) >= kMaxLocalForms)
            return;
        m_locals.push_back({std::make_unique<TDebugInfoForm>(TDebugInfoForm::EKind::Local, kCaption), -1, ""});
        // Taken after push_back, which may move the records. The forms themselves stay at their
        // addresses, since the records hold them by pointer.
        rec = &m_locals.back();
    }
    int32_t id = 0;
    // "12" is kept as id 12, any other text as an object name with id -1. Both fields are
    // rewritten because FindLocal accepts a match on either one, and a reused record would
    // otherwise still match its former instance.
    if (Debug_TextToInt(text, id)) {
        rec->localvarid = id;
        rec->localvarname = kDebugNoName;
    } else {
        rec->localvarid = -1;
        rec->localvarname = text;
    }
    rec->LocalInfoForm->caption = "Local Variables for " + text;
    rec->LocalInfoForm->visible = true;
    m_view->InfoChanged(*rec->LocalInfoForm);
    Update();
}

void TDebugForm::SaveInfo(TDebugInfoForm& form)
{
    // The window's buttons do not pass through Execute, so they mark the debugger busy themselves.
    RBusy busy(m_busy);
    std::string path;
    if (!m_view || !m_view->SaveDialog(path))
        return;
    if (!platform::File_WriteAtomic(path, form.text.data(), form.text.size()))
        m_view->ShowMessage("Cannot create file \"" + path + "\".");
}

void TDebugForm::PrintInfo(TDebugInfoForm& form)
{
    RBusy busy(m_busy);
    // The result is dropped because false may mean merely a cancelled dialog.
    if (m_view)
        (void)m_view->Print(kCaption, form.text);
}

void TDebugForm::Message(const std::string& line)
{
    // The form is made hidden, so lines sent before the window is first opened are kept for it.
    if (!m_messages)
        m_messages = std::make_unique<TDebugInfoForm>(TDebugInfoForm::EKind::Messages, "Messages");
    m_messages->text += line + "\r\n";
    if (m_view)
        m_view->MessageAdded(*m_messages, line);
}

// "a\n\nb" gives "a", "" and "b", while "a\r\n" gives only "a", because no line is open after the
// last ending.
std::vector<std::string> Debug_WatchLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (size_t k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        if (ch == '\r' || ch == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise count as an extra blank
            // line.
            if (ch == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
            lines.push_back(std::move(line));
            // A string that was moved from has no specified content, so it is cleared before
            // reuse.
            line.clear();
            open = false;
        } else {
            line += ch;
            open = true;
        }
    }
    if (open)
        lines.push_back(std::move(line));
    return lines;
}

std::string Debug_WatchFileText(const std::vector<std::string>& expressions)
{
    std::string text;
    // The last expression gets an ending too. Without it an empty last expression would be lost
    // when Debug_WatchLines reads the file.
    for (const std::string& e : expressions)
        text += e + "\r\n";
    return text;
}

TDebugForm* DebugForm = nullptr;

namespace {
// The sink is a plain function pointer and cannot carry an object, so the debugger is looked up
// through the global.
void Debug_MessageToForm(const std::string& line)
{
    if (DebugForm)
        DebugForm->Message(line);
}
}  // namespace

TDebugForm& Debug_Create(IDebugView* view)
{
    Debug_Destroy();
    DebugForm = new TDebugForm(view);
    DebugForm->UpdateTheActions();
    // Installed last, when DebugForm is set and ready to take lines. The returned reference is
    // good until the next Debug_Create or Debug_Destroy.
    Debug_SetMessageSink(Debug_MessageToForm);
    return *DebugForm;
}

void Debug_Destroy()
{
    // The sink is taken away before the object it leads to is deleted. With no debugger, a sink
    // set by someone else is left alone.
    if (DebugForm)
        Debug_SetMessageSink(nullptr);
    delete DebugForm;
    DebugForm = nullptr;
}

void Debug_Update()
{
    if (Run_DebugMode && DebugForm)
        DebugForm->Update();
}

bool Debug_Busy() { return DebugForm && DebugForm->Busy(); }

void Debug_Shortcut(int32_t key, uint32_t modifiers)
{
    // Letter keys arrive as virtual-key codes, which equal the capital letters. Ctrl+S without Alt
    // does nothing here, and Execute still applies the guard to each key that matches.
    if (!DebugForm || !(modifiers & platform::kModControl))
        return;
    const bool alt = (modifiers & platform::kModAlt) != 0;
    if (!alt && key == 'E')
        DebugForm->DoExecute();
    else if (alt && key == 'R')
        DebugForm->DoRun();
    else if (alt && key == 'P')
        DebugForm->DoPause();
    else if (alt && key == 'S')
        DebugForm->DoStep();
    else if (alt && key == 'N')
        DebugForm->DoRestart();
}
