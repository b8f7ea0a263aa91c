#include "tools/writer/SoundResources.h"

#include "core/ResourceList.h"

void Writer_WriteSounds(const SoundResources&, CStream& s) { ResourceList_WriteEmpty(s); }
