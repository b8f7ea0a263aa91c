// Installed fonts through fontconfig (which face answers a name) and FreeType (metrics
// and glyphs). Sizes follow the Windows convention the games were made with: points at
// 96 pixels per inch give the em size, and line metrics come from the face's Windows
// ascent and descent when it has them, so metric-compatible faces measure alike.
#include "platform/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Turns a font request into an open face, then into glyph metrics and coverage bitmaps. A request
// goes through MatchFace, which asks fontconfig for the nearest installed file, and Open loads
// that file with FreeType at the requested size and decides whether bold or italic must be
// imitated. The resulting FreeTypeFace serves each character by loading it into the face's single
// glyph slot and reading the slot before the next load. The fontconfig configuration is loaded on
// first use, shared by later matches and dropped on reload or at exit.
constexpr int kDpi = 96;
// Far beyond any text a game draws; keeps a damaged size from asking for giant glyphs.
constexpr int kMaxPoints = 1000;
// The slant a missing italic face is made up with (about 12 degrees), 16.16.
constexpr FT_Fixed kObliqueShear = 0x0366A;

FcConfig* g_config = nullptr;
FontRasterizer* g_override = nullptr;
// Once set it stays set, and the exit handler then leaves fontconfig's caches alone.
bool g_shared = false;

// fontconfig keeps caches of its own beside the configuration; both go at exit, unless
// someone else still holds the caches (freeing them then aborts the process).
void Config_Release()
{
    if (g_config)
        FcConfigDestroy(g_config);
    g_config = nullptr;
    if (!g_shared)
        FcFini();
}

void Config_ReleaseAtExit()
{
    // The static initializer registers the handler once, however often this is called, so the
    // first caller fixes its place in the exit order.
    static const bool released = std::atexit(Config_Release) == 0;
    (void)released;
}

FcConfig* Config()
{
    // A failed load leaves the pointer null, so the next call tries again.
    if (!g_config) {
        Config_ReleaseAtExit();
        g_config = FcInitLoadConfigAndFonts();
    }
    return g_config;
}

}  // namespace

void Font_ShareFontconfig() { g_shared = true; }
// Exit handlers run in reverse order of registration, so calling this early makes the release run
// after handlers registered later.
void Font_ReleaseFontconfigAtExit() { Config_ReleaseAtExit(); }

namespace {

FT_Library Library()
{
    // Initialized once; unlike the configuration, a failure is remembered as null and not retried.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

// 26.6 fixed point to whole pixels, halves up.
int Pixels(FT_Pos v) { return int((v + 32) >> 6); }

// The language a Windows character set is written in, so the match prefers a face that
// covers it.
const char* CharsetLanguage(int charset)
{
    struct RCharsetLang {
        int charset;
        const char* lang;
    };
    static const RCharsetLang kTable[] = {
        {128, "ja"}, {129, "ko"}, {130, "ko"}, {134, "zh-cn"}, {136, "zh-tw"}, {161, "el"}, {162, "tr"},
        {163, "vi"}, {177, "he"}, {178, "ar"}, {186, "lt"}, {204, "ru"}, {222, "th"}, {238, "pl"},
    };
    for (const auto& e : kTable)
        if (e.charset == charset)
            return e.lang;
    return nullptr;
}

// The defaults matter: a property the matched pattern lacks keeps its value here, so a face of
// unknown weight counts as regular and one of unknown slant as upright.
struct RMatch {
    std::string file;
    std::string family;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Success means fontconfig offered some face, not that the requested family is installed; it
// substitutes the nearest one.
bool MatchFace(const FontRequest& request, RMatch& out)
{
    FcConfig* config = Config();
    if (!config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (const char* lang = CharsetLanguage(request.charset))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    // Configuration rules such as family aliases must be applied first, then defaults for whatever
    // is still unset; FcFontMatch expects both to be done.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    // The strings fetched below belong to the match, so they are copied into `out` before it is
    // destroyed.
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.file = reinterpret_cast<const char*>(file);
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            out.family = reinterpret_cast<const char*>(family);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
    }
    FcPatternDestroy(match);
    return ok;
}

// Owns the FT_Face and closes it, hence no copying. The face must already have its size set,
// because the line metrics are read once in the constructor.
class FreeTypeFace : public FontFace {
public:
    FreeTypeFace(FT_Face face, bool embolden, bool oblique) : m_face(face), m_embolden(embolden)
    {
        if (oblique) {
            // x gains about 0.21 of y, so a point 10 pixels above the baseline moves right by
            // about 2 pixels while the baseline stays put.
            FT_Matrix shear = {0x10000, kObliqueShear, 0, 0x10000};
            FT_Set_Transform(m_face, &shear, nullptr);
        }
        ReadMetrics();
    }
    ~FreeTypeFace() override { FT_Done_Face(m_face); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FontMetrics Metrics() const override { return m_metrics; }

    bool Glyph(char32_t ch, GlyphMetrics& out) override
    {
        if (!Load(ch))
            return false;
        out = Measure();
        return true;
    }

    bool Render(char32_t ch, int levels, GlyphBitmap& out) override
    {
        if (!Load(ch))
            return false;
        out.metrics = Measure();
        const FT_Bitmap& bm = m_face->glyph->bitmap;
        // Rows are padded to a multiple of four bytes: a width of 5 gives a pitch of 8. A glyph
        // without pixels gets an empty buffer but still succeeds, since its advance is needed.
        out.pitch = out.metrics.hasBitmap ? (out.metrics.blackBoxX + 3) / 4 * 4 : 0;
        out.coverage.assign(size_t(out.pitch) * size_t(out.metrics.blackBoxY), 0);
        if (!out.metrics.hasBitmap)
            return true;
        levels = std::clamp(levels, 1, 255);
        for (int y = 0; y < out.metrics.blackBoxY; ++y) {
            const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            uint8_t* dst = &out.coverage[size_t(y) * size_t(out.pitch)];
            // Maps 0..255 to 0..levels, rounded: with 64 levels, 255 gives 64 and 128 gives 32.
            for (int x = 0; x < out.metrics.blackBoxX; ++x)
                dst[x] = uint8_t((row[x] * levels + 127) / 255);
        }
        return true;
    }

private:
    void ReadMetrics()
    {
        const FT_Size_Metrics& sm = m_face->size->metrics;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        // FreeType marks an absent OS/2 table with version 0xFFFF; a table whose ascent and
        // descent are both zero is passed over too.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            // Font units are scaled to 26.6 pixels, then rounded. With 2048 units per em at 16
            // pixels, an ascent of 1854 gives 927/64, so 14, and a descent of 434 gives 3; the
            // height is the sum of the rounded values, 17.
            m_metrics.ascent = Pixels(FT_MulFix(os2->usWinAscent, sm.y_scale));
            m_metrics.descent = Pixels(FT_MulFix(os2->usWinDescent, sm.y_scale));
            m_metrics.avgCharWidth = Pixels(FT_MulFix(os2->xAvgCharWidth, sm.x_scale));
        } else {
            m_metrics.ascent = Pixels(sm.ascender);
            // FreeType's descender is negative below the baseline, while the metrics hold a
            // positive depth.
            m_metrics.descent = Pixels(-sm.descender);
            m_metrics.avgCharWidth = Pixels(sm.max_advance) / 2;
        }
        m_metrics.height = m_metrics.ascent + m_metrics.descent;
        m_metrics.maxCharWidth = Pixels(sm.max_advance);
    }

    bool Load(char32_t ch)
    {
        // Embedded bitmaps are refused so that there is an outline to shear and embolden. A
        // character the face lacks loads its missing-glyph shape rather than failing.
        if (FT_Load_Char(m_face, FT_ULong(ch), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return false;
        // Must precede rendering, so that the added weight reaches both the bitmap and the
        // measurements.
        if (m_embolden)
            FT_GlyphSlot_Embolden(m_face->glyph);
        return FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) == 0 &&
               m_face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    }

    // Describes whatever the slot holds, so it is valid only right after a successful Load.
    GlyphMetrics Measure() const
    {
        const FT_GlyphSlot slot = m_face->glyph;
        GlyphMetrics m;
        m.cellIncX = Pixels(slot->advance.x);
        m.hasBitmap = slot->bitmap.width > 0 && slot->bitmap.rows > 0;
        if (m.hasBitmap) {
            m.blackBoxX = int(slot->bitmap.width);
            m.blackBoxY = int(slot->bitmap.rows);
            m.originX = slot->bitmap_left;
            m.originY = slot->bitmap_top;
        }
        return m;
    }

    FT_Face m_face;
    bool m_embolden;
    FontMetrics m_metrics;
};

class FreeTypeRasterizer : public FontRasterizer {
public:
    std::unique_ptr<FontFace> Open(const FontRequest& request) override
    {
        RMatch match;
        FT_Library lib = Library();
        if (!lib || !MatchFace(request, match))
            return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(lib, match.file.c_str(), match.index, &face) != 0)
            return nullptr;
        // The sign of the size is ignored and zero becomes 1. At 96 pixels per inch, 12 points
        // make a 16 pixel em.
        const int points = std::clamp(std::abs(request.size), 1, kMaxPoints);
        if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, FT_F26Dot6(points) * 64, kDpi, kDpi) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        // A family without the asked-for style is given it by hand, as Windows does.
        const bool embolden = request.bold && match.weight < FC_WEIGHT_DEMIBOLD;
        // Only an upright match is sheared; an oblique one already slants. Likewise, a match of
        // demibold or heavier is not emboldened again.
        const bool oblique = request.italic && match.slant == FC_SLANT_ROMAN;
        return std::make_unique<FreeTypeFace>(face, embolden, oblique);
    }
};

}  // namespace

FontRasterizer& Font_Rasterizer()
{
    static FreeTypeRasterizer installed;
    return g_override ? *g_override : installed;
}

// The pointer is kept without ownership, so the object must outlive its use; null brings back the
// installed fonts.
void Font_SetRasterizer(FontRasterizer* rasterizer) { g_override = rasterizer; }

// The next match loads a fresh configuration. Faces already open are unaffected, since they hold
// only their FreeType face.
void Font_ReloadConfig()
{
    if (g_config)
        FcConfigDestroy(g_config);
    g_config = nullptr;
}

std::string Font_MatchFile(const FontRequest& request)
{
    RMatch match;
    return MatchFace(request, match) ? match.file : std::string();
}

// Gives the family actually chosen, which can differ from the requested one; empty when nothing
// matches or the match names no family.
std::string Font_MatchFamily(const FontRequest& request)
{
    RMatch match;
    return MatchFace(request, match) ? match.family : std::string();
}

}  // namespace platform
