/*
 * Loads extension packages from the game data, unpacks their files and makes their functions
 * callable by id, either as exports of a shared library or as compiled scripts. Extension_LoadAll
 * reads the records and file contents, Extension_Prepare fills the tables from them, and
 * Extension_CallInit can run after that; Extension_CallFinal is its counterpart for the end. The
 * tables are parallel lists indexed by function id, and ExtensionFunction_Call uses them to pick
 * the library or script route. Lookups by name or id walk the packages themselves, where the first
 * match wins.
 */
#include "script/ExtensionPackage.h"

#include <algorithm>
#include <random>

#include "core/Application.h"
#include "core/CStream.h"
#include "core/SecureMode.h"
#include "core/TempFolder.h"
#include "core/Text.h"
#include "core/Utf16.h"
#include "platform/Files.h"
#include "platform/Message.h"
#include "script/ArgumentBlock.h"
#include "script/CodeError.h"
#include "script/Constant.h"
#include "script/DllFunction.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"

namespace {

// References into g_extensionState, which Extension_Reset assigns in place, so they stay bound. An
// entry here is the id that DLL_DefineFunction gave, or -1 where there is none.
std::vector<int32_t>& g_dllIds = g_extensionState.dllIds;
std::vector<bool>& g_isScript = g_extensionState.isScript;
std::vector<std::unique_ptr<CCode>>& g_code = g_extensionState.code;
std::vector<std::string>& g_names = g_extensionState.names;
TExtensionInstanceMaker& g_packageMakeInstance = g_extensionState.makeInstance;
TExtensionInstanceFreer& g_packageFreeInstance = g_extensionState.freeInstance;

// The fewest bytes a whole record of each kind takes in the data.
constexpr size_t kFunctionRecordBytes = 4 + 4 + 4 + 4 * 4 + 17 * 4 + 4;
// The version, and the lengths of two strings that may be empty. With 100 bytes left, a count of 8
// constants passes and 9 is refused.
constexpr size_t kConstantRecordBytes = 4 + 4 + 4;
constexpr size_t kFileRecordBytes = 4 + 4 + 4 + 4 + 4 + 4 + 4;
constexpr size_t kPackageRecordBytes = 4 + 4 + 4 + 4 + 12;

// A count read from the data, before it sizes a list: a count of more records than the
// rest of the data can hold is damage.
bool Count_Read(CStream& s, size_t recordBytes, int32_t& n)
{
    n = s.ReadInteger();
    // The sign is tested before the cast, as a negative count would turn into a huge size.
    // Dividing the remaining bytes instead of multiplying the count cannot overflow.
    return n >= 0 && static_cast<size_t>(n) <= s.Remaining() / recordBytes;
}

// A new package's folder until the stored one replaces it.
std::string Folder_Default()
{
    std::random_device device;
    return "temp" + std::to_string(device() % 999);
}

// Script files are text. Text written as UTF-8 is taken as it is; any other bytes are
// each the character of the same code, as texts of a single-byte code page were.
std::string Script_TextFromBytes(const std::vector<uint8_t>& data)
{
    std::string bytes(data.begin(), data.end());
    // Bytes that are not valid UTF-8 do not survive the round trip unchanged, so equality shows
    // that the text can be kept as it is.
    if (Utf16_ToUtf8(Utf8_ToUtf16(bytes)) == bytes)
        return bytes;
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : data) {
        if (b < 0x80) {
            text.push_back(static_cast<char>(b));
        } else {
            // The two-byte UTF-8 form of codes 128 to 255: 0xE9 becomes 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

// Tests the first seven characters only: the word must start the line, in lower case, and whatever
// follows it is taken as the name.
bool Line_IsDefine(const std::string& line) { return line.compare(0, 7, "#define") == 0; }

// The tables are empty until Extension_Prepare has run, so before that every id is refused.
bool Id_InTables(int32_t id) { return id >= 0 && static_cast<size_t>(id) < g_dllIds.size(); }

const CExtensionFunction* Function_ById(int32_t id)
{
    for (const CExtensionPackage& p : ExtensionPackages)
        if (const CExtensionFunction* f = p.FunctionFindId(id))
            return f;
    return nullptr;
}

// Adapts the string_view of the finder hook to the string that ExtensionFunction_FindId takes.
int32_t Finder_Find(std::string_view name) { return ExtensionFunction_FindId(std::string(name)); }

// Called by both Extension_LoadAll and Extension_Prepare; doing it twice just sets the same
// functions again.
void Extension_InstallHooks()
{
    Function_SetExtensionFinder(Finder_Find, ExtensionFunction_GetName, ExtensionFunction_ArgCount);
    Code_SetExtensionCaller(ExtensionFunction_Call);
}

// Destroys the compiled scripts, which g_code owns. Library ids are merely forgotten here; the
// libraries stay loaded in the DLL table.
void Tables_Clear()
{
    g_dllIds.clear();
    g_isScript.clear();
    g_code.clear();
    g_names.clear();
}

// The initialisation or finalisation functions of every file, in order.
bool Extension_CallEach(bool init)
{
    for (const CExtensionPackage& p : ExtensionPackages) {
        for (const CExtensionFile& file : p.s_includes) {
            const std::string& name = init ? file.s_init : file.s_final;
            if (name.empty())
                continue;
            // Tested after the empty-name check, so packages that name no such function cause no
            // error in secure mode.
            if (Run_SecureMode) {
                Code_ReportError(kExtensionSecureError, true);
                return false;
            }
            // Searched by the function's game name and only within the file that asks for it, not
            // across the package.
            const CExtensionFunction* f = file.FunctionFindName(name);
            if (!f) {
                Code_ReportError(std::string(init ? "Could not locate initialization function "
                                                  : "Could not locate finalization function ") +
                                     name,
                                 true);
                return false;
            }
            // The function runs with a temporary instance as both self and other, or with null
            // when no maker is installed.
            CInstance* temp = g_packageMakeInstance ? g_packageMakeInstance() : nullptr;
            RValue args[kMaxCallArguments];
            RValue result;
            bool ok = ExtensionFunction_Call(f->s_id, temp, temp, result, args, 0);
            // Freed before the outcome is looked at, so a failed call does not leave the instance
            // behind.
            if (temp && g_packageFreeInstance)
                g_packageFreeInstance(temp);
            if (!ok) {
                Code_ReportError(Code_ErrorMessage, true);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// --- records ---

bool CExtensionFunction::LoadFromExeStream(CStream& s)
{
    // Cleared first, so a record refused for its version is left empty rather than holding older
    // values.
    Clear();
    if (s.ReadInteger() != kExtensionVersion)
        return false;
    s_name = s.ReadString();
    s_extname = s.ReadString();
    s_kind = s.ReadInteger();
    s_id = s.ReadInteger();
    s_argcount = s.ReadInteger();
    for (int32_t& t : s_argtype)
        t = s.ReadInteger();
    s_returntype = s.ReadInteger();
    // An unknown result type counts as real. Argument types are kept as read; Extension_Prepare
    // treats all but the string type as real.
    if (s_returntype != kExtensionString && s_returntype != kExtensionReal)
        s_returntype = kExtensionReal;
    return true;
}

void CExtensionFunction::SaveToExeStream(CStream& s) const
{
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_name);
    s.WriteString(s_extname);
    s.WriteInteger(s_kind);
    s.WriteInteger(s_id);
    s.WriteInteger(s_argcount);
    for (int32_t t : s_argtype)
        s.WriteInteger(t);
    s.WriteInteger(s_returntype);
}

// An index outside 0 to 15 answers real, so callers may ask past the last argument.
int32_t CExtensionFunction::ArgType(int32_t n) const
{
    return n >= 0 && n < 16 ? s_argtype[static_cast<size_t>(n)] : kExtensionReal;
}

bool CExtensionConstant::LoadFromExeStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kExtensionVersion)
        return false;
    s_name = s.ReadString();
    s_value = s.ReadString();
    return true;
}

void CExtensionConstant::SaveToExeStream(CStream& s) const
{
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_name);
    s.WriteString(s_value);
}

bool CExtensionFile::LoadFromExeStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kExtensionVersion)
        return false;
    s_filename = s.ReadString();
    s_kind = s.ReadInteger();
    s_init = s.ReadString();
    s_final = s.ReadString();
    int32_t n = 0;
    // Thrown rather than returned, because the package loader ignores a false result as a refused
    // record. After a bad count the position in the data means nothing, so the exception goes up
    // to Extension_LoadAll and ends the load.
    if (!Count_Read(s, kFunctionRecordBytes, n))
        throw EStreamError("Stream read error");
    s_functions.resize(static_cast<size_t>(n));
    for (CExtensionFunction& f : s_functions)
        (void)f.LoadFromExeStream(s);  // a refused record stays empty and reading goes on
    if (!Count_Read(s, kConstantRecordBytes, n))
        throw EStreamError("Stream read error");
    s_constants.resize(static_cast<size_t>(n));
    for (CExtensionConstant& c : s_constants)
        (void)c.LoadFromExeStream(s);
    return true;
}

// The order of the fields must stay the same as in LoadFromExeStream, as nothing in the data names
// them.
void CExtensionFile::SaveToExeStream(CStream& s) const
{
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_filename);
    s.WriteInteger(s_kind);
    s.WriteString(s_init);
    s.WriteString(s_final);
    s.WriteInteger(FunctionsCount());
    for (const CExtensionFunction& f : s_functions)
        f.SaveToExeStream(s);
    s.WriteInteger(ConstantsCount());
    for (const CExtensionConstant& c : s_constants)
        c.SaveToExeStream(s);
}

// The pointer leads into s_functions and is good only until that list is changed. The other
// finders follow the same rule with their own lists.
const CExtensionFunction* CExtensionFile::FunctionFindName(const std::string& name) const
{
    for (const CExtensionFunction& f : s_functions)
        if (f.s_name == name)
            return &f;
    return nullptr;
}

const CExtensionFunction* CExtensionFile::FunctionFindId(int32_t id) const
{
    for (const CExtensionFunction& f : s_functions)
        if (f.s_id == id)
            return &f;
    return nullptr;
}

const CExtensionConstant* CExtensionFile::ConstantFindName(const std::string& name) const
{
    for (const CExtensionConstant& c : s_constants)
        if (c.s_name == name)
            return &c;
    return nullptr;
}

// Splits a script file into blocks headed by "#define name" and gives each block's text to the
// functions with that external name. For example, "#define f\r\n\r\na\r\nb" gives the function f
// the text "a\r\nb". A function without a block keeps an empty text.
void CExtensionFile::CreateScripts(const std::vector<uint8_t>& data)
{
    for (CExtensionFunction& f : s_functions)
        f.s_script.clear();
    if (s_kind != kExtensionFileScript)
        return;
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (char ch : Script_TextFromBytes(data)) {
        if (ch == '\r') {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is emptied before it is used
            // again.
            line.clear();
            open = false;
        } else if (ch != '\n') {
            line.push_back(ch);
            open = true;
        }
    }
    // A last line without a line break still counts, while text that ends in a break adds no empty
    // line.
    if (open)
        lines.push_back(std::move(line));

    // Lines before the first "#define" belong to no function and are skipped.
    size_t k = 0;
    while (k < lines.size() && !Line_IsDefine(lines[k]))
        ++k;
    while (k < lines.size()) {
        const std::string name = Text_TrimBlanks(lines[k].substr(7));
        std::string text;
        bool started = false;
        // Steps past the heading and stops on the next one or at the end, so the outer loop always
        // moves on. Empty lines are dropped only before the first line of text; later ones are
        // kept, which keeps the spacing inside the script.
        for (++k; k < lines.size() && !Line_IsDefine(lines[k]); ++k) {
            if (!started && lines[k].empty())
                continue;
            if (started)
                text += "\r\n";
            text += lines[k];
            started = true;
        }
        // Several functions may share one external name and then get the same text. If a name is
        // defined twice, the later block replaces the earlier.
        for (CExtensionFunction& f : s_functions)
            if (f.s_extname == name)
                f.s_script = text;
    }
}

CExtensionPackage::CExtensionPackage() : s_folder(Folder_Default()) {}

void CExtensionPackage::Clear()
{
    s_name.clear();
    s_folder = Folder_Default();
    s_includes.clear();
}

std::string CExtensionPackage::FolderPath() const { return platform::Path_Join(Temp_GetDirectory(), s_folder); }

// Reads the records, tidies their names, then unpacks the file contents that follow. The tidying
// must come before the unpacking: CreateScripts matches trimmed external names, and the file names
// become part of paths.
bool CExtensionPackage::LoadFromExeStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kExtensionVersion)
        return false;
    s_name = s.ReadString();
    // Only a plain name: the data never decides where outside the temporary folder we write.
    std::string folder = platform::Path_PlainName(s.ReadString());
    // When no plain name is left, the random folder set by Clear stays in use.
    if (!folder.empty())
        s_folder = folder;
    int32_t n = 0;
    if (!Count_Read(s, kFileRecordBytes, n))
        return false;
    s_includes.resize(static_cast<size_t>(n));
    for (CExtensionFile& file : s_includes)
        (void)file.LoadFromExeStream(s);  // a refused record stays empty and reading goes on

    for (CExtensionFile& file : s_includes) {
        for (CExtensionFunction& f : file.s_functions) {
            f.s_name = Text_TrimBlanks(f.s_name);
            f.s_extname = Text_TrimBlanks(f.s_extname);
            // A function without an external name is exported, or headed in the script, under its
            // game name.
            if (f.s_extname.empty())
                f.s_extname = f.s_name;
            // DLL_DefineFunction refuses a text among more than 4 arguments, so beyond that number
            // all are made real.
            if (f.s_argcount > 4)
                f.s_argtype.fill(kExtensionReal);
            // The id sizes the tables of every function.
            if (f.s_id < 0 || f.s_id >= kExtensionIdLimit)
                return false;
        }
        // File names become part of a path on disk, so they are cut to a plain name. A file
        // without data is never written and keeps its name as stored.
        if (file.s_kind != kExtensionFileNoData)
            file.s_filename = platform::Path_PlainName(file.s_filename);
    }

    std::unique_ptr<CStream> data = s.ReadStreamE();
    // With no temporary folder nothing is written, but the contents are still read, so script
    // functions get their text.
    const bool writes = !Temp_GetDirectory().empty();
    if (writes && !platform::Directory_CreateAll(FolderPath()))
        return false;
    for (CExtensionFile& file : s_includes) {
        if (file.s_kind == kExtensionFileNoData)
            continue;
        // Read before the kind is examined, so that the content of an unknown kind is passed over
        // and the next file gets its own bytes.
        std::unique_ptr<CStream> bytes = data->ReadStreamC();
        if (file.s_kind == kExtensionFileScript) {
            file.CreateScripts(bytes->Bytes());
            continue;
        }
        if (file.s_kind != kExtensionFileDll && file.s_kind != kExtensionFileOther)
            continue;
        // The name may have been emptied by the cut to a plain name; without one there is nowhere
        // to write, and the whole package is refused.
        if (file.s_filename.empty())
            return false;
        // Through a new file that replaces the old one: a library of an earlier load of
        // the same name may still be mapped, and must not change under its user.
        const std::string path = platform::Path_Join(FolderPath(), file.s_filename);
        // Mode 0700 lets the owner alone read, write and execute the file.
        if (writes && !platform::File_WriteAtomic(path, bytes->Data(), bytes->Size(), 0700)) {
            platform::File_ReportWriteFailure(path);
            return false;
        }
    }
    return true;
}

// data is matched to s_includes by index, so a file without data still takes up a place in it,
// though its entry is not written.
void CExtensionPackage::SaveToExeStream(CStream& s, const std::vector<std::vector<uint8_t>>& data, uint32_t seed) const
{
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_name);
    s.WriteString(s_folder);
    s.WriteInteger(IncludesCount());
    for (const CExtensionFile& file : s_includes)
        file.SaveToExeStream(s);
    CStream files;
    for (size_t k = 0; k < s_includes.size(); ++k) {
        if (s_includes[k].s_kind == kExtensionFileNoData)
            continue;
        const std::vector<uint8_t> none;
        // A missing entry is written as an empty stream rather than left out, since the loader
        // reads one stream for every file that carries data.
        const std::vector<uint8_t>& bytes = k < data.size() ? data[k] : none;
        files.WriteStreamC(CStream(bytes.data(), bytes.size()));
    }
    s.WriteStreamE(files, seed);
}

const CExtensionFunction* CExtensionPackage::FunctionFindName(const std::string& name) const
{
    for (const CExtensionFile& file : s_includes)
        if (const CExtensionFunction* f = file.FunctionFindName(name))
            return f;
    return nullptr;
}

const CExtensionFunction* CExtensionPackage::FunctionFindId(int32_t id) const
{
    for (const CExtensionFile& file : s_includes)
        if (const CExtensionFunction* f = file.FunctionFindId(id))
            return f;
    return nullptr;
}

const CExtensionConstant* CExtensionPackage::ConstantFindName(const std::string& name) const
{
    for (const CExtensionFile& file : s_includes)
        if (const CExtensionConstant* c = file.ConstantFindName(name))
            return c;
    return nullptr;
}

// --- the packages of the game ---

void Extension_Clear()
{
    ExtensionPackages.clear();
    Tables_Clear();
}

bool Extension_LoadAll(CStream& s)
{
    Extension_Clear();
    Extension_InstallHooks();
    // A wrong version or count returns false without a message; the message box is for packages
    // that fail to load.
    if (s.ReadInteger() != kExtensionVersion)
        return false;
    int32_t n = 0;
    if (!Count_Read(s, kPackageRecordBytes, n))
        return false;
    for (int32_t k = 0; k < n; ++k) {
        // Built on the side and moved into the list only when complete, so the list never holds a
        // half-read package.
        CExtensionPackage package;
        bool ok = false;
        try {
            ok = package.LoadFromExeStream(s);
        } catch (const EStreamError&) {
        } catch (const EDecompressionError&) {
        }
        if (!ok) {
            platform::MessageBox_Show(Run_ApplicationTitle, kExtensionLoadError);
            // One bad package drops those already loaded too: the game gets all of its packages or
            // none.
            Extension_Clear();
            return false;
        }
        ExtensionPackages.push_back(std::move(package));
    }
    return true;
}

// Registers the constants, sizes the tables by the highest function id, then opens the libraries
// and compiles the scripts. The constants go first, so they are registered before any script is
// compiled.
bool Extension_Prepare()
{
    Extension_InstallHooks();
    for (const CExtensionPackage& p : ExtensionPackages)
        for (const CExtensionFile& file : p.s_includes)
            for (const CExtensionConstant& c : file.s_constants)
                (void)Constant_AddUser(c.s_name, c.s_value);  // a bad one is shown and skipped

    // Ids may have gaps, so the tables are sized by the highest one: ids 2 and 7 give 8 slots.
    // Negative or oversized ids were refused when the package was loaded; nothing here checks them
    // again.
    int32_t highest = 0;
    for (const CExtensionPackage& p : ExtensionPackages)
        for (const CExtensionFile& file : p.s_includes)
            for (const CExtensionFunction& f : file.s_functions)
                highest = std::max(highest, f.s_id);
    Tables_Clear();
    g_dllIds.assign(static_cast<size_t>(highest) + 1, -1);
    g_isScript.assign(static_cast<size_t>(highest) + 1, false);
    // Resized rather than assigned, as unique_ptr cannot be copied. The list was just cleared, so
    // every slot starts null.
    g_code.resize(static_cast<size_t>(highest) + 1);
    g_names.assign(static_cast<size_t>(highest) + 1, std::string());

    for (CExtensionPackage& p : ExtensionPackages) {
        for (CExtensionFile& file : p.s_includes) {
            const std::string path = platform::Path_Join(p.FolderPath(), file.s_filename);
            for (CExtensionFunction& f : file.s_functions) {
                const size_t id = static_cast<size_t>(f.s_id);
                if (g_names[id].empty())
                    g_names[id] = ExtensionFunction_GetName(f.s_id);
                if (file.s_kind == kExtensionFileDll) {
                    g_isScript[id] = false;
                    // In secure mode no library is opened and the slot stays -1;
                    // ExtensionFunction_Call refuses before it would use it.
                    if (Run_SecureMode)
                        continue;
                    int32_t types[17];
                    for (int32_t k = 0; k < 17; ++k)
                        types[k] = f.ArgType(k) == kExtensionString ? kDllString : kDllReal;
                    // Any kind other than kExtensionCdecl is called as stdcall. A definition that
                    // fails stores -1 and the preparation goes on, so a missing library does not
                    // stop it here.
                    g_dllIds[id] = DLL_DefineFunction(path, f.s_extname, f.s_kind == kExtensionCdecl ? kDllCdecl : kDllStdcall,
                                                      f.s_returntype == kExtensionString, types, f.s_argcount);
                } else if (file.s_kind == kExtensionFileScript) {
                    // Marked even without a text of its own, so that calling it fails.
                    g_isScript[id] = true;
                    if (f.s_script.empty())
                        continue;
                    // The source text is moved out of the record, so this works once per load:
                    // preparing again without reloading would find no text and leave the slot
                    // without code.
                    auto code = std::make_unique<CCode>(std::move(f.s_script), false);
                    f.s_script.clear();
                    if (!code->Compile()) {
                        Code_ReportError("COMPILATION ERROR in extension package " + p.s_name + "\r" + Code_ErrorMessage,
                                         true);
                        return false;
                    }
                    g_code[id] = std::move(code);
                }
            }
        }
    }
    return true;
}

bool Extension_CallInit() { return Extension_CallEach(true); }
bool Extension_CallFinal() { return Extension_CallEach(false); }

// Searches the packages rather than the tables, so names resolve as soon as the packages are
// loaded, before Extension_Prepare. An unknown name gives -1.
int32_t ExtensionFunction_FindId(const std::string& name)
{
    for (const CExtensionPackage& p : ExtensionPackages)
        if (const CExtensionFunction* f = p.FunctionFindName(name))
            return f->s_id;
    return -1;
}

int32_t ExtensionFunction_ArgCount(int32_t id)
{
    const CExtensionFunction* f = Function_ById(id);
    return f ? f->s_argcount : kUnknownArgumentCount;
}

std::string ExtensionFunction_GetName(int32_t id)
{
    const CExtensionFunction* f = Function_ById(id);
    return f ? f->s_name : std::string();
}

// Returns false with Code_ErrorMessage and Code_ErrorFlag set when the id is unknown, secure mode
// is on or a script has no code. A script that fails while running also gives false, with its
// message prefixed by the function's name.
bool ExtensionFunction_Call(int32_t id, CInstance* self, CInstance* other, RValue& result, RValue* args,
                            int32_t argc)
{
    if (!Id_InTables(id)) {
        Code_ErrorMessage = "Unknown extension function.";
        Code_ErrorFlag = true;
        return false;
    }
    if (Run_SecureMode) {
        Code_ErrorMessage = kExtensionSecureError;
        Code_ErrorFlag = true;
        return false;
    }
    const size_t k = static_cast<size_t>(id);
    if (!g_isScript[k]) {
        // The route through a library returns true even when the call fails; the result is then
        // the real 0 and the reason is in Code_ErrorMessage.
        DLL_CallFunction(g_dllIds[k], argc, args, result);
        return true;
    }
    const std::string name = g_names[k];
    if (!g_code[k]) {
        Code_ErrorMessage = "In extension function " + name + ":\rThe function has no code.";
        Code_ErrorFlag = true;
        return false;
    }
    // Refers to the object g_code owns, so the tables must not be cleared or rebuilt while a
    // script is running.
    const CCode& code = *g_code[k];
    CArgumentBlockKeeper keeper;
    keeper.SetCall(name, args, argc);
    // Gives the result a defined value, the real 0, before the script starts.
    Value_SetReal(result, 0);
    bool ok = Code_Execute(self, other, code, result);
    if (!ok)
        Code_ErrorMessage = "In extension function " + name + ":\r" + Code_ErrorMessage;
    return ok;
}

void Extension_SetInstanceMaker(TExtensionInstanceMaker make, TExtensionInstanceFreer release)
{
    g_packageMakeInstance = make;
    g_packageFreeInstance = release;
}

void Extension_Reset()
{
    // The hooks are taken out first, so the interpreter no longer calls in here while the state is
    // replaced. Libraries opened by Extension_Prepare are not released here; that is left to the
    // DLL functions.
    Function_SetExtensionFinder(nullptr, nullptr, nullptr);
    Code_SetExtensionCaller(nullptr);
    g_extensionState = RExtensionState{};
}
