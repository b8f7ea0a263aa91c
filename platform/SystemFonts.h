#pragma once
// Installed fonts: finding a face by name, style and character set, reading its metrics
// and rasterising glyphs into coverage maps, in the shape the font resources need (the
// numbers a Windows text-metrics and glyph-outline query would give), plus the text
// conversion into and out of Windows code pages. Nothing above platform/ sees the
// libraries behind it. Tests install a rasteriser of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FontRequest {
    std::string face;  // the face name; an unknown name gets the closest installed face
    int size = 12;     // points at 96 pixels per inch
    bool bold = false;
    bool italic = false;
    int charset = 1;   // a Windows character-set number; steers the choice of face
};

// Whole pixels.
struct FontMetrics {
    int ascent = 0;   // baseline to the top of the line
    int descent = 0;  // baseline to the bottom of the line
    int height = 0;   // ascent + descent
    int avgCharWidth = 0;
    int maxCharWidth = 0;
};

// A glyph's box of ink relative to the pen on the baseline (y up).
struct GlyphMetrics {
    int blackBoxX = 0;  // ink width
    int blackBoxY = 0;  // ink height
    int originX = 0;    // pen to the left edge of the ink
    int originY = 0;    // baseline up to the top edge of the ink
    int cellIncX = 0;   // advance of the pen
    bool hasBitmap = false;  // false for a glyph with no ink (a space)
};

// A glyph's ink: blackBoxY rows of `pitch` bytes (a multiple of 4) from the top, each
// byte a coverage level 0 .. levels.
struct GlyphBitmap {
    GlyphMetrics metrics;
    int pitch = 0;
    std::vector<uint8_t> coverage;
};

// One face at one size.
class FontFace {
public:
    virtual ~FontFace() = default;
    virtual FontMetrics Metrics() const = 0;
    // Metrics of the character; false when the face cannot give it at all.
    [[nodiscard]] virtual bool Glyph(char32_t ch, GlyphMetrics& out) = 0;
    // Metrics and ink with `levels` + 1 coverage levels (1 gives a bilevel glyph).
    [[nodiscard]] virtual bool Render(char32_t ch, int levels, GlyphBitmap& out) = 0;
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // The face that answers the request, or null when no face can be opened.
    virtual std::unique_ptr<FontFace> Open(const FontRequest& request) = 0;
};

// The rasteriser in use: the installed fonts unless a test put one of its own in place.
FontRasterizer& Font_Rasterizer();
// Null puts the installed fonts back. The caller keeps ownership and outlives its use.
void Font_SetRasterizer(FontRasterizer* rasterizer);
// Forgets the font configuration read so far, so the next lookup reads it again (after
// FONTCONFIG_FILE changed).
void Font_ReloadConfig();
// The file name of the face that would answer a request ("" when none); for diagnostics.
std::string Font_MatchFile(const FontRequest& request);
// The family name of that face ("" when none): what text is drawn with in place of a face
// that is not installed.
std::string Font_MatchFamily(const FontRequest& request);
// Another part of the program (the desktop toolkit's text) uses fontconfig's own
// caches to the end: they are then left to the process's end instead of being freed.
void Font_ShareFontconfig();
// fontconfig's caches freed at exit (unless shared), also when no font was matched here.
void Font_ReleaseFontconfigAtExit();

// Windows code pages (1250..1258, 874, 932, 936, 949, 950, 1361).
// UTF-8 text into the code page's bytes; characters without a mapping become '?'.
// An unknown code page converts as 1252.
std::string CodePage_FromUtf8(const std::string& text, int codepage);
// The character a single byte stands for in a single-byte code page; 0 when the byte
// decodes to nothing there or the code page takes more than one byte per character.
char32_t CodePage_DecodeByte(int codepage, uint8_t byte);
// The code page's bytes (one or two a character) as UTF-8; bytes that decode to
// nothing there become '?'.
std::string CodePage_ToUtf8(const std::string& bytes, int codepage);
// The character one byte stands for on its own in any code page the system converts
// (not only the Windows ones above), as UTF-8; false when it stands for none there (a
// lead byte, an unmapped byte, a code page the system lacks). No other page stands in.
[[nodiscard]] bool CodePage_ByteToUtf8(int codepage, uint8_t byte, std::string& out);
// True for the code pages whose characters may take two bytes.
[[nodiscard]] bool CodePage_IsMultiByte(int codepage);
// Closes the converters the conversions above keep open, at the end of the program (the
// runner's last step); a conversion after it opens them again.
void CodePage_CloseConverters();

}  // namespace platform
