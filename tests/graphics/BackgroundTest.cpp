// Backgrounds: the stored record, single-background files, images from files, colours
// and gradients, and the background list.
#include <gtest/gtest.h>

#include "tests/graphics/ImageTestSupport.h"

#include "core/CStream.h"
#include "graphics/Background.h"
#include "graphics/ImageTexture.h"
#include "graphics/PngWriter.h"
#include "platform/Files.h"
#include "tests/support/Harness.h"
#include "tools/writer/GraphicsResources.h"

namespace {

using bvtest::C;


// Drives backgrounds through memory streams, files in a temporary directory, generated images, a
// fake texture maker and the global list, comparing pixels, widths and returned indices. Loads
// often reuse one CBackground, so a check after a failed load also shows whether the earlier image
// was kept or cleared. The list and the texture maker outlive a single test, which is why the
// fixture resets both after each one.
class BackgroundTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The list is emptied while the test's texture maker is still installed; only then is the
        // maker dropped.
        Background_ClearAll();
        ImageTexture_SetMaker({});
    }
    void Write(const std::string& name, const std::vector<uint8_t>& data) { bvtest::WriteBytes(dir.File(name), data); }
    void WritePng(const std::string& name, const TBitmap32& img) { bvtest::WritePng(dir.File(name), img); }
    bvtest::TempDir dir;
};

// The odd pixel sits in the last column and row and has its own alpha, so a round trip that mixes
// up the axes, stops early or loses alpha shows up at (2, 1).
CBackground Checker()
{
    CBackground b;
    b.i_bitmap = TBitmap32(3, 2, C(10, 20, 30, 255));
    b.i_bitmap.SetPixel(2, 1, C(1, 2, 3, 4));
    return b;
}

TEST_F(BackgroundTest, RecordIsVersion710)
{
    const CBackground b = Checker();
    CStream s;
    b.SaveToStream(s);
    s.Seek(0);
    EXPECT_EQ(s.ReadInteger(), 710);
    // Reading the version moved the stream on, and loading expects to read it again from the
    // start.
    s.Seek(0);
    CBackground back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.i_bitmap.GetPixel(2, 1), C(1, 2, 3, 4));
    EXPECT_EQ(back.GetTexture(), -1);

    // 800 is the version of most records, but not of backgrounds; the background is cleared.
    CStream wrong;
    wrong.WriteInteger(800);
    // A complete image follows, so the version alone can cause the refusal.
    b.i_bitmap.SaveToStream(wrong);
    wrong.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(wrong));
    EXPECT_EQ(back.Width(), 0);
    // One byte short of a valid record: a truncated image must make the load fail.
    CStream cut(s.Data(), s.Size() - 1);
    EXPECT_FALSE(back.LoadFromStream(cut));
}

TEST_F(BackgroundTest, SingleBackgroundFile)
{
    CBackground b;
    b.i_bitmap = TBitmap32(2, 1, C(0, 0, 0, 0));
    // The left pixel is transparent black and its only neighbour is opaque green, so after loading
    // the left one should be green with alpha still 0.
    b.i_bitmap.SetPixel(1, 0, C(0, 200, 0, 255));
    // Version, one Boolean and six Integers that are not used, then the image.
    CStream body;
    body.WriteInteger(710);
    body.WriteBoolean(true);
    for (int i = 0; i < 6; ++i)
        body.WriteInteger(1000 + i);
    b.i_bitmap.SaveToStream(body);
    CStream file;
    file.WriteInteger(1234321);
    file.WriteStreamC(body);
    Write("a.bvbck", file.Bytes());
    CBackground back;
    ASSERT_TRUE(back.LoadFromBackgroundFile(dir.File("a.bvbck")));
    EXPECT_EQ(back.i_bitmap.GetPixel(0, 0), C(0, 200, 0, 0));  // transparent colour repaired
    Write("w.bvbck", Writer_BackgroundFile(Checker()));
    ASSERT_TRUE(back.LoadFromBackgroundFile(dir.File("w.bvbck")));
    EXPECT_EQ(back.Width(), 3);

    // A wrong magic leaves the background; a wrong version leaves it cleared.
    CStream magic;
    // One more than the accepted magic, in front of the same valid body, so nothing else differs
    // from the file that loaded.
    magic.WriteInteger(1234322);
    magic.WriteStreamC(body);
    Write("m.bvbck", magic.Bytes());
    EXPECT_FALSE(back.LoadFromBackgroundFile(dir.File("m.bvbck")));
    EXPECT_EQ(back.Width(), 3);
    CStream v;
    v.WriteInteger(800);
    CStream vf;
    vf.WriteInteger(1234321);
    vf.WriteStreamC(v);
    Write("v.bvbck", vf.Bytes());
    EXPECT_FALSE(back.LoadFromBackgroundFile(dir.File("v.bvbck")));
    EXPECT_EQ(back.Width(), 0);
    EXPECT_FALSE(back.LoadFromBackgroundFile(dir.File("none.bvbck")));
    Write("junk.bvbck", {1, 2, 3});
    EXPECT_FALSE(back.LoadFromBackgroundFile(dir.File("junk.bvbck")));
}

TEST_F(BackgroundTest, ImagesColoursAndGradients)
{
    // Magenta sits at the bottom left and the top right of a blue image; with removal on, the top
    // right one turns transparent while the blue beside it stays opaque.
    TBitmap32 img(3, 2, C(0, 0, 255, 255));
    img.SetPixel(0, 1, C(255, 0, 255, 255));
    img.SetPixel(2, 0, C(255, 0, 255, 255));
    WritePng("a.png", img);
    CBackground b;
    ASSERT_TRUE(b.LoadFromFile(dir.File("a.png"), false, false));
    EXPECT_EQ(b.i_bitmap.GetPixel(2, 0), C(255, 0, 255, 255));
    ASSERT_TRUE(b.LoadFromFile(dir.File("a.png"), true, false));
    EXPECT_EQ(b.i_bitmap.GetPixel(2, 0), C(0, 0, 255, 0));  // removed, colour repaired from the left
    EXPECT_EQ(b.i_bitmap.GetPixel(1, 0).a, 255);
    EXPECT_FALSE(b.LoadFromFile(dir.File("nothing.png"), false, false));
    EXPECT_EQ(b.Width(), 0);

    // The low byte of a colour number is red, so 0x0000FF gives red 255 and blue 0.
    b.CreateColor(4, 3, 0x0000FF);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.i_bitmap.GetPixel(3, 2), C(255, 0, 0, 255));
    b.CreateGradient(4, 1, 0x000000, 0xFFFFFF, 0);
    // Column 1 of 4 gets 255 * 1 / 4 = 63.75, rounded to 64; dividing by the last column's index,
    // 3, would give 85.
    EXPECT_EQ(b.i_bitmap.GetPixel(1, 0), C(64, 64, 64, 255));
    CBackground alpha;
    alpha.CreateColor(2, 2, 0x0A0A0A);
    // The alpha source is only 2 wide: column 1 takes its grey value 10 as alpha, and column 2
    // lies outside it and keeps 255.
    b.SetAlphaFromBackground(alpha);
    EXPECT_EQ(b.i_bitmap.GetPixel(1, 0).a, 10);
    EXPECT_EQ(b.i_bitmap.GetPixel(2, 0).a, 255);
    // Source and target are the same object here, so the image is read and written at once.
    b.SetAlphaFromBackground(b);

    platform::Image pic = TBitmap32(2, 1, C(5, 5, 5, 0)).CreateBitmap();
    b.CreateFromBitmap(pic, false, false);
    EXPECT_EQ(b.i_bitmap.GetPixel(0, 0), C(5, 5, 5, 255));  // no alpha anywhere: opaque
    EXPECT_EQ(b.GetBitmap()->Width(), 2);
    EXPECT_EQ(b.GetWindowsBitmap()->width, 2);
}

TEST_F(BackgroundTest, TexturesFollowTheImage)
{
    // Static, so that the lambdas below can use it without a capture; it is emptied first because
    // it keeps its contents if the test runs again in one process.
    static std::vector<int> freed;
    freed.clear();
    // The fake maker uses the image's width as the texture id, so an id tells which image it was
    // made from.
    ImageTexture_SetMaker({[](const TBitmap32& img) { return img.Width(); }, [](int id) { freed.push_back(id); }});
    CBackground b;
    b.CreateColor(5, 1, 0);
    EXPECT_EQ(b.GetTexture(), 5);
    CBackground copy = b;
    EXPECT_EQ(copy.GetTexture(), 5);
    // A new image gives up the old texture. The copy held one of its own, so this frees a 5 while
    // b still has its 5.
    copy.CreateColor(6, 1, 0);
    EXPECT_EQ(freed, (std::vector<int>{5}));
    CBackground moved = std::move(copy);
    EXPECT_EQ(moved.GetTexture(), 6);
    EXPECT_EQ(copy.GetTexture(), -1);  // NOLINT(bugprone-use-after-move)
    b.Clear();
    EXPECT_EQ(b.GetTexture(), -1);
    // The second 5 comes from clearing b. No 6 appears, since the move handed that texture over
    // without freeing it.
    EXPECT_EQ(freed, (std::vector<int>{5, 5}));
}

TEST_F(BackgroundTest, ListNamesAndSlots)
{
    TBitmap32 img(2, 2, C(1, 1, 1, 255));
    WritePng("a.png", img);
    Write("w.bvbck", Writer_BackgroundFile(Checker()));
    EXPECT_EQ(Background_Append(std::make_unique<CBackground>(Checker()), "sky"), 0);
    EXPECT_EQ(Background_Add(dir.File("a.png"), false, false), 1);
    EXPECT_EQ(Background_GetName(1), "__newbackground1");
    EXPECT_EQ(Background_Add(dir.File("missing.png"), false, false), -1);
    EXPECT_EQ(Background_AddBackground(dir.File("missing.bvbck")), -1);
    // The two failed loads before this used up no slot, so the next index is 2.
    EXPECT_EQ(Background_AddBackground(dir.File("w.bvbck")), 2);
    EXPECT_EQ(Background_AddEmpty(), 3);
    EXPECT_EQ(Background_Get(3)->Width(), 0);
    EXPECT_EQ(Background_Find("sky"), 0);
    EXPECT_EQ(Background_Find("SKY"), -1);
    // Deleting empties slot 0 but keeps it, so the later indices stay valid and the slot can be
    // filled again by a replace.
    EXPECT_TRUE(Background_Delete(0));
    EXPECT_EQ(Background_GetName(0), "<undefined>");
    EXPECT_EQ(Background_Find("sky"), -1);
    EXPECT_TRUE(Background_ReplaceBackground(0, dir.File("w.bvbck")));
    EXPECT_EQ(Background_Get(0)->Width(), 3);
    EXPECT_TRUE(Background_Replace(3, dir.File("a.png"), false, false));
    EXPECT_FALSE(Background_Replace(4, dir.File("a.png"), false, false));
    // A duplicate is appended at the end and named after its new index, not after its source.
    EXPECT_EQ(Background_Duplicate(2), 4);
    EXPECT_EQ(Background_GetName(4), "__newbackground4");
    EXPECT_EQ(Background_Duplicate(40), -1);
    // Slot 1 held the 2 wide image from the file and now has the 3 wide one of slot 2.
    EXPECT_TRUE(Background_Assign(1, 2));
    EXPECT_EQ(Background_Get(1)->Width(), 3);
    EXPECT_FALSE(Background_Assign(5, 2));
    // Failed calls added nothing: the count is the five slots 0 to 4, with the refilled slot 0
    // among them.
    EXPECT_EQ(Background_Count(), 5);
    EXPECT_TRUE(Background_Exists(4));
}

}  // namespace
