#pragma once
// The clipboard's text. With the video system running it is the desktop's clipboard;
// without it (no display at all) a text kept by this process stands in for it.
#include <string>

namespace platform {

[[nodiscard]] bool Clipboard_HasText();
// "" when it holds no text.
std::string Clipboard_GetText();
// False when the clipboard refuses the text; it then keeps what it had.
[[nodiscard]] bool Clipboard_SetText(const std::string& text);

}  // namespace platform
