// The entry of the desktop toolkit's module. The module's code calls the program's pump,
// clock, font and display functions by their usual names; here they pass the calls on
// to the program.
#include "platform/gui/GuiModule.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SystemFonts.h"
#include "platform/Print.h"
#include "platform/Window.h"

namespace platform {

DebuggerWindow* Debugger_Create(const RDebuggerLayout& layout, DebuggerEvents& events);

namespace {

RGuiHost g_host{};

void Gui_SetHost(const RGuiHost& host) { g_host = host; }

const RGuiCalls kCalls = {Gui_SetHost,      Gui_Start,          Gui_Pump,           Dialog_ChooseColor,
                          Dialog_OpenFile,  Dialog_SaveFile,    Dialog_ChooseFolder, Menu_Popup,
                          Print_TextToPdf,  Print_TextWithDialog, Print_PdfPageCount, Debugger_Create};

}  // namespace

bool App_Ending() { return g_host.appEnding(); }
void Events_Pump() { g_host.eventsPump(); }
void Clock_SleepMicroseconds(int64_t us) { g_host.sleepMicroseconds(us); }
void Font_ShareFontconfig() { g_host.shareFontconfig(); }
bool Display_Available() { return g_host.displayAvailable(); }
std::function<bool()>& Gui_OpenHook() { return g_host.openHook(); }
uint64_t Window_GetOwner() { return g_host.owner(); }

}  // namespace platform

BV_MODULE_ENTRY const void* bv_module_gui(int version)
{
    return version == platform::kModuleVersion ? &platform::kCalls : nullptr;
}
