#include "tools/pack/PackAreas.h"

// The manifest sections of the graphics resources.

void Pack_RegisterGraphics(std::vector<PackSectionKind>&) {}
