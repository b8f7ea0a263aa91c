// Videos decoded for the splash screens: a short video made here with the encoder, read
// back frame by frame with its times and its sound track, from a file and from bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/Movie.h"
#include "tests/support/TempDir.h"
#include "tools/writer/MovieWriter.h"

namespace {

int32_t Center(const platform::Image& image)
{
    const uint8_t* p = &image.bgra[(size_t(image.height / 2) * size_t(image.width) + size_t(image.width / 2)) * 4];
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

bool NearSample(int32_t a, int32_t b)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(((a >> s) & 255) - ((b >> s) & 255)) > 12)
            return false;
    return true;
}

constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

void ReadsTheFrames(platform::Movie& movie)
{
    EXPECT_EQ(movie.Width(), 64);
    EXPECT_EQ(movie.Height(), 48);
    const int32_t expected[] = {kRed, kGreen, kBlue};
    int64_t last = -1;
    for (int32_t color : expected) {
        platform::Image frame;
        int64_t time = -1;
        ASSERT_TRUE(movie.NextFrame(frame, time));
        EXPECT_EQ(frame.width, 64);
        EXPECT_EQ(frame.bgra.size(), size_t(64 * 48 * 4));
        EXPECT_TRUE(NearSample(Center(frame), color)) << std::hex << Center(frame);
        EXPECT_GT(time, last);
        last = time;
    }
    EXPECT_EQ(last, 200000);  // the third frame at 10 frames a second
    platform::Image frame;
    int64_t time = 0;
    EXPECT_FALSE(movie.NextFrame(frame, time));
    ASSERT_TRUE(movie.Rewind());
    ASSERT_TRUE(movie.NextFrame(frame, time));
    EXPECT_TRUE(NearSample(Center(frame), kRed));
    EXPECT_EQ(time, 0);
}

TEST(MovieTest, FramesComeInOrderWithTheirTimesFromAFileAndFromBytes)
{
    bvtest::TempDir dir;
    RMovieRecipe recipe;
    recipe.colors = {kRed, kGreen, kBlue};
    recipe.sound = true;
    const std::string path = dir.File("clip.avi");
    ASSERT_TRUE(Movie_Write(path, recipe));

    std::unique_ptr<platform::Movie> movie = platform::Movie::OpenFile(path);
    ASSERT_TRUE(movie);
    ReadsTheFrames(*movie);
    const std::vector<uint8_t> wave = movie->SoundTrack(10);
    ASSERT_GT(wave.size(), 44u);
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    // 0.3 s of 16-bit stereo at 44100 Hz, give or take a block of the resampler.
    EXPECT_NEAR(double(wave.size() - 44), 0.3 * 44100 * 4, 44100 * 4 * 0.05);
    EXPECT_LE(movie->SoundTrack(0).size(), 0u);

    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<platform::Movie> fromBytes = platform::Movie::OpenMemory(bytes);
    ASSERT_TRUE(fromBytes);
    ReadsTheFrames(*fromBytes);
}

TEST(MovieTest, DataThatIsNoVideoOpensNothing)
{
    bvtest::TempDir dir;
    EXPECT_FALSE(platform::Movie::OpenFile(dir.File("missing.avi")));
    EXPECT_FALSE(platform::Movie::OpenMemory({}));
    EXPECT_FALSE(platform::Movie::OpenMemory(std::vector<uint8_t>(300, 0x41)));
    // A video without its pictures' data: the header alone.
    RMovieRecipe recipe;
    recipe.colors = {kRed, kGreen};
    ASSERT_TRUE(Movie_Write(dir.File("clip.avi"), recipe));
    std::ifstream in(dir.File("clip.avi"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 3);
    std::unique_ptr<platform::Movie> cut = platform::Movie::OpenMemory(bytes);
    if (cut) {
        platform::Image frame;
        int64_t time = 0;
        int frames = 0;
        while (frames < 10 && cut->NextFrame(frame, time))
            ++frames;
        EXPECT_LT(frames, 2);
    }
    // A video without a sound track has none.
    std::unique_ptr<platform::Movie> silent = platform::Movie::OpenFile(dir.File("clip.avi"));
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->SoundTrack(10).empty());
}

}  // namespace
