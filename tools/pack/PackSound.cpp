#include "tools/pack/PackAreas.h"

// The manifest sections of the sound resources.

void Pack_RegisterSound(std::vector<PackSectionKind>&) {}
