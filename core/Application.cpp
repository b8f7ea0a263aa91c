/*
 * Gives the header's two globals their single definition; both start empty.
 */
#include "core/Application.h"

std::string Run_ApplicationTitle;
std::vector<std::string> Run_Parameters;
