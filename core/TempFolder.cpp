#include "core/TempFolder.h"

#include <algorithm>
#include <random>
#include <vector>

#include "platform/Files.h"
#include "platform/Message.h"
#include "platform/Process.h"

std::string Run_TempFolder;

namespace {

std::mt19937& Generator()
{
    static std::mt19937 rng(std::random_device{}());
    return rng;
}

std::string RandomNumberText()
{
    return std::to_string(std::uniform_int_distribution<int>(0, 99999)(Generator()));
}

std::string FirstLineOf(const std::string& path)
{
    std::string line;
    if (!platform::File_ReadText(path, line))
        return {};
    line.erase(std::min(line.find('\n'), line.size()));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

constexpr const char* kFolderPrefix = "bv_ttt_";
// A run's folder holds an empty file that names the run's process: a folder whose run has
// ended without removing it (killed) is known by it.
constexpr const char* kHolderPrefix = ".bv_run_";

void Temp_MarkHolder(const std::string& folder)
{
    const std::string marker = platform::Path_Join(folder, kHolderPrefix + std::to_string(platform::Process_Id()));
    // Without it the run goes on the same; only its folder is never known as left behind.
    (void)platform::File_WriteAll(marker, "", 0);
}

bool AllDigits(const std::string& text, size_t from)
{
    return text.size() > from && text.find_first_not_of("0123456789", from) == std::string::npos;
}

// The process named in the folder, 0 when none is.
long Temp_HolderOf(const std::string& folder)
{
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::Directory_List(folder, entries))
        return 0;
    const std::string prefix = kHolderPrefix;
    for (const auto& e : entries)
        if (e.name.compare(0, prefix.size(), prefix) == 0 && AllDigits(e.name, prefix.size()) &&
            e.name.size() - prefix.size() <= 18)
            return std::stol(e.name.substr(prefix.size()));
    return 0;
}

// The folders beside this run's that runs of this user left when they were killed: each
// names its run, whose process is gone. A folder without a name, of another user or of a
// live process is left alone.
void Temp_RemoveLeftBehind(const std::string& base)
{
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::Directory_List(base, entries))
        return;
    const std::string prefix = kFolderPrefix;
    for (const auto& e : entries) {
        if (e.name.compare(0, prefix.size(), prefix) != 0 || !AllDigits(e.name, prefix.size()))
            continue;
        const std::string folder = platform::Path_Join(base, e.name);
        if (folder == Run_TempFolder || !platform::Directory_OwnedByUser(folder))
            continue;
        if (platform::Process_Gone(Temp_HolderOf(folder)))
            platform::Directory_DeleteTree(folder, folder);
    }
}

}  // namespace

bool Temp_TryCreateDirectory(const std::string& base)
{
    if (base.empty() || !platform::Directory_CreateAll(base))
        return false;
    // The name is drawn again whenever it is taken; mkdir itself decides, so no other
    // process can slip a folder in between the test and the creation.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string path = platform::Path_Join(base, kFolderPrefix + RandomNumberText());
        if (platform::Directory_CreateNew(path, 0700)) {
            Run_TempFolder = path;
            return true;
        }
        if (!platform::Directory_Exists(path) && !platform::File_Exists(path))
            return false;  // not a collision: the base is not writable
    }
    return false;
}

bool Temp_Init(const std::string& programDirectory)
{
    Run_TempFolder.clear();
    std::string base;
    std::string tempdir = platform::Path_Join(programDirectory, "tempdir.txt");
    if (platform::File_Exists(tempdir)) {
        base = FirstLineOf(tempdir);
    } else {
        for (const char* name : {"TEMP", "TMP", "TMPDIR"})
            if (auto v = platform::Env_Get(name); v && !v->empty()) {
                base = *v;
                break;
            }
    }
    if (Temp_TryCreateDirectory(base) || Temp_TryCreateDirectory("/tmp") ||
        Temp_TryCreateDirectory(platform::Directory_Current())) {
        Temp_MarkHolder(Run_TempFolder);
        Temp_RemoveLeftBehind(platform::Path_Directory(Run_TempFolder));
        return true;
    }
    platform::MessageBox_Show("Error", "Failed to create temp dir. This can cause serious problems with sounds, etc.");
    return false;
}

const std::string& Temp_GetDirectory() { return Run_TempFolder; }

std::string Temp_MakeFileName(const std::string& extension)
{
    for (;;) {
        std::string name = platform::Path_Join(Run_TempFolder, std::string("a").append(RandomNumberText()) + extension);
        if (!platform::File_Exists(name))
            return name;
    }
}

void Temp_Remove()
{
    if (Run_TempFolder.empty())
        return;
    platform::Directory_DeleteTree(Run_TempFolder, Run_TempFolder);
    Run_TempFolder.clear();
}
