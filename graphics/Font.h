#pragma once
// Fonts: text drawn without asking the system at drawing time. An installed face is
// rasterised once into an 8-bit alpha atlas with a table of 256 character cells, or the
// frames of a sprite serve as the characters. Text is converted to the font's code page,
// one byte per character, and each byte indexes the tables. Alignment, line breaks and
// the current font belong to the text module above, which draws here line by line.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CStream;

constexpr int32_t kFontVersion = 800;
constexpr int kFontChars = 256;
// The code page of the default character set.
constexpr int kSystemAnsiCodePage = 1252;

class CFont {
public:
    CFont();
    CFont(const CFont& font) : CFont() { Assign(&font); }
    CFont& operator=(const CFont& font)
    {
        if (this != &font)
            Assign(&font);
        return *this;
    }
    ~CFont();

    // Name empty, size 12, plain, characters 32..128, no sprite, character set 1,
    // anti-aliasing 3, no atlas and no texture. The cell tables stay as they are.
    void Clear();
    // A copy of the font (nothing more for null), with a texture of its own.
    void Assign(const CFont* font);
    // Rasterises an installed face; first is raised to at least 0, last lowered to at
    // most 255. The texture is made when the device is there.
    void CreateFont(const std::string& name, int size, bool bold, bool italic, int first, int last);
    // The same in another character set (the tool's fonts carry one), keeping an
    // anti-aliasing level with the font.
    void CreateFontInCharset(const std::string& name, int size, bool bold, bool italic, int first, int last, int charset,
                             int antialias);
    // The frames of a sprite as the characters from first on; prop measures each by its
    // visible pixels, sep is added to every advance. A missing sprite leaves no characters.
    void CreateFromSprite(int ind, int first, bool prop, int sep);

    // The stored record; false on another version or a damaged record.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    // A white texture of atlas size whose alpha is the atlas (rasterised fonts with a name).
    void InitTexture();
    void FreeTexture();
    bool IsSpriteFont() const { return s_spr >= 0; }

    int CodePage() const;
    // The advance of the pen after character c: a character outside first..last takes
    // the space's advance, or the first character's when the font has no space.
    int GetCharAdvance(int c) const;
    // The sum of the advances of the text's characters in the font's code page.
    int TextWidth(const std::string& text) const;
    // The line height, whatever the text.
    int TextHeight(const std::string& text) const;

    // One line with the top-left of its first cell at (x, y). Colours are BGR, alpha 0..1,
    // angles in degrees (counter-clockwise on the screen).
    void Draw_String(double x, double y, const std::string& text, int colour, double alpha) const;
    void Draw_String_Transformed(double x, double y, const std::string& text, double xscale, double yscale, double angle,
                                 int colour, double alpha) const;
    // c1, c2 the colours at the left and right ends of the line's top edge; c4, c3 those
    // of its bottom edge.
    void Draw_String_Color(double x, double y, const std::string& text, int c1, int c2, int c3, int c4,
                           double alpha) const;
    void Draw_String_Transformed_Color(double x, double y, const std::string& text, double xscale, double yscale,
                                       double angle, int c1, int c2, int c3, int c4, double alpha) const;

    std::string s_name;
    int s_size = 12;
    bool s_bold = false;
    bool s_italic = false;
    int s_charset = 1;
    int s_AntiAlias = 3;  // kept with the font; drawing always uses the atlas as it is
    int s_first = 32;
    int s_last = 128;
    int s_spr = -1;
    std::array<int, kFontChars> s_x{}, s_y{}, s_w{}, s_h{}, s_shift{}, s_offset{};
    int s_bw = 0;
    int s_bh = 0;
    std::vector<uint8_t> s_bytes;  // s_bw x s_bh alpha values, rows from the top
    int s_tex = -1;
    int s_FontHeight = 0;

private:
    // Fills the tables and the atlas from the installed face; nothing changes when the
    // face cannot be opened.
    void CreateIt();
    bool Holds(int c) const { return c >= s_first && c <= s_last && c >= 0 && c < kFontChars; }
    struct RGlyphQuad;
    void DrawChar(int c, const RGlyphQuad& q) const;
    void DrawLine(double x, double y, const std::string& text, double xscale, double yscale, double angle,
                  const int (&corners)[4], double alpha, bool general) const;
};

// The code page of a Windows character set (1 and unknown sets: the system's).
int Font_CharsetToCodePage(int charset);
// UTF-8 text as the code page's bytes; characters without a mapping become '?'.
std::string Font_TextToCodePage(const std::string& text, int codepage);

// The atlas size for cells laid out in list order in rows with gaps of 2, halving the
// height and the width in turn from 2048 x 2048 while they still fit.
void Font_ComputeTextureSize(const std::vector<std::pair<int, int>>& cells, int& w, int& h);

// The font list. Indices are slots; a deleted slot stays empty and nothing shifts.
void Font_ClearAll();
[[nodiscard]] bool Font_LoadAll(CStream& stream);
// Makes the atlas textures of every font (at graphics start, after the device).
void Font_InitTextures();
int Font_Count();
[[nodiscard]] bool Font_Exists(int ind);
CFont* Font_Get(int ind);
// "<undefined>" when the font does not exist.
std::string Font_GetName(int ind);
// The first existing font of exactly that name, or -1.
int Font_Find(const std::string& name);
// New slots are named "__newfont" + index; adding never fails.
int Font_Add(const std::string& name, int size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int first, bool prop, int sep);
// False outside 0 .. Font_Count() - 1; the slot keeps its name.
[[nodiscard]] bool Font_Replace(int ind, const std::string& name, int size, bool bold, bool italic, int first, int last);
[[nodiscard]] bool Font_ReplaceSprite(int ind, int sprite, int first, bool prop, int sep);
[[nodiscard]] bool Font_Delete(int ind);
// Appends a font under a name (loading code and tests); its index.
int Font_Append(std::unique_ptr<CFont> font, const std::string& name);
