// The packer's game folder description (game.ini): the sections and lines, then every
// section's values as the packer reads them. The folder named in the manifest does not
// exist, so a value taken from a file fails as a missing file would; fonts are asked of
// a rasteriser that has no faces, so no installed font is opened.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/SystemFonts.h"
#include "tools/pack/Manifest.h"
#include "tools/pack/PackGame.h"

namespace {

class NoFaces : public platform::FontRasterizer {
public:
    std::unique_ptr<platform::FontFace> Open(const platform::FontRequest&) override { return nullptr; }
};

NoFaces g_noFaces;

}  // namespace

static void ManifestTarget_Initialise()
{
    bvfuzz::StartUp();
    platform::Font_SetRasterizer(&g_noFaces);
}

static int ManifestTarget_TestOneInput(const uint8_t* data, size_t size)
{
    Manifest manifest;
    manifest.folder = "/nonexistent/bv-fuzz-game";
    manifest.fileName = manifest.folder + "/game.ini";
    std::string error;
    if (!Manifest_Parse(std::string(bvfuzz::AsText(data, size)), manifest, error))
        return 0;
    PackContext context;
    Pack_BuildGame(manifest, context, error);
    return 0;
}

BV_FUZZ_TARGET(manifest, ManifestTarget_Initialise, ManifestTarget_TestOneInput);
