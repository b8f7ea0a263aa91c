#pragma once
// The resources of the game description whose kinds graphics owns, and their section writers.
#include <string>
#include <vector>

#include "core/ResourceList.h"
#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"

class CStream;

struct GraphicsResources {
    CResourceList<CSprite> sprites{"sprite"};
    CResourceList<CBackground> backgrounds{"background"};
    CResourceList<CFont> fonts{"font"};

    // Add a resource under a name and return its index.
    int AddSprite(const std::string& name, CSprite sprite);
    int AddBackground(const std::string& name, CBackground background);
    int AddFont(const std::string& name, const CFont& font);
};

void Writer_WriteSprites(const GraphicsResources& resources, CStream& stream);
void Writer_WriteBackgrounds(const GraphicsResources& resources, CStream& stream);
void Writer_WriteFonts(const GraphicsResources& resources, CStream& stream);

// The settings a single-sprite file stores in place of masks.
struct RSpriteFileMasks {
    int kind = 0;       // 0 precise, 1 rectangle, 2 ellipse, 3 diamond
    int tolerance = 0;
    bool separate = false;
    int bbmode = 0;     // 0 automatic, 1 full image, 2 manual
    TRect bbox;         // the manual box
};

// The bytes of a ".bvspr" file holding the sprite's origin and frames.
std::vector<uint8_t> Writer_SpriteFile(const CSprite& sprite, const RSpriteFileMasks& masks);
// The bytes of a ".bvbck" file holding the background's image.
std::vector<uint8_t> Writer_BackgroundFile(const CBackground& background);
