/*
 * Splits a menu text into items, shows them as a pop-up and turns the chosen position into an item
 * number.
 */
#include "windows/Menu.h"

#include "platform/Dialogs.h"
#include "platform/Input.h"

// Separators take no number: "Open|-|Save" gives 0, -1, 1. An empty piece between two bars is
// still a numbered item.
RMenuItems Menu_Items(const std::string& text)
{
    RMenuItems items;
    if (text.empty())
        return items;
    int number = 0;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const bool separator = piece == "-";
        items.numbers.push_back(separator ? -1 : number++);
        items.pieces.push_back(std::move(piece));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return items;
}

int Menu_ShowAt(int x, int y, const std::string& text)
{
    const RMenuItems items = Menu_Items(text);
    if (items.pieces.empty())
        return -1;
    const int index = platform::Menu_Popup(x, y, items.pieces);
    // The pop-up's index counts separators too, so it is looked up in the numbers: index 2 of
    // "Open|-|Save" returns 1.
    return index >= 0 && size_t(index) < items.numbers.size() ? items.numbers[size_t(index)] : -1;
}

int Menu_Show(const std::string& text)
{
    int x = 0, y = 0;
    platform::Mouse_GetScreenPosition(x, y);
    return Menu_ShowAt(x, y, text);
}
