#pragma once
// The "Error Messages" window: every error shown in this run, with Abort, Ignore (when
// allowed), Copy (the messages to the clipboard) and Clear (empties the list).
#include <string>
#include <vector>

class TErrorForm;
enum class EErrorButton;

// Makes the error reporter show errors in this window.
void ErrorWindow_Install();

// One showing of the window; true unless the player chose Ignore. Copy and Clear do
// their work and the window stays open. Without a display the text goes to standard
// error and the reporter's headless answer is given.
[[nodiscard]] bool ErrorWindow_Show(const std::vector<std::string>& memo, bool allowIgnore);

// What the window does with one press, the form following the messages; true when it
// closes. Copy leaves the messages where they were scrolled to, Clear empties them.
// Exposed for tests.
[[nodiscard]] bool ErrorWindow_Press(TErrorForm& form, EErrorButton button, bool& ignored);
