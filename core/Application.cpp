#include "core/Application.h"

std::string Run_ApplicationTitle;
