#include "runtime/Object.h"

#include "runtime/ResourceList.h"

// This build reads no Object records yet: only a list without entries is accepted.
bool Object_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Object_ClearAll() {}
