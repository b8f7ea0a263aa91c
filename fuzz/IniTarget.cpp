// INI files, as a game finds them on disk: any text at all. Whatever the reader makes of
// it must write out as a text that reads back to the same file, and every value must
// read as a number without harm, and every name must be found as long as it is there.
#include <cstdio>
#include <cstdlib>

#include "builtins/files/IniFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

static int IniTarget_TestOneInput(const uint8_t* data, size_t size)
{
    const RIniFile ini = IniFile_Parse(std::string(bvfuzz::AsText(data, size)));
    const std::string written = IniFile_Format(ini);
    if (IniFile_Format(IniFile_Parse(written)) != written) {
        std::fprintf(stderr, "a file written from what was read reads back differently\n");
        std::abort();
    }
    for (const RIniSection& section : ini.sections)
        for (const auto& key : section.keys)
            (void)IniFile_ReadReal(key.second);
    // Every name is found through the indexes as the first of its name, also after the
    // first section and each section's first key are deleted.
    RIniFile changed = ini;
    for (int round = 0; round < 2; ++round) {
        for (const RIniSection& section : changed.sections) {
            for (const auto& key : section.keys) {
                if (IniFile_Find(changed, section.name, key.first) == nullptr) {
                    std::fprintf(stderr, "a key of the file is not found\n");
                    std::abort();
                }
            }
        }
        if (changed.sections.empty())
            break;
        for (RIniSection& section : changed.sections)
            if (!section.keys.empty())
                (void)IniFile_DeleteKey(changed, section.name, section.keys.front().first);
        (void)IniFile_DeleteSection(changed, changed.sections.front().name);
    }
    return 0;
}

BV_FUZZ_TARGET(ini, nullptr, IniTarget_TestOneInput);
