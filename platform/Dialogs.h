#pragma once
// The system's ready-made dialogs (colour, open, save, folder) and pop-up menus. They
// run on the desktop's toolkit, whose events are served from the runner's message pump
// while one is open. Where no display is available every one gives its cancelled
// answer at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// False when cancelled; `chosen` then stays as it was. Colours have red in the low byte.
[[nodiscard]] bool Dialog_ChooseColor(int32_t initial, int32_t& chosen);
// `filter` pairs descriptions and patterns joined by "|" ("Text|*.txt;*.doc|All|*.*");
// the dialog starts in `folder` with `fileName` filled in.
[[nodiscard]] bool Dialog_OpenFile(const std::string& filter, const std::string& fileName, const std::string& folder,
                                   std::string& chosen);
[[nodiscard]] bool Dialog_SaveFile(const std::string& filter, const std::string& fileName, const std::string& folder,
                                   std::string& chosen);
[[nodiscard]] bool Dialog_ChooseFolder(const std::string& title, const std::string& start, std::string& chosen);

// A pop-up menu at a screen position; items "-" are separator lines. The index in
// `items` of the one chosen, -1 when the menu was dismissed (or there is no display).
int Menu_Popup(int x, int y, const std::vector<std::string>& items);

// One turn of the toolkit's events, when it runs at all; the message pump calls it.
void Gui_Pump();
// Starts the toolkit on first use, and only where the player can see it: false when
// there is no display (then every window of the toolkit gives its cancelled answer).
[[nodiscard]] bool Gui_Start();
// True once the toolkit has been started on a display.
[[nodiscard]] bool Gui_Started();

// Tests watch an open dialog or menu: called at each turn of its loop until it returns
// true. Null removes it.
void Gui_SetOpenHook(std::function<bool()> hook);

}  // namespace platform
