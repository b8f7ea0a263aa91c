// Cells, metrics and the atlas of rasterised fonts (against a fake rasteriser), code
// pages, sprite fonts, the stored record and the font list.
#include <gtest/gtest.h>

#include "core/CStream.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/ImageTestSupport.h"

namespace {

using bvtest::FakeGlyph;
using bvtest::FakeFace;
using Cells = std::vector<std::pair<int, int>>;

// Checks CFont by comparing its per-character tables and atlas bytes with values worked out
// independently. The fixture's fake rasteriser logs each face request and each character asked
// for, and FakeGlyph gives the metrics it answers with, so expected cells can be computed without
// an installed font. Sprite fonts are built from frames with known visible columns, and stored
// fonts from streams that Record writes field by field. The font and sprite lists are global, so
// the slot numbers expected in the list tests count from an empty list.
class FontAtlasTest : public bvtest::FakeFontTest {};

// Cells are width and height pairs in the order they are placed; w and h are the atlas size
// expected for them.
struct RSizeCase {
    const char* what;
    Cells cells;
    int w, h;
};

TEST(FontTextureSize, HalvesHeightAndWidthInTurnWhileTheCellsFit)
{
    // The search starts at 2048 x 2048, halves the height first, and ends at the first halving
    // that no longer fits. The cell of 1024 x 10 goes 2048 x 1024, 1024 x 1024, 1024 x 512, and
    // stops because a width of 512 is too narrow, although 10 rows would fit in far less height. A
    // cell that never fits leaves the starting size.
    const RSizeCase cases[] = {
        {"nothing to hold", {}, 1, 1},
        {"one cell of 10: a row needs x + width below the side", {{10, 10}}, 16, 16},
        {"two cells: the second wraps at width 16, so the width stays 32", {{10, 10}, {10, 10}}, 32, 16},
        {"too tall even for the largest atlas", {{4, 3000}}, 2048, 2048},
        {"a cell as wide as the side starts a row below an empty one", {{1024, 10}}, 1024, 512},
        {"the width never goes below the widest cell", {{40, 2}}, 64, 32},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        Font_ComputeTextureSize(c.cells, w, h);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

TEST_F(FontAtlasTest, CellsCarryTheGlyphMetricsAndTheAtlasHoldsEachGlyphInItsCell)
{
    CFont f;
    f.CreateFont("Face", 10, true, false, 32, 127);
    // One request for 96 characters: the face is opened once and asked for all its glyphs.
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].face, "Face");
    EXPECT_EQ(fake.requests[0].size, 10);
    EXPECT_TRUE(fake.requests[0].bold);
    EXPECT_EQ(fake.asked.size(), 96u);  // 32..127

    const int A = FakeFace::kMetrics.ascent;
    int tallest = -1;
    // The loop leaves out the space, whose cell follows other rules and does not count towards
    // s_FontHeight.
    for (int c = 33; c <= 127; ++c) {
        const auto g = FakeGlyph(char32_t(c));
        EXPECT_EQ(f.s_w[c], g.bbx) << c;
        // A cell runs from the top of the line to the bottom of the glyph's ink, not just around
        // the ink. With an ascent of 12, a box 9 high whose top is 7 above the baseline gives 12 +
        // 9 - 7 = 14.
        EXPECT_EQ(f.s_h[c], A + g.bby - g.oy) << c;
        // A glyph that starts left of the pen has its advance widened by that overhang: an
        // increment of 8 with an origin of -2 gives 10. A positive origin leaves the advance
        // alone.
        EXPECT_EQ(f.s_shift[c], g.inc - std::min(g.ox, 0)) << c;
        EXPECT_EQ(f.s_offset[c], g.ox) << c;
        tallest = std::max(tallest, f.s_h[c]);
    }
    EXPECT_EQ(f.s_FontHeight, tallest);
    // The space has no ink and no advance: the smaller of average and widest width
    // serves as both, and the line's height as its height.
    EXPECT_EQ(f.s_w[32], 5);
    EXPECT_EQ(f.s_shift[32], 5);
    EXPECT_EQ(f.s_h[32], FakeFace::kMetrics.height);

    // Every cell lies inside the atlas, no two overlap (with at least the gap between
    // them along a row), and the atlas holds exactly the glyph boxes at full alpha.
    ASSERT_EQ(f.s_bytes.size(), size_t(f.s_bw) * size_t(f.s_bh));
    // Each owner byte holds the code of the character whose cell covers that pixel. Codes start at
    // 32, so 0 can mean free, and they end at 127, so they fit in a byte.
    std::vector<uint8_t> expected(f.s_bytes.size(), 0), owner(f.s_bytes.size(), 0);
    for (int c = 32; c <= 127; ++c) {
        // The bounds must be asserted before the loops below, which index owner and expected by
        // these coordinates.
        ASSERT_GE(f.s_x[c], 0);
        ASSERT_LE(f.s_x[c] + f.s_w[c], f.s_bw) << c;
        ASSERT_LE(f.s_y[c] + f.s_h[c], f.s_bh) << c;
        for (int y = f.s_y[c]; y < f.s_y[c] + f.s_h[c]; ++y)
            for (int x = f.s_x[c]; x < f.s_x[c] + f.s_w[c]; ++x) {
                uint8_t& o = owner[size_t(y * f.s_bw + x)];
                ASSERT_EQ(o, 0) << "cells " << int(o) << " and " << c << " overlap";
                o = uint8_t(c);
            }
        if (c == 32)
            continue;  // the space is never drawn into the atlas
        const auto g = FakeGlyph(char32_t(c));
        // The ink starts A - oy rows below the cell's top, and the rows above it stay 0. Columns
        // start at the cell's left edge: the glyph's horizontal offset is kept in s_offset and is
        // not part of the atlas.
        for (int row = 0; row < g.bby; ++row)
            for (int col = 0; col < g.bbx; ++col)
                expected[size_t((f.s_y[c] + A - g.oy + row) * f.s_bw + f.s_x[c] + col)] = 255;
    }
    // Comparing the whole atlas also shows that nothing is drawn between the cells or into the one
    // for the space.
    EXPECT_EQ(f.s_bytes, expected);
    // The atlas is the smallest the halving reaches for these cells.
    Cells cells;
    std::vector<int> order;
    for (int c = 32; c <= 127; ++c)
        order.push_back(c);
    // Rebuilds the packing order: largest area first, equal areas in character order, hence the
    // stable sort. Another order could break the rows elsewhere and lead to a different size.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return f.s_w[a] * f.s_h[a] > f.s_w[b] * f.s_h[b]; });
    for (int c : order)
        cells.emplace_back(f.s_w[c], f.s_h[c]);
    int w, h;
    Font_ComputeTextureSize(cells, w, h);
    EXPECT_EQ(f.s_bw, w);
    EXPECT_EQ(f.s_bh, h);
    // Guards against both sides agreeing merely because the cells never fitted and the starting
    // size came back.
    EXPECT_LT(w * h, 2048 * 2048);
}

TEST_F(FontAtlasTest, TheRangeIsClampedAndAFaceThatCannotOpenLeavesNoAtlas)
{
    CFont f;
    // The range -5 to 300 becomes 0 to 255, so 256 glyphs are requested. CreateFont takes no
    // charset or anti-aliasing, and the font ends up with 1 and 3 for them.
    f.CreateFont("Face", 12, false, false, -5, 300);
    EXPECT_EQ(f.s_first, 0);
    EXPECT_EQ(f.s_last, 255);
    EXPECT_EQ(fake.asked.size(), 256u);
    EXPECT_EQ(f.s_charset, 1);
    EXPECT_EQ(f.s_AntiAlias, 3);

    CFont none;
    none.CreateFont("missing", 12, false, false, 32, 127);
    EXPECT_TRUE(none.s_bytes.empty());
    // The requested name is kept even though the face did not open, and text measures 0 instead of
    // failing.
    EXPECT_EQ(none.s_name, "missing");
    EXPECT_EQ(none.TextWidth("abc"), 0);
}

TEST_F(FontAtlasTest, SingleByteCodePagesRasteriseTheCharacterEachByteStandsFor)
{
    struct RCase {
        int charset;
        int byte;
        char32_t ch;
    };
    const RCase cases[] = {
        {1, 0x80, U'\u20AC'},   // the system's page: 1252
        {0, 0xE9, U'\u00E9'},
        {204, 0xC0, U'\u0410'},  // 1251
        {161, 0xC1, U'\u0391'},  // 1253
        {238, 0xA3, U'\u0141'},  // 1250
        {1, 0x81, U'\u0081'},   // a byte 1252 leaves undefined keeps its own code
        {128, 0xB1, U'\u00B1'},  // a double-byte page: the code itself
    };
    for (const auto& c : cases) {
        // The log of requested characters grows with every font, so it is emptied for the size
        // check below to see only this case.
        fake.asked.clear();
        CFont f;
        // The byte serves as both first and last character, so exactly one glyph is rasterised.
        f.CreateFontInCharset("Face", 12, false, false, c.byte, c.byte, c.charset, 3);
        ASSERT_EQ(fake.asked.size(), 1u);
        EXPECT_EQ(fake.asked[0], c.ch) << "charset " << c.charset << " byte " << c.byte;
        EXPECT_EQ(f.s_charset, c.charset);
    }
}

TEST(FontCodePage, CharsetsMapToCodePagesAndTextConvertsWithADefaultCharacter)
{
    const std::pair<int, int> pages[] = {{0, 1252},   {1, 1252},   {2, 1252},   {128, 932},  {129, 949},
                                         {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
                                         {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
                                         {222, 874},  {238, 1250}};
    for (auto [charset, page] : pages)
        EXPECT_EQ(Font_CharsetToCodePage(charset), page) << charset;
    struct RCase {
        const char* text;
        int page;
        const char* bytes;
    };
    // One character without a match becomes one question mark: Zhe takes two bytes in UTF-8 but
    // yields a single '?'. The literal with \xFF is split in two because the b after it would
    // otherwise be read as another hex digit.
    const RCase cases[] = {
        {"Hello", 1252, "Hello"},
        {"\xE2\x82\xAC\xC3\xA9", 1252, "\x80\xE9"},  // euro sign, e acute
        {"\xD0\x96", 1252, "?"},                      // Cyrillic Zhe has no place in 1252
        {"\xD0\x96", 1251, "\xC6"},
        {"a\xFF" "b", 1252, "a?b"},                   // a malformed byte
        {"\xE3\x81\x82", 932, "\x82\xA0"},            // hiragana a takes two bytes
        {"", 1252, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Font_TextToCodePage(c.text, c.page), c.bytes) << c.text;
}

TEST_F(FontAtlasTest, AdvancesOutsideTheRangeTakeTheSpaceOrTheFirstCharacter)
{
    CFont f;
    f.CreateFont("Face", 12, false, false, 32, 90);
    const int a = f.s_shift['A'];
    EXPECT_EQ(f.GetCharAdvance('A'), a);
    // 'a' is 97 and the range ends at 90, so it advances like the space; TextWidth has to add up
    // the same substitutes.
    EXPECT_EQ(f.GetCharAdvance('a'), f.s_shift[32]);  // 'a' is above 90
    EXPECT_EQ(f.TextWidth("AaA"), 2 * a + f.s_shift[32]);
    EXPECT_EQ(f.TextWidth(""), 0);
    // Empty text has no width but still the height of one line.
    EXPECT_EQ(f.TextHeight(""), f.s_FontHeight);

    CFont noSpace;
    // With 65 to 90 the space itself is out of range, so the first character stands in, for codes
    // below the range as well as above it.
    noSpace.CreateFont("Face", 12, false, false, 65, 90);
    EXPECT_EQ(noSpace.GetCharAdvance(' '), noSpace.s_shift[65]);
    EXPECT_EQ(noSpace.GetCharAdvance('z'), noSpace.s_shift[65]);
}

// ---- Sprite fonts -------------------------------------------------------------------

class SpriteFontTest : public bvtest::FakeFontTest {
protected:
    void TearDown() override
    {
        // Sprites live in a global list, so those added by a test are dropped before the base
        // fixture is torn down.
        Sprite_ClearAll();
        FakeFontTest::TearDown();
    }
    // Frames w x 4, frame i with visible columns from[i]..to[i].
    static int AddSprite(int w, const std::vector<std::pair<int, int>>& columns)
    {
        auto spr = std::make_unique<CSprite>();
        for (auto [from, to] : columns) {
            TBitmap32 frame(w, 4);
            // The column range includes both ends, hence the + 1. Copy mode writes the white
            // pixels as they are instead of blending them with the frame.
            frame.FillRect(from, 0, to - from + 1, 4, bvtest::C(255, 255, 255, 255), kBlendCopy);
            spr->i_bitmap.push_back(frame);
        }
        return Sprite_Append(std::move(spr), "glyphs");
    }
};

TEST_F(SpriteFontTest, FixedAndProportionalAdvances)
{
    const int spr = AddSprite(8, {{0, 7}, {1, 5}, {3, 3}});
    CFont fixed;
    fixed.CreateFromSprite(spr, 'A', false, 2);
    EXPECT_TRUE(fixed.IsSpriteFont());
    EXPECT_EQ(fixed.s_first, 'A');
    EXPECT_EQ(fixed.s_last, 'C');
    EXPECT_EQ(fixed.s_FontHeight, 4);
    EXPECT_EQ(fixed.s_AntiAlias, 0);
    for (int c = 'A'; c <= 'C'; ++c) {
        // Fixed advances ignore the ink: frame width 8 plus separation 2 for all three characters.
        EXPECT_EQ(fixed.s_shift[c], 10);
        EXPECT_EQ(fixed.s_offset[c], 0);
        EXPECT_EQ(fixed.s_h[c], 4);
    }
    CFont prop;
    prop.CreateFromSprite(spr, 'A', true, 2);
    // A proportional advance is the last visible column minus the first, plus the separation. That
    // is one less than the number of inked columns, so 0..7 gives 7 and the single column of 'C'
    // gives 0.
    EXPECT_EQ(prop.s_shift['A'], 7 + 2);
    EXPECT_EQ(prop.s_shift['B'], 4 + 2);  // columns 1..5
    // The offset is minus the first visible column, which moves the ink back to the pen position.
    EXPECT_EQ(prop.s_offset['B'], -1);
    EXPECT_EQ(prop.s_shift['C'], 0 + 2);
    EXPECT_EQ(prop.s_offset['C'], -3);
    EXPECT_EQ(prop.TextWidth("ABC"), 9 + 6 + 2);
    EXPECT_TRUE(prop.s_bytes.empty());
    EXPECT_EQ(prop.s_tex, -1);
}

TEST_F(SpriteFontTest, RangeEndsAt255AndAMissingSpriteGivesNoCharacters)
{
    const int spr = AddSprite(4, {{0, 3}, {0, 3}, {0, 3}, {0, 3}});
    CFont f;
    // Four frames from 254 would reach 257, so the last two get no character.
    f.CreateFromSprite(spr, 254, false, 0);
    EXPECT_EQ(f.s_last, 255);
    // Creating again on the same font replaces its range; a first character of 400 is clamped to
    // 255.
    f.CreateFromSprite(spr, 400, false, 0);
    EXPECT_EQ(f.s_first, 255);

    // The missing sprite does not stop the font from getting a slot and a name; it simply holds no
    // characters.
    const int ind = Font_AddSprite(99, 32, false, 0);
    EXPECT_EQ(ind, 0);
    EXPECT_EQ(Font_GetName(ind), "__newfont0");
    ASSERT_TRUE(Font_Exists(ind));
    EXPECT_FALSE(Font_Get(ind)->IsSpriteFont());
    EXPECT_EQ(Font_Get(ind)->TextWidth("abc"), 0);
}

// ---- The stored record ----------------------------------------------------------------

// A record as the game data holds it, with a chosen first-character field and atlas.
CStream Record(int32_t version, uint32_t firstField, int32_t bw, int32_t bh, size_t atlasBytes)
{
    CStream s;
    s.WriteInteger(version);
    s.WriteString("Face");
    s.WriteInteger(14);
    s.WriteBoolean(true);
    s.WriteBoolean(false);
    // This field packs more than the first character: charset and anti-aliasing share its upper
    // bits, so callers pass the raw 32 bits.
    s.WriteInteger(int32_t(firstField));
    s.WriteInteger(90);
    // All 256 entries are written whatever the character range is. For character c, x is c, y is
    // 2c, h is c % 11 and the offset is -1, which lets a test recognise each field after loading.
    for (int c = 0; c < 256; ++c)
        for (int v : {c, 2 * c, 3, c % 11, 5, -1})
            s.WriteInteger(v);
    s.WriteInteger(bw);
    s.WriteInteger(bh);
    // The atlas is a stream nested in the record, with a length of its own. It can therefore
    // disagree with bw and bh, which the damaged records make use of.
    CStream atlas;
    std::vector<uint8_t> bytes(atlasBytes, 7);
    if (!bytes.empty())
        atlas.Write(bytes.data(), bytes.size());
    s.WriteStream(atlas);
    // Loading reads from the current position, so the stream is rewound before it is handed over.
    s.Seek(0);
    return s;
}

TEST(FontRecord, FirstCharacterFieldCarriesCharsetAndAntiAliasing)
{
    struct RCase {
        uint32_t field;
        int first, charset, antialias;
    };
    // The low 16 bits are the first character, the next 8 the charset, and the top 8 the
    // anti-aliasing level plus one. So 2 in the top byte reads as 1 and 255 as 254. Zero means not
    // stored: the charset then becomes 1 and the level 3. The first character is not clamped here,
    // as 0x1234 shows.
    const RCase cases[] = {
        {32u | 204u << 16 | 2u << 24, 32, 204, 1},
        {32u, 32, 1, 3},
        {0x1234u | 1u << 24, 0x1234, 1, 0},
        {65u | 255u << 16 | 255u << 24, 65, 255, 254},
    };
    for (const auto& c : cases) {
        CStream s = Record(800, c.field, 2, 3, 6);
        CFont f;
        ASSERT_TRUE(f.LoadFromStream(s));
        EXPECT_EQ(f.s_first, c.first);
        EXPECT_EQ(f.s_charset, c.charset);
        EXPECT_EQ(f.s_AntiAlias, c.antialias);
    }
    CStream s = Record(800, 32, 2, 3, 10);
    CFont f;
    ASSERT_TRUE(f.LoadFromStream(s));
    EXPECT_EQ(f.s_name, "Face");
    EXPECT_EQ(f.s_size, 14);
    EXPECT_TRUE(f.s_bold);
    EXPECT_EQ(f.s_last, 90);
    EXPECT_EQ(f.s_x[200], 200);
    EXPECT_EQ(f.s_y[200], 400);
    EXPECT_EQ(f.s_offset[9], -1);
    EXPECT_EQ(f.s_FontHeight, 10);  // the greatest h
    EXPECT_EQ(f.s_bytes, std::vector<uint8_t>(6, 7));  // only width x height bytes
    EXPECT_EQ(f.s_tex, -1);
}

TEST(FontRecord, DamagedRecordsAreRefused)
{
    struct RCase {
        const char* what;
        int32_t version, bw, bh;
        size_t bytes;
    };
    // The negative case has a product of 4, matching its 4 bytes, so the sign itself must be
    // tested. 65536 x 65536 is 2 to the 32nd, which wraps to 0 in 32 bits and would make any atlas
    // look long enough.
    const RCase cases[] = {
        {"another version", 810, 2, 2, 4},
        {"an atlas shorter than its size", 800, 4, 4, 15},
        {"a negative width", 800, -2, -2, 4},
        {"a size whose product overflows", 800, 65536, 65536, 4},
    };
    for (const auto& c : cases) {
        CStream s = Record(c.version, 32, c.bw, c.bh, c.bytes);
        CFont f;
        EXPECT_FALSE(f.LoadFromStream(s)) << c.what;
    }
    // A record cut short ends in the stream's error, which the game loader reports.
    CStream full = Record(800, 32, 2, 2, 4);
    CStream cut;
    // Half of the record ends inside the table of 256 characters, so the reads run out of data.
    // That raises an exception, unlike the cases above, which return false.
    cut.Write(full.Data(), full.Size() / 2);
    cut.Seek(0);
    CFont f;
    EXPECT_THROW((void)f.LoadFromStream(cut), EStreamError);
}

TEST_F(FontAtlasTest, SavedRecordsReadBackAsTheSameFont)
{
    CFont f;
    // Charset 204 and level 1 differ from the defaults 1 and 3, so they survive only if saving
    // packs them into the first-character field.
    f.CreateFontInCharset("Face", 9, false, true, 40, 100, 204, 1);
    CStream s;
    f.SaveToStream(s);
    s.Seek(0);
    CFont g;
    ASSERT_TRUE(g.LoadFromStream(s));
    // Loading has to consume exactly what saving wrote; leftover bytes would shift whatever is
    // read next from the same stream.
    EXPECT_EQ(s.Remaining(), 0u);
    bvtest::ExpectSameFont(g, f);
    EXPECT_EQ(g.s_charset, 204);
    EXPECT_EQ(g.s_AntiAlias, 1);
    // Read back, the line height is the tallest of all cells, the space's included.
    EXPECT_EQ(g.s_FontHeight, *std::max_element(f.s_h.begin(), f.s_h.end()));
}

// ---- The list -------------------------------------------------------------------------

TEST_F(FontAtlasTest, ListAddsReplacesAndDeletesSlots)
{
    EXPECT_EQ(Font_Add("Face", 12, false, false, 32, 127), 0);
    EXPECT_EQ(Font_Add("Other", 8, true, false, 48, 57), 1);
    EXPECT_EQ(Font_Count(), 2);
    EXPECT_EQ(Font_GetName(1), "__newfont1");
    EXPECT_EQ(Font_Find("__newfont1"), 1);
    EXPECT_EQ(Font_Find("nothing"), -1);
    EXPECT_EQ(Font_GetName(5), "<undefined>");

    ASSERT_TRUE(Font_Replace(0, "Third", 20, false, true, 65, 70));
    // Replacing changes the face but not the slot's name, which stays __newfont0.
    EXPECT_EQ(Font_Get(0)->s_name, "Third");
    EXPECT_EQ(Font_Get(0)->s_shift[100], 0);  // a fresh font: the old cells went with it
    EXPECT_EQ(Font_GetName(0), "__newfont0");
    // Index 2 equals the count and is already out of range: replacing never appends.
    EXPECT_FALSE(Font_Replace(2, "Face", 12, false, false, 32, 127));
    EXPECT_FALSE(Font_Replace(-1, "Face", 12, false, false, 32, 127));

    // Deleting empties the slot without removing it. The count stays 2, the other indices keep
    // their meaning, and the next font added gets 2 rather than the free 1.
    EXPECT_TRUE(Font_Delete(1));
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_Get(1), nullptr);
    EXPECT_FALSE(Font_Delete(1));
    EXPECT_EQ(Font_Count(), 2);
    EXPECT_EQ(Font_Add("Face", 12, false, false, 32, 127), 2);
    // There are three slots by now, so 3 is the first index out of range.
    EXPECT_FALSE(Font_ReplaceSprite(3, 0, 32, false, 0));
    EXPECT_TRUE(Font_ReplaceSprite(1, 0, 32, false, 0));  // a deleted slot in range takes the new font
    EXPECT_TRUE(Font_Exists(1));

    Font_ClearAll();
    // Clearing the list removes the slots themselves, deleted ones included, so numbering starts
    // at 0 again.
    EXPECT_EQ(Font_Count(), 0);
}

}  // namespace
