// Sprites: the stored record, strips, animated GIFs, single-sprite files, masks and
// boxes, frame maintenance, the collision tests and the sprite list.
#include <gtest/gtest.h>

#include "tests/graphics/ImageTestSupport.h"

#include "core/CStream.h"
#include "graphics/ImageTexture.h"
#include "graphics/PngWriter.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "tests/platform/TestImageFiles.h"
#include "tests/support/Harness.h"
#include "tools/writer/GraphicsResources.h"

namespace {

using bvtest::C;
using bvtest::Str;

const TColor32 kSpriteRed = C(255, 0, 0, 255);
const TColor32 kGreen = C(0, 255, 0, 255);
const TColor32 kSpriteBlue = C(0, 0, 255, 255);
// The colour the GIF test expects wherever no image has drawn yet, and again after an image's
// disposal clears the canvas.
const TColor32 kGifCanvas = C(64, 128, 0, 255);



// A frame of the given size with one opaque block.
TBitmap32 Frame(int w, int h, TRect block, TColor32 col = kSpriteRed)
{
    TBitmap32 img(w, h);
    // The block's edges are inclusive while FillRect takes a size, hence the + 1: {1, 1, 2, 2}
    // fills 2 x 2 pixels. The pixels around it have to stay clear, because the automatic boxes in
    // these tests are measured from them.
    img.FillRect(block.left, block.top, block.right - block.left + 1, block.bottom - block.top + 1, col, kBlendCopy);
    return img;
}

// The sample most tests share: a red block at (1, 1)-(2, 2) in frame 0 and a blue one at (3,
// 2)-(4, 4) in frame 1, so the two frames together span (1, 1)-(4, 4). Many expected values depend
// on these numbers and on the origin (2, 3).
CSprite TwoFrames(bool separate)
{
    CSprite s;
    s.i_bitmap = {Frame(6, 5, {1, 1, 2, 2}), Frame(6, 5, {3, 2, 4, 4}, kSpriteBlue)};
    s.i_xorig = 2;
    s.i_yorig = 3;
    // Comes last because masks and box are worked out from the frames already in place. With
    // `separate` each frame gets its own mask, otherwise one mask covers the pixels of both.
    s.ComputeMask(separate, kBoxAutomatic, {}, kMaskPrecise, 0);
    return s;
}

// Compares sizes and raw pixel bytes only; origin, masks and textures have to be checked
// separately.
bool SameFrames(const CSprite& a, const CSprite& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const auto& fa = a.i_bitmap[size_t(i)];
        const auto& fb = b.i_bitmap[size_t(i)];
        // The sizes are compared first because std::equal reads as many bytes from fb as fa holds.
        if (fa.Width() != fb.Width() || fa.Height() != fb.Height() ||
            !std::equal(fa.Bytes(), fa.Bytes() + fa.ByteCount(), fb.Bytes()))
            return false;
    }
    return true;
}

class SpriteTest : public testing::Test {
protected:
    // The sprite list and the texture maker are global and outlive a test. The list is emptied
    // first, while the maker that gave its sprites their textures is still installed.
    void TearDown() override
    {
        Sprite_ClearAll();
        ImageTexture_SetMaker({});
    }
    bvtest::TempDir dir;
};

// ---- Record -------------------------------------------------------------------------

TEST_F(SpriteTest, RecordRoundTripComputesTheBox)
{
    for (bool separate : {false, true}) {
        const CSprite s = TwoFrames(separate);
        CStream str;
        s.SaveToStream(str);
        // Writing leaves the position at the end, so the stream is rewound before it is read.
        str.Seek(0);
        CSprite back;
        ASSERT_TRUE(back.LoadFromStream(str));
        // Nothing left over shows that the loader reads exactly what was written, which matters
        // when more data follows the record.
        EXPECT_EQ(str.Remaining(), 0u);
        EXPECT_TRUE(SameFrames(s, back));
        EXPECT_EQ(back.i_xorig, 2);
        EXPECT_EQ(back.i_yorig, 3);
        EXPECT_EQ(back.SeparateMasks(), separate);
        EXPECT_EQ(back.i_mask.size(), separate ? 2u : 1u);
        EXPECT_EQ(back.i_bbox, (TRect{1, 1, 4, 4}));
        // Texture ids are not part of the record: a loaded frame holds -1 until InitTexture runs.
        EXPECT_EQ(back.i_tex, (std::vector<int>{-1, -1}));
    }
}

TEST_F(SpriteTest, VersionsOfTheRecord)
{
    const CSprite s = TwoFrames(false);
    CStream plain;
    s.SaveToStream(plain);
    // Version 810 carries one Integer after the frames.
    CStream extra;
    plain.Seek(0);
    extra.WriteInteger(810);
    // Drops the version Integer of the plain record, since 810 was written in its place.
    plain.ReadInteger();
    // The three Integers are the x origin, the y origin and the frame count, copied unchanged.
    for (int i = 0; i < 3; ++i)
        extra.WriteInteger(plain.ReadInteger());
    TBitmap32 f;
    for (int i = 0; i < 2; ++i) {
        // Frames are loaded and saved again as a way to step over them, which also leaves `plain`
        // at the first byte after the last frame.
        ASSERT_TRUE(f.LoadFromStream(plain));
        f.SaveToStream(extra);
    }
    // An arbitrary value that the loader has to skip. If it took it for the mask data that
    // follows, everything after it would be read four bytes off.
    extra.WriteInteger(12345);
    // The mask flag and the mask are copied as plain Integers, which relies on the rest of the
    // record being a multiple of four bytes long.
    while (plain.Remaining())
        extra.WriteInteger(plain.ReadInteger());
    extra.Seek(0);
    CSprite back;
    ASSERT_TRUE(back.LoadFromStream(extra));
    EXPECT_TRUE(SameFrames(s, back));
    EXPECT_EQ(back.i_bbox, s.i_bbox);

    // A record with just a version number is enough here, because an unknown version has to be
    // refused before anything else is used.
    CStream old;
    old.WriteInteger(700);
    old.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(old));
    EXPECT_EQ(back.Count(), 2);  // unchanged
}

TEST_F(SpriteTest, DamagedRecordsFail)
{
    const CSprite s = TwoFrames(true);
    CStream full;
    s.SaveToStream(full);
    // A step of 7 is no multiple of 4, so the cuts fall inside Integers (7, 14, 21) as well as
    // between them (28), and pass through header, frames and masks.
    for (size_t n = 0; n < full.Size(); n += 7) {
        CStream cut(full.Data(), n);
        CSprite back;
        EXPECT_FALSE(back.LoadFromStream(cut)) << n;
    }
    // A mask of another version would leave the rest misread.
    CStream bad(full.Bytes());
    // Each mask takes 7 Integers and one Integer per pixel: 28 + 6 * 5 * 4 = 148 bytes. Two of
    // them end the record, so the first mask's version lies 296 bytes before the end.
    const size_t maskAt = full.Size() - 2 * (4 * 7 + 6 * 5 * 4);
    bad.Seek(maskAt);
    bad.WriteInteger(799);
    bad.Seek(0);
    CSprite back;
    EXPECT_FALSE(back.LoadFromStream(bad));
    // A frame count larger than the data can hold.
    CStream huge;
    // Version, origin and a frame count of one billion with no data behind it; the load has to
    // fail on the count or on the missing frames.
    for (int32_t v : {800, 0, 0, 1000000000})
        huge.WriteInteger(v);
    huge.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(huge));
}

// ---- Frames, textures, boxes -----------------------------------------------------------

TEST_F(SpriteTest, EmptySpriteMeasuresOneAndAnswersNothing)
{
    CSprite s;
    EXPECT_EQ(s.GetWidth(), 1);
    EXPECT_EQ(s.GetHeight(), 1);
    // There are no frames to wrap an index into, so Frame answers -1 instead of dividing by a
    // count of zero, and the calls below have to cope with that.
    EXPECT_EQ(s.Frame(0), -1);
    EXPECT_EQ(s.GetTexture(0), -1);
    EXPECT_FALSE(s.CheckCollisionPoint(0, {0, 0, 0, 0}, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(s.GetBitmap(0), nullptr);
    EXPECT_EQ(s.GetBoundingBoxImg(0), TRect{});
    // Even a full box needs a frame to take its size from, so without frames the box stays empty
    // and no mask is made.
    s.ComputeMask(true, kBoxFull, {}, kMaskRectangle, 0);
    EXPECT_EQ(s.i_bbox, TRect{});
    EXPECT_TRUE(s.i_mask.empty());
}

// The last texture id handed out and the ids given back. They live outside the test so that the
// lambdas can reach them without captures, and they keep their values between tests, so they are
// reset before use.
int g_nextTexture = 0;
std::vector<int> g_freed;

TEST_F(SpriteTest, FrameIndexWrapsForTexturesAndCollisions)
{
    CSprite s = TwoFrames(true);
    // The maker is a pair of functions: one turns a frame into a texture id, the other takes an id
    // back.
    ImageTexture_SetMaker({[](const TBitmap32&) { return ++g_nextTexture; }, [](int id) { g_freed.push_back(id); }});
    g_nextTexture = 0;
    g_freed.clear();
    s.InitTexture();
    EXPECT_EQ(s.i_tex, (std::vector<int>{1, 2}));
    // An index wraps by the frame count in both directions: -1 becomes 1, 2 and -4 become 0. A
    // plain % would not do, as -3 % 2 is -1 in C++ where frame 1 is wanted.
    EXPECT_EQ(s.GetTexture(-1), 2);
    EXPECT_EQ(s.GetTexture(2), 1);
    EXPECT_EQ(s.GetTexture(-4), 1);
    EXPECT_EQ(s.Frame(-3), 1);
    s.InitTexture();  // the old ones go first
    EXPECT_EQ(g_freed, (std::vector<int>{1, 2}));
    // Frees ids 3 and 4, which the second InitTexture made.
    s.Clear();
    EXPECT_EQ(g_freed, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(s.i_tex.empty());

    // Frame -1 collides like the last frame, frame 2 like frame 0 (origin (2, 3)).
    CSprite t = TwoFrames(true);
    // Far larger than the sprite, so the bounding box lets every point through and the mask alone
    // decides.
    const TRect bb{-100, -100, 100, 100};
    // Frame 0's block (1..2, 1..2) lies at room 9..10, 8..9 for an instance at (10, 10).
    EXPECT_TRUE(t.CheckCollisionPoint(2, bb, 10, 10, 1, 1, 0, 9, 8));
    EXPECT_FALSE(t.CheckCollisionPoint(-1, bb, 10, 10, 1, 1, 0, 9, 8));
    // Room (12, 10) is sprite pixel (12 - 10 + 2, 10 - 10 + 3) = (4, 3), inside frame 1's block.
    // The point (9, 8) above maps to (1, 1), which only frame 0 covers.
    EXPECT_TRUE(t.CheckCollisionPoint(-1, bb, 10, 10, 1, 1, 0, 12, 10));
}

TEST_F(SpriteTest, SeparateAndSharedMaskBoxes)
{
    CSprite s = TwoFrames(true);
    EXPECT_EQ(s.i_mask[0].BoundingBox(), (TRect{1, 1, 2, 2}));
    EXPECT_EQ(s.i_mask[1].BoundingBox(), (TRect{3, 2, 4, 4}));
    // The sprite's box spans all frames even when the masks are separate.
    EXPECT_EQ(s.i_bbox, (TRect{1, 1, 4, 4}));
    // Frame 0's mask does not know frame 1's pixels.
    EXPECT_FALSE(s.i_mask[0].Pixel(3, 3));
    // Computing again replaces the old masks. The one that is left holds the pixels of both
    // frames, (1, 1) from frame 0 and (3, 3) from frame 1.
    s.ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    ASSERT_EQ(s.i_mask.size(), 1u);
    EXPECT_TRUE(s.i_mask[0].Pixel(3, 3));
    EXPECT_TRUE(s.i_mask[0].Pixel(1, 1));
    EXPECT_EQ(s.i_bbox, (TRect{1, 1, 4, 4}));
    // A manual box is taken as given, whatever the pixels are.
    s.ComputeMask(false, kBoxManual, {0, 0, 1, 4}, kMaskRectangle, 0);
    EXPECT_EQ(s.i_bbox, (TRect{0, 0, 1, 4}));
    // The full box is the whole 6 x 5 frame, and the ellipse shapes only the mask inside it.
    s.ComputeMask(true, kBoxFull, {}, kMaskEllipse, 0);
    EXPECT_EQ(s.i_bbox, (TRect{0, 0, 5, 4}));
    // Measured from the frame's own pixels, so the full box set above has no effect. The index is
    // not wrapped here: 2 gives an empty box where Frame(2) would give 0.
    EXPECT_EQ(s.GetBoundingBoxImg(1), (TRect{3, 2, 4, 4}));
    EXPECT_EQ(s.GetBoundingBoxImg(2), TRect{});
}

TEST_F(SpriteTest, CollisionsBetweenSpritesUseBothOrigins)
{
    // The mask is shared, so both blocks take part in a collision whichever frame is asked for.
    const CSprite a = TwoFrames(false);  // blocks at 1..4 around origin (2, 3)
    CSprite b;
    // Opaque all over, with its origin at (1, 1): an instance at (x, y) covers x - 1..x and y -
    // 1..y.
    b.i_bitmap = {TBitmap32(2, 2, kGreen)};
    b.i_xorig = 1;
    b.i_yorig = 1;
    b.ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    const TRect bbA{8, 7, 12, 11};  // (1..4, 1..4) at instance (10, 10) minus the origin
    // b at (10, 9) covers room 9..10 x 8..9: frame 0's block is at 9..10 x 8..9.
    EXPECT_TRUE(a.CheckCollision(0, bbA, 10, 10, 1, 1, 0, &b, 0, {9, 8, 10, 9}, 10, 9, 1, 1, 0));
    // Frame 1's block is at 11..12 x 9..11: b at (13, 14) covers 12..13 x 13..14.
    EXPECT_FALSE(a.CheckCollision(1, bbA, 10, 10, 1, 1, 0, &b, 0, {12, 13, 13, 14}, 13, 14, 1, 1, 0));
    // Neither a null sprite nor one without frames can be hit, even at the position that collided
    // above.
    EXPECT_FALSE(a.CheckCollision(0, bbA, 10, 10, 1, 1, 0, nullptr, 0, {9, 8, 10, 9}, 10, 9, 1, 1, 0));
    const CSprite none;
    EXPECT_FALSE(a.CheckCollision(0, bbA, 10, 10, 1, 1, 0, &none, 0, {9, 8, 10, 9}, 10, 9, 1, 1, 0));
    // A rectangle of one pixel: room (10, 9) is sprite pixel (2, 2), the last one of frame 0's
    // block.
    EXPECT_TRUE(a.CheckCollisionRectangle(0, bbA, 10, 10, 1, 1, 0, {10, 9, 10, 9}));
    EXPECT_TRUE(a.CheckCollisionEllipse(0, bbA, 10, 10, 1, 1, 0, {8, 7, 12, 11}));
    EXPECT_TRUE(a.CheckCollisionLine(0, bbA, 10, 10, 1, 1, 0, 0, 8, 30, 8));
    // Row 7 is still inside bbA but maps to the sprite's empty row 0, so the miss comes from the
    // mask. Row 8 maps to row 1 and hits.
    EXPECT_FALSE(a.CheckCollisionLine(0, bbA, 10, 10, 1, 1, 0, 0, 7, 30, 7));
}

// ---- Building frames --------------------------------------------------------------

platform::Image Picture(int w, int h, TColor32 fill, TColor32 corner)
{
    TBitmap32 img(w, h, fill);
    // Rows count from the top, so h - 1 is the bottom row. This is the pixel from which background
    // removal takes its colour.
    img.SetPixel(0, h - 1, corner);
    return img.CreateBitmap();
}

TEST_F(SpriteTest, CreateFromBitmapOptions)
{
    // Has alpha 0 itself, so together with a fill of alpha 0 the picture carries no alpha at all.
    const TColor32 magenta = C(255, 0, 255, 0);
    CSprite s;
    // Alpha 0 everywhere but one pixel: kept as it is.
    s.CreateFromBitmap(Picture(3, 2, C(9, 9, 9, 0), C(1, 1, 1, 7)), 0, false, 1, 2);
    // The corner's alpha of 7 is enough to make the picture count as having alpha, so the zeros
    // elsewhere are kept.
    EXPECT_EQ(s.i_bitmap[0].GetPixel(1, 0).a, 0);
    EXPECT_EQ(s.i_xorig, 1);
    EXPECT_EQ(s.i_yorig, 2);
    ASSERT_EQ(s.i_mask.size(), 1u);
    // Only the corner pixel (0, 1) is visible, so the box is that single pixel.
    EXPECT_EQ(s.i_bbox, (TRect{0, 1, 0, 1}));
    // No alpha at all: opaque.
    s.CreateFromBitmap(Picture(3, 2, C(9, 9, 9, 0), magenta), 0, false, 0, 0);
    EXPECT_EQ(s.i_bitmap[0].GetPixel(1, 0).a, 255);
    // 1: the bottom-left colour goes.
    s.CreateFromBitmap(Picture(3, 2, C(9, 9, 9, 255), C(255, 0, 255, 255)), 1, false, 0, 0);
    EXPECT_COLOR(s.i_bitmap[0].GetPixel(0, 1), C(9, 9, 9, 0));  // repaired from its neighbour
    // -1: opaque whatever the picture says.
    s.CreateFromBitmap(Picture(3, 2, C(9, 9, 9, 3), magenta), -1, false, 0, 0);
    EXPECT_EQ(s.i_bitmap[0].GetPixel(0, 1).a, 255);
    // 2: alpha copied even when it is 0 everywhere.
    s.CreateFromBitmap(Picture(3, 2, C(9, 9, 9, 0), magenta), 2, false, 0, 0);
    EXPECT_EQ(s.i_bitmap[0].GetPixel(2, 0).a, 0);
    // Each call replaces the frames instead of adding to them: five calls leave one frame.
    EXPECT_EQ(s.Count(), 1);
}

TEST_F(SpriteTest, AddedFramesAreStretchedToFrameZero)
{
    CSprite s;
    // The first frame added to an empty sprite keeps its size and sets it for those that follow.
    s.AddFromBitmap(TBitmap32(4, 2, kSpriteRed).CreateBitmap(), 0, false);
    EXPECT_EQ(s.GetWidth(), 4);
    s.AddFromBitmap(TBitmap32(2, 1, kSpriteBlue).CreateBitmap(), 0, false);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.i_bitmap[1].Width(), 4);
    EXPECT_EQ(s.i_bitmap[1].Height(), 2);
    // The far corner shows that the 2 x 1 picture was stretched over the whole 4 x 2 frame and not
    // just placed at its top left.
    EXPECT_COLOR(s.i_bitmap[1].GetPixel(3, 1), kSpriteBlue);
    EXPECT_EQ(s.i_bbox, (TRect{0, 0, 3, 1}));

    CSprite t;
    t.AddFromSprite(s);
    // Here source and target are the same list, so only the frames present at the start may be
    // copied. A loop that ran to the growing end would not stop, and references into the vector
    // can go stale as it grows.
    t.AddFromSprite(t);  // itself: its frames doubled
    EXPECT_EQ(t.Count(), 4);
    EXPECT_COLOR(t.i_bitmap[3].GetPixel(0, 0), kSpriteBlue);
}

TEST_F(SpriteTest, AlphaFromAnotherSpriteCyclesItsFrames)
{
    CSprite s;
    for (int i = 0; i < 5; ++i)
        s.i_bitmap.push_back(TBitmap32(1, 1, kSpriteRed));
    CSprite source;
    // Grey pictures, because the alpha comes from the brightness of the source and not from its
    // own alpha, which is 255 in both.
    source.i_bitmap = {TBitmap32(1, 1, C(30, 30, 30, 255)), TBitmap32(1, 1, C(90, 90, 90, 255))};
    s.SetAlphaFromSprite(source);
    // Frame i takes source frame i % 2, so frame 3 gets 90 from source frame 1.
    const int expected[5] = {30, 90, 30, 90, 30};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.i_bitmap[size_t(i)].GetPixel(0, 0).a, expected[i]) << i;
    s.SetAlphaFromSprite(CSprite());  // a source without frames: nothing
    EXPECT_EQ(s.i_bitmap[1].GetPixel(0, 0).a, 90);
}

// ---- Files ------------------------------------------------------------------------------

TEST_F(SpriteTest, StripsAreCutIntoEqualFrames)
{
    TBitmap32 strip(100, 10, kSpriteRed);
    // Paints columns 33..65, exactly the middle frame when the strip is cut in three.
    strip.FillRect(33, 0, 33, 10, kSpriteBlue, kBlendCopy);
    bvtest::WritePng(dir.File("strip.png"), strip);
    CSprite s;
    // The frame width is 100 / 3 = 33, so the frames start at columns 0, 33 and 66, and column 99
    // belongs to none.
    ASSERT_TRUE(s.LoadFromFile(dir.File("strip.png"), 3, false, false, 4, 5));
    ASSERT_EQ(s.Count(), 3);
    EXPECT_EQ(s.GetWidth(), 33);  // one column is lost
    EXPECT_EQ(s.GetHeight(), 10);
    EXPECT_COLOR(s.i_bitmap[0].GetPixel(32, 0), kSpriteRed);
    EXPECT_COLOR(s.i_bitmap[1].GetPixel(0, 0), kSpriteBlue);
    EXPECT_COLOR(s.i_bitmap[2].GetPixel(0, 0), kSpriteRed);
    EXPECT_EQ(s.i_xorig, 4);
    EXPECT_EQ(s.i_yorig, 5);
    EXPECT_FALSE(s.SeparateMasks());
    EXPECT_EQ(s.i_bbox, (TRect{0, 0, 32, 9}));
    // A frame count below one is taken as one, which makes the whole picture a single frame.
    for (int n : {0, -2}) {
        ASSERT_TRUE(s.LoadFromFile(dir.File("strip.png"), n, false, false, 0, 0));
        EXPECT_EQ(s.Count(), 1) << n;
        EXPECT_EQ(s.GetWidth(), 100);
    }
    // More frames than columns: no frame would have a pixel.
    EXPECT_FALSE(s.LoadFromFile(dir.File("strip.png"), 101, false, false, 0, 0));
    EXPECT_FALSE(s.LoadFromFile(dir.File("missing.png"), 1, false, false, 0, 0));
}

TEST_F(SpriteTest, StripsWithBackgroundRemovalAndSmoothing)
{
    TBitmap32 strip(4, 3, C(255, 0, 255, 255));
    // Green fills columns 1..2 of rows 0..1. Cut in two, frame 0 has green in its right column and
    // frame 1 in its left, both above a magenta bottom row.
    strip.FillRect(1, 0, 2, 2, kGreen, kBlendCopy);
    bvtest::WritePng(dir.File("s.png"), strip);
    CSprite s;
    ASSERT_TRUE(s.LoadFromFile(dir.File("s.png"), 2, true, true, 0, 0));
    ASSERT_EQ(s.Count(), 2);
    // Each frame's own bottom-left pixel decides its background.
    EXPECT_EQ(s.i_bitmap[0].GetPixel(0, 0).a, 0);
    EXPECT_COLOR(s.i_bitmap[0].GetPixel(0, 0), C(0, 255, 0, 0));  // repaired from its right neighbour
    // Smoothing takes 32 off for each clear pixel among the eight around it; those outside the
    // frame do not count. Pixel (1, 0) has (0, 0) and (0, 1), while (1, 1) also has (0, 2) and (1,
    // 2).
    EXPECT_EQ(s.i_bitmap[0].GetPixel(1, 0).a, 255 - 2 * 32);      // smoothed by two clear neighbours
    EXPECT_EQ(s.i_bitmap[0].GetPixel(1, 1).a, 255 - 4 * 32);      // and by four
    // Frame 0 is visible in column 1 and frame 1 in column 0, so together they span both columns.
    // The bottom row was removed as background.
    EXPECT_EQ(s.i_bbox, (TRect{0, 0, 1, 1}));
}

TEST_F(SpriteTest, AnimatedGifFramesAccumulateByDisposal)
{
    using bvtest::RGifImage;
    const std::vector<GifColorType> colors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    // Each image gives its position and size, its palette indexes, the transparent index or -1,
    // and its disposal.
    const std::vector<RGifImage> images = {
        {0, 0, 1, 1, {0}, -1, 1, false},     // red, kept
        {1, 0, 2, 1, {1, 3}, 3, 0, false},   // green and a clear pixel, unspecified disposal: kept
        {2, 0, 1, 1, {2}, -1, 2, false},     // blue, then the canvas is cleared
        {0, 0, 1, 1, {3}, -1, 1, false},     // black drawn without transparency
    };
    // The upper-case extension checks that a GIF is recognised whatever the case of its name.
    bvtest::WriteBytes(dir.File("anim.GIF"), bvtest::MakeGif(3, 1, colors, images));
    CSprite s;
    // The 7 is the frame count for a strip; a GIF ignores it and gives one frame per image.
    ASSERT_TRUE(s.LoadFromFile(dir.File("anim.GIF"), 7, false, false, 1, 0));
    ASSERT_EQ(s.Count(), 4);
    const TColor32 K = C(0, 0, 0, 255), F = kGifCanvas;
    // A frame is taken before its image's disposal is carried out, so frame 2 still shows red,
    // green and blue and only frame 3 starts from a cleared canvas. Index 3 was clear in the
    // second image but is drawn as black in the last.
    const TColor32 expected[4][3] = {{kSpriteRed, F, F}, {kSpriteRed, kGreen, F}, {kSpriteRed, kGreen, kSpriteBlue}, {K, F, F}};
    for (int f = 0; f < 4; ++f)
        for (int x = 0; x < 3; ++x)
            EXPECT_COLOR(s.i_bitmap[size_t(f)].GetPixel(x, 0), expected[f][x]) << "frame " << f << " x " << x;
    EXPECT_EQ(s.i_xorig, 1);
    EXPECT_EQ(s.i_bbox, (TRect{0, 0, 2, 0}));  // every frame is opaque

    // With background removal the canvas colour of the bottom-left pixel goes.
    ASSERT_TRUE(s.LoadGifFromFile(dir.File("anim.GIF"), true, false));
    // The picture is one row high, so its bottom-left pixel is x 0. Frame 3 loses its black there
    // and keeps the canvas colour beside it.
    EXPECT_EQ(s.i_bitmap[3].GetPixel(0, 0).a, 0);
    EXPECT_EQ(s.i_bitmap[3].GetPixel(1, 0).a, 255);
    EXPECT_EQ(s.i_bitmap[0].GetPixel(1, 0).a, 255);  // red was bottom-left there
}

TEST_F(SpriteTest, DamagedGifFails)
{
    const auto gif = bvtest::MakeGif(2, 1, {{1, 1, 1}, {2, 2, 2}}, {{0, 0, 2, 1, {0, 1}, -1, 1, false}});
    bvtest::WriteBytes(dir.File("cut.gif"), std::vector<uint8_t>(gif.begin(), gif.end() - 5));
    CSprite s = TwoFrames(false);
    EXPECT_FALSE(s.LoadFromFile(dir.File("cut.gif"), 1, false, false, 0, 0));
    EXPECT_EQ(s.Count(), 2);  // a file that does not load leaves the sprite as it was
}

// The body of a single-sprite file written field by field.
std::vector<uint8_t> SpriteFileBytes(int version, const std::vector<TBitmap32>& frames, int kind, int tolerance,
                                     bool separate, int mode, int left, int right, int bottom, int top,
                                     int32_t magic = 1234321)
{
    // Version, origin (3, 4) and frame count, then the frames, then the mask settings. No mask is
    // stored; the loader has to build the masks from the settings.
    CStream body;
    for (int32_t v : {version, 3, 4, int32_t(frames.size())})
        body.WriteInteger(v);
    for (const auto& f : frames)
        f.SaveToStream(body);
    body.WriteInteger(kind);
    body.WriteInteger(tolerance);
    body.WriteBoolean(separate);
    body.WriteInteger(mode);
    for (int32_t v : {left, right, bottom, top})
        body.WriteInteger(v);
    CStream file;
    // The magic number stands before the compressed body, so it can be checked without unpacking
    // anything.
    file.WriteInteger(magic);
    file.WriteStreamC(body);
    return file.Bytes();
}

TEST_F(SpriteTest, SingleSpriteFileBuildsMasksFromItsSettings)
{
    TBitmap32 f(4, 4, kSpriteRed);
    f.SetPixel(0, 0, C(0, 0, 0, 0));  // transparent black: its colour is repaired
    // The manual box is stored as left, right, bottom, top: (1, 0)-(2, 3).
    bvtest::WriteBytes(dir.File("a.bvspr"),
                       SpriteFileBytes(800, {f, f}, kMaskRectangle, 0, true, kBoxManual, 1, 2, 3, 0));
    CSprite s;
    ASSERT_TRUE(s.LoadFromSpriteFile(dir.File("a.bvspr")));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.i_xorig, 3);
    EXPECT_EQ(s.i_yorig, 4);
    EXPECT_TRUE(s.SeparateMasks());
    ASSERT_EQ(s.i_mask.size(), 2u);
    // TRect is left, top, right, bottom, so the stored 1, 2, 3, 0 has to be reordered on loading.
    EXPECT_EQ(s.i_bbox, (TRect{1, 0, 2, 3}));
    EXPECT_TRUE(s.i_mask[1].Pixel(2, 3));
    // The pixel is opaque red but lies right of the manual box, and a rectangle mask fills just
    // the box.
    EXPECT_FALSE(s.i_mask[1].Pixel(3, 3));
    EXPECT_COLOR(s.i_bitmap[0].GetPixel(0, 0), C(255, 0, 0, 0));

    // Precise with a tolerance.
    TBitmap32 g(2, 1);
    g.SetPixel(0, 0, C(1, 1, 1, 50));
    g.SetPixel(1, 0, C(1, 1, 1, 51));
    bvtest::WriteBytes(dir.File("b.bvspr"),
                       SpriteFileBytes(800, {g}, kMaskPrecise, 50, false, kBoxAutomatic, 0, 0, 0, 0));
    ASSERT_TRUE(s.LoadFromSpriteFile(dir.File("b.bvspr")));
    // A pixel counts only when its alpha is above the tolerance: 50 does not, 51 does.
    EXPECT_EQ(s.i_bbox, (TRect{1, 0, 1, 0}));
}

TEST_F(SpriteTest, SingleSpriteFileFailures)
{
    const TBitmap32 f(2, 2, kSpriteRed);
    CSprite s = TwoFrames(false);
    EXPECT_FALSE(s.LoadFromSpriteFile(dir.File("missing.bvspr")));
    bvtest::WriteBytes(dir.File("magic.bvspr"), SpriteFileBytes(800, {f}, 0, 0, false, 0, 0, 0, 0, 0, 1234320));
    EXPECT_FALSE(s.LoadFromSpriteFile(dir.File("magic.bvspr")));
    EXPECT_EQ(s.Count(), 2);  // a wrong magic leaves the sprite
    std::vector<uint8_t> damaged = SpriteFileBytes(800, {f}, 0, 0, false, 0, 0, 0, 0, 0);
    damaged[12] ^= 0xFF;  // inside the zlib data
    bvtest::WriteBytes(dir.File("zlib.bvspr"), damaged);
    EXPECT_FALSE(s.LoadFromSpriteFile(dir.File("zlib.bvspr")));
    // The stored record may have version 810, but this file format takes it as an error.
    bvtest::WriteBytes(dir.File("version.bvspr"), SpriteFileBytes(810, {f}, 0, 0, false, 0, 0, 0, 0, 0));
    EXPECT_FALSE(s.LoadFromSpriteFile(dir.File("version.bvspr")));
    // By the time the version is read the old frames are already gone, unlike with a wrong magic
    // number.
    EXPECT_EQ(s.Count(), 0);  // a wrong version leaves it empty
    const auto whole = SpriteFileBytes(800, {f}, 0, 0, false, 0, 0, 0, 0, 0);
    CStream inner;
    {
        CStream file(whole);
        file.ReadInteger();
        // The body is unpacked so that it can be shortened and packed again. The zlib data is then
        // valid, and the load has to fail on the missing last Integer, the box's top.
        inner = *file.ReadStreamC();
    }
    CStream cut(inner.Data(), inner.Size() - 4);
    CStream file;
    file.WriteInteger(1234321);
    file.WriteStreamC(cut);
    bvtest::WriteBytes(dir.File("cut.bvspr"), file.Bytes());
    EXPECT_FALSE(s.LoadFromSpriteFile(dir.File("cut.bvspr")));
}

TEST_F(SpriteTest, WriterSpriteFileLoadsBack)
{
    const CSprite s = TwoFrames(false);
    // The settings given to the writer decide the masks after loading, not those the sprite has
    // now: its shared precise mask and its box (1, 1)-(4, 4) are not carried over.
    bvtest::WriteBytes(dir.File("w.bvspr"), Writer_SpriteFile(s, {kMaskDiamond, 0, true, kBoxFull, {}}));
    CSprite back;
    ASSERT_TRUE(back.LoadFromSpriteFile(dir.File("w.bvspr")));
    EXPECT_EQ(back.i_xorig, 2);
    EXPECT_EQ(back.i_bbox, (TRect{0, 0, 5, 4}));
    EXPECT_TRUE(back.SeparateMasks());
    // A diamond in the 6 x 5 box holds the middle but not the corners.
    EXPECT_TRUE(back.i_mask[0].Pixel(2, 2));
    EXPECT_FALSE(back.i_mask[0].Pixel(0, 0));
}

// ---- The list ---------------------------------------------------------------------

TEST_F(SpriteTest, ListNamesSlotsAndTakesFailedSlotsBack)
{
    bvtest::WritePng(dir.File("one.png"), TBitmap32(3, 3, kSpriteRed));
    EXPECT_EQ(Sprite_Append(std::make_unique<CSprite>(TwoFrames(false)), "hero"), 0);
    EXPECT_EQ(Sprite_Add(dir.File("one.png"), 1, false, false, 0, 0), 1);
    EXPECT_EQ(Sprite_GetName(1), "__newsprite1");
    EXPECT_EQ(Sprite_Add(dir.File("nothing.png"), 1, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_AddSprite(dir.File("nothing.bvspr")), -1);
    // A load that fails gives its slot back, so the count stays at 2 and the next sprite gets
    // index 2 and the name that goes with it.
    EXPECT_EQ(Sprite_Count(), 2);
    EXPECT_EQ(Sprite_AddEmpty(), 2);
    EXPECT_EQ(Sprite_GetName(2), "__newsprite2");
    EXPECT_EQ(Sprite_Get(2)->Count(), 0);

    EXPECT_EQ(Sprite_Find("hero"), 0);
    EXPECT_EQ(Sprite_Find("Hero"), -1);
    const int copy = Sprite_Duplicate(0);
    EXPECT_EQ(copy, 3);
    // A copy gets a name of its own from its index, so looking up "hero" still finds the original.
    EXPECT_EQ(Sprite_GetName(3), "__newsprite3");
    EXPECT_TRUE(SameFrames(*Sprite_Get(3), *Sprite_Get(0)));
    EXPECT_EQ(Sprite_Duplicate(17), -1);

    // Deleting empties the slot but keeps it, so the other sprites keep their indexes. A second
    // delete finds nothing there.
    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Exists(0));
    EXPECT_EQ(Sprite_GetName(0), "<undefined>");
    EXPECT_EQ(Sprite_GetName(99), "<undefined>");
    EXPECT_EQ(Sprite_Get(0), nullptr);
    EXPECT_EQ(Sprite_Find("hero"), -1);

    // Replacing an empty slot makes its object; assigning copies into it.
    EXPECT_TRUE(Sprite_Replace(0, dir.File("one.png"), 1, false, false, 0, 0));
    EXPECT_TRUE(Sprite_Exists(0));
    EXPECT_EQ(Sprite_Get(0)->GetWidth(), 3);
    // Index 9 lies past the end of the list, and replacing does not make the list longer.
    EXPECT_FALSE(Sprite_Replace(9, dir.File("one.png"), 1, false, false, 0, 0));
    EXPECT_FALSE(Sprite_Replace(1, dir.File("nothing.png"), 1, false, false, 0, 0));
    EXPECT_TRUE(Sprite_Delete(2));
    EXPECT_TRUE(Sprite_Assign(2, 3));
    EXPECT_EQ(Sprite_Get(2)->Count(), 2);
    EXPECT_FALSE(Sprite_Assign(2, 44));
    EXPECT_FALSE(Sprite_Assign(-1, 3));
    // Slots 0 to 3: deleting, replacing and assigning did not change the number of slots.
    EXPECT_EQ(Sprite_Count(), 4);

    bvtest::WriteBytes(dir.File("s.bvspr"), Writer_SpriteFile(TwoFrames(false), {}));
    EXPECT_EQ(Sprite_AddSprite(dir.File("s.bvspr")), 4);
    EXPECT_TRUE(Sprite_ReplaceSprite(1, dir.File("s.bvspr")));
    EXPECT_EQ(Sprite_Get(1)->Count(), 2);
    Sprite_ClearAll();
    EXPECT_EQ(Sprite_Count(), 0);
}

TEST_F(SpriteTest, InitTexturesGivesEverySpriteItsTextures)
{
    ImageTexture_SetMaker({[](const TBitmap32&) { return 7; }, [](int) {}});
    Sprite_Append(std::make_unique<CSprite>(TwoFrames(false)), "a");
    // An empty slot in the list, which Sprite_InitTextures has to step over.
    Sprite_Append(nullptr, "");
    Sprite_InitTextures();
    EXPECT_EQ(Sprite_Get(0)->i_tex, (std::vector<int>{7, 7}));
}

}  // namespace
