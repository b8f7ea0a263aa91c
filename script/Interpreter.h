#pragma once
// Runs compiled code for a self and an other instance: one loop over the instructions of
// its flat form. A run ends with a result code, and builds its result in one slot.
#include <cstdint>

#include "core/Value.h"
#include "script/Code.h"
#include "script/Program.h"

class CInstance;
class CVariableList;

// Scripts, events and executed texts run inside each other; past this depth a run fails
// with kErrorRunTooDeep instead of exhausting the stack.
constexpr int32_t kMaxRunNesting = 200;
constexpr const char* kErrorRunTooDeep = "Too many nested scripts, events or executed codes.";

// True unless the run ended with an error (recorded through Code_SetError).
[[nodiscard]] bool Code_Run(CInstance* self, CInstance* other, const CCode& code, RValue& result);
// Code_Run; a failure is shown as a non-fatal action error and the flag cleared.
bool Code_ExecuteShowError(CInstance* self, CInstance* other, const CCode& code, RValue& result);
// Code_ExecuteShowError with self as other, for a caller that has self's variable list at
// hand (the step's walks): the run does not ask the world for it.
bool Code_ExecuteShowErrorWith(CInstance* self, CVariableList& selfVariables, const CCode& code, RValue& result);
// The instances a walk runs one code for in turn (Code_ExecuteShowErrorEach).
class CCodeWalk {
public:
    // The next instance to run the code for, as self and other, and its variables; none
    // ends the walk and leaves the variables as they were. Asked first before any run,
    // then after each. It runs no code.
    virtual CInstance* Next(CVariableList*& selfVariables) = 0;

protected:
    ~CCodeWalk() = default;
};
// Code_ExecuteShowErrorWith(self, variables, code, result) for each instance the walk
// hands, the result dropped, until it hands none: what is the same for every run is done
// once (the checks that let the code start, the slots it takes), and each run goes on to
// the next instance from within, without leaving and entering the code again.
void Code_ExecuteShowErrorEach(const CCode& code, CCodeWalk& walk);
// Code_Run; on failure the result becomes "ERROR" and the error stays recorded.
[[nodiscard]] bool Code_Execute(CInstance* self, CInstance* other, const CCode& code, RValue& result);

// How calls of extension functions are made (id is the extension function's index).
using TExtensionCall = bool (*)(int32_t index, CInstance* self, CInstance* other, RValue& result, RValue* args,
                                int32_t argc);
void Code_SetExtensionCaller(TExtensionCall call);
// The installed caller, or none before extension packages are set up.
TExtensionCall Code_ExtensionCaller();

// The current depth of nested runs (0 outside any).
int32_t Code_RunDepth();
