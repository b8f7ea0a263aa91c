#pragma once
// The debugger on the desktop: its window with the menus, the tool bar, the watch grid
// and the status bar, and its information windows, all over the state of TDebugForm.
#include <functional>
#include <string>

#include "windows/DebugForm.h"

// Makes the debugger with its window and shows it beside the game; false (and no
// debugger) where there is no display.
[[nodiscard]] bool DebugWindow_Open();
// The window and the debugger gone (at the end of the run).
void DebugWindow_Close();

// What the window shows, for tests.
[[nodiscard]] bool DebugWindow_Shown();
void DebugWindow_GetBounds(int& x, int& y, int& width, int& height);
// The grid's cell (row 0 the first watch; the last row is the empty one).
std::string DebugWindow_Cell(int row, int column);
int DebugWindow_RowCount();
std::string DebugWindow_Panel(int index);
[[nodiscard]] bool DebugWindow_ActionSensitive(EDebugAction action);
// The shown text of an information window.
std::string DebugWindow_InfoText(const TDebugInfoForm& form);
[[nodiscard]] bool DebugWindow_InfoShown(const TDebugInfoForm& form);

// Tests watch an open question of the debugger: called at each turn of its loop until it
// returns true. Null removes it.
void DebugWindow_SetQueryHook(std::function<bool()> hook);
// Answers the open input query with the text, as if typed and confirmed; false when none
// is open.
[[nodiscard]] bool DebugWindow_AnswerQuery(const std::string& text);
