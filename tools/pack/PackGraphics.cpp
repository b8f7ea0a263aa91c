/*
 * Makes sprites, backgrounds and fonts from their manifest sections and adds them to the game's
 * graphics. Each handler first reads all entries of its section into local settings, then loads or
 * rasterises, and adds its one resource last. Keys may therefore come in any order, and a failed
 * section adds nothing. Errors about a picture name the line of the entry that gave its path,
 * while errors about a whole font name the section's line.
 */
#include "tools/pack/PackAreas.h"

#include <algorithm>
#include <cctype>

#include "graphics/Font.h"
#include "platform/Files.h"
#include "platform/SystemFonts.h"
#include "platform/Image.h"

// The manifest sections of the graphics resources: [sprite name] and [background name],
// each made from picture files (PNG, BMP, GIF, JPEG, TIFF, Targa, PCX, PSD) read through
// the runner's own decoders, so a packed game holds exactly the pixels the runner would
// load at run time; [font name], rasterised from an installed face by the runner's own
// font code, so the game carries the atlas it will draw with.

namespace {

struct RNamedValue {
    const char* name;
    int value;
};

// NamedInteger accepts any number from 0 up to the table's length less one, so the values must run
// from 0 without gaps.
const RNamedValue kMaskKinds[] = {{"precise", 0}, {"rectangle", 1}, {"ellipse", 2}, {"diamond", 3}};
const RNamedValue kBoxModes[] = {{"automatic", 0}, {"full", 1}, {"manual", 2}};

// A value given by name or by its number.
template <size_t N>
bool NamedInteger(ManifestReader& r, const ManifestEntry& e, const RNamedValue (&table)[N], int& out)
{
    for (const auto& v : table)
        if (e.value == v.name) {
            out = v.value;
            return true;
        }
    // With kMaskKinds, "ellipse" and "2" both give 2, while "4" is refused. The test reads n only
    // after Integer succeeded, and the Fail below replaces Integer's own message with the list of
    // names.
    int32_t n;
    if (!r.Integer(e, n) || n < 0 || n >= int(N)) {
        std::string names;
        for (const auto& v : table)
            names += std::string(names.empty() ? "" : ", ") + v.name;
        return r.Fail(e.line, "'" + e.key + "' is one of " + names);
    }
    out = n;
    return true;
}

// Font names are matched without regard to case.
bool SameName(const std::string& a, const std::string& b)
{
    // The form of std::equal with both ends gives false for different lengths instead of reading
    // past the shorter name. The unsigned char parameters matter because std::tolower is undefined
    // for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool CheckPicture(ManifestReader& r, const ManifestEntry& e, const std::string& path)
{
    // Existence is tested first, so a mistyped path is reported as an unreadable file and not as a
    // wrong picture type.
    if (!platform::File_Exists(path))
        return r.Fail(e.line, "cannot read the file " + path);
    if (platform::Image_FormatFromName(path) == platform::ImageFormat::Unknown)
        return r.Fail(e.line, "'" + e.key + "' needs a picture file (.png, .bmp, .gif, .jpg, .tif, .tga, .pcx, .psd)");
    return true;
}

// The pointers refer to entries inside the manifest section and hold only while that section stays
// unchanged. Entries are kept rather than paths so that a later loading error can name the right
// line.
struct RSpriteSettings {
    const ManifestEntry* image = nullptr;
    std::vector<const ManifestEntry*> frames;
    int32_t count = 1;
    bool removeback = false;
    bool smooth = false;
    int32_t xorig = 0;
    int32_t yorig = 0;
    bool separate = false;
    int kind = 0;
    int32_t tolerance = 0;
    int bbmode = 0;
    TRect bbox;
};

bool ReadBox(ManifestReader& r, const ManifestEntry& e, TRect& box)
{
    const auto w = ManifestReader::Words(e.value);
    if (w.size() != 4)
        return r.Fail(e.line, "'bbox' needs 4 values: left top right bottom");
    int32_t* fields[] = {&box.left, &box.top, &box.right, &box.bottom};
    // Each word is wrapped in an entry with the key and line of the original, so Integer can parse
    // it and still report 'bbox' at the right place. "0 0 31 x" fails on the last word, after the
    // first three fields are set.
    for (size_t i = 0; i < 4; ++i)
        if (!r.Integer({e.key, w[i], e.line}, *fields[i]))
            return false;
    return true;
}

bool ReadSpriteSettings(const ManifestSection& s, ManifestReader& r, RSpriteSettings& o)
{
    for (const auto& e : s.entries) {
        bool ok = true;
        // A repeated "image" replaces the one before it, while each "frame" adds a picture in the
        // order written. "frames" is a different key: the count handed to the loader along with
        // the image.
        if (e.key == "image") o.image = &e;
        else if (e.key == "frame") o.frames.push_back(&e);
        else if (e.key == "frames") ok = r.Integer(e, o.count);
        else if (e.key == "remove_background") ok = r.Boolean(e, o.removeback);
        else if (e.key == "smooth") ok = r.Boolean(e, o.smooth);
        else if (e.key == "xorig") ok = r.Integer(e, o.xorig);
        else if (e.key == "yorig") ok = r.Integer(e, o.yorig);
        else if (e.key == "separate_masks") ok = r.Boolean(e, o.separate);
        else if (e.key == "mask_kind") ok = NamedInteger(r, e, kMaskKinds, o.kind);
        else if (e.key == "tolerance") ok = r.Integer(e, o.tolerance);
        else if (e.key == "bbox_mode") ok = NamedInteger(r, e, kBoxModes, o.bbmode);
        else if (e.key == "bbox") ok = ReadBox(r, e, o.bbox);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    return true;
}

bool PackSprite(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    RSpriteSettings o;
    if (!ReadSpriteSettings(s, r, o))
        return false;
    CSprite sprite;
    if (o.image) {
        const std::string path = r.FilePath(*o.image);
        if (!CheckPicture(r, *o.image, path))
            return false;
        if (!sprite.LoadFromFile(path, o.count, o.removeback, o.smooth, o.xorig, o.yorig)) {
            const std::string cut = o.count > 1 ? " as " + std::to_string(o.count) + " frames" : "";
            return r.Fail(o.image->line, "cannot load the picture " + path + cut);
        }
    }
    // Frame files are handled after the image, so a section may give both. With neither, the
    // sprite is still added, which keeps the indices given out by Pack_BuildGame in step.
    for (const ManifestEntry* e : o.frames) {
        const std::string path = r.FilePath(*e);
        platform::Image picture;
        if (!CheckPicture(r, *e, path))
            return false;
        if (!platform::Image_LoadFile(path, picture))
            return r.Fail(e->line, "cannot load the picture " + path);
        sprite.AddFromBitmap(picture, o.removeback ? 1 : 0, o.smooth);
    }
    // The origin is set here as well because a sprite made from "frame" entries alone never goes
    // through LoadFromFile, which takes it as an argument.
    sprite.i_xorig = o.xorig;
    sprite.i_yorig = o.yorig;
    // Comes after all pictures are in, since a mask is computed from the pixels of the sprite.
    sprite.ComputeMask(o.separate, o.bbmode, o.bbox, o.kind, o.tolerance);
    c.game.graphics.AddSprite(s.name, std::move(sprite));
    return true;
}

bool PackBackground(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    const ManifestEntry* image = nullptr;
    bool removeback = false, smooth = false;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "image") image = &e;
        else if (e.key == "remove_background") ok = r.Boolean(e, removeback);
        else if (e.key == "smooth") ok = r.Boolean(e, smooth);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    CBackground background;
    // Without an image an empty background is added, so that later backgrounds keep their indices.
    if (image) {
        const std::string path = r.FilePath(*image);
        if (!CheckPicture(r, *image, path))
            return false;
        if (!background.LoadFromFile(path, removeback, smooth))
            return r.Fail(image->line, "cannot load the picture " + path);
    }
    c.game.graphics.AddBackground(s.name, std::move(background));
    return true;
}

bool PackFont(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    std::string face = "Arial";
    int32_t size = 12, first = 32, last = 127, charset = 1, antialias = 3;
    bool bold = false, italic = false;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "face") ok = r.Text(e, face);
        else if (e.key == "size") ok = r.Integer(e, size);
        else if (e.key == "bold") ok = r.Boolean(e, bold);
        else if (e.key == "italic") ok = r.Boolean(e, italic);
        else if (e.key == "first") ok = r.Integer(e, first);
        else if (e.key == "last") ok = r.Integer(e, last);
        else if (e.key == "charset") ok = r.Integer(e, charset);
        else if (e.key == "antialias") ok = r.Integer(e, antialias);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
        // The stored record keeps these in one byte each and the first character in 16 bits.
        if ((e.key == "charset" && (charset < 0 || charset > 255)) ||
            (e.key == "antialias" && (antialias < 0 || antialias > 254)))
            return r.Fail(e.line, "'" + e.key + "' is out of range");
        // Both codes are tested after either key, yet the error names the right line: the defaults
        // 32 and 127 are in range and earlier entries have passed, so only the value just read can
        // be wrong.
        if ((e.key == "first" || e.key == "last") && (first < 0 || first > 255 || last < 0 || last > 255))
            return r.Fail(e.line, "'" + e.key + "' is a character code 0 to 255");
    }
    if (face.empty())
        return r.Fail(s.line, "'face' needs a font name");
    CFont font;
    font.CreateFontInCharset(face, size, bold, italic, first, last, charset, antialias);
    // Empty font data is taken as failure. The section's line is reported because the face may be
    // the default, with no entry of its own.
    if (font.s_bytes.empty())
        return r.Fail(s.line, "no installed font answers '" + face + "'");
    // The game draws with whatever face answered; whoever packs it is told when that is
    // another face than the one asked for.
    const std::string used = platform::Font_MatchFamily({face, size, bold, italic, charset});
    // Asking for "arial" and getting "Arial" gives no warning, nor does an empty answer. A
    // substitute face does not stop the pack.
    if (!used.empty() && !SameName(used, face))
        c.warnings.push_back(r.At(s.line) + ": the font face '" + face + "' is not installed; '" + used +
                             "' is used instead");
    c.game.graphics.AddFont(s.name, font);
    return true;
}

}  // namespace

// The kind strings are the first word in the brackets and also the keys under which Resolve finds
// names. The `true` makes Pack_BuildGame demand a name that is unique within the kind.
void Pack_RegisterGraphics(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"sprite", true, PackSprite});
    kinds.push_back({"background", true, PackBackground});
    kinds.push_back({"font", true, PackFont});
}
