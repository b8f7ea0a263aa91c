#pragma once
// The application as the player sees it: the title of its windows and message boxes,
// set when the game file is found (its name without the extension).
#include <string>

extern std::string Run_ApplicationTitle;
