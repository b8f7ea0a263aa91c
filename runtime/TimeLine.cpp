#include "runtime/TimeLine.h"

#include "runtime/ResourceList.h"

// This build reads no TimeLine records yet: only a list without entries is accepted.
bool TimeLine_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void TimeLine_ClearAll() {}
