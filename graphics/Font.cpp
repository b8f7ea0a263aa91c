#include "graphics/Font.h"

#include "runtime/ResourceList.h"

// This build reads no Font records yet: only a list without entries is accepted.
bool Font_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Font_ClearAll() {}
