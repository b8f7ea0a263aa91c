/*
 * Hands the stored game information to GameInfo_Save for its section.
 */
#include "tools/writer/WindowResources.h"

void Writer_WriteGameInfo(const WindowResources& r, CStream& s) { GameInfo_Save(r.gameInfo, s); }
