// Display names of events for error texts and the debugger.
#include <string>

#include "script/ErrorReport.h"

namespace {

struct RNamed {
    int32_t code;
    const char* name;
};

// Holds the keys whose names follow no pattern; letters, digits, keypad digits and function keys
// are worked out in EventName_Key.
const RNamed kKeyNames[] = {
    {0, "<no key>"},    {1, "<any key>"},     {8, "<Backspace>"},    {9, "<Tab>"},     {13, "<Enter>"},
    {16, "<Shift>"},    {17, "<Ctrl>"},       {18, "<Alt>"},         {27, "<Escape>"}, {32, "<Space>"},
    {33, "<Page Up>"},  {34, "<Page Down>"},  {35, "<End>"},         {36, "<Home>"},   {37, "<Left>"},
    {38, "<Up>"},       {39, "<Right>"},      {40, "<Down>"},        {45, "<Insert>"}, {46, "<Delete>"},
    {106, "Keypad *"},  {107, "Keypad +"},    {109, "Keypad -"},     {110, "Keypad ."}, {111, "Keypad /"},
};

const RNamed kMouseNames[] = {
    {0, "Left Button"},         {1, "Right Button"},         {2, "Middle Button"},
    {3, "No Button"},           {4, "Left Pressed"},         {5, "Right Pressed"},
    {6, "Middle Pressed"},      {7, "Left Released"},        {8, "Right Released"},
    {9, "Middle Released"},     {10, "Mouse Enter"},         {11, "Mouse Leave"},
    {50, "Glob Left Button"},   {51, "Glob Right Button"},   {52, "Glob Middle Button"},
    {53, "Glob Left Pressed"},  {54, "Glob Right Pressed"},  {55, "Glob Middle Pressed"},
    {56, "Glob Left Released"}, {57, "Glob Right Released"}, {58, "Glob Middle Released"},
    {60, "Mouse Wheel Up"},     {61, "Mouse Wheel Down"},
};

const RNamed kOtherNames[] = {
    {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
    {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
    {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"},
};

// Takes the table by reference so that its length N is deduced. The rows need no order, and
// nullptr tells the caller to go on to its number ranges.
template <size_t N> const char* Table_Find(const RNamed (&table)[N], int32_t code)
{
    for (const RNamed& row : table)
        if (row.code == code)
            return row.name;
    return nullptr;
}

// Each stick takes 13 numbers from its base: four directions, one unnamed number, then eight
// buttons. For stick 1 (base 16), 18 is "Joystick 1 Up", 20 is unknown and 21 is Button 1 (21 - 16
// - 4). Stick 2 runs from 31 to 43.
std::string Joystick_Name(int32_t number)
{
    const char* directions[] = {"Left", "Right", "Up", "Down"};
    for (int32_t stick = 1; stick <= 2; ++stick) {
        int32_t base = stick == 1 ? 16 : 31;
        std::string prefix = "Joystick " + std::to_string(stick) + " ";
        if (number >= base && number < base + 4)
            return prefix + directions[number - base];
        if (number >= base + 5 && number < base + 13)
            return prefix + "Button " + std::to_string(number - base - 4);
    }
    return "<unknown>";
}

}  // namespace

std::string EventName_Key(int32_t key)
{
    if (const char* name = Table_Find(kKeyNames, key))
        return name;
    // These key codes equal the character codes, so 65 gives "A-key". Both ranges end below 128,
    // which keeps the cast to char exact.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key)) + "-key";
    if (key >= 96 && key <= 105)
        return "Keypad " + std::to_string(key - 96);
    // 112 is F1 and 123 is F12.
    if (key >= 112 && key <= 123)
        return "F" + std::to_string(key - 111);
    return "<unknown>";
}

std::string EventName_Mouse(int32_t number)
{
    if (const char* name = Table_Find(kMouseNames, number))
        return name;
    // The joystick numbers 16 to 43 fall in the gap between the table's 11 and 50, so the two
    // lookups cannot compete.
    return Joystick_Name(number);
}

std::string EventName_Other(int32_t number)
{
    if (const char* name = Table_Find(kOtherNames, number))
        return name;
    // The numbers shown count from 0: 10 is "User Defined 0" and 25 is "User Defined 15". The two
    // view ranges below count the same way, from 0 to 7.
    if (number >= 10 && number <= 25)
        return "User Defined " + std::to_string(number - 10);
    if (number >= 40 && number <= 47)
        return "Outside View " + std::to_string(number - 40);
    if (number >= 50 && number <= 57)
        return "Boundary View " + std::to_string(number - 50);
    return "<unknown>";
}
