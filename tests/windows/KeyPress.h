#pragma once
// Keys pressed in a window on the screen as the player would press them, through the X
// server's own test calls (no other program needed).
#include <string>

namespace bvtest {

// Presses Escape in the top-level window titled `title` when it is on the screen: the
// window gets the keyboard, then the key goes down and up. False (and nothing pressed)
// while no such window shows.
bool Key_EscapeIn(const std::string& title);

}  // namespace bvtest
