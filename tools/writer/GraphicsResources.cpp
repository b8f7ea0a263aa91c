#include "tools/writer/GraphicsResources.h"

#include "runtime/ResourceList.h"

void Writer_WriteSprites(const GraphicsResources&, CStream& s) { ResourceList_WriteEmpty(s); }
void Writer_WriteBackgrounds(const GraphicsResources&, CStream& s) { ResourceList_WriteEmpty(s); }
void Writer_WriteFonts(const GraphicsResources&, CStream& s) { ResourceList_WriteEmpty(s); }
