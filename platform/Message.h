#pragma once
// Plain messages to the player. Every message is written to standard error; it is also
// shown in a box once the video backend runs on a display, so a headless run (and a
// program that never starts video) never waits for a click.
#include <string>

namespace platform {

void MessageBox_Show(const std::string& title, const std::string& text);

// How the video backend shows a box; it installs one while it runs and takes it back
// when it stops. Without one a message is only written.
using MessageBoxShower = void (*)(const std::string& title, const std::string& text);
void MessageBox_SetShower(MessageBoxShower shower);

}  // namespace platform
