// The splash screens without a display: where a picture goes in its panel, what the
// panel shows of a picture, a text and the close button, which keys and clicks close it,
// and that a show with nothing to show it on ends at once.
#include <gtest/gtest.h>

#include <fstream>

#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "tests/support/TempDir.h"
#include "platform/QuitRequest.h"
#include "platform/Web.h"
#include "tools/writer/MovieWriter.h"
#include "windows/Splash.h"

namespace {

int32_t SplashAt(const platform::Image& image, int x, int y)
{
    const uint8_t* p = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

// A picture whose left half is red and right half blue.
platform::Image TwoColours(int w, int h)
{
    platform::Image image = Paint_NewImage(w, h, 0x0000FF);
    Paint_Fill(image, {w / 2, 0, w - w / 2, h}, 0xFF0000);
    return image;
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override { Splash_ResetAll(); }
    void TearDown() override { Splash_ResetAll(); }
    bvtest::TempDir m_dir;
};

TEST_F(SplashTest, APictureIsFittedOrScaledAndCentred)
{
    const struct {
        int w, h, panelW, panelH;
        double scale;
        RFormRect expected;
    } cases[] = {
        {320, 240, 640, 480, -1, {0, 0, 640, 480}},     // stretched to fit
        {320, 240, 800, 480, -1, {80, 0, 640, 480}},    // fitted by its height, centred
        {320, 240, 640, 480, 1, {160, 120, 320, 240}},  // its own size
        {320, 240, 640, 480, 0.5, {240, 180, 160, 120}},
        {100, 100, 640, 480, 0, {80, 0, 480, 480}},
        {0, 0, 640, 480, -1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const RFormRect r = Splash_AreaRect(c.w, c.h, c.panelW, c.panelH, c.scale);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h << " in " << c.panelW << "x" << c.panelH;
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST_F(SplashTest, ThePanelShowsThePictureOnTheColourWithTheCloseButton)
{
    TSplashForm& form = Splash_Form();
    form.kind = TSplashKind::Image;
    form.picture = TwoColours(320, 240);
    form.hasPicture = true;
    form.color = 0x00FF00;
    form.scale = -1;
    const platform::Image panel = form.Compose(800, 480);
    EXPECT_EQ(SplashAt(panel, 40, 240), 0x00FF00);   // the border in the splash colour
    EXPECT_EQ(SplashAt(panel, 760, 470), 0x00FF00);
    EXPECT_EQ(SplashAt(panel, 81, 240), 0x0000FF);   // the left half, stretched from x 80
    EXPECT_EQ(SplashAt(panel, 399, 240), 0x0000FF);
    EXPECT_EQ(SplashAt(panel, 401, 240), 0xFF0000);
    EXPECT_EQ(SplashAt(panel, 718, 240), 0xFF0000);  // up to x 720
    EXPECT_EQ(SplashAt(panel, 800 - 22, 1), 0xC0C0C0);  // the close button, top right
    form.closeButton = false;
    EXPECT_EQ(SplashAt(form.Compose(800, 480), 800 - 22, 1), 0x00FF00);

    form.scale = 1;  // its own size, not stretched
    const platform::Image natural = form.Compose(640, 480);
    EXPECT_EQ(SplashAt(natural, 159, 200), 0x00FF00);
    EXPECT_EQ(SplashAt(natural, 160, 200), 0x0000FF);
    EXPECT_EQ(SplashAt(natural, 479, 200), 0xFF0000);
    EXPECT_EQ(SplashAt(natural, 480, 200), 0x00FF00);
}

TEST_F(SplashTest, ATextFillsThePanelOnTheToolTipColour)
{
    TSplashForm& form = Splash_Form();
    form.kind = TSplashKind::Text;
    form.closeButton = false;
    form.view.SetDocument(Rtf_Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\fs40 Splash text\\par}"));
    const platform::Image panel = form.Compose(300, 200);
    EXPECT_EQ(SplashAt(panel, 299, 199), TSplashForm::kTextBackground);
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 150; ++x)
            red += SplashAt(panel, x, y) == 0x0000FF;
    EXPECT_GT(red, 20);
}

TEST_F(SplashTest, KeysAndClicksCloseAsTheSettingsSay)
{
    const struct {
        bool stopKey, stopMouse, closeButton;
        int32_t key;        // 0: a click instead
        int x, y;
        bool closes;
    } cases[] = {
        {true, true, true, 27, 0, 0, true},
        {false, true, true, 27, 0, 0, false},
        {true, true, true, 13, 0, 0, false},      // only Escape
        {true, true, false, 0, 100, 100, true},   // a click anywhere
        {true, false, true, 0, 100, 100, false},
        {true, false, true, 0, 300 - 5, 5, true}, // the close button
        {true, false, false, 0, 300 - 5, 5, false},
    };
    for (const auto& c : cases) {
        TSplashForm form;
        form.stopKey = c.stopKey;
        form.stopMouse = c.stopMouse;
        form.closeButton = c.closeButton;
        if (c.key)
            form.KeyDown(c.key);
        else
            form.MouseDown(c.x, c.y, 300);
        EXPECT_EQ(form.done, c.closes) << c.key << " " << c.x << "," << c.y;
    }
}

TEST_F(SplashTest, WithoutADisplayAShowEndsAtOnceAndMissingFilesFail)
{
    TBitmap32 bitmap(8, 6);
    const std::string image = m_dir.File("splash.png");
    ASSERT_TRUE(BM32_SavePng(&bitmap, image));
    const std::string text = m_dir.File("splash.rtf");
    std::ofstream(text) << "{\\rtf1 Hello\\par}";
    const std::string plain = m_dir.File("splash.txt");
    std::ofstream(plain) << "Plain words";
    RMovieRecipe recipe;
    recipe.colors = {0xFF, 0xFF00};
    const std::string video = m_dir.File("splash.avi");
    ASSERT_TRUE(Movie_Write(video, recipe));

    for (bool inGameWindow : {true, false}) {
        Splash_Settings.inGameWindow = inGameWindow;
        EXPECT_TRUE(Splash_ShowImage(image, 0));
        EXPECT_TRUE(Splash_Form().done);
        EXPECT_EQ(Splash_Form().kind, TSplashKind::Image);
        EXPECT_TRUE(Splash_ShowText(text, 5000));
        EXPECT_TRUE(Splash_ShowText(plain, 0));
        EXPECT_EQ(Splash_Form().kind, TSplashKind::Text);
        EXPECT_TRUE(Splash_ShowVideo(video, true));  // even a looping one
        EXPECT_TRUE(Splash_ShowWeb("https://example.invalid/", 0));
        EXPECT_FALSE(Splash_IsEmbeddedShown());
        EXPECT_FALSE(Splash_IsWindowShown());
    }
    EXPECT_FALSE(Splash_ShowImage(m_dir.File("missing.png"), 0));
    EXPECT_FALSE(Splash_ShowText(m_dir.File("missing.rtf"), 0));
    EXPECT_FALSE(Splash_ShowVideo(m_dir.File("missing.avi"), false));
    // A video's name of 127 characters or more is refused, even when the file exists.
    std::string longName = m_dir.File("v");
    longName += std::string(127 - longName.size(), 'v');
    ASSERT_EQ(longName.size(), 127u);
    std::ofstream(longName) << "x";
    EXPECT_FALSE(Splash_ShowVideo(longName, false));
    // A file that is no picture.
    EXPECT_FALSE(Splash_ShowImage(text, 0));
}

// With the web engine a page splash, like the others, closes as it opens where nothing can
// show it; without the engine (a build without it, or the engine switched off) it says
// the page cannot be displayed, and the show still succeeds.
TEST_F(SplashTest, AWebSplashClosesAtOnceHeadlessAndSaysSoWithoutTheEngine)
{
    for (bool engine : {true, false}) {
        platform::Web_SetEnabled(engine);
        for (bool inGameWindow : {true, false}) {
            Splash_Settings.inGameWindow = inGameWindow;
            testing::internal::CaptureStderr();
            EXPECT_TRUE(Splash_ShowWeb(m_dir.File("page.html"), 5000));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(Splash_Form().done);
            EXPECT_EQ(Splash_Form().kind, TSplashKind::Web);
            EXPECT_FALSE(Splash_IsEmbeddedShown());
            EXPECT_FALSE(Splash_IsWindowShown());
            const bool failed = said.find("Failed to display the webpage") != std::string::npos;
            EXPECT_EQ(failed, !platform::Web_Available()) << engine << " " << said;
        }
    }
    platform::Web_SetEnabled(true);
}

TEST_F(SplashTest, AWebPageFillsThePanelUnderTheCloseButton)
{
    TSplashForm& form = Splash_Form();
    form.kind = TSplashKind::Web;
    form.color = 0x00FF00;
    EXPECT_EQ(SplashAt(form.Compose(200, 100), 100, 50), 0x00FF00);  // nothing before the page has loaded
    form.picture = TwoColours(200, 100);
    form.hasPicture = true;
    platform::Image panel = form.Compose(200, 100);
    EXPECT_EQ(SplashAt(panel, 0, 99), 0x0000FF);
    EXPECT_EQ(SplashAt(panel, 199, 99), 0xFF0000);
    EXPECT_EQ(SplashAt(panel, 200 - 22, 1), 0xC0C0C0);
    // A picture taken before the panel changed size is stretched over it until the next one.
    panel = form.Compose(400, 50);
    EXPECT_EQ(SplashAt(panel, 1, 49), 0x0000FF);
    EXPECT_EQ(SplashAt(panel, 398, 49), 0xFF0000);
    EXPECT_EQ(SplashAt(panel, 150, 40), 0x0000FF);
}

TEST_F(SplashTest, AKeyInTheGameWindowEndsAnEmbeddedSplashAsTheStopKeySays)
{
    Splash_Embedded = true;
    Splash_Form().stopKey = false;
    Splash_HandleKey(27);
    EXPECT_FALSE(Splash_Form().done);
    Splash_HandleKey(0);  // the window's close button
    EXPECT_TRUE(Splash_Form().done);
    Splash_Form().done = false;
    Splash_Form().stopKey = true;
    Splash_HandleKey(65);
    EXPECT_FALSE(Splash_Form().done);
    Splash_HandleKey(27);
    EXPECT_TRUE(Splash_Form().done);
    Splash_Embedded = false;
}


// A video of `count` pictures a millisecond apart, decoded instantly; it counts the pictures
// decoded and those converted, and asks the program to end once `quitAt` are decoded.
class TCountingMovie final : public platform::Movie {
public:
    explicit TCountingMovie(int count, int quitAt = -1) : m_count(count), m_quitAt(quitAt) {}
    int Width() const override { return 4; }
    int Height() const override { return 2; }
    bool Advance(int64_t& timeUs, int64_t& endUs) override
    {
        if (decoded == m_count)
            return false;
        timeUs = int64_t(decoded) * 1000;
        endUs = timeUs + 1000;
        if (++decoded == m_quitAt)
            platform::Quit_Flag = true;
        return true;
    }
    bool TakePicture(platform::Image& frame) override
    {
        ++converted;
        frame = Paint_NewImage(4, 2, decoded);  // the picture's number as its colour
        return true;
    }
    bool Rewind() override { return false; }
    std::vector<uint8_t> SoundTrack(int) override { return {}; }
    int decoded = 0, converted = 0;

private:
    int m_count, m_quitAt;
};

// A video far behind its clock skips the pictures whose showing has passed without
// converting them: only the one due is converted, and the next is decoded ahead.
TEST_F(SplashTest, AVideoBehindItsClockSkipsLatePicturesWithoutConvertingThem)
{
    TCountingMovie movie(5000);
    RSplashVideo video;
    ASSERT_TRUE(Splash_VideoFetch(movie, video));
    platform::Image picture;
    bool shown = false;
    int64_t elapsedUs = 2500500;  // 2.5 s in: the picture from 2,500 ms on is due
    while (!Splash_VideoCatchUp(movie, video, elapsedUs, 1 << 30, picture, shown) && video.pendingUs <= elapsedUs) {
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(movie.converted, 1);
    EXPECT_EQ(SplashAt(picture, 0, 0), 2501);  // the 2,501st picture, from 2,500 ms
    EXPECT_EQ(movie.decoded, 2502);            // and the one after, ahead
    EXPECT_EQ(video.pendingUs, 2501000);

    // In time, each picture due is shown; past the end the video says it has ended.
    EXPECT_FALSE(Splash_VideoCatchUp(movie, video, 2501000, 1 << 30, picture, shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ(movie.converted, 2);
    elapsedUs = 10000000;
    bool ended = false;
    for (int turn = 0; turn < 10000 && !ended; ++turn)
        ended = Splash_VideoCatchUp(movie, video, elapsedUs, 1 << 30, picture, shown);
    EXPECT_TRUE(ended);
    EXPECT_EQ(movie.decoded, 5000);
    EXPECT_EQ(movie.converted, 2);  // every later picture had ended by then
}

// A quit request between two pictures ends the catching up there, so that the pump hears it
// before another picture is decoded.
TEST_F(SplashTest, AQuitRequestBetweenPicturesStopsTheVideoThere)
{
    platform::Quit_Clear();
    TCountingMovie movie(5000, 10);
    RSplashVideo video;
    ASSERT_TRUE(Splash_VideoFetch(movie, video));
    platform::Image picture;
    bool shown = false;
    EXPECT_FALSE(Splash_VideoCatchUp(movie, video, 4999000, 1 << 30, picture, shown));
    EXPECT_TRUE(platform::Quit_Requested());
    EXPECT_EQ(movie.decoded, 10);
    EXPECT_LE(movie.converted, 1);
    platform::Quit_Clear();
}

}  // namespace
