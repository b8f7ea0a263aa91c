#include "graphics/Background.h"

#include "runtime/ResourceList.h"

// This build reads no Background records yet: only a list without entries is accepted.
bool Background_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Background_ClearAll() {}
