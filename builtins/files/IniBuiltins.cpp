// The INI built-ins: one INI file open at a time, held in memory, every change written
// to disk at once and atomically, so a crash never leaves half a file.

#include <climits>
#include <cstdlib>
#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/files/FileBuiltins.h"
#include "builtins/files/IniFile.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "script/ErrorReport.h"

namespace {

struct ROpenIni {
    bool open = false;
    std::string path;  // the real path; "" for a name that can never be a file
    RIniFile ini;
    bool writeFailed = false;  // the last write failed, and was reported
};
ROpenIni Ini_Open;

// The file as it is now. A failure to write (a folder that is not there, no right to
// write, a full disk) leaves the file as it was and is reported, on standard error with
// the file and the reason and to the game, once until a write of the open file succeeds
// again: every change meanwhile fails the same way.
void Ini_Save()
{
    if (!Ini_Open.open || Ini_Open.path.empty())
        return;
    // A link is written through to its file, not replaced; anything that is there but is
    // no plain file (a folder, a pipe) is left alone.
    std::string path = Ini_Open.path;
    if (platform::File_Attributes(path)) {
        if (!platform::File_Exists(path))
            return;
        char real[PATH_MAX];
        if (::realpath(path.c_str(), real))
            path = real;
    }
    std::string text = IniFile_Format(Ini_Open.ini);
    const bool written = platform::File_WriteAtomic(path, text.data(), text.size());
    if (!written && !Ini_Open.writeFailed) {
        platform::File_ReportWriteFailure(path);
        Builtin_Report("Error writing INI file.");
    }
    Ini_Open.writeFailed = !written;
}

void Ini_CloseOpen()
{
    Ini_Save();
    Ini_Open = ROpenIni();
}


bool Ini_ForReading()
{
    if (!Ini_Open.open)
        Builtin_Report("Trying to read from undefined INI file");
    return Ini_Open.open;
}
bool Ini_ForWriting()
{
    if (!Ini_Open.open)
        Builtin_Report("Trying to write to undefined INI file");
    return Ini_Open.open;
}
bool Ini_ForChanging()
{
    if (!Ini_Open.open)
        Builtin_Report("Trying to change undefined INI file");
    return Ini_Open.open;
}

BUILTIN_ROUTINE(F_IniOpen)
{
    if (Ini_Open.open)
        Ini_CloseOpen();
    Ini_Open.open = true;
    Ini_Open.path = File_GamePath(a[0].str);
    std::vector<uint8_t> bytes;
    // A missing or unreadable file is an empty one, and so is anything but a plain file.
    // A file that is there but cannot be read (too large, a read error) is never written
    // over: what the game changes is kept in memory only.
    if (!Ini_Open.path.empty() && platform::File_Exists(Ini_Open.path)) {
        if (platform::File_ReadAll(Ini_Open.path, bytes, platform::kFileBoundText))
            Ini_Open.ini = IniFile_Parse(std::string(bytes.begin(), bytes.end()));
        else
            Ini_Open.path.clear();
    }
}

BUILTIN_ROUTINE(F_IniClose)
{
    if (Ini_Open.open)
        Ini_CloseOpen();
}

BUILTIN_ROUTINE(Ini_ReadString)
{
    if (!Ini_ForReading())
        return;
    const std::string* value = IniFile_Find(Ini_Open.ini, a[0].str, a[1].str);
    Value_SetString(r, value ? *value : a[2].str);
}

BUILTIN_ROUTINE(Ini_ReadReal)
{
    if (!Ini_ForReading())
        return;
    const std::string* value = IniFile_Find(Ini_Open.ini, a[0].str, a[1].str);
    Value_SetReal(r, IniFile_ReadReal(value ? *value
                                            : IniFile_FormatReal(a[2].val, platform::Locale_DecimalSeparator())));
}

BUILTIN_ROUTINE(Ini_WriteString)
{
    if (!Ini_ForWriting())
        return;
    IniFile_Set(Ini_Open.ini, a[0].str, a[1].str, a[2].str);
    Ini_Save();
}

BUILTIN_ROUTINE(Ini_WriteReal)
{
    if (!Ini_ForWriting())
        return;
    IniFile_Set(Ini_Open.ini, a[0].str, a[1].str, IniFile_FormatReal(a[2].val, platform::Locale_DecimalSeparator()));
    Ini_Save();
}

BUILTIN_ROUTINE(F_KeyExists)
{
    if (Ini_ForReading())
        Value_SetReal(r, IniFile_Find(Ini_Open.ini, a[0].str, a[1].str) ? 1 : 0);
}

BUILTIN_ROUTINE(F_SectionExists)
{
    if (Ini_ForReading())
        Value_SetReal(r, IniFile_SectionExists(Ini_Open.ini, a[0].str) ? 1 : 0);
}

// A delete writes the file whether or not it found what it names, as every other change
// does: the file on disk is the one in memory afterwards.
BUILTIN_ROUTINE(F_KeyDelete)
{
    if (!Ini_ForChanging())
        return;
    (void)IniFile_DeleteKey(Ini_Open.ini, a[0].str, a[1].str);
    Ini_Save();
}

BUILTIN_ROUTINE(F_SectionDelete)
{
    if (!Ini_ForChanging())
        return;
    (void)IniFile_DeleteSection(Ini_Open.ini, a[0].str);
    Ini_Save();
}

}  // namespace

const RBuiltinHandler kIniHandlers[] = {
    {BI::ini_open, F_IniOpen},
    {BI::ini_close, F_IniClose},
    {BI::ini_read_string, Ini_ReadString},
    {BI::ini_read_real, Ini_ReadReal},
    {BI::ini_write_string, Ini_WriteString},
    {BI::ini_write_real, Ini_WriteReal},
    {BI::ini_key_exists, F_KeyExists},
    {BI::ini_section_exists, F_SectionExists},
    {BI::ini_key_delete, F_KeyDelete},
    {BI::ini_section_delete, F_SectionDelete},
};
const int32_t kIniHandlerCount = static_cast<int32_t>(sizeof kIniHandlers / sizeof kIniHandlers[0]);

// At the end nothing is written again: every change already was.
void Ini_Reset() { Ini_Open = ROpenIni(); }
