#include "sound/Sound.h"

#include "core/ResourceList.h"

// This build reads no Sound records yet: only a list without entries is accepted.
bool Sound_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Sound_ClearAll() {}

void Sound_ResetAll() { Sound_ClearAll(); }
