#pragma once
// Pop-up menus of game code: the text's pieces between "|" are the items in order, a
// piece "-" a separator line; the other items are numbered from 0.
#include <string>
#include <vector>

struct RMenuItems {
    std::vector<std::string> pieces;  // as shown, separators included
    std::vector<int> numbers;         // the number of each piece, -1 for a separator
};
RMenuItems Menu_Items(const std::string& text);
// The number of the item chosen, -1 when the menu is dismissed, empty, or cannot be shown.
int Menu_ShowAt(int x, int y, const std::string& text);
// At the mouse cursor.
int Menu_Show(const std::string& text);
