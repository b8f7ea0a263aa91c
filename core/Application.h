#pragma once
// The application as the player sees it: the title of its windows and message boxes,
// set when the game file is found (its name without the extension); and the parameters
// it was started with.
#include <string>
#include <vector>

extern std::string Run_ApplicationTitle;
// The command-line parameters after the program's own name, as given.
extern std::vector<std::string> Run_Parameters;
