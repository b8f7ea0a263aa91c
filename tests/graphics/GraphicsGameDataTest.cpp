// Sprites and backgrounds written into game data by the writer load back unchanged,
// and the packer's [sprite] and [background] sections build them from picture files.
#include <gtest/gtest.h>

#include "tests/graphics/ImageTestSupport.h"

#include "core/CStream.h"
#include "graphics/Background.h"
#include "graphics/PngWriter.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "runner/GameData.h"
#include "tests/platform/TestImageFiles.h"
#include "tests/support/Harness.h"
#include "tools/pack/PackGame.h"

namespace {

using bvtest::C;


// Checks that sprites and backgrounds keep their pixels, masks, origins and boxes through game
// data, and that the packer builds them from picture files. Loaded resources land in global lists,
// which the tests compare with the objects they wrote, using the helpers that come first here.
// Other tests assemble list sections by hand to give the loaders wrong versions, false sizes and
// damaged compressed data. The packer tests write small pictures into a temporary folder, name
// them in a manifest and inspect the built game. GameData_Reset has to follow each load so that
// nothing leaks into the next test.
bool SameImage(const TBitmap32& a, const TBitmap32& b)
{
    // The sizes are compared first because std::equal reads as many bytes from b as a holds; with
    // a smaller b it would run past the end.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bytes(), a.Bytes() + a.ByteCount(), b.Bytes());
}

bool SameMask(const TMask& a, const TMask& b)
{
    // Equal sizes are needed before the loop, which asks b for each coordinate of a. The bounding
    // box is compared as well, since equal pixels alone would not show that it was kept.
    if (a.Width() != b.Width() || a.Height() != b.Height() || !(a.BoundingBox() == b.BoundingBox()))
        return false;
    for (int x = 0; x < a.Width(); ++x)
        for (int y = 0; y < a.Height(); ++y)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

void ExpectSameSprite(const CSprite& a, const CSprite& b)
{
    // A failed ASSERT leaves only this helper, before the loop can index past the shorter frame
    // list; the calling test goes on.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i)
        EXPECT_TRUE(SameImage(a.i_bitmap[size_t(i)], b.i_bitmap[size_t(i)])) << "frame " << i;
    // Masks are counted apart from frames, because a sprite without separate masks need not have
    // one for each frame.
    ASSERT_EQ(a.i_mask.size(), b.i_mask.size());
    for (size_t i = 0; i < a.i_mask.size(); ++i)
        EXPECT_TRUE(SameMask(a.i_mask[i], b.i_mask[i])) << "mask " << i;
    EXPECT_EQ(a.i_xorig, b.i_xorig);
    EXPECT_EQ(a.i_yorig, b.i_yorig);
    EXPECT_EQ(a.i_bbox, b.i_bbox);
    EXPECT_EQ(a.SeparateMasks(), b.SeparateMasks());
}

class GraphicsGameDataTest : public testing::Test {
protected:
    void TearDown() override { GameData_Reset(); }
};

TEST_F(GraphicsGameDataTest, WrittenSpritesAndBackgroundsLoadBackIdentically)
{
    GameDescription game;
    game.world.AddRoom("start");
    CSprite hero;
    TBitmap32 f0(5, 4), f1(5, 4);
    // The two frames differ in colour, area and alpha, so swapped frames or a lost
    // half-transparent alpha of 128 would show up in the comparison.
    f0.FillRect(1, 1, 2, 2, C(200, 10, 10, 255), kBlendCopy);
    f1.FillRect(2, 0, 3, 4, C(10, 200, 10, 128), kBlendCopy);
    hero.i_bitmap = {f0, f1};
    hero.i_xorig = 2;
    // A negative origin checks that the sign survives the round trip.
    hero.i_yorig = -1;
    // The automatic box and precise masks come from the frames, so the bitmaps must be set before
    // this call.
    hero.ComputeMask(true, kBoxAutomatic, {}, kMaskPrecise, 0);
    // Shares the frames and origin of hero but replaces its masks, so the second sprite covers the
    // other setting: no separate masks, a manual box and an ellipse.
    CSprite blob = hero;
    blob.ComputeMask(false, kBoxManual, {0, 0, 3, 2}, kMaskEllipse, 0);
    game.graphics.AddSprite("hero", hero);
    game.graphics.sprites.Append(nullptr, "");  // a deleted slot keeps its place
    game.graphics.AddSprite("blob", blob);
    // A sprite without frames is not a deleted slot: it still exists after loading, with a count
    // of 0.
    game.graphics.AddSprite("empty", CSprite());
    CBackground sky;
    sky.CreateGradient(6, 3, 0x102030, 0xF0E0D0, 1);
    game.graphics.AddBackground("sky", sky);
    game.graphics.AddBackground("none", CBackground());

    const auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(result.ok) << result.messages;
    // Three sprites and the deleted slot make four; the slot is counted though Sprite_Exists
    // denies it.
    ASSERT_EQ(Sprite_Count(), 4);
    EXPECT_EQ(Sprite_GetName(0), "hero");
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_EQ(Sprite_Find("blob"), 2);
    ExpectSameSprite(*Sprite_Get(0), hero);
    ExpectSameSprite(*Sprite_Get(2), blob);
    EXPECT_EQ(Sprite_Get(3)->Count(), 0);
    ASSERT_EQ(Background_Count(), 2);
    EXPECT_EQ(Background_GetName(0), "sky");
    EXPECT_TRUE(SameImage(Background_Get(0)->i_bitmap, sky.i_bitmap));
    EXPECT_EQ(Background_Get(1)->Width(), 0);
}

TEST_F(GraphicsGameDataTest, SectionsWithBadRecordsFailAndResetEmptiesTheLists)
{
    // Builds a sprite list with one slot by hand, so that the record version can be chosen freely.
    // With no frames, the record needs no pixel or mask data.
    auto section = [](int32_t recordVersion) {
        CStream slot;
        slot.WriteBoolean(true);
        slot.WriteString("s");
        slot.WriteInteger(recordVersion);
        for (int32_t v : {0, 0, 0})  // origin, no frames
            slot.WriteInteger(v);
        // Only the 810 layout has this extra integer; an 800 record goes straight on to the flag.
        // The loader has to pick the layout by version, or it would read the flag from the wrong
        // place.
        if (recordVersion == 810)
            slot.WriteInteger(0);
        slot.WriteBoolean(false);
        CStream s;
        s.WriteInteger(800);
        s.WriteInteger(1);
        s.WriteStreamC(slot);
        s.Seek(0);
        return s;
    };
    CStream good = section(810);
    EXPECT_TRUE(Sprite_LoadAll(good));
    EXPECT_EQ(Sprite_GetName(0), "s");
    CStream bad = section(700);
    EXPECT_FALSE(Sprite_LoadAll(bad));

    CStream back;
    back.WriteInteger(800);
    back.WriteInteger(1);
    // The record stops right after its version, so the loader must refuse it on that number alone.
    CStream slot;
    slot.WriteBoolean(true);
    slot.WriteString("b");
    slot.WriteInteger(800);  // a background record is 710
    back.WriteStreamC(slot);
    back.Seek(0);
    EXPECT_FALSE(Background_LoadAll(back));

    // The older 800 layout must load too, and it gives the reset below something to empty.
    CStream fine = section(800);
    ASSERT_TRUE(Sprite_LoadAll(fine));
    GameData_Reset();
    EXPECT_EQ(Sprite_Count(), 0);
    EXPECT_EQ(Background_Count(), 0);
}

// Backgrounds' pixels are inflated straight into their pictures: pictures above and
// below the size read straight, and an empty slot, load as written; a record that says
// it has more pixels than its field holds is refused, and a field damaged after them or
// cut short is corrupt data.
TEST_F(GraphicsGameDataTest, BackgroundPixelsInflatedIntoTheirPicturesLoadAsWrittenAndDamageIsFound)
{
    // Fills a picture with values that change from pixel to pixel, so shifted or swapped data is
    // noticed. The alpha repeats every 251 pixels, which does not divide a row: in the 300 wide
    // picture each row starts 49 further on. For k = 1, pixel 100 gets 301 cut to a byte, 45, then
    // 14, 1 and 100.
    auto picture = [](int w, int h, int k) {
        TBitmap32 image(w, h);
        for (int i = 0; i < w * h; ++i)
            image.Data()[i] = TColor32{uint8_t(i * 3 + k), uint8_t(i / 7), uint8_t(k), uint8_t(i % 251)};
        return image;
    };
    // These take 800 and 240000 bytes, one on each side of the size from which pixels are read
    // straight into the picture.
    const TBitmap32 small = picture(20, 10, 1), large = picture(300, 200, 2);
    // Makes one slot's record: only a false flag for a null image, otherwise the name and the
    // background. A claimedHeight of 0 leaves the record honest.
    auto slot = [](const TBitmap32* image, int32_t claimedHeight) {
        CStream record;
        record.WriteBoolean(image != nullptr);
        if (image) {
            record.WriteString("b");
            CBackground back;
            back.i_bitmap = *image;
            back.SaveToStream(record);
            if (claimedHeight) {
                // The height sits before the byte count; both say the larger picture.
                CStream changed(record.Data(), record.Size() - image->ByteCount());
                // The pixels end the record, so the copy without them ends with the height and the
                // byte count, 4 bytes each. For the large picture claimed as 201 high, the count
                // becomes 300 * 201 * 4 = 241200 while only 240000 bytes follow.
                changed.Seek(changed.Size() - 8);
                changed.WriteInteger(claimedHeight);
                changed.WriteInteger(image->Width() * claimedHeight * 4);
                changed.Seek(changed.Size());
                changed.Write(image->Bytes(), image->ByteCount());
                return changed;
            }
        }
        return record;
    };
    // The list starts with its version and slot count, 8 bytes together, then each slot as a
    // compressed field; the offsets used for the damage below rely on this.
    auto list = [](const std::vector<CStream>& slots) {
        CStream s;
        s.WriteInteger(800);
        s.WriteInteger(static_cast<int32_t>(slots.size()));
        for (const CStream& one : slots)
            s.WriteStreamC(one);
        s.Seek(0);
        return s;
    };

    CStream good = list({slot(&small, 0), slot(nullptr, 0), slot(&large, 0)});
    ASSERT_TRUE(Background_LoadAll(good));
    ASSERT_EQ(Background_Count(), 3);
    EXPECT_TRUE(SameImage(Background_Get(0)->i_bitmap, small));
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_TRUE(SameImage(Background_Get(2)->i_bitmap, large));

    // One row too many is a record that contradicts itself, so the loader returns false; broken
    // compressed data, tested next, throws instead.
    CStream taller = list({slot(&large, large.Height() + 1)});
    EXPECT_FALSE(Background_LoadAll(taller));

    CStream whole = list({slot(&large, 0)});
    std::vector<uint8_t> damaged = whole.Bytes();
    // The only slot ends the list, so the last byte belongs to its field. All pixels inflate
    // correctly before it, so the damage is found only if the loader reads the field to its end.
    damaged.back() ^= 0x01;  // the field's check value, after every pixel
    CStream afterPixels(damaged);
    EXPECT_THROW((void)Background_LoadAll(afterPixels), EDecompressionError);
    std::vector<uint8_t> cut = whole.Bytes();
    cut.resize(cut.size() / 2);
    // The field's data starts after 12 bytes: version, slot count and the field's own length at
    // offset 8. That length is rewritten to match what is left, so a cut list of 1000 bytes would
    // say 988. Otherwise the length would point past the end of the list, and the test would no
    // longer be about compressed data that stops early.
    const int32_t n = static_cast<int32_t>(cut.size() - 12);
    std::memcpy(cut.data() + 8, &n, 4);
    CStream cutShort(cut);
    EXPECT_THROW((void)Background_LoadAll(cutShort), EDecompressionError);
}

// ---- The packer ----------------------------------------------------------------------

class PackGraphicsTest : public testing::Test {
protected:
    void Write(const std::string& name, const std::vector<uint8_t>& data) { bvtest::WriteBytes(dir.File(name), data); }
    void WritePng(const std::string& name, const TBitmap32& img) { bvtest::WritePng(dir.File(name), img); }
    bool Pack(const std::string& ini, PackContext& c, std::string& error)
    {
        Manifest m;
        m.folder = dir.path();
        m.fileName = "game.ini";
        return Manifest_Parse("[room r]\n" + ini, m, error) && Pack_BuildGame(m, c, error);
    }
    // Pictures are written here and the manifest's folder is the same, so the sections can name
    // them without a path.
    bvtest::TempDir dir;
};

TEST_F(PackGraphicsTest, SpriteAndBackgroundSections)
{
    // Only the left half gets a filled area; the right half, which becomes the second frame, is
    // background colour throughout.
    TBitmap32 strip(8, 4, C(255, 0, 255, 255));
    strip.FillRect(1, 1, 2, 2, C(0, 0, 200, 255), kBlendCopy);
    WritePng("walk.png", strip);
    WritePng("extra.png", TBitmap32(2, 2, C(9, 9, 9, 255)));
    // The second image covers just the top left pixel, so the second frame is right only if it is
    // laid over the first.
    Write("spin.gif", bvtest::MakeGif(2, 2, {{255, 0, 0}, {0, 0, 255}},
                                      {{0, 0, 2, 2, {0, 1, 1, 0}, -1, 1, false}, {0, 0, 1, 1, {1}, -1, 2, false}}));
    // The two sprites spell their settings differently: mask_kind by name and by number, an image
    // name with and without @, and frames cut from a strip or added with a frame key.
    const std::string ini =
        "[sprite walk]\nimage = walk.png\nframes = 2\nremove_background = true\nxorig = 2\nyorig = 3\n"
        "separate_masks = true\nmask_kind = rectangle\nbbox_mode = manual\nbbox = 0 1 3 2\n"
        "[sprite spin]\nimage = @spin.gif\nmask_kind = 2\ntolerance = 10\nframe = extra.png\n"
        "[background sky]\nimage = walk.png\nsmooth = true\n"
        "[background plain]\n";
    PackContext c;
    std::string error;
    ASSERT_TRUE(Pack(ini, c, error)) << error;
    const auto& sprites = c.game.graphics.sprites;
    ASSERT_EQ(sprites.Count(), 2);
    EXPECT_EQ(sprites.GetName(0), "walk");
    const CSprite& walk = *sprites.Get(0);
    ASSERT_EQ(walk.Count(), 2);
    // The strip is 8 wide and cut into 2 frames, which gives 4 each.
    EXPECT_EQ(walk.GetWidth(), 4);
    EXPECT_EQ(walk.i_bitmap[0].GetPixel(0, 0).a, 0);  // the background colour went
    EXPECT_EQ(walk.i_bitmap[0].GetPixel(1, 1).a, 255);
    EXPECT_EQ(walk.i_xorig, 2);
    EXPECT_EQ(walk.i_yorig, 3);
    EXPECT_TRUE(walk.SeparateMasks());
    // The box is inclusive on all sides: the mask pixel at its corner (3, 2) is set, even in the
    // second frame, where removing the background left nothing opaque.
    EXPECT_EQ(walk.i_bbox, (TRect{0, 1, 3, 2}));
    EXPECT_TRUE(walk.i_mask[1].Pixel(3, 2));  // a rectangle, whatever the pixels
    const CSprite& spin = *sprites.Get(1);
    EXPECT_EQ(spin.Count(), 3);  // two GIF frames and the extra file
    // The first GIF image is kept under the second one.
    EXPECT_EQ(spin.i_bitmap[1].GetPixel(0, 0), C(0, 0, 255, 255));
    // Blue at (0, 0) comes from the second image; this red pixel comes from the first, whose
    // indices 0, 1, 1, 0 put colour 0 at (1, 1).
    EXPECT_EQ(spin.i_bitmap[1].GetPixel(1, 1), C(255, 0, 0, 255));
    const auto& backs = c.game.graphics.backgrounds;
    ASSERT_EQ(backs.Count(), 2);
    // A background takes the whole picture, so the same file that gave 4 wide frames is 8 wide
    // here.
    EXPECT_EQ(backs.Get(0)->Width(), 8);
    EXPECT_EQ(backs.Get(1)->Width(), 0);

    // The packed game loads with the same sprites.
    const auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), c.game));
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(Sprite_Get(0)->i_bbox, (TRect{0, 1, 3, 2}));
    EXPECT_EQ(Background_Get(0)->Width(), 8);
    // This fixture does not reset the game data in a TearDown, so the test does it after its load.
    GameData_Reset();
}

TEST_F(PackGraphicsTest, BadSectionsSayWhatIsWrong)
{
    // A readable picture lets the later cases get past the file and fail on their own key;
    // notes.txt can be read but is no picture, and missing.png is never written.
    WritePng("a.png", TBitmap32(2, 2, C(1, 1, 1, 255)));
    Write("notes.txt", {'x'});
    // Each section has one fault, paired with a part of the message it must give. Three frames
    // fail because a picture 2 pixels wide cannot be cut into three, and the frames key that a
    // sprite accepts is unknown to a background.
    const std::pair<std::string, std::string> cases[] = {
        {"[sprite s]\nimage = missing.png\n", "cannot read the file"},
        {"[sprite s]\nimage = notes.txt\n", "needs a picture file"},
        {"[sprite s]\nimage = a.png\nmask_kind = round\n",
         "'mask_kind' is one of precise, rectangle, ellipse, diamond"},
        {"[sprite s]\nimage = a.png\nbbox_mode = 3\n", "'bbox_mode' is one of"},
        {"[sprite s]\nimage = a.png\nbbox = 1 2 3\n", "'bbox' needs 4 values"},
        {"[sprite s]\nimage = a.png\ncolour = 3\n", "unknown key 'colour' in [sprite s]"},
        {"[sprite s]\nimage = a.png\nframes = 3\n", "cannot load the picture"},
        {"[background b]\nimage = a.png\nframes = 2\n", "unknown key 'frames' in [background b]"},
        {"[background b]\nimage = missing.png\n", "cannot read the file"},
    };
    for (const auto& [ini, message] : cases) {
        PackContext c;
        std::string error;
        EXPECT_FALSE(Pack(ini, c, error)) << ini;
        EXPECT_NE(error.find(message), std::string::npos) << ini << " gave: " << error;
    }
}

}  // namespace
