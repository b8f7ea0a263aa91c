/*
 * Carries a font's settings, cell tables and alpha atlas between memory, the stored record and a
 * texture. Creating, loading and copying all start with Clear, which also frees the old texture.
 * Creating and copying finish with InitTexture, but loading stops at the atlas bytes, so
 * InitTexture must be called afterwards. Each object owns its texture and frees it when destroyed.
 */
#include "graphics/Font.h"

#include <algorithm>

#include "core/CStream.h"
#include "graphics/Texture.h"
#include "platform/SystemFonts.h"

namespace {

// The first-character field of the record carries the character set and the
// anti-aliasing level in its upper bytes.
constexpr int kDefaultCharset = 1;
constexpr int kDefaultAntiAlias = 3;

struct RCharsetPage {
    int charset;
    int codepage;
};

const RCharsetPage kCharsetPages[] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

}  // namespace

// Set 204 gives 1251, for example, while set 1 has no entry and falls through to the system page.
int Font_CharsetToCodePage(int charset)
{
    for (const auto& e : kCharsetPages)
        if (e.charset == charset)
            return e.codepage;
    return kSystemAnsiCodePage;
}

std::string Font_TextToCodePage(const std::string& text, int codepage) { return platform::CodePage_FromUtf8(text, codepage); }

CFont::CFont() { Clear(); }

CFont::~CFont() { FreeTexture(); }

void CFont::Clear()
{
    s_name.clear();
    s_size = 12;
    s_bold = false;
    s_italic = false;
    s_first = 32;
    s_last = 128;
    s_spr = -1;
    s_charset = kDefaultCharset;
    s_AntiAlias = kDefaultAntiAlias;
    s_bw = 0;
    s_bh = 0;
    s_bytes.clear();
    FreeTexture();
}

// The source must not be this same object, since Clear would wipe it before it is read; operator=
// tests for that first.
void CFont::Assign(const CFont* font)
{
    Clear();
    if (!font)
        return;
    s_name = font->s_name;
    s_size = font->s_size;
    s_bold = font->s_bold;
    s_italic = font->s_italic;
    s_first = font->s_first;
    s_last = font->s_last;
    s_spr = font->s_spr;
    s_charset = font->s_charset;
    s_AntiAlias = font->s_AntiAlias;
    s_FontHeight = font->s_FontHeight;
    s_x = font->s_x;
    s_y = font->s_y;
    s_w = font->s_w;
    s_h = font->s_h;
    s_shift = font->s_shift;
    s_offset = font->s_offset;
    // This test reads s_spr, so it must come after that field is copied. A sprite font keeps the
    // empty atlas left by Clear.
    if (!IsSpriteFont()) {
        s_bw = font->s_bw;
        s_bh = font->s_bh;
        s_bytes = font->s_bytes;
    }
    // s_tex is not copied, because two fonts holding one index would both free it.
    InitTexture();
}

void CFont::CreateFont(const std::string& name, int size, bool bold, bool italic, int first, int last)
{
    CreateFontInCharset(name, size, bold, italic, first, last, kDefaultCharset, kDefaultAntiAlias);
}

void CFont::CreateFontInCharset(const std::string& name, int size, bool bold, bool italic, int first, int last,
                                int charset, int antialias)
{
    Clear();
    s_name = name;
    s_size = size;
    s_bold = bold;
    s_italic = italic;
    s_first = std::max(first, 0);
    s_last = std::min(last, kFontChars - 1);
    s_charset = charset;
    s_AntiAlias = antialias;
    // Must come before InitTexture, which reads the atlas. If the face cannot be opened, the bytes
    // stay empty from Clear and no texture is made.
    CreateIt();
    InitTexture();
}

bool CFont::LoadFromStream(CStream& stream)
{
    Clear();
    if (stream.ReadInteger() != kFontVersion)
        return false;
    s_name = stream.ReadString();
    s_size = stream.ReadInteger();
    s_bold = stream.ReadBoolean();
    s_italic = stream.ReadBoolean();
    const uint32_t packed = uint32_t(stream.ReadInteger());
    s_first = int(packed & 0xFFFF);
    const int charset = int(packed >> 16 & 0xFF), level = int(packed >> 24 & 0xFF);
    s_charset = charset != 0 ? charset : kDefaultCharset;
    // The level is stored plus one, so 0 can mean that none was recorded and select the default; a
    // stored 4 means level 3.
    s_AntiAlias = level != 0 ? level - 1 : kDefaultAntiAlias;
    s_last = stream.ReadInteger();
    // The line height is not in the record; it is worked out again as the tallest cell.
    s_FontHeight = -1;
    for (int c = 0; c < kFontChars; ++c) {
        s_x[c] = stream.ReadInteger();
        s_y[c] = stream.ReadInteger();
        s_w[c] = stream.ReadInteger();
        s_h[c] = stream.ReadInteger();
        s_shift[c] = stream.ReadInteger();
        s_offset[c] = stream.ReadInteger();
        s_FontHeight = std::max(s_FontHeight, s_h[c]);
    }
    const int32_t bw = stream.ReadInteger(), bh = stream.ReadInteger();
    std::unique_ptr<CStream> atlas = stream.ReadStream();
    // The atlas must be all there: a texture is made from exactly bw x bh bytes.
    const int64_t n = int64_t(bw) * int64_t(bh);
    // Each side is tested because two negatives would give a positive product. On failure the
    // atlas size and bytes remain empty, though the name and tables are already filled.
    if (bw < 0 || bh < 0 || n > int64_t(atlas->Size()))
        return false;
    s_bw = bw;
    s_bh = bh;
    s_bytes.assign(atlas->Data(), atlas->Data() + n);
    return true;
}

void CFont::SaveToStream(CStream& stream) const
{
    stream.WriteInteger(kFontVersion);
    stream.WriteString(s_name);
    stream.WriteInteger(s_size);
    stream.WriteBoolean(s_bold);
    stream.WriteBoolean(s_italic);
    // First character 32, set 204 and level 3 pack to 0x04CC0020, which LoadFromStream takes apart
    // again.
    const uint32_t packed = (uint32_t(s_first) & 0xFFFF) | (uint32_t(s_charset) & 0xFF) << 16 |
                            (uint32_t(s_AntiAlias + 1) & 0xFF) << 24;
    stream.WriteInteger(int32_t(packed));
    stream.WriteInteger(s_last);
    // Six values per character, in the order LoadFromStream reads them; change both together.
    for (int c = 0; c < kFontChars; ++c)
        for (int v : {s_x[c], s_y[c], s_w[c], s_h[c], s_shift[c], s_offset[c]})
            stream.WriteInteger(v);
    stream.WriteInteger(s_bw);
    stream.WriteInteger(s_bh);
    CStream atlas;
    if (!s_bytes.empty())
        atlas.Write(s_bytes.data(), s_bytes.size());
    stream.WriteStream(atlas);
}

void CFont::InitTexture()
{
    FreeTexture();
    if (IsSpriteFont() || s_name.empty())
        return;
    // The byte count is checked so that the texture is never built from fewer bytes than its size
    // needs.
    if (s_bw > 0 && s_bh > 0 && s_bytes.size() >= size_t(s_bw) * size_t(s_bh))
        s_tex = GR_Texture_Create_From_Alpha(s_bw, s_bh, s_bytes.data());
}

void CFont::FreeTexture()
{
    if (s_tex >= 0)
        GR_Texture_Free(s_tex);
    // Resetting the index makes a second call do nothing, which matters because Clear and
    // InitTexture both free.
    s_tex = -1;
}

int CFont::CodePage() const { return Font_CharsetToCodePage(s_charset); }
