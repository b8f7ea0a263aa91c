// Scripts at run time: their text, and calling one by its index.
#include <algorithm>

#include "builtins/resources/ResourceGroups.h"
#include "builtins/resources/ResourceKit.h"
#include "script/CodeError.h"
#include "script/Script.h"

namespace {

constexpr int32_t kPassedArgumentsMax = 15;

BUILTIN_ROUTINE(F_ScriptGetText)
{
    const int32_t index = Arg_Int(a[0]);
    Value_SetString(r, Script_Exists(index) ? Script_Get(index)->Text() : std::string());
}

// The script's arguments are those after its index, at most 15; a wrong count (with the
// game's check on) or an error in the script is reported here, not by the caller.
BUILTIN_ROUTINE(F_ScriptExecute)
{
    const int32_t index = Arg_Int(a[0]);
    if (!Script_Exists(index)) {
        Builtin_Report("Trying to execute non-existing script.");
        return;
    }
    const int32_t n = std::clamp(argc - 1, 0, kPassedArgumentsMax);
    (void)Script_Call(index, self, other, r, true, a + 1, n);  // failures are read from the error flag
    if (Code_ErrorFlag) {
        Builtin_Report(Code_ErrorMessage);
        Code_ClearError();
    }
}

constexpr RBuiltinHandler kScriptHandlers[] = {
    {BI::script_get_text, F_ScriptGetText},
    {BI::script_execute, F_ScriptExecute},
};

}  // namespace

const RHandlerGroup kScriptResourceGroup{kScriptHandlers};
