// INI files, as a game finds them on disk: any text at all. Whatever the reader makes of
// it must write out as a text that reads back to the same file, and every value must
// read as a number without harm.
#include <cstdio>
#include <cstdlib>

#include "builtins/IniFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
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
    return 0;
}
