#pragma once
// The calls of the desktop toolkit's module (GTK3: the dialogs, the pop-up menus, printing,
// the debugger's windows), loaded on first use, and what it calls back in the program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DebuggerWindow.h"
#include "platform/Module.h"

namespace platform {

struct RGuiHost {
    // What every wait of the toolkit gives up on (App_Ending).
    bool (*appEnding)();
    void (*eventsPump)();
    void (*sleepMicroseconds)(int64_t us);
    void (*shareFontconfig)();
    bool (*displayAvailable)();
    // The tests' watch over an open dialog or menu (platform/Dialogs.h: Gui_SetOpenHook).
    std::function<bool()>& (*openHook)();
    // The window the program's own windows belong to (Window_GetOwner).
    uint64_t (*owner)();
};

struct RGuiCalls {
    // Before any other call.
    void (*setHost)(const RGuiHost& host);
    bool (*start)();
    void (*pump)();
    bool (*chooseColor)(int32_t initial, int32_t& chosen);
    bool (*openFile)(const std::string& filter, const std::string& fileName, const std::string& folder,
                     std::string& chosen);
    bool (*saveFile)(const std::string& filter, const std::string& fileName, const std::string& folder,
                     std::string& chosen);
    bool (*chooseFolder)(const std::string& title, const std::string& start, std::string& chosen);
    int (*menuPopup)(int x, int y, const std::vector<std::string>& items);
    bool (*printToPdf)(const std::string& title, const std::string& text, const std::string& path);
    bool (*printWithDialog)(const std::string& title, const std::string& text);
    int (*pdfPageCount)(const std::string& text);
    // Once the toolkit has started.
    DebuggerWindow* (*createDebugger)(const RDebuggerLayout& layout, DebuggerEvents& events);
};

}  // namespace platform
