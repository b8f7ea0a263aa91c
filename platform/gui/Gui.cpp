// The dialogs, the pop-up menus and printing through the desktop toolkit's module, loaded on
// first use. Without it (or without a display) each gives its cancelled answer.
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/DebuggerWindow.h"
#include "platform/Dialogs.h"
#include "platform/SystemFonts.h"
#include "platform/Print.h"
#include "platform/Window.h"
#include "platform/gui/GuiModule.h"

namespace platform {

namespace {

// Forwards the program's dialog, menu, printing and debugger calls to the toolkit's module through
// a table of function pointers. Calls loads the module once and hands it the program's own
// functions before anything else is asked of it. Whatever needs a display goes through Gui_Start
// first, while writing a PDF and counting its pages need only the table.
enum class EGui { Untried, Started, Unavailable };
EGui g_gui = EGui::Untried;

// The module gets this function rather than a copy of the hook, so a hook set after loading is
// seen there too.
std::function<bool()>& OpenHook()
{
    static std::function<bool()> hook;
    return hook;
}

const RGuiCalls* Calls()
{
    // Runs once, and a failed load is kept as null, so later calls do not try again.
    static const RGuiCalls* calls = [] {
        const auto* loaded = static_cast<const RGuiCalls*>(Module_Calls("gui"));
        // The module's code reaches the program only through these pointers, so they must be set
        // before its start. They are matched by position and must keep the order of RGuiHost's
        // fields.
        if (loaded)
            loaded->setHost(RGuiHost{App_Ending, Events_Pump, Clock_SleepMicroseconds, Font_ShareFontconfig,
                                     Display_Available, OpenHook, Window_GetOwner});
        return loaded;
    }();
    return calls;
}

}  // namespace

bool Gui_Start()
{
    if (g_gui == EGui::Untried) {
        // Without a display the toolkit is not even loaded.
        const bool display = Display_Available() && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
        // Started implies a loaded table, which is why callers that passed Gui_Start use Calls()
        // without a null test.
        g_gui = display && Calls() && Calls()->start() ? EGui::Started : EGui::Unavailable;
    }
    return g_gui == EGui::Started;
}

bool Gui_Started() { return g_gui == EGui::Started; }

void Gui_Pump()
{
    if (g_gui == EGui::Started)
        Calls()->pump();
}

void Gui_SetOpenHook(std::function<bool()> hook) { OpenHook() = std::move(hook); }

bool Dialog_ChooseColor(int32_t initial, int32_t& chosen)
{
    return Gui_Start() && Calls()->chooseColor(initial, chosen);
}

bool Dialog_OpenFile(const std::string& filter, const std::string& fileName, const std::string& folder,
                     std::string& chosen)
{
    return Gui_Start() && Calls()->openFile(filter, fileName, folder, chosen);
}

bool Dialog_SaveFile(const std::string& filter, const std::string& fileName, const std::string& folder,
                     std::string& chosen)
{
    return Gui_Start() && Calls()->saveFile(filter, fileName, folder, chosen);
}

bool Dialog_ChooseFolder(const std::string& title, const std::string& start, std::string& chosen)
{
    return Gui_Start() && Calls()->chooseFolder(title, start, chosen);
}

int Menu_Popup(int x, int y, const std::vector<std::string>& items)
{
    if (items.empty() || !Gui_Start())
        return -1;
    return Calls()->menuPopup(x, y, items);
}

// Pages into a PDF file need the module's text layer but no display.
bool Print_TextToPdf(const std::string& title, const std::string& text, const std::string& path)
{
    return Calls() && Calls()->printToPdf(title, text, path);
}

// Zero means that there is no module; with one, even an empty text counts as one page.
int Print_PdfPageCount(const std::string& text) { return Calls() ? Calls()->pdfPageCount(text) : 0; }

bool Print_TextWithDialog(const std::string& title, const std::string& text)
{
    return Gui_Start() && Calls()->printWithDialog(title, text);
}

std::unique_ptr<DebuggerWindow> DebuggerWindow::Create(const RDebuggerLayout& layout, DebuggerEvents& events)
{
    if (!Gui_Start())
        return nullptr;
    // The module hands over a bare pointer, owned by the caller from here on.
    return std::unique_ptr<DebuggerWindow>(Calls()->createDebugger(layout, events));
}

}  // namespace platform
