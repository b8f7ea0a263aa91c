#include "graphics/Sprite.h"

#include "runtime/ResourceList.h"

// This build reads no Sprite records yet: only a list without entries is accepted.
bool Sprite_LoadAll(CStream& stream) { return ResourceList_ReadEmpty(stream); }
void Sprite_ClearAll() {}
