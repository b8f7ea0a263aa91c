#include "windows/Windows.h"

#include "windows/DebugMessage.h"
#include "windows/GameInfo.h"

void Windows_ResetAll()
{
    GameInfo_Clear();
    Debug_SetMessageSink(nullptr);
}
