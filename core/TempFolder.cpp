#include "core/TempFolder.h"

#include <algorithm>
#include <random>

#include "platform/Files.h"
#include "platform/Message.h"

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

}  // namespace

bool Temp_TryCreateDirectory(const std::string& base)
{
    if (base.empty() || !platform::Directory_CreateAll(base))
        return false;
    // The name is drawn again whenever it is taken; mkdir itself decides, so no other
    // process can slip a folder in between the test and the creation.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string path = platform::Path_Join(base, "bv_ttt_" + RandomNumberText());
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
        Temp_TryCreateDirectory(platform::Directory_Current()))
        return true;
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
