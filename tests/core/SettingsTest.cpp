/*
 * Checks the stored form of the game settings: a plain integer tag followed by a compressed
 * payload of fields in a fixed order. One test saves and reloads through the real writer, while
 * others feed the reader a payload built by hand in Block, so an error shared by writer and reader
 * cannot hide. The last two cover refusal, where another tag returns false and resets the
 * settings, and a payload that ends early throws.
 */
#include <gtest/gtest.h>

#include "core/CStream.h"
#include "core/Settings.h"

namespace {

platform::Image Picture(int w, int h, uint8_t shade)
{
    platform::Image image;
    image.width = w;
    image.height = h;
    // Four bytes per pixel, all set to the shade, so a 4 by 2 picture is 32 equal bytes. Widening
    // w first makes the whole product a size_t.
    image.bgra.assign(size_t(w) * h * 4, shade);
    return image;
}

TEST(SettingsTest, EveryFieldRoundTrips)
{
    RGameSettings s;
    s.FullScreen = s.Interpolate = s.NoBorder = true;
    s.ShowCursor = false;
    // Differs from the default of 100, so a reader that skipped the field would be noticed.
    s.Scale = 0;
    s.WindowColor = 123456;
    s.Resolution = 3;
    s.Frequency = 5;
    s.ColorDepth = 2;
    s.Priority = 2;
    s.KeyF9 = false;
    s.LoadAlpha = 128;
    // The back and front pictures share a size but not a shade, so reading them in the wrong order
    // would show in the bytes.
    s.BackImage = Picture(4, 2, 10);
    s.FrontImage = Picture(4, 2, 200);
    s.LoadPicture = Picture(3, 3, 77);
    s.AbortOnAllErrors = true;
    s.UninitializedAsZero = true;
    s.CheckArgumentCount = false;
    CStream stream;
    Settings_Save(s, stream);
    stream.Seek(0);
    RGameSettings back;
    ASSERT_TRUE(Settings_Load(back, stream));
    EXPECT_TRUE(back.FullScreen && back.Interpolate && back.NoBorder);
    EXPECT_FALSE(back.ShowCursor);
    EXPECT_EQ(back.Scale, 0);
    EXPECT_EQ(back.WindowColor, 123456);
    EXPECT_EQ(back.Resolution, 3);
    EXPECT_EQ(back.Frequency, 5);
    EXPECT_EQ(back.Priority, 2);
    EXPECT_FALSE(back.KeyF9);
    EXPECT_EQ(back.LoadAlpha, 128);
    ASSERT_TRUE(back.FrontImage && back.BackImage && back.LoadPicture);
    EXPECT_EQ(back.FrontImage->bgra, s.FrontImage->bgra);
    EXPECT_EQ(back.LoadPicture->width, 3);
    EXPECT_TRUE(back.AbortOnAllErrors);
    EXPECT_TRUE(back.UninitializedAsZero);
    EXPECT_FALSE(back.CheckArgumentCount);
}

// The payload written field by field, so the test does not lean on the writer.
CStream Block(bool showProgress, int32_t flags, bool withLoadPicture)
{
    // Nothing in the payload names its fields, so this sequence must match what Settings_Load
    // reads, step by step. A field added to or dropped from the format has to change here too.
    CStream p;
    // Only the fourth boolean, ShowCursor, is true.
    for (int i = 0; i < 4; ++i) p.WriteBoolean(i == 3);   // FullScreen .. ShowCursor
    p.WriteInteger(100);                                 // Scale
    p.WriteBoolean(false);                               // Sizeable
    p.WriteBoolean(false);                               // StayOnTop
    p.WriteInteger(0);                                   // WindowColor
    p.WriteBoolean(false);                               // SetResolution
    for (int i = 0; i < 3; ++i) p.WriteInteger(0);        // depth, resolution, frequency
    for (int i = 0; i < 9; ++i) p.WriteBoolean(true);     // NoButtons .. CloseAsEsc
    p.WriteInteger(0);                                   // Priority
    p.WriteBoolean(false);                               // FreezeInactive
    p.WriteBoolean(showProgress);
    // Without progress the two bitmaps are left out entirely. A null bitmap is different: it still
    // takes up a field that the reader must consume.
    if (showProgress) {
        p.WriteBitmap(nullptr);
        p.WriteBitmap(nullptr);
    }
    platform::Image picture = Picture(2, 2, 9);
    p.WriteBitmap(withLoadPicture ? &picture : nullptr);
    p.WriteBoolean(false);                               // LoadTransparent
    p.WriteInteger(255);                                 // LoadAlpha
    for (int i = 0; i < 4; ++i) p.WriteBoolean(false);    // StretchBar .. AbortOnAllErrors
    p.WriteInteger(flags);
    CStream s;
    s.WriteInteger(800);
    s.WriteStreamC(p);
    s.Seek(0);
    return s;
}

TEST(SettingsTest, FlagsGiveTheTwoCodeSwitches)
{
    // Bit 1 of the flags sets UninitializedAsZero and bit 2 sets CheckArgumentCount, so 3 sets
    // both. With 0 the argument check must come out false although its default is true.
    struct { int32_t flags; bool zero, check; } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (auto c : cases) {
        CStream s = Block(true, c.flags, false);
        RGameSettings back;
        ASSERT_TRUE(Settings_Load(back, s));
        EXPECT_EQ(back.UninitializedAsZero, c.zero) << c.flags;
        EXPECT_EQ(back.CheckArgumentCount, c.check) << c.flags;
    }
}

TEST(SettingsTest, WithoutProgressTheLoadPictureFollowsDirectly)
{
    CStream s = Block(false, 2, true);
    RGameSettings back;
    ASSERT_TRUE(Settings_Load(back, s));
    EXPECT_FALSE(back.ShowProgress);
    ASSERT_TRUE(back.LoadPicture.has_value());
    // A reader that still expected the two progress bitmaps would take this 2 by 2 picture for one
    // of them. The LoadAlpha of 255 below shows that the fields after it stay in step.
    EXPECT_EQ(back.LoadPicture->width, 2);
    EXPECT_FALSE(back.BackImage.has_value());
    EXPECT_EQ(back.LoadAlpha, 255);
}

TEST(SettingsTest, AnotherTagIsRefusedWithDefaults)
{
    CStream s;
    // Nothing follows the tag, so the reader has to refuse before it tries to read a payload.
    s.WriteInteger(801);
    s.Seek(0);
    RGameSettings back;
    // Set away from the default so that the 100 checked below proves a reset, not a value left
    // alone.
    back.Scale = 7;
    EXPECT_FALSE(Settings_Load(back, s));
    EXPECT_EQ(back.Scale, 100);
    EXPECT_TRUE(back.CheckArgumentCount);
}

TEST(SettingsTest, TruncatedBlockRaisesTheStreamError)
{
    CStream p;
    // The payload is intact as a compressed field but holds one boolean, so the error arises when
    // the next field is read.
    p.WriteBoolean(true);
    CStream s;
    s.WriteInteger(800);
    s.WriteStreamC(p);
    s.Seek(0);
    RGameSettings back;
    EXPECT_THROW((void)Settings_Load(back, s), EStreamError);
}

}  // namespace
