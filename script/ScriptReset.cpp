#include "script/ScriptReset.h"

#include "script/CodeWorld.h"
#include "script/Constant.h"
#include "script/DllFunction.h"
#include "script/ErrorReport.h"
#include "script/ExtensionPackage.h"
#include "script/Interpreter.h"
#include "script/Language.h"
#include "script/Script.h"
#include "script/Variable.h"

void Script_ResetAll()
{
    Language_Reset();
    Constant_ClearAll();
    Constant_SetInstanceMaker(nullptr, nullptr);
    Variable_Init();
    Script_Reset();
    ErrorReport_Reset();
    ErrorReport_SetHost(RErrorHost{});
    ErrorReport_SetForm(nullptr);
    CodeWorld_Reset();
    Code_SetExtensionCaller(nullptr);
    Extension_Reset();
    DLL_Reset();
}
