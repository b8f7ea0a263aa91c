#include "windows/Windows.h"

#include "windows/GameInfo.h"

void Windows_ResetAll() { GameInfo_Clear(); }
