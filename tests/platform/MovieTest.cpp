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

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 32-bit field `offset` bytes into the stream header whose type is `kind` ("vids",
// "auds"), counted from that type, or into the format chunk ("strf") after it, set to
// `value`; false when the file has none.
bool PatchStream(std::vector<uint8_t>& avi, const std::string& kind, bool format, size_t offset, uint32_t value)
{
    const std::string text(avi.begin(), avi.end());
    size_t at = text.find(kind);
    if (format && at != std::string::npos) {
        at = text.find("strf", at);
        at = at == std::string::npos ? at : at + 8;
    }
    if (at == std::string::npos || at + offset + 4 > avi.size())
        return false;
    for (int k = 0; k < 4; ++k)
        avi[at + offset + size_t(k)] = uint8_t(value >> (8 * k));
    return true;
}

// Streams that declare more than a splash can show are refused before anything is
// decoded: a sound track at 1,313,818,203 Hz (which once took two gigabytes in the
// resampler), more channels than any recording has, pictures past any screen's rate,
// more pictures than hours of them.
TEST(MovieTest, AVideoThatDeclaresMoreThanASplashShowsIsRefused)
{
    bvtest::TempDir dir;
    RMovieRecipe recipe;
    recipe.colors = {kRed, kGreen, kBlue};
    recipe.sound = true;
    ASSERT_TRUE(Movie_Write(dir.File("clip.avi"), recipe));
    const std::vector<uint8_t> good = ReadAll(dir.File("clip.avi"));
    ASSERT_TRUE(platform::Movie::OpenMemory(good));
    struct RCase {
        const char* name;
        const char* kind;
        bool format;    // WAVEFORMATEX, else the stream header from its type on
        size_t offset;
        uint32_t value;
    } const cases[] = {
        {"sample rate", "auds", true, 4, 1313818203u},
        {"channels", "auds", true, 0, 0x00400001u},  // the format tag 1 (PCM) kept, 64 channels beside it
        {"picture rate", "vids", false, 24, 1000000u},  // over a scale of 1
        {"picture count", "vids", false, 32, 0x7FFFFFFFu},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> hostile = good;
        ASSERT_TRUE(PatchStream(hostile, c.kind, c.format, c.offset, c.value));
        if (!c.format) {  // the scale beside the rate
            ASSERT_TRUE(PatchStream(hostile, c.kind, false, 20, 1));
        }
        EXPECT_FALSE(platform::Movie::OpenMemory(hostile));
        const std::string path = dir.File(std::string(c.name) + ".avi");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(hostile.data()),
                                                    std::streamsize(hostile.size()));
        EXPECT_FALSE(platform::Movie::OpenFile(path));
    }
}

}  // namespace
