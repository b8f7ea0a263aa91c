#include "runtime/Trigger.h"

#include "runtime/ResourceList.h"

// This build reads no Trigger records yet: only a list without entries is accepted.
bool Trigger_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Trigger_ClearAll() {}
