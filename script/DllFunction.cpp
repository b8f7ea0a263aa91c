/*
 * Binds functions of external libraries to ids and calls them with game values. Defining a
 * function finds its library by name, in the game folder and then the temporary folder, or reuses
 * the handle of an entry already loaded; the id is the entry's place in DllFunctions. A call goes
 * from the id through checks to Dll_Call, which converts arguments and result. Entries of one
 * library share one handle, and freeing clears that handle but keeps the entries, so other ids do
 * not shift.
 */
#include "script/DllFunction.h"

#include <filesystem>

#include "core/TempFolder.h"
#include "core/Utf16.h"
#include "platform/Dll.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "script/CodeError.h"

namespace {

namespace fs = std::filesystem;

std::string& g_gameFolder = g_dll.gameFolder;

// Changes ASCII letters only, whatever the locale; other bytes must match exactly.
char Ascii_Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Name_SameWithoutCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (Ascii_Lower(a[k]) != Ascii_Lower(b[k]))
            return false;
    return true;
}

bool Name_EndsWithDll(const std::string& name)
{
    // The length test comes first, since size() - 4 would wrap around for a shorter name.
    return name.size() >= 4 && Name_SameWithoutCase(name.substr(name.size() - 4), ".dll");
}

std::string Folder_Absolute(const std::string& folder)
{
    return platform::Path_Resolve(folder.empty() ? std::string(".") : folder);
}

// Whether a path lies inside the folder or is the folder, comparing whole components.
bool Path_IsInside(const std::string& path, const std::string& folder)
{
    // Compared by component, "/g/ab/x" against the folder "/g/a" gives "../ab/x" and is refused,
    // though a plain prefix test would accept it.
    fs::path rel = fs::path(path).lexically_normal().lexically_relative(fs::path(folder));
    return !rel.empty() && *rel.begin() != "..";
}

bool File_IsRegular(const std::string& path)
{
    std::error_code ec;
    // With an error code given, a path that cannot be examined yields false instead of an
    // exception.
    return fs::is_regular_file(path, ec);
}

// A text the library handed back, as a value: none is the empty text, and bytes that
// are not UTF-8 are replaced, so the rest of the program sees well-formed text only.
std::string Text_FromLibrary(const char* text)
{
    if (!text)
        return std::string();
    return Utf16_ToUtf8(Utf8_ToUtf16(text));
}

void Dll_Call(const RDllFunction& f, bool calleePops, const RValue* args, RValue& result)
{
    platform::ForeignArgument prepared[kDllMaxArguments];
    // Copies, so that a library that writes into a text it was given changes no value.
    std::string texts[kDllMaxArguments];
    // DLL_DefineFunction keeps argnumb within kDllMaxArguments, which is what the two arrays rely
    // on.
    const int32_t n = f.argnumb;
    for (int32_t k = 0; k < n; ++k) {
        platform::ForeignArgument& a = prepared[k];
        // The declared type, not the kind of the value passed, decides whether str or val is read.
        if (f.argtype[static_cast<size_t>(k)] == kDllString) {
            texts[k] = args[k].str;
            a.type = platform::ForeignType::Text;
            // This pointer stays good through the call because the copies live in a local array
            // that does not move.
            a.text = texts[k].c_str();
        } else {
            a.type = platform::ForeignType::Real;
            a.real = args[k].val;
        }
    }
    const bool text = f.resulttype == kDllString;
    platform::ForeignResult out;
    if (!platform::Foreign_Call(f.function_addr, calleePops, text ? platform::ForeignType::Text : platform::ForeignType::Real,
                                prepared, n, out)) {
        // A call that could not be made gives the real 0, even for a function declared to return a
        // string.
        Value_SetReal(result, 0);
        return;
    }
    if (text)
        Value_SetString(result, Text_FromLibrary(out.text));
    else
        Value_SetReal(result, out.real);
}

// The handle of the last entry of that library, or none.
void* Library_Loaded(const std::string& dllName)
{
    // Looking at the last entry of the name is enough: DLL_Free clears the handle in all entries
    // of a library at once, so a later reload shows up only in newer entries. A null handle here
    // makes the caller load the library again.
    for (size_t k = DllFunctions.size(); k-- > 0;)
        if (Name_SameWithoutCase(DllFunctions[k].dll_name, dllName))
            return DllFunctions[k].dll_handle;
    return nullptr;
}

}  // namespace

void DLL_SetGameFolder(const std::string& folder) { g_gameFolder = folder; }

namespace {

// Every file the name may stand for, in the order they are tried.
std::vector<std::string> Library_Candidates(const std::string& dllName)
{
    // The name as given is tried before its shared object: "Sound.DLL" gives "Sound.DLL", then
    // "Sound.so". Both are tried in one folder before the next folder.
    std::vector<std::string> names{dllName};
    if (Name_EndsWithDll(dllName))
        names.push_back(dllName.substr(0, dllName.size() - 4) + ".so");
    std::vector<std::string> folders;
    folders.push_back(Folder_Absolute(g_gameFolder));
    // An unset temporary folder must be skipped here, as Folder_Absolute would turn the empty text
    // into the current directory.
    if (!Temp_GetDirectory().empty())
        folders.push_back(Folder_Absolute(Temp_GetDirectory()));
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        for (const std::string& name : names) {
            // Judged, and loaded, by where it really leads: a link in the folder may point
            // anywhere.
            std::string path = platform::Path_Resolve(platform::Path_FromGame(name, folder));
            if (!path.empty() && Path_IsInside(path, folder) && File_IsRegular(path))
                found.push_back(path);
        }
    }
    return found;
}

// The first candidate that loads: a file under a Windows name may be a library for
// another system, and then the shared object of its stem is the one to use.
void* Library_Load(const std::string& dllName)
{
    for (const std::string& path : Library_Candidates(dllName)) {
        std::string reason;
        // A candidate that does not open is passed over and its reason dropped.
        if (void* handle = platform::Library_Open(path, reason))
            return handle;
    }
    return nullptr;
}

}  // namespace

std::string DLL_FindLibrary(const std::string& dllName)
{
    // Nothing is opened here, so the path returned is the first that exists, which may differ from
    // the one Library_Load ends up using.
    std::vector<std::string> found = Library_Candidates(dllName);
    return found.empty() ? std::string() : found.front();
}

int32_t DLL_DefineFunction(const std::string& dllName, const std::string& functionName, int32_t calltype,
                           bool stringResult, const int32_t* argtypes, int32_t argnumb)
{
    if (argnumb < 0 || argnumb > kDllMaxArguments)
        return -1;
    // Above the typed limit only reals are accepted, so one string among the arguments refuses the
    // whole definition.
    if (argnumb > kDllMaxTypedArguments)
        for (int32_t k = 0; k < argnumb; ++k)
            if (argtypes[k] == kDllString)
                return -1;
    void* handle = Library_Loaded(dllName);
    bool loadedNow = false;
    if (!handle) {
        handle = Library_Load(dllName);
        if (!handle)
            return -1;
        loadedNow = true;
    }
    void* address = platform::Library_Find(handle, functionName);
    if (!address) {
        // Closed only if this call opened it; a handle taken from an earlier entry is still in use
        // by that entry.
        if (loadedNow)
            platform::Library_Close(handle);
        return -1;
    }
    RDllFunction f;
    f.dll_name = dllName;
    f.dll_handle = handle;
    f.function_name = functionName;
    f.function_addr = address;
    // Any other call type is stored as cdecl, and likewise any other argument type as real.
    f.calltype = calltype == kDllStdcall ? kDllStdcall : kDllCdecl;
    f.argnumb = argnumb;
    for (int32_t k = 0; k < argnumb; ++k)
        f.argtype[static_cast<size_t>(k)] = argtypes[k] == kDllString ? kDllString : kDllReal;
    f.resulttype = stringResult ? kDllString : kDllReal;
    DllFunctions.push_back(std::move(f));
    return static_cast<int32_t>(DllFunctions.size()) - 1;
}

// These four differ only in whether the called function removes its arguments from the stack, as
// stdcall does.
void DLL_CallCdecl(const RDllFunction& f, const RValue* args, RValue& result) { Dll_Call(f, false, args, result); }
void DLL_CallStdcall(const RDllFunction& f, const RValue* args, RValue& result) { Dll_Call(f, true, args, result); }
void DLL_CallCdeclReals(const RDllFunction& f, const RValue* args, RValue& result) { Dll_Call(f, false, args, result); }
void DLL_CallStdcallReals(const RDllFunction& f, const RValue* args, RValue& result) { Dll_Call(f, true, args, result); }

void DLL_CallFunction(int32_t id, int32_t argc, const RValue* args, RValue& result)
{
    // Set first, so that each early return below leaves the real 0 as the result.
    Value_SetReal(result, 0);
    if (id < 0 || static_cast<size_t>(id) >= DllFunctions.size()) {
        // Writes the text alone and does not raise Code_ErrorFlag.
        Code_ErrorMessage = kDllErrorUnknownId + std::to_string(id);
        return;
    }
    const RDllFunction& f = DllFunctions[static_cast<size_t>(id)];
    if (argc != f.argnumb) {
        Code_ErrorMessage = kDllErrorWrongCount;
        return;
    }
    // The entry outlives its library, so its id still passes the range check after DLL_Free and
    // has to be caught here.
    if (!f.dll_handle) {
        Code_ErrorMessage = kDllErrorFreed;
        return;
    }
    const bool stdcall = f.calltype == kDllStdcall;
    if (f.argnumb <= kDllMaxTypedArguments)
        (stdcall ? DLL_CallStdcall : DLL_CallCdecl)(f, args, result);
    else
        (stdcall ? DLL_CallStdcallReals : DLL_CallCdeclReals)(f, args, result);
}

void DLL_Free(const std::string& dllName)
{
    bool freed = false;
    for (RDllFunction& f : DllFunctions) {
        if (!f.dll_handle || !Name_SameWithoutCase(f.dll_name, dllName))
            continue;
        // The matching entries share one handle, so it is closed at the first of them and merely
        // cleared in the rest.
        if (!freed)
            platform::Library_Close(f.dll_handle);
        freed = true;
        f.dll_handle = nullptr;
    }
}

void DLL_FreeAll()
{
    // Each DLL_Free clears all entries of that library, so later entries of the same name are
    // skipped and no handle is closed twice.
    for (size_t k = 0; k < DllFunctions.size(); ++k)
        if (DllFunctions[k].dll_handle)
            DLL_Free(std::string(DllFunctions[k].dll_name));
}

void DLL_Reset()
{
    // Must come before the assignment, which drops the handles still needed to close the
    // libraries. The folder given to DLL_SetGameFolder is lost as well and has to be set again.
    DLL_FreeAll();
    g_dll = RDllState{};
}
