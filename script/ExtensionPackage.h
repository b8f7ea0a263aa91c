#pragma once
// Extension packages: sets of functions and constants a game carries that behave like
// built-ins. A package holds files: a shared library whose functions are called through
// the library calls, a file of script code split into one script per function, or a
// file that is only written out. Their files are written into the temporary folder while
// the game data is read; preparation adds the constants, binds the library functions and
// compiles the script functions; game code calls a function as 500000 + its id.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "script/Code.h"

class CInstance;
class CStream;

constexpr int32_t kExtensionVersion = 700;
// Function ids are the tables' indices, so the game data may not make them larger.
constexpr int32_t kExtensionIdLimit = 100000;

constexpr int32_t kExtensionFileDll = 1;
constexpr int32_t kExtensionFileScript = 2;
constexpr int32_t kExtensionFileNoData = 3;
constexpr int32_t kExtensionFileOther = 4;

constexpr int32_t kExtensionCdecl = 12;  // any other kind of a library function: stdcall
constexpr int32_t kExtensionString = 1;
constexpr int32_t kExtensionReal = 2;

constexpr const char* kExtensionLoadError = "Error in loading extension packages.";
constexpr const char* kExtensionSecureError = "In secure mode you cannot use extension packages.";

struct CExtensionFunction {
    std::string s_name;     // the name game code uses
    std::string s_extname;  // the library's export, or the script's name after #define
    int32_t s_kind = 0;
    int32_t s_id = 0;
    int32_t s_argcount = 0;  // -1: any
    std::array<int32_t, 17> s_argtype{kExtensionReal, kExtensionReal, kExtensionReal, kExtensionReal,
                                      kExtensionReal, kExtensionReal, kExtensionReal, kExtensionReal,
                                      kExtensionReal, kExtensionReal, kExtensionReal, kExtensionReal,
                                      kExtensionReal, kExtensionReal, kExtensionReal, kExtensionReal,
                                      kExtensionReal};
    int32_t s_returntype = kExtensionReal;
    std::string s_script;

    void Clear() { *this = CExtensionFunction(); }
    // A record of another version leaves the function empty and reads nothing more.
    [[nodiscard]] bool LoadFromExeStream(CStream& stream);
    void SaveToExeStream(CStream& stream) const;
    // The type of argument n; real for any n outside 0 to 15.
    int32_t ArgType(int32_t n) const;
};

struct CExtensionConstant {
    std::string s_name;
    std::string s_value;  // evaluated like a game constant

    void Clear() { *this = CExtensionConstant(); }
    [[nodiscard]] bool LoadFromExeStream(CStream& stream);
    void SaveToExeStream(CStream& stream) const;
};

class CExtensionFile {
public:
    std::string s_filename;
    int32_t s_kind = kExtensionFileNoData;
    std::string s_init;
    std::string s_final;
    std::vector<CExtensionFunction> s_functions;
    std::vector<CExtensionConstant> s_constants;

    void Clear() { *this = CExtensionFile(); }
    [[nodiscard]] bool LoadFromExeStream(CStream& stream);
    void SaveToExeStream(CStream& stream) const;

    int32_t FunctionsCount() const { return static_cast<int32_t>(s_functions.size()); }
    int32_t ConstantsCount() const { return static_cast<int32_t>(s_constants.size()); }
    // The first of exactly that name (or id); none when there is none.
    const CExtensionFunction* FunctionFindName(const std::string& name) const;
    const CExtensionFunction* FunctionFindId(int32_t id) const;
    const CExtensionConstant* ConstantFindName(const std::string& name) const;

    // Fills the script texts of a script file's functions from the file's bytes: each
    // #define line names a script, whose text is the lines up to the next one.
    void CreateScripts(const std::vector<uint8_t>& data);
};

class CExtensionPackage {
public:
    CExtensionPackage();

    std::string s_name;
    std::string s_folder;  // inside the temporary folder
    std::vector<CExtensionFile> s_includes;

    void Clear();
    // Reads the package and writes its files into its folder of the temporary folder.
    // False on a record of another version, an id outside 0 to kExtensionIdLimit - 1, or
    // files' data that does not fit the files; damaged data throws the stream's error.
    [[nodiscard]] bool LoadFromExeStream(CStream& stream);
    // The writer's side: `data` holds each file's bytes in file order (files of kind 3
    // have none written).
    void SaveToExeStream(CStream& stream, const std::vector<std::vector<uint8_t>>& data, uint32_t seed) const;

    int32_t IncludesCount() const { return static_cast<int32_t>(s_includes.size()); }
    const CExtensionFunction* FunctionFindName(const std::string& name) const;
    const CExtensionFunction* FunctionFindId(int32_t id) const;
    const CExtensionConstant* ConstantFindName(const std::string& name) const;
    // The package's folder: its plain name inside the temporary folder.
    std::string FolderPath() const;
};

void Extension_Clear();
// The extension section of the game data; also makes the compiler and the interpreter
// see the packages' functions.
[[nodiscard]] bool Extension_LoadAll(CStream& stream);
// Constants, library bindings and compiled scripts; false after a compile error.
[[nodiscard]] bool Extension_Prepare();
// The packages' initialisation functions (at game start) and finalisation functions
// (at game end); a failure is a fatal error.
[[nodiscard]] bool Extension_CallInit();
[[nodiscard]] bool Extension_CallFinal();

// The id of the first package's function of that name, or -1.
int32_t ExtensionFunction_FindId(const std::string& name);
// -100 when unknown.
int32_t ExtensionFunction_ArgCount(int32_t id);
// "" when unknown.
std::string ExtensionFunction_GetName(int32_t id);
// Calls function `id` with `argc` arguments into `result`. False for an id that is no
// function, in secure mode, and when a script function fails; Code_ErrorMessage then
// says why. A library call's own failures only leave their text.
[[nodiscard]] bool ExtensionFunction_Call(int32_t id, CInstance* self, CInstance* other, RValue& result,
                                          RValue* args, int32_t argc);

// The temporary instance the initialisation and finalisation functions run for.
using TExtensionInstanceMaker = CInstance* (*)();
using TExtensionInstanceFreer = void (*)(CInstance*);
void Extension_SetInstanceMaker(TExtensionInstanceMaker make, TExtensionInstanceFreer release);

// The packages, their functions' tables and the instance maker in one object; a reset
// assigns a fresh one.
struct RExtensionState {
    std::vector<CExtensionPackage> ExtensionPackages;
    // Per function id: its library function (-1 until bound), whether it is a script, and
    // the script's compiled code.
    std::vector<int32_t> dllIds;
    std::vector<bool> isScript;
    std::vector<std::unique_ptr<CCode>> code;
    std::vector<std::string> names;
    TExtensionInstanceMaker makeInstance = nullptr;
    TExtensionInstanceFreer freeInstance = nullptr;
};
inline RExtensionState g_extensionState;
inline std::vector<CExtensionPackage>& ExtensionPackages = g_extensionState.ExtensionPackages;

// No packages, empty tables, no finder and no caller.
void Extension_Reset();
