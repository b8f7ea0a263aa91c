#pragma once
// The debugger: its actions with their guards, the watch list, the information windows
// and the messages, kept without any window so that the whole of it can be driven and
// read back. A view (the desktop window, or a test's stand-in) shows that state and
// answers the questions the debugger asks: input queries, file and print dialogs and
// message boxes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class EDebugAction : int32_t {
    Run,
    Pause,
    Step,
    Stop,
    Restart,
    WatchAdd,
    WatchChange,
    WatchDelete,
    WatchClear,
    WatchLoad,
    WatchSave,
    Execute,
    Speed,
    ShowGlobal,
    ShowInstances,
    ShowLocal,
    ShowMessages,
    Count
};
constexpr int32_t kDebugActionCount = static_cast<int32_t>(EDebugAction::Count);

// A short-cut: a virtual-key code with its modifier keys; key 0 for none.
struct RDebugShortcut {
    int32_t key = 0;
    bool control = false;
    bool alt = false;
};

struct RDebugActionInfo {
    EDebugAction action;
    const char* caption;  // "&" marks the mnemonic
    const char* hint;     // "" for none
    RDebugShortcut shortcut;
};
// In the order of EDebugAction.
extern const std::array<RDebugActionInfo, kDebugActionCount> kDebugActions;

// The menus and the tool bar: actions in order, Count for a separator.
struct RDebugMenu {
    const char* caption;
    std::vector<EDebugAction> items;
};
const std::vector<RDebugMenu>& Debug_Menus();
const std::vector<EDebugAction>& Debug_ToolBar();
// The tool button of Stop says it in its own words.
inline constexpr const char* kDebugStopButtonHint = "End the game";

class TDebugInfoForm;

// What the debugger asks of its view. Every question answers false when cancelled.
class IDebugView {
public:
    virtual ~IDebugView() = default;
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) = 0;
    virtual bool OpenDialog(std::string& path) = 0;
    virtual bool SaveDialog(std::string& path) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // The print dialog, then the text printed; false when cancelled or failed.
    virtual bool Print(const std::string& title, const std::string& text) = 0;
    // The state changed: enabled actions, watch rows, panels, an information window's
    // text or visibility. The view reads what it needs back from the debugger.
    virtual void ActionsChanged() {}
    virtual void WatchesChanged() {}
    virtual void PanelsChanged() {}
    virtual void InfoChanged(TDebugInfoForm&) {}
    // A line was appended to the messages window.
    virtual void MessageAdded(TDebugInfoForm&, const std::string&) {}
    // The debugger's window's number on the window system; 0 when it has none.
    virtual uint64_t SystemHandle() { return 0; }
};

// The game control the debugger works through; the runner fills it in.
struct RDebugControl {
    void (*Run)() = nullptr;
    void (*Pause)() = nullptr;
    void (*StepPaused)() = nullptr;
    void (*Stop)() = nullptr;
};
void Debug_SetControl(const RDebugControl& control);

// One information window: globals, all instances, one instance's locals or messages.
class TDebugInfoForm {
public:
    enum class EKind { Globals, Instances, Local, Messages };
    TDebugInfoForm(EKind kind, std::string title) : caption(std::move(title)), m_kind(kind) {}
    EKind Kind() const { return m_kind; }

    std::string caption;
    std::string text;
    bool visible = false;

private:
    EKind m_kind;
};

// An entry of the local-variables windows.
struct RInfoRec {
    std::unique_ptr<TDebugInfoForm> LocalInfoForm;
    int32_t localvarid = -1;
    std::string localvarname;
};

struct RDebugWatch {
    std::string expression;
    std::string value;
};

class TDebugForm {
public:
    static constexpr int32_t kMaxLocalForms = 100;
    static constexpr const char* kFileFilter = "Text Files|*.txt|All Files|*.*";
    static constexpr const char* kCaption = "Debug Information";

    explicit TDebugForm(IDebugView* view = nullptr) : m_view(view) {}
    TDebugForm(const TDebugForm&) = delete;
    TDebugForm& operator=(const TDebugForm&) = delete;
    void SetView(IDebugView* view) { m_view = view; }

    // Runs the action when its guard lets it.
    void Execute(EDebugAction action);
    [[nodiscard]] bool Enabled(EDebugAction action) const { return m_enabled[size_t(action)]; }
    // The guards of the game-control actions read from the run state.
    void UpdateTheActions();
    void DoExecute() { Execute(EDebugAction::Execute); }
    void DoRun() { Execute(EDebugAction::Run); }
    void DoPause() { Execute(EDebugAction::Pause); }
    void DoStep() { Execute(EDebugAction::Step); }
    void DoRestart() { Execute(EDebugAction::Restart); }
    // The window was closed by the player: a paused game stops.
    void FormClose();

    // Refresh after a step: panels, watches, the visible information windows.
    void Update();
    // The 50 ms timer: the mouse panel and the actions.
    void Timer();

    // The grid: watch rows, then the empty row (index WatchCount()).
    int32_t WatchCount() const { return int32_t(m_watches.size()); }
    const RDebugWatch& Watch(int32_t row) const { return m_watches[size_t(row)]; }
    int32_t selected = 0;
    // Appends (from a watch file) without a query.
    void AddWatch(const std::string& expression);
    [[nodiscard]] bool LoadWatches(const std::string& path, std::string& error);
    [[nodiscard]] bool SaveWatches(const std::string& path) const;

    // Panel texts: fps, instances, mouse.
    std::array<std::string, 3> panels;

    // The information windows, made on first use.
    TDebugInfoForm* GlobalsForm() const { return m_globals.get(); }
    TDebugInfoForm* InstancesForm() const { return m_instances.get(); }
    TDebugInfoForm* MessagesForm() const { return m_messages.get(); }
    const std::vector<RInfoRec>& LocalForms() const { return m_locals; }
    // The information window's buttons.
    void SaveInfo(TDebugInfoForm& form);
    void PrintInfo(TDebugInfoForm& form);
    // A line of game code's debug messages.
    void Message(const std::string& line);

    std::string Debug_LastCode;
    // An action or an information window's button is under way (its questions may be
    // open): the debugger must not go away meanwhile.
    [[nodiscard]] bool Busy() const { return m_busy > 0; }

private:
    struct RBusy {
        explicit RBusy(int32_t& n) : count(n) { ++count; }
        ~RBusy() { --count; }
        int32_t& count;
    };

    bool Guard(EDebugAction action) const;
    void ShowInfo(std::unique_ptr<TDebugInfoForm>& form, TDebugInfoForm::EKind kind, const char* caption);
    void ShowLocal();
    void WatchQuery(bool change);
    void RefreshInfo(TDebugInfoForm* form);

    IDebugView* m_view;
    std::array<bool, kDebugActionCount> m_enabled{};
    std::vector<RDebugWatch> m_watches;
    std::unique_ptr<TDebugInfoForm> m_globals, m_instances, m_messages;
    std::vector<RInfoRec> m_locals;
    bool m_stepping = false;
    int32_t m_busy = 0;
};

// The lines of a watch file: ended by CR LF, LF or CR; a last line needs no end.
std::vector<std::string> Debug_WatchLines(std::string_view text);
// The watch file of these expressions, one a line.
std::string Debug_WatchFileText(const std::vector<std::string>& expressions);

// The one debugger of the run, or none (outside debug mode, or with no display).
extern TDebugForm* DebugForm;
// Makes the debugger (with a view, or none for tests) and takes over the debug messages.
TDebugForm& Debug_Create(IDebugView* view);
// The debugger gone; debug messages go to standard error again.
void Debug_Destroy();
// After every step in debug mode.
void Debug_Update();
// The debugger exists and is in the middle of an action.
[[nodiscard]] bool Debug_Busy();
// The game window's keys in debug mode: Ctrl+E, Ctrl+Alt+R, P, S, N.
void Debug_Shortcut(int32_t key, uint32_t modifiers);
