/*
 * Hands the reset to each window module in turn and keeps no state itself; Debug_Destroy follows
 * the closing of the debug window, and the splash goes last.
 */
#include "windows/Windows.h"

#include "windows/DebugForm.h"
#include "windows/DebugMessage.h"
#include "windows/DebugWindow.h"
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
    DebugWindow_Close();
    Debug_Destroy();
    Debug_SetMessageSink(nullptr);
    Splash_ResetAll();
}
