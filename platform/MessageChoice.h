#pragma once
// A message box with buttons of the caller's choosing; and the clipboard, for its Copy.
#include <string>
#include <vector>

#include "platform/Clipboard.h"

namespace platform {

// Shows the text with the buttons (left to right) and returns the index of the one
// pressed; closing the box gives `escapeButton`. Without a display nothing is shown
// and the answer is `headlessAnswer`.
int MessageBox_Choose(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                      int defaultButton, int escapeButton, int headlessAnswer);

}  // namespace platform
