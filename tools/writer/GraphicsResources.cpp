/*
 * Collects sprites, backgrounds and fonts in resource lists and writes them as sections of the
 * game data. It also builds standalone sprite and background files, where a body is assembled in
 * its own stream and then wrapped behind a common magic number.
 */
#include "tools/writer/GraphicsResources.h"

#include "core/CStream.h"
#include "graphics/ResourceFile.h"

namespace {

std::vector<uint8_t> ResourceFile(const CStream& body)
{
    CStream file;
    file.WriteInteger(kResourceFileMagic);
    // The magic number stays outside the body's stream, so a reader can check the kind of file
    // before unpacking anything.
    file.WriteStreamC(body);
    return file.Bytes();
}

}  // namespace

int GraphicsResources::AddSprite(const std::string& name, CSprite sprite)
{
    return sprites.Append(std::make_unique<CSprite>(std::move(sprite)), name);
}

int GraphicsResources::AddBackground(const std::string& name, CBackground background)
{
    return backgrounds.Append(std::make_unique<CBackground>(std::move(background)), name);
}

int GraphicsResources::AddFont(const std::string& name, const CFont& font)
{
    return fonts.Append(std::make_unique<CFont>(font), name);
}

void Writer_WriteSprites(const GraphicsResources& r, CStream& s) { r.sprites.SaveAll(s); }
void Writer_WriteBackgrounds(const GraphicsResources& r, CStream& s) { r.backgrounds.SaveAll(s); }
void Writer_WriteFonts(const GraphicsResources& r, CStream& s) { r.fonts.SaveAll(s); }

std::vector<uint8_t> Writer_SpriteFile(const CSprite& sprite, const RSpriteFileMasks& masks)
{
    CStream body;
    body.WriteInteger(kSpriteVersion);
    body.WriteInteger(sprite.i_xorig);
    body.WriteInteger(sprite.i_yorig);
    // The frame count goes ahead of the frames, since a reader needs it to know where they end and
    // the mask settings begin.
    body.WriteInteger(sprite.Count());
    for (const auto& frame : sprite.i_bitmap)
        frame.SaveToStream(body);
    body.WriteInteger(masks.kind);
    body.WriteInteger(masks.tolerance);
    body.WriteBoolean(masks.separate);
    body.WriteInteger(masks.bbmode);
    // The box is stored as left, right, bottom, top: left 2, top 3, right 10 and bottom 20 are
    // written as 2, 10, 20, 3.
    for (int32_t v : {masks.bbox.left, masks.bbox.right, masks.bbox.bottom, masks.bbox.top})
        body.WriteInteger(v);
    return ResourceFile(body);
}

std::vector<uint8_t> Writer_BackgroundFile(const CBackground& background)
{
    CStream body;
    body.WriteInteger(kBackgroundVersion);
    body.WriteBoolean(false);
    // A false Boolean and six zero Integers hold the places between the version and the image;
    // nothing but the image is taken from the background.
    for (int i = 0; i < 6; ++i)
        body.WriteInteger(0);
    background.i_bitmap.SaveToStream(body);
    return ResourceFile(body);
}
