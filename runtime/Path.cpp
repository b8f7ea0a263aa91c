#include "runtime/Path.h"

#include "runtime/ResourceList.h"

// This build reads no Path records yet: only a list without entries is accepted.
bool Path_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Path_ClearAll() {}
