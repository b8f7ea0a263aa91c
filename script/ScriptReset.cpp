#include "script/ScriptReset.h"

#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/CodeWorld.h"
#include "script/Constant.h"
#include "script/ConstantTable.h"
#include "script/DllFunction.h"
#include "script/ErrorReport.h"
#include "script/ExtensionPackage.h"
#include "script/Function.h"
#include "script/Script.h"
#include "script/Variable.h"
#include "script/VariableName.h"

void Script_ResetAll()
{
    // The one part that does work: the game's libraries are closed before their table goes.
    DLL_Reset();
    g_functions = RFunctionState{};
    g_builtinVariables = RBuiltinVariableState{};
    g_variableNames = RVariableNameState{};
    g_constantTable = RConstantTableState{};
    g_codeError = RCodeErrorState{};
    g_constants = RConstantState{};
    g_globalVariables = RGlobalVariableState{};
    g_errorReport = RErrorReportState{};
    g_errorReportHooks = RErrorReportHooks{};
    // The packages and their tables, with the extension finder and caller.
    Extension_Reset();
    CodeWorld_Reset();
    // The scripts, and the call state outside every call; the script finder goes back in.
    Script_Reset();
}
