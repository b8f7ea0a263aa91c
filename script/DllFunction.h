#pragma once
// Functions of shared objects that game code and extension packages define and call:
// the library is loaded once per name, the export is resolved, and its argument and
// result types are recorded under an id (its place in the table). Calls pass reals as
// doubles and texts as pointers to zero-terminated copies of their UTF-8 bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Value.h"

constexpr int32_t kDllCdecl = 0;
constexpr int32_t kDllStdcall = 1;
constexpr int32_t kDllReal = 0;
constexpr int32_t kDllString = 1;
constexpr int32_t kDllMaxArguments = 16;
// Past this many arguments every one of them is a real.
constexpr int32_t kDllMaxTypedArguments = 4;

constexpr const char* kDllErrorWrongCount = "Calling DLL function with wrong number of arguments.";
constexpr const char* kDllErrorFreed = "Calling DLL function - unable to load DLL";
constexpr const char* kDllErrorUnknownId = "Unable to find DLL function with id=";

struct RDllFunction {
    std::string dll_name;       // as the definition gave it
    void* dll_handle = nullptr;  // none once the library was freed
    std::string function_name;
    void* function_addr = nullptr;
    int32_t calltype = kDllCdecl;
    int32_t argnumb = 0;
    std::array<int32_t, 17> argtype{};  // kDllReal or kDllString per argument
    int32_t resulttype = kDllReal;
};

// The table and the game's folder in one object; a reset frees the libraries, then
// assigns a fresh one.
struct RDllState {
    // Entries are never removed, so an id stays valid for the whole run.
    std::vector<RDllFunction> DllFunctions;
    std::string gameFolder;  // where libraries are looked for first
};
inline RDllState g_dll;
inline std::vector<RDllFunction>& DllFunctions = g_dll.DllFunctions;

// The new id, or -1: more than 16 arguments (or fewer than 0), a text among more than 4,
// a library that cannot be found or loaded, or an export that is not there.
int32_t DLL_DefineFunction(const std::string& dllName, const std::string& functionName, int32_t calltype,
                           bool stringResult, const int32_t* argtypes, int32_t argnumb);
// The result is the function's, or the real 0 after a failure, whose reason is left in
// Code_ErrorMessage; nothing is reported.
void DLL_CallFunction(int32_t id, int32_t argc, const RValue* args, RValue& result);
// Every entry of that library name (without regard to case) loses its handle; the
// library is unloaded once. An unknown name does nothing.
void DLL_Free(const std::string& dllName);
// Frees every library still loaded; at the end of the program.
void DLL_FreeAll();

// The four calling shapes: up to 4 arguments of either type, or 5 to 16 reals, each in
// the C convention or the one in which the callee removes its arguments.
void DLL_CallCdecl(const RDllFunction& f, const RValue* args, RValue& result);
void DLL_CallStdcall(const RDllFunction& f, const RValue* args, RValue& result);
void DLL_CallCdeclReals(const RDllFunction& f, const RValue* args, RValue& result);
void DLL_CallStdcallReals(const RDllFunction& f, const RValue* args, RValue& result);

// The game's own folder, where libraries are looked for before the temporary folder;
// the working folder while none is set.
void DLL_SetGameFolder(const std::string& folder);
// Where a library name leads: the name inside the game's folder or the temporary
// folder (a name that would lead outside them leads nowhere); a name ending in ".dll"
// is also looked for as the shared object of the same stem ending in ".so". "" when
// there is no such file.
std::string DLL_FindLibrary(const std::string& dllName);

// Frees every library and empties the table (end of the program, tests).
void DLL_Reset();
