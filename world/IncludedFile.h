#pragma once
// Included files: files the game carries in its data, written out at start to where the
// author chose (the temporary folder, the working folder or a folder of its own) and
// removed again at the end; and the included-file list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/WorldResourceLists.h"

class CStream;

enum : int32_t {
    kExportNone = 0,
    kExportTempFolder = 1,
    kExportWorkingFolder = 2,
    kExportFolder = 3,
};

class CDataFile {
public:
    static constexpr int32_t kVersion = 800;

    void Clear() { *this = CDataFile(); }
    // Copies every field; the data only when the source's is present and stored.
    void Assign(const CDataFile& other);
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    // Writes the data to the path when it is present and either nothing is there or
    // overwriting is on; true when written.
    [[nodiscard]] bool ExportIt(const std::string& path);
    // Frees the data; the file counts as absent afterwards.
    void Discard();
    // Writes the file by its export action (at game start, or again on request); secure
    // mode refuses names with folders and folders of the author's choice.
    [[nodiscard]] bool Prepare();
    // Deletes the file that Prepare wrote during this run, when the author asked for it.
    // A file of the same name that this run did not write is left alone.
    [[nodiscard]] bool Remove();

    const std::string& FileName() const { return s_filename; }
    const std::string& OrigName() const { return s_origname; }
    bool Exists() const { return s_exists; }
    int32_t Size() const { return s_size; }
    bool Store() const { return s_store; }
    int32_t ExportAction() const { return s_exportaction; }
    const std::string& ExportDir() const { return s_exportdir; }
    bool OverWrite() const { return s_overwrite; }
    bool FreeData() const { return s_freedata; }
    bool RemoveEnd() const { return s_removeend; }

    std::string s_filename;
    std::string s_origname;
    bool s_exists = false;
    int32_t s_size = 0;
    bool s_store = false;
    std::vector<uint8_t> s_data;
    int32_t s_exportaction = kExportWorkingFolder;
    std::string s_exportdir;
    bool s_overwrite = false;
    bool s_freedata = true;
    bool s_removeend = true;
    // Where Prepare wrote the file in this run; empty when it wrote nothing.
    std::string s_exportedpath;

private:
    // The path the export action names, or empty when there is none.
    std::string ExportPath() const;
};

inline std::vector<std::unique_ptr<CDataFile>>& IncludedFiles = g_worldResources.IncludedFiles;

// Stored form: I 800, I count, then per file an SC holding its record.
[[nodiscard]] bool IncludedFile_LoadAll(CStream& stream);
void IncludedFile_SaveAll(const std::vector<std::unique_ptr<CDataFile>>& files, CStream& stream);
void IncludedFile_ClearAll();
int IncludedFile_Count();
// The lowest index whose file name is exactly the text, else -1.
int IncludedFile_Find(const std::string& name);
CDataFile* IncludedFile_Get(int index);
// Prepares every file in index order; true whatever the single results.
bool IncludedFile_ExportAll();
// Removes every file at the game's end; true whatever the single results.
bool IncludedFile_RemoveAll();
