// The single-resource files a game adds at run time: sprite files (frames, origin and
// mask settings) and background files. The first byte picks the kind; unless its top
// bit is set, the rest is the record inside the file and the target writes the file
// around it (the compression would otherwise stop almost every mutation at the door).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "graphics/Background.h"
#include "graphics/ResourceFile.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"

namespace {
std::string g_resourceFile;
}

static void ResourceFileTarget_Initialise()
{
    bvfuzz::StartUp();
    const char* tmp = std::getenv("TMPDIR");
    g_resourceFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/bv_fuzz_resource_" + std::to_string(getpid());
}

static int ResourceFileTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CStream file;
    if (data[0] & bvfuzz::kResourceFileWhole) {
        file.Write(data + 1, size - 1);
    } else {
        file.WriteInteger(kResourceFileMagic);
        file.WriteStreamC(CStream(data + 1, size - 1));
    }
    if (!platform::File_WriteAll(g_resourceFile, file.Data(), file.Size()))
        return 0;
    // Both readers refuse damage themselves: nothing may escape them.
    if (data[0] & 1) {
        CBackground background;
        (void)background.LoadFromBackgroundFile(g_resourceFile);
    } else {
        CSprite sprite;
        (void)sprite.LoadFromSpriteFile(g_resourceFile);
    }
    std::remove(g_resourceFile.c_str());
    return 0;
}

BV_FUZZ_TARGET(resource_file, ResourceFileTarget_Initialise, ResourceFileTarget_TestOneInput);
