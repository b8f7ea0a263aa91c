// Files and folders, the file search, file names, included files, programs, the command
// line, the environment and disks.
#include <cctype>
#include <functional>
#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/files/FileBuiltins.h"
#include "core/Application.h"
#include "core/Numeric.h"
#include "core/SecureMode.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "script/ErrorReport.h"
#include "world/IncludedFile.h"

namespace {

bool Secure_Refuses(const std::string& name) { return Run_SecureMode && platform::Path_HasFolder(name); }

// ---- files and folders

BUILTIN_ROUTINE(F_FileExists)
{
    std::string path = File_GamePath(a[0].str);
    Value_SetReal(r, !path.empty() && platform::File_Exists(path) ? 1 : 0);
}

// The failures of deleting, renaming and making folders are not the game's to hear of, nor
// a copy's of a file that is not there to copy.
BUILTIN_ROUTINE(F_FileDelete)
{
    if (Secure_Refuses(a[0].str)) {
        Builtin_Report("In Secure mode you cannot delete file " + a[0].str);
        return;
    }
    std::string path = File_GamePath(a[0].str);
    if (!path.empty())
        (void)platform::File_Delete(path);
}

BUILTIN_ROUTINE(F_FileRename)
{
    if (Secure_Refuses(a[0].str) || Secure_Refuses(a[1].str)) {
        Builtin_Report("In Secure mode you cannot rename file " + a[0].str + " into " + a[1].str);
        return;
    }
    // The second name only once the first leads somewhere: a failure says one line.
    std::string from = File_GamePath(a[0].str);
    std::string to = from.empty() ? std::string() : File_GamePath(a[1].str);
    if (!from.empty() && !to.empty())
        (void)platform::File_RenameNoReplace(from, to);
}

BUILTIN_ROUTINE(F_FileCopy)
{
    if (Secure_Refuses(a[0].str) || Secure_Refuses(a[1].str)) {
        Builtin_Report("In Secure mode you cannot copy file " + a[0].str + " to " + a[1].str);
        return;
    }
    std::string from = File_GamePath(a[0].str);
    std::string to = from.empty() ? std::string() : File_GamePath(a[1].str);
    if (from.empty() || to.empty())
        return;
    // A copy that cannot be written (nowhere to put it, a full disk, something at the name
    // that is no plain file) is reported as every other writer's failure is.
    bool sourceFailed = false;
    if (platform::File_Copy(from, to, &sourceFailed) || sourceFailed)
        return;
    platform::File_ReportWriteFailure(to);
    Builtin_Report("Error copying file.");
}

BUILTIN_ROUTINE(F_DirectoryExists)
{
    std::string path = File_GamePath(a[0].str);
    Value_SetReal(r, !path.empty() && platform::Directory_Exists(path) ? 1 : 0);
}

BUILTIN_ROUTINE(F_DirectoryCreate)
{
    if (Secure_Refuses(a[0].str)) {
        Builtin_Report("In Secure mode you cannot create directory " + a[0].str);
        return;
    }
    std::string path = File_GamePath(a[0].str);
    if (!path.empty())
        (void)platform::Directory_CreateAll(path);
}

// ---- the file search

struct RFileSearch {
    bool open = false;
    std::vector<platform::DirectoryEntry> entries;
    size_t next = 0;
    uint32_t attr = 0;
};
RFileSearch File_Search;

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "*" any run of characters, "?" any one, letters in any case.
bool Wildcard_Match(const char* p, const char* n)
{
    for (; *p; ++p, ++n) {
        if (*p == '*') {
            while (p[1] == '*')
                ++p;
            for (const char* rest = n;; ++rest) {
                if (Wildcard_Match(p + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        if (!*n || (*p != '?' && Fold(*p) != Fold(*n)))
            return false;
    }
    return *n == '\0';
}

// A mask ending in ".*" also takes names with no extension at all, so "*.*" is every name.
bool Mask_Matches(const std::string& mask, const std::string& name)
{
    if (Wildcard_Match(mask.c_str(), name.c_str()))
        return true;
    return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
           Wildcard_Match(mask.substr(0, mask.size() - 2).c_str(), name.c_str());
}

// Hidden, system and folder entries show only when the search asks for them.
bool Search_Takes(const platform::DirectoryEntry& e, uint32_t attr)
{
    constexpr uint32_t kGuarded = platform::kFileAttrHidden | platform::kFileAttrSystem | platform::kFileAttrDirectory;
    return (e.attributes & kGuarded & ~attr) == 0;
}

std::string Search_Next()
{
    RFileSearch& s = File_Search;
    while (s.open && s.next < s.entries.size()) {
        const platform::DirectoryEntry& e = s.entries[s.next++];
        if (Search_Takes(e, s.attr))
            return e.name;
    }
    return std::string();
}

void Search_Close()
{
    File_Search.open = false;
    File_Search.entries.clear();
    File_Search.next = 0;
}

BUILTIN_ROUTINE(F_FindFirst)
{
    Search_Close();
    Value_SetString(r, std::string());
    const std::string& mask = a[0].str;
    size_t cut = mask.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string(".") : mask.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
    // Without a working folder a plain mask leads nowhere, and the line says so of the mask.
    const bool nowhere = cut == std::string::npos && platform::Directory_Current().empty();
    std::string path = File_GamePath(nowhere ? mask : folder);
    std::vector<platform::DirectoryEntry> listed;
    if (pattern.empty() || path.empty() || !platform::Directory_List(path, listed))
        return;
    for (auto& e : listed)
        if (Mask_Matches(pattern, e.name))
            File_Search.entries.push_back(std::move(e));
    File_Search.open = true;
    File_Search.attr = static_cast<uint32_t>(static_cast<uint64_t>(Real_Round(a[1].val))) & 0xFF;
    std::string first = Search_Next();
    if (first.empty())
        Search_Close();
    Value_SetString(r, std::move(first));
}

BUILTIN_ROUTINE(F_FindNext) { Value_SetString(r, Search_Next()); }

BUILTIN_ROUTINE(F_FindClose) { Search_Close(); }

BUILTIN_ROUTINE(F_FileAttributes)
{
    auto attributes = platform::File_Attributes(File_GamePath(a[0].str));
    if (!attributes) {
        Value_SetReal(r, -1);
        return;
    }
    int64_t attr = Real_Round(a[1].val);
    Value_SetReal(r, (static_cast<int64_t>(*attributes) & attr) != 0 ? 1 : 0);
}

// ---- file names: "\" and "/" separate folders (games name files with "\", this
// system's own paths have "/"), ":" ends a drive

constexpr const char* kNameSeparators = "\\/";
bool Name_IsSeparator(char c) { return c == '\\' || c == '/'; }
// The position of the last "\", "/" or ":" (npos when none).
size_t Name_LastDelimiter(const std::string& s) { return s.find_last_of("\\/:"); }
// The position of the extension's ".", or npos.
size_t Name_ExtensionDot(const std::string& s)
{
    size_t i = s.find_last_of(".\\/:");
    return i != std::string::npos && s[i] == '.' ? i : std::string::npos;
}

std::string Filename_Name(const std::string& s)
{
    size_t i = Name_LastDelimiter(s);
    return i == std::string::npos ? s : s.substr(i + 1);
}
std::string Filename_Path(const std::string& s)
{
    size_t i = Name_LastDelimiter(s);
    return i == std::string::npos ? std::string() : s.substr(0, i + 1);
}
std::string Filename_Dir(const std::string& s)
{
    size_t i = Name_LastDelimiter(s);
    if (i == std::string::npos)
        return std::string();
    if (i > 0 && Name_IsSeparator(s[i]) && !Name_IsSeparator(s[i - 1]) && s[i - 1] != ':')
        return s.substr(0, i);
    return s.substr(0, i + 1);
}
std::string Filename_Drive(const std::string& s)
{
    if (s.size() >= 2 && s[1] == ':')
        return s.substr(0, 2);
    if (s.size() >= 2 && Name_IsSeparator(s[0]) && Name_IsSeparator(s[1])) {
        size_t server = s.find_first_of(kNameSeparators, 2);
        if (server == std::string::npos)
            return s;
        size_t share = s.find_first_of(kNameSeparators, server + 1);
        return share == std::string::npos ? s : s.substr(0, share);
    }
    return std::string();
}
std::string Filename_Ext(const std::string& s)
{
    size_t i = Name_ExtensionDot(s);
    return i == std::string::npos ? std::string() : s.substr(i);
}
std::string Filename_ChangeExt(const std::string& s, const std::string& ext)
{
    size_t i = Name_ExtensionDot(s);
    return (i == std::string::npos ? s : s.substr(0, i)) + ext;
}

template <std::string (*F)(const std::string&)>
BUILTIN_ROUTINE(F_Name)
{
    Value_SetString(r, F(a[0].str));
}
BUILTIN_ROUTINE(F_ChangeExt)
{
    Value_SetString(r, Filename_ChangeExt(a[0].str, a[1].str));
}

// ---- included files

CDataFile* Included_Find(const std::string& name)
{
    return IncludedFile_Get(IncludedFile_Find(name));
}

BUILTIN_ROUTINE(F_ExportInclude)
{
    CDataFile* file = Included_Find(a[0].str);
    if (!file) {
        Builtin_Report("Trying to export non-existing file.");
        return;
    }
    (void)file->Prepare();  // a file that cannot be written is no error of the game's
}

BUILTIN_ROUTINE(F_ExportIncludeLocation)
{
    CDataFile* file = Included_Find(a[0].str);
    if (!file) {
        Builtin_Report("Trying to export non-existing file.");
        return;
    }
    if (Run_SecureMode) {
        Builtin_Report("In secure mode you cannot export a file to a location.");
        return;
    }
    (void)file->ExportIt(File_GamePath(a[1].str));
}

BUILTIN_ROUTINE(F_DiscardInclude)
{
    CDataFile* file = Included_Find(a[0].str);
    if (!file) {
        Builtin_Report("Trying to discard non-existing file.");
        return;
    }
    file->Discard();
}

// ---- programs

void (*File_WaitPump)() = nullptr;

// A program's name or argument cut short at a NUL byte would start something else.
bool Name_HasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

std::string Unquoted(const std::string& s)
{
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// The program a game names: a name with a folder is a file; a plain name is a file of
// the working folder when there is one, else a program found in PATH (also when the
// working folder itself is gone: that is no failure to say).
std::string Program_Resolve(const std::string& prog)
{
    std::string name = Unquoted(prog);
    if (!platform::Path_HasFolder(name) && platform::Directory_Current().empty())
        return name;
    std::string path = File_GamePath(name);
    if (platform::Path_HasFolder(name) || (!path.empty() && platform::File_Exists(path)))
        return path;
    return name;
}

BUILTIN_ROUTINE(F_ExecuteProgram)
{
    const std::string& prog = a[0].str;
    if (Run_SecureMode) {
        Builtin_Report("In Secure mode you cannot execute program " + prog);
        return;
    }
    std::string program = Name_HasNul(prog) || Name_HasNul(a[1].str) ? std::string() : Program_Resolve(prog);
    void (*pump)() = File_WaitPump ? File_WaitPump : platform::Events_Pump;
    if (program.empty() || !platform::Process_Run(program, platform::CommandLine_Split(a[1].str), "",
                                                  Value_IsTrue(a[2].val), pump))
        Builtin_Report("Cannot execute " + prog);
}

bool Target_IsAddress(const std::string& s)
{
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2)  // "C:" is a drive
        return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '+' && s[i] != '-' && s[i] != '.')
            return false;
    return std::isalpha(static_cast<unsigned char>(s[0])) != 0;
}

BUILTIN_ROUTINE(F_ExecuteShell)
{
    const std::string& prog = a[0].str;
    if (Run_SecureMode) {
        Builtin_Report("In Secure mode you cannot execute program " + prog);
        return;
    }
    // An address goes to the opener as it is; anything else names a file or folder,
    // which must be there, and goes as an absolute path.
    std::string target = Unquoted(prog);
    if (Name_HasNul(target) || Name_HasNul(a[1].str)) {
        target.clear();
    } else if (!Target_IsAddress(target)) {
        target = File_GamePath(target);
        if (target.empty() || !platform::File_Attributes(target))
            target.clear();
    }
    if (target.empty() || !platform::Shell_Open(target, platform::CommandLine_Split(a[1].str), ""))
        Builtin_Report("Cannot execute " + prog);
}

// ---- command line, environment

BUILTIN_ROUTINE(F_ParameterCount)
{
    Value_SetReal(r, static_cast<double>(Run_Parameters.size()));
}

BUILTIN_ROUTINE(F_ParameterString)
{
    int64_t n = Real_Round(a[0].val);
    if (n == 0)
        Value_SetString(r, platform::Program_Path());
    else if (n >= 1 && n <= static_cast<int64_t>(Run_Parameters.size()))
        Value_SetString(r, Run_Parameters[static_cast<size_t>(n - 1)]);
    else
        Value_SetString(r, std::string());
}

BUILTIN_ROUTINE(F_EnvironmentGet)
{
    // A name with a NUL byte names no variable.
    const std::string& name = a[0].str;
    auto value = name.find('\0') == std::string::npos ? platform::Env_Get(name.c_str()) : std::nullopt;
    Value_SetString(r, value.value_or(std::string()));
}

// ---- disks: no drives here, so every drive letter is the root's file system and the
// working folder's drive is the file system it lies on

bool Disk_Of(int32_t argc, const RValue* a, uint64_t& available, uint64_t& total)
{
    std::string path;
    if (argc == 0 || a[0].str.empty()) {
        path = platform::Directory_Current();
    } else {
        int drive = std::toupper(static_cast<unsigned char>(a[0].str[0])) - 64;
        if (drive < 1 || drive > 26)
            return false;
        path = "/";
    }
    return platform::Disk_Space(path, available, total);
}

BUILTIN_ROUTINE(F_DiskFree)
{
    uint64_t available = 0, total = 0;
    Value_SetReal(r, Disk_Of(argc, a, available, total) ? static_cast<double>(available) : -1);
}

BUILTIN_ROUTINE(F_DiskSize)
{
    uint64_t available = 0, total = 0;
    Value_SetReal(r, Disk_Of(argc, a, available, total) ? static_cast<double>(total) : -1);
}

}  // namespace

const RBuiltinHandler kFileSystemHandlers[] = {
    {BI::file_exists, F_FileExists},
    {BI::file_delete, F_FileDelete},
    {BI::file_rename, F_FileRename},
    {BI::file_copy, F_FileCopy},
    {BI::directory_exists, F_DirectoryExists},
    {BI::directory_create, F_DirectoryCreate},
    {BI::file_find_first, F_FindFirst},
    {BI::file_find_next, F_FindNext},
    {BI::file_find_close, F_FindClose},
    {BI::file_attributes, F_FileAttributes},
    {BI::filename_name, F_Name<Filename_Name>},
    {BI::filename_path, F_Name<Filename_Path>},
    {BI::filename_dir, F_Name<Filename_Dir>},
    {BI::filename_drive, F_Name<Filename_Drive>},
    {BI::filename_ext, F_Name<Filename_Ext>},
    {BI::filename_change_ext, F_ChangeExt},
    {BI::export_include_file, F_ExportInclude},
    {BI::export_include_file_location, F_ExportIncludeLocation},
    {BI::discard_include_file, F_DiscardInclude},
    {BI::execute_program, F_ExecuteProgram},
    {BI::execute_shell, F_ExecuteShell},
    {BI::parameter_count, F_ParameterCount},
    {BI::parameter_string, F_ParameterString},
    {BI::environment_get_variable, F_EnvironmentGet},
    {BI::disk_free, F_DiskFree},
    {BI::disk_size, F_DiskSize},
};
const int32_t kFileSystemHandlerCount = static_cast<int32_t>(sizeof kFileSystemHandlers / sizeof kFileSystemHandlers[0]);

void FileSystem_Reset() { Search_Close(); }

void Files_SetWaitPump(void (*pump)()) { File_WaitPump = pump; }
