/*
 * Puts the name tables back through their own reset calls, then overwrites the shared error state
 * with a default-built one.
 */
#include "script/Language.h"

#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/ConstantTable.h"
#include "script/Function.h"
#include "script/VariableName.h"

void Language_Reset()
{
    Function_ResetTable();
    BuiltinVariable_ResetTable();
    UserVariable_ResetTable();
    Constant_ResetTable();
    g_codeError = RCodeErrorState{};
}
