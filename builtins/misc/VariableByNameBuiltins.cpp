// Variables that game code names with texts: the globals and the variables of self,
// built-in ones through their getters and setters.
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "builtins/misc/MiscBuiltins.h"
#include "core/Numeric.h"
#include "core/VariableList.h"
#include "script/ErrorReport.h"
#include "script/Variable.h"
#include "script/VariableName.h"

namespace {

// The flat index of a cell, or false after reporting an index outside 0 to 31999.
bool Cell_Index(const RValue* indices, int32_t count, int32_t& out)
{
    // The cell number is built row by row, each index shifting the earlier ones up by one
    // dimension: indices 2 and 5 give 2 * 32000 + 5 = 64005. With no indices the loop does not run
    // and the cell is 0, the one a plain variable uses.
    int64_t flat = 0;
    for (int32_t k = 0; k < count; ++k) {
        // Rounding comes before the range test, and the 64-bit value keeps a huge index from
        // wrapping into range before it is refused.
        const int64_t i = Real_Round(indices[k].val);
        if (i < 0 || i >= kArrayDimension) {
            Code_ReportActionError("Array index >= 32000", false);
            return false;
        }
        flat = flat * kArrayDimension + i;
    }
    // Two indices at most 31999 give 1023999999, so the narrowing loses nothing for the counts in
    // the table below.
    out = static_cast<int32_t>(flat);
    return true;
}

int32_t Name_Id(const RValue& name) { return Variable_Resolve(name.str); }

// Reads (name, indices...) into r; a missing variable leaves the real 0.
template <int32_t Indices> BUILTIN_ROUTINE(F_GlobalGet)
{
    int32_t index = 0;
    // On a bad index r stays as it was, and the name is not even resolved.
    if (!Cell_Index(a + 1, Indices, index))
        return;
    RValue value;
    if (GlobalVariable_Get(Name_Id(a[0]), index, value))
        r = std::move(value);
}

// Writes (name, indices..., value).
template <int32_t Indices> BUILTIN_ROUTINE(F_GlobalSet)
{
    int32_t index = 0;
    // The value follows the indices, so it is a[1] for a plain variable, a[2] for one index and
    // a[3] for two.
    if (Cell_Index(a + 1, Indices, index))
        GlobalVariable_Set(Name_Id(a[0]), index, a[1 + Indices]);
}

template <int32_t Indices> BUILTIN_ROUTINE(F_LocalGet)
{
    int32_t index = 0;
    // Self is tested first, so without an instance a bad index goes unreported.
    if (!self || !Cell_Index(a + 1, Indices, index))
        return;
    RValue value;
    if (Instance_GetVariable(self, Name_Id(a[0]), index, value))
        r = std::move(value);
}

template <int32_t Indices> BUILTIN_ROUTINE(F_LocalSet)
{
    int32_t index = 0;
    // The result is dropped on purpose: a refused write gives the game code no sign here.
    if (self && Cell_Index(a + 1, Indices, index))
        (void)Instance_SetVariable(self, Name_Id(a[0]), index, a[1 + Indices]);
}

BUILTIN_ROUTINE(F_GlobalExists)
{
    // Only cell 0 is asked for; the value read is thrown away and just the success counts.
    RValue value;
    Value_SetReal(r, GlobalVariable_Get(Name_Id(a[0]), 0, value) ? 1 : 0);
}

BUILTIN_ROUTINE(F_LocalExists)
{
    RValue value;
    Value_SetReal(r, self && Instance_GetVariable(self, Name_Id(a[0]), 0, value) ? 1 : 0);
}

}  // namespace

// The template argument is the number of indices the built-in takes, and it must agree with the
// arguments its id is called with, since the handlers do not look at argc.
const RBuiltinHandler kVariableByNameHandlers[] = {
    {BI::variable_global_exists, F_GlobalExists},
    {BI::variable_global_get, F_GlobalGet<0>},
    {BI::variable_global_array_get, F_GlobalGet<1>},
    {BI::variable_global_array2_get, F_GlobalGet<2>},
    {BI::variable_global_set, F_GlobalSet<0>},
    {BI::variable_global_array_set, F_GlobalSet<1>},
    {BI::variable_global_array2_set, F_GlobalSet<2>},
    {BI::variable_local_exists, F_LocalExists},
    {BI::variable_local_get, F_LocalGet<0>},
    {BI::variable_local_array_get, F_LocalGet<1>},
    {BI::variable_local_array2_get, F_LocalGet<2>},
    {BI::variable_local_set, F_LocalSet<0>},
    {BI::variable_local_array_set, F_LocalSet<1>},
    {BI::variable_local_array2_set, F_LocalSet<2>},
};
// The header's extern declaration gives this constant and the table external linkage; without it a
// const at namespace scope would be private to this file.
const int32_t kVariableByNameHandlerCount = sizeof(kVariableByNameHandlers) / sizeof(kVariableByNameHandlers[0]);
