#include "windows/Windows.h"

#include "windows/DebugMessage.h"
#include "windows/GameInfo.h"
#include "windows/GameInfoWindow.h"
#include "windows/Highscore.h"
#include "windows/MessageBox.h"
#include "windows/Splash.h"

void Windows_ResetAll()
{
    GameInfo_ResetWindows();
    GameInfo_Clear();
    Message_Reset();
    Highscore_Reset();
    Debug_SetMessageSink(nullptr);
    Splash_ResetAll();
}
