#include "world/IncludedFile.h"

#include <algorithm>
#include <filesystem>

#include "core/CStream.h"
#include "core/SecureMode.h"
#include "core/SlotList.h"
#include "core/TempFolder.h"
#include "core/Trace.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"

namespace {

// The real folder of the author's export folder; the working folder when none is given.
std::string ExportFolder(const std::string& dir) { return dir.empty() ? std::string() : platform::Path_FromGame(dir, ""); }

// The name of an included file inside its export folder: its folders are kept ("sub\a.txt"
// is "sub/a.txt"), but a name that would leave the folder (a "..", a name from the root or
// from a drive) is only its plain name.
std::string NameInFolder(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return platform::Path_PlainName(name);
    std::string kept;
    size_t from = 0;
    while (from <= name.size()) {
        const size_t to = std::min(name.find_first_of("\\/", from), name.size());
        const std::string part = name.substr(from, to - from);
        if (part == "..")
            return platform::Path_PlainName(name);
        if (!part.empty() && part != ".")
            kept += (kept.empty() ? "" : "/") + part;
        from = to + 1;
    }
    return kept;
}

}  // namespace

void CDataFile::Assign(const CDataFile& other)
{
    if (this == &other)
        return;
    *this = other;
    if (!(other.s_exists && other.s_store))
        s_data.clear();
    // The copy has written nothing yet.
    s_exportedpath.clear();
}

bool CDataFile::LoadFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    s_filename = s.ReadString();
    s_origname = s.ReadString();
    s_exists = s.ReadBoolean();
    s_size = s.ReadInteger();
    s_store = s.ReadBoolean();
    if (s_exists && s_store)
        s_data = s.ReadStream()->Bytes();
    s_exportaction = s.ReadInteger();
    s_exportdir = s.ReadString();
    s_overwrite = s.ReadBoolean();
    s_freedata = s.ReadBoolean();
    s_removeend = s.ReadBoolean();
    return true;
}

void CDataFile::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteString(s_filename);
    s.WriteString(s_origname);
    s.WriteBoolean(s_exists);
    s.WriteInteger(s_size);
    s.WriteBoolean(s_store);
    if (s_exists && s_store)
        s.WriteStream(CStream(s_data.data(), s_data.size()));
    s.WriteInteger(s_exportaction);
    s.WriteString(s_exportdir);
    s.WriteBoolean(s_overwrite);
    s.WriteBoolean(s_freedata);
    s.WriteBoolean(s_removeend);
}

bool CDataFile::ExportIt(const std::string& path)
{
    if (!s_exists || path.empty())
        return false;
    std::error_code ec;
    if (!s_overwrite && std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return false;
    if (platform::File_WriteAll(path, s_data.data(), s_data.size()))
        return true;
    platform::File_ReportWriteFailure(path);
    return false;
}

void CDataFile::Discard()
{
    if (!s_exists)
        return;
    s_exists = false;
    s_data.clear();
    s_data.shrink_to_fit();
}

std::string CDataFile::ExportPath() const
{
    // A name that climbs out of the folder, starts at a drive or at the root would let a
    // game replace (and at the end delete) any file: it keeps no folders.
    const std::string name = NameInFolder(s_filename);
    if (name.empty())
        return std::string();
    switch (s_exportaction) {
    case kExportTempFolder:
        // Without a temporary folder the name would land in the file-system root.
        return Temp_GetDirectory().empty() ? std::string() : platform::Path_FromGame(name, Temp_GetDirectory());
    case kExportWorkingFolder:
        return platform::Path_FromGame(name, "");
    case kExportFolder:
        return platform::Path_FromGame(name, ExportFolder(s_exportdir));
    default:
        return std::string();
    }
}

bool CDataFile::Prepare()
{
    if (!s_exists)
        return false;
    if (s_exportaction == kExportNone)
        return true;
    if (Run_SecureMode && platform::Path_HasFolder(s_filename)) {
        Code_ReportActionError("In secure mode you cannot export a data file to " + s_filename, false);
        return false;
    }
    if (s_exportaction == kExportFolder) {
        if (Run_SecureMode) {
            Code_ReportActionError("In secure mode you cannot export a data file to an indicated directory.", false);
            return false;
        }
        if (!s_exportdir.empty() && !platform::Directory_CreateAll(ExportFolder(s_exportdir))) {
            Trace_Write("Included file :: cannot make the folder " + ExportFolder(s_exportdir));
            return false;
        }
    }
    const std::string path = ExportPath();
    if (path.empty())
        return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !platform::Directory_CreateAll(folder)) {
        Trace_Write("Included file :: cannot make the folder " + folder);
        return false;
    }
    const bool written = ExportIt(path);
    if (written) {
        // Kept absolute, so the removal at the end finds it whatever the working folder is then.
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        s_exportedpath = ec ? path : full.string();
    }
    if (s_freedata)
        Discard();
    return written;
}

bool CDataFile::Remove()
{
    if (!s_removeend)
        return true;
    if (Run_SecureMode && (platform::Path_HasFolder(s_filename) || s_exportaction == kExportFolder))
        return false;
    if (s_exportaction == kExportNone)
        return true;
    if (s_exportedpath.empty())
        return false;
    std::error_code ec;
    const bool removed = std::filesystem::remove(s_exportedpath, ec);
    s_exportedpath.clear();
    return removed;
}

bool IncludedFile_LoadAll(CStream& s)
{
    IncludedFile_ClearAll();
    return SlotList_Read(s, [](CStream& slot) {
        auto file = std::make_unique<CDataFile>();
        if (!file->LoadFromStream(slot))
            return false;
        IncludedFiles.push_back(std::move(file));
        return true;
    });
}

void IncludedFile_SaveAll(const std::vector<std::unique_ptr<CDataFile>>& files, CStream& s)
{
    SlotList_Write(s, files.size(), [&](size_t i, CStream& slot) { files[i]->SaveToStream(slot); });
}

void IncludedFile_ClearAll() { IncludedFiles.clear(); }
int IncludedFile_Count() { return static_cast<int>(IncludedFiles.size()); }

int IncludedFile_Find(const std::string& name)
{
    for (int i = 0; i < IncludedFile_Count(); ++i)
        if (IncludedFiles[i]->s_filename == name)
            return i;
    return -1;
}

CDataFile* IncludedFile_Get(int index)
{
    return index >= 0 && index < IncludedFile_Count() ? IncludedFiles[index].get() : nullptr;
}

bool IncludedFile_ExportAll()
{
    // One file that cannot be written does not keep the others or the game back.
    for (const auto& file : IncludedFiles)
        if (!file->Prepare())
            Trace_Write("Included file :: not exported: " + file->FileName());
    return true;
}

bool IncludedFile_RemoveAll()
{
    for (const auto& file : IncludedFiles)
        if (!file->Remove())
            Trace_Write("Included file :: not removed: " + file->FileName());
    return true;
}
