#include "script/Script.h"

#include "runtime/ResourceList.h"

// This build reads no Script records yet: only a list without entries is accepted.
bool Script_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Script_ClearAll() {}
