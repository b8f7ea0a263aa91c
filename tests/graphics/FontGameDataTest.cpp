// Fonts written into game data by the writer load back unchanged, and the packer's
// [font] section rasterises them from installed faces.
#include <gtest/gtest.h>

#include "core/CStream.h"
#include "graphics/Font.h"
#include "runner/GameData.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/support/Harness.h"
#include "tools/pack/PackGame.h"

namespace {

// Takes fonts through the whole path: a CFont is built, written by GameWriter_Pack or
// SaveToStream, loaded into the global font list and read back with Font_Get. Tests on this
// fixture draw glyphs with the fake rasteriser, so their metrics depend on the character alone,
// while the packer tests parse a manifest and rasterise faces found through the test font
// configuration. The font list outlives a test, so whatever a test loads has to be reset before
// the next one starts.
class FontGameDataTest : public bvtest::FakeFontTest {
protected:
    void TearDown() override
    {
        GameData_Reset();
        FakeFontTest::TearDown();
    }
};

TEST_F(FontGameDataTest, WrittenFontsLoadBackIdentically)
{
    GameDescription game;
    game.world.AddRoom("start");
    CFont title, digits;
    title.CreateFont("Face", 16, true, false, 32, 127);
    digits.CreateFontInCharset("Face", 9, false, true, 48, 57, 204, 0);
    game.graphics.AddFont("title", title);
    game.graphics.fonts.Append(nullptr, "");  // a deleted slot keeps its place
    game.graphics.AddFont("digits", digits);

    const auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(result.ok) << result.messages;
    ASSERT_EQ(Font_Count(), 3);
    EXPECT_EQ(Font_GetName(0), "title");
    EXPECT_FALSE(Font_Exists(1));
    // Index 2, not 1: the empty slot between the two fonts is counted, so the indices stay as they
    // were written.
    EXPECT_EQ(Font_Find("digits"), 2);
    bvtest::ExpectSameFont(*Font_Get(0), title);
    bvtest::ExpectSameFont(*Font_Get(2), digits);
    EXPECT_EQ(Font_Get(0)->s_tex, -1);  // textures come at graphics start

    GameData_Reset();
    EXPECT_EQ(Font_Count(), 0);
}

TEST_F(FontGameDataTest, ASectionWithABadRecordFails)
{
    auto section = [](int32_t listVersion, int32_t recordVersion) {
        CStream slot;
        slot.WriteBoolean(true);
        slot.WriteString("f");
        CFont font;
        font.SaveToStream(slot);
        // The boolean and the string length take 4 bytes each and "f" takes one, so offset 9 is
        // where SaveToStream put its version. Overwriting it in place leaves the rest of the
        // record valid.
        slot.Seek(4 + 4 + 1);  // past the flag and the name
        slot.WriteInteger(recordVersion);
        CStream s;
        s.WriteInteger(listVersion);
        s.WriteInteger(1);
        s.WriteStreamC(slot);
        s.Seek(0);
        return s;
    };
    // The control case: both versions are right, so the two failures below can only come from the
    // one number each of them changes.
    CStream good = section(800, 800);
    EXPECT_TRUE(Font_LoadAll(good));
    EXPECT_EQ(Font_GetName(0), "f");
    CStream badRecord = section(800, 700);
    EXPECT_FALSE(Font_LoadAll(badRecord));
    CStream badList = section(700, 800);
    EXPECT_FALSE(Font_LoadAll(badList));
}

// ---- The packer ----------------------------------------------------------------------

class PackFontTest : public ::testing::Test {
protected:
    // Parsing and building share one error string, and && stops at the first stage that fails, so
    // the message comes from that stage.
    bool Pack(const std::string& ini, PackContext& c, std::string& error)
    {
        Manifest m;
        m.folder = dir.path();
        m.fileName = "game.ini";
        return Manifest_Parse("[room r]\n" + ini, m, error) && Pack_BuildGame(m, c, error);
    }
    bvtest::TempDir dir;
    bvtest::TestFontConfig config;
};

TEST_F(PackFontTest, FontSectionsRasteriseInstalledFaces)
{
    const std::string ini =
        "[font title]\nface = Arial\nsize = 10\nbold = true\nfirst = 48\nlast = 57\ncharset = 238\nantialias = 2\n"
        "[font plain]\n";
    PackContext c;
    std::string error;
    ASSERT_TRUE(Pack(ini, c, error)) << error;
    const auto& fonts = c.game.graphics.fonts;
    ASSERT_EQ(fonts.Count(), 2);
    EXPECT_EQ(fonts.GetName(0), "title");
    const CFont& title = *fonts.Get(0);
    EXPECT_EQ(title.s_name, "Arial");
    EXPECT_EQ(title.s_size, 10);
    EXPECT_TRUE(title.s_bold);
    EXPECT_EQ(title.s_first, 48);
    EXPECT_EQ(title.s_last, 57);
    EXPECT_EQ(title.s_charset, 238);
    EXPECT_EQ(title.s_AntiAlias, 2);
    // '8' is code 56, inside the range 48 to 57; a width above zero shows that a glyph was really
    // measured.
    EXPECT_GT(title.s_w['8'], 0);
    const CFont& plain = *fonts.Get(1);
    // The [font plain] section sets nothing, so these are the packer's defaults.
    EXPECT_EQ(plain.s_size, 12);
    EXPECT_EQ(plain.s_first, 32);
    EXPECT_EQ(plain.s_last, 127);

    const auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), c.game));
    ASSERT_TRUE(result.ok) << result.messages;
    bvtest::ExpectSameFont(*Font_Get(0), title);
    // This fixture has no TearDown, so the test itself empties the global lists that LoadGame
    // filled.
    GameData_Reset();
}

TEST_F(PackFontTest, BadFontSectionsNameTheirLine)
{
    struct RCase {
        const char* ini;
        const char* message;
    };
    const RCase cases[] = {
        {"[font f]\ncolour = 3\n", "colour"},
        {"[font f]\nfirst = 300\n", "character code"},
        {"[font f]\ncharset = 256\n", "out of range"},
        {"[font f]\nsize = big\n", "size"},
        {"[font f]\nface =\n", "face"},
    };
    for (const auto& k : cases) {
        // A fresh context and error for each case, so that no message from an earlier case can
        // satisfy the search.
        PackContext c;
        std::string error;
        EXPECT_FALSE(Pack(k.ini, c, error)) << k.ini;
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}

}  // namespace
