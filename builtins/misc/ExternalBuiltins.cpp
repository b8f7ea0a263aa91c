// Functions of shared libraries defined and called from game code.
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "builtins/misc/MiscBuiltins.h"
#include "core/Numeric.h"
#include "core/SecureMode.h"
#include "script/DllFunction.h"
#include "script/ErrorReport.h"
#include "script/Function.h"

namespace {

// Game code defines a function of a shared library here, calls it through the id it got back,
// frees the library, or asks for the address of a built-in routine. The define handlers turn
// script arguments into an array of type codes and meet in External_Define, which puts the id in
// r; the call handlers pass that id on with the values after it. Handlers that reach a library ask
// External_Refused first and return at once in secure mode.
constexpr const char* kSecureRefusal = "In secure mode you cannot use DLLs";
constexpr const char* kDefineFailed = "Error defining an external function.";

// Every library built-in but the address lookup is refused in secure mode.
bool External_Refused()
{
    if (Run_SecureMode)
        Builtin_Report(kSecureRefusal);
    return Run_SecureMode;
}

// Only a code that rounds to 1 means a string; 0, 2 or -1 all give a real.
int32_t Type_Of(const RValue& v) { return Real_Round(v.val) == 1 ? kDllString : kDllReal; }

void External_Define(const RValue& dll, const RValue& name, int32_t calltype, const RValue& restype,
                     const int32_t* types, int32_t argnumb, RValue& r)
{
    int32_t id = DLL_DefineFunction(dll.str, name.str, calltype, Type_Of(restype) == kDllString, types, argnumb);
    // A negative id is reported and still stored in r, so game code can test the result.
    if (id < 0)
        Builtin_Report(kDefineFailed);
    Value_SetReal(r, id);
}

BUILTIN_ROUTINE(F_ExternalDefine)
{
    if (External_Refused())
        return;
    // The -1 keeps a[4] from being read when fewer than five arguments came.
    const int64_t argnumb = argc >= 5 ? Real_Round(a[4].val) : -1;
    // Five fixed arguments and one type for each declared argument must match exactly: two
    // declared arguments need argc 7.
    if (argc < 5 || argnumb + 5 != argc) {
        Builtin_Report("Wrong number of arguments to external_define()");
        return;
    }
    // This has to come before the loop, which writes argnumb entries into an array of
    // kDllMaxArguments.
    if (argnumb < 0 || argnumb > kDllMaxArguments) {
        Builtin_Report("DLL functions can have at most 16 arguments");
        return;
    }
    int32_t types[kDllMaxArguments] = {};
    for (int32_t k = 0; k < argnumb; ++k) {
        // Beyond kDllMaxTypedArguments a code must round to 0; a 2, which Type_Of would take as a
        // real, is refused here too.
        if (argnumb > kDllMaxTypedArguments && Real_Round(a[5 + k].val) != 0) {
            Builtin_Report("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
        types[k] = Type_Of(a[5 + k]);
    }
    External_Define(a[0], a[1], static_cast<int32_t>(Real_Round(a[2].val)), a[3], types, static_cast<int32_t>(argnumb), r);
}

BUILTIN_ROUTINE(F_ExternalCall)
{
    if (External_Refused() || argc < 1)
        return;
    // The values start after the id, so argc 3 passes two of them.
    DLL_CallFunction(Real_RoundToInt32(a[0].val), argc - 1, a + 1, r);
}

BUILTIN_ROUTINE(F_ExternalFree)
{
    if (!External_Refused())
        DLL_Free(a[0].str);
}

// The whole address: on this machine an address needs more than 32 bits, and every
// address a process is given fits a real exactly.
BUILTIN_ROUTINE(F_GetFunctionAddress)
{
    for (const RFunction& f : FunctionTable) {
        if (f.f_name == a[0].str) {
            Value_SetReal(r, static_cast<double>(reinterpret_cast<uintptr_t>(f.f_routine)));
            return;
        }
    }
    // No built-in has that name; -1 tells this apart from an address.
    Value_SetReal(r, -1);
}

// external_defineN for N of 0 to 4: (dll, name, argtype1 ... argtypeN, restype).
template <int32_t N> BUILTIN_ROUTINE(F_ExternalDefineTyped)
{
    if (External_Refused())
        return;
    int32_t types[kDllMaxArguments] = {};
    for (int32_t k = 0; k < N; ++k)
        types[k] = Type_Of(a[2 + k]);
    // The result type follows the argument types: for N = 2 the types are a[2] and a[3] and the
    // result is a[4].
    External_Define(a[0], a[1], kDllCdecl, a[2 + N], types, N, r);
}

// external_defineN for N of 5 to 8: (dll, name, restype), every argument a real.
template <int32_t N> BUILTIN_ROUTINE(F_ExternalDefineReals)
{
    if (External_Refused())
        return;
    // The entries are left zero instead of going through Type_Of, which relies on kDllReal being
    // zero.
    const int32_t types[kDllMaxArguments] = {};
    External_Define(a[0], a[1], kDllCdecl, a[2], types, N, r);
}

// external_callN: (id, val1 ... valN).
template <int32_t N> BUILTIN_ROUTINE(F_ExternalCallN)
{
    if (!External_Refused())
        DLL_CallFunction(Real_RoundToInt32(a[0].val), N, a + 1, r);
}

}  // namespace

const RBuiltinHandler kExternalHandlers[] = {
    {BI::external_define, F_ExternalDefine},
    {BI::external_call, F_ExternalCall},
    {BI::external_free, F_ExternalFree},
    {BI::get_function_address, F_GetFunctionAddress},
    {BI::external_define0, F_ExternalDefineTyped<0>},
    {BI::external_call0, F_ExternalCallN<0>},
    {BI::external_define1, F_ExternalDefineTyped<1>},
    {BI::external_call1, F_ExternalCallN<1>},
    {BI::external_define2, F_ExternalDefineTyped<2>},
    {BI::external_call2, F_ExternalCallN<2>},
    {BI::external_define3, F_ExternalDefineTyped<3>},
    {BI::external_call3, F_ExternalCallN<3>},
    {BI::external_define4, F_ExternalDefineTyped<4>},
    {BI::external_call4, F_ExternalCallN<4>},
    {BI::external_define5, F_ExternalDefineReals<5>},
    {BI::external_call5, F_ExternalCallN<5>},
    {BI::external_define6, F_ExternalDefineReals<6>},
    {BI::external_call6, F_ExternalCallN<6>},
    {BI::external_define7, F_ExternalDefineReals<7>},
    {BI::external_call7, F_ExternalCallN<7>},
    {BI::external_define8, F_ExternalDefineReals<8>},
    {BI::external_call8, F_ExternalCallN<8>},
};
const int32_t kExternalHandlerCount = sizeof(kExternalHandlers) / sizeof(kExternalHandlers[0]);
