// Game code's media commands over a wave and a MIDI file, played on the loopback output:
// the replies of every command, and what is heard while the files play, pause and stop.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/QuitRequest.h"
#include "sound/CdAudio.h"
#include "sound/MediaFile.h"
#include "tests/sound/SoundTestData.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

std::string Send(const std::string& command) { return Media_SendCommand(command, kMediaReplyBuffer); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The name as a game writes it: from a drive, with backslashes, in another case.
std::string GameName(const std::string& path)
{
    std::string name = "C:" + path;
    std::replace(name.begin(), name.end(), '/', '\\');
    const size_t slash = name.rfind('\\');
    for (size_t i = slash; i < name.size(); ++i)
        name[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    return name;
}

class MediaDeviceTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // Four seconds: a quarter for the first two, three quarters for the last two.
        WriteFile(m_dir.File("tone.wav"), WaveBytes(4 * kRate, 1, kRate, [](int f, int) { return f < 2 * kRate ? 0.25 : 0.75; }));
        // A note held for the first half second, the track ending at one second.
        WriteFile(m_dir.File("tune.mid"), MidiBytes(480, 960));
        WriteFile(m_dir.File("noise.bin"), {1, 2, 3, 4});
    }
    void TearDown() override
    {
        platform::Quit_Clear();
        SoundTest::TearDown();
    }

    // Renders the loopback output until the alias no longer plays; its level meanwhile.
    double PlayOut(const std::string& alias)
    {
        double peak = 0;
        for (int turn = 0; turn < 400 && Send("status " + alias + " mode") == "playing"; ++turn)
            peak = std::max(peak, Render(Ms(100)).Peak(0, Ms(100)));
        return peak;
    }

    bvtest::TempDir m_dir;
};

TEST_F(MediaDeviceTest, CommandsAndTheirReplies)
{
    const std::string wave = m_dir.File("tone.wav"), midi = m_dir.File("tune.mid");
    struct Case {
        std::string command, reply;
    };
    const Case cases[] = {
        {"open \"" + GameName(wave) + "\" type waveaudio alias snd", ""},
        {"open " + midi + " type sequencer alias mus wait", ""},
        {"status snd ready", "true"},
        {"status SND Mode", "stopped"},
        {"status snd length", "4000"},
        {"status mus length", "1000"},
        {"status snd position", "0"},
        {"status snd time format", "milliseconds"},
        {"set snd time format ms", ""},
        {"set snd time format milliseconds wait", ""},
        {"set snd time format frames", ""},
        {"status snd time format", "milliseconds"},
        {"status snd volume", "1000"},
        {"set snd audio volume to 500", ""},
        {"status snd volume", "500"},
        {"setaudio snd volume to 250", ""},
        {"status snd volume", "250"},
        {"setaudio snd volume to 1001", ""},
        {"set snd audio volume to -1", ""},
        {"status snd volume", "250"},
        {"setaudio snd volume to 1000", ""},
        {"seek snd to 1500", ""},
        {"status snd position", "1500"},
        {"seek snd to end", ""},
        {"status snd position", "4000"},
        {"seek snd to 4001", ""},
        {"seek snd to start", ""},
        {"status snd position", "0"},
        {"play snd from 3000 to 1000", ""},
        {"play snd from 5000", ""},
        {"play snd backwards", ""},
        {"status snd mode", "stopped"},
        {"play snd from 2500 to 3500 notify", ""},
        {"status snd mode", "playing"},
        {"pause snd", ""},
        {"status snd mode", "paused"},
        {"resume snd", ""},
        {"status snd mode", "playing"},
        {"stop snd", ""},
        {"status snd mode", "stopped"},
        {"stop snd", ""},
        {"resume snd", ""},
        {"status snd mode", "stopped"},
        // Commands and aliases that name nothing, and an alias already taken.
        {"bounce snd", ""},
        {"status snd colour", ""},
        {"status nothere mode", ""},
        {"play nothere", ""},
        {"open \"" + m_dir.File("missing.wav") + "\" alias gone", ""},
        {"status gone mode", ""},
        {"open \"" + midi + "\" type cdaudio alias odd", ""},
        {"status odd mode", ""},
        {"open \"" + midi + "\" alias snd", ""},
        {"status snd length", "4000"},
        {"", ""},
        // The drive is still a drive without a disc.
        {"open cdaudio", ""},
        {"status cdaudio media present", ""},
        {"status cdaudio mode", ""},
        {"close mus", ""},
        {"status mus mode", ""},
        {"status snd ready", "true"},
        {"close all", ""},
        {"status snd ready", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.command), c.reply) << c.command;
}

TEST_F(MediaDeviceTest, AWavePlaysTheStretchItIsToldToPausesAndResumes)
{
    ASSERT_EQ(Send("open \"" + m_dir.File("tone.wav") + "\" alias snd"), "");
    // From the loud half: what plays is the file from there, at the volume set.
    ASSERT_EQ(Send("play snd from 2500 to 3500"), "");
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), 0.75, 1e-3);
    ASSERT_EQ(Send("pause snd"), "");
    const int64_t paused = std::stoll(Send("status snd position"));
    EXPECT_GE(paused, 2500);
    EXPECT_LE(paused, 3500);
    EXPECT_EQ(Render(Ms(50)).Peak(0, Ms(50)), 0.0);
    // A paused file keeps its place until it is resumed.
    EXPECT_EQ(Send("status snd position"), std::to_string(paused));
    ASSERT_EQ(Send("resume snd"), "");
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), 0.75, 1e-3);
    // The play ends where it was told to, and the file stands there.
    EXPECT_GT(PlayOut("snd"), 0.7);
    EXPECT_EQ(Send("status snd mode"), "stopped");
    EXPECT_EQ(Send("status snd position"), "3500");

    ASSERT_EQ(Send("seek snd to start"), "");
    ASSERT_EQ(Send("setaudio snd volume to 0"), "");
    ASSERT_EQ(Send("play snd"), "");
    EXPECT_LT(Render(Ms(50)).Peak(0, Ms(50)), 1e-4);
    ASSERT_EQ(Send("setaudio snd volume to 1000"), "");
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), 0.25, 1e-3);
    ASSERT_EQ(Send("stop snd"), "");
    EXPECT_EQ(Render(Ms(50)).Peak(0, Ms(50)), 0.0);

    // A repeated stretch goes on past its end.
    ASSERT_EQ(Send("play snd from 3900 to 4000 repeat"), "");
    for (int turn = 0; turn < 5; ++turn)
        EXPECT_NEAR(Render(Ms(150)).At(Ms(75), 0), 0.75, 1e-3) << turn;
    EXPECT_EQ(Send("status snd mode"), "playing");
    ASSERT_EQ(Send("close snd"), "");
    EXPECT_EQ(Render(Ms(50)).Peak(0, Ms(50)), 0.0);
}

TEST_F(MediaDeviceTest, AMidiFilePlaysFromWhereItIsTold)
{
    ASSERT_EQ(Send("open \"" + m_dir.File("tune.mid") + "\" type sequencer alias mus"), "");
    ASSERT_EQ(Send("play mus"), "");
    EXPECT_EQ(Send("status mus mode"), "playing");
    EXPECT_GT(PlayOut("mus"), 0.01);
    EXPECT_EQ(Send("status mus mode"), "stopped");
    EXPECT_EQ(Send("status mus position"), "1000");
    // Past the note only silence is left.
    ASSERT_EQ(Send("play mus from 600"), "");
    EXPECT_LT(PlayOut("mus"), 1e-4);
    EXPECT_EQ(Send("status mus position"), "1000");
    // Stopped within the note, which is let go there.
    ASSERT_EQ(Send("play mus from 0 to 200"), "");
    EXPECT_GT(PlayOut("mus"), 0.01);
    EXPECT_EQ(Send("status mus position"), "200");
}

TEST_F(MediaDeviceTest, AnotherFormatPlaysWholeAndAWaitHearsTheQuitRequest)
{
    // A file no decoder reads opens and plays nothing.
    ASSERT_EQ(Send("open \"" + m_dir.File("noise.bin") + "\" type mpegvideo alias clip"), "");
    EXPECT_EQ(Send("status clip length"), "0");
    ASSERT_EQ(Send("play clip"), "");
    EXPECT_EQ(Send("status clip mode"), "stopped");

    // A play that waits ends with its stretch.
    ASSERT_EQ(Send("open \"" + m_dir.File("tone.wav") + "\" alias snd"), "");
    ASSERT_EQ(Send("play snd from 3950 wait"), "");
    EXPECT_EQ(Send("status snd mode"), "stopped");
    EXPECT_EQ(Send("status snd position"), "4000");
    // One that never ends returns once the program is asked to end.
    platform::Quit_Flag = 1;
    ASSERT_EQ(Send("play snd repeat wait"), "");
    EXPECT_EQ(Send("status snd mode"), "playing");
}

TEST(MediaFile, LengthsAndStretches)
{
    RMediaFile wave;
    ASSERT_TRUE(MediaFile_Read(WaveBytes(kRate / 2, 2, kRate, [](int, int) { return 0.5; }), wave));
    EXPECT_EQ(wave.kind, RMediaFile::Wave);
    EXPECT_EQ(wave.lengthMs, 500);
    const std::vector<uint8_t> part = MediaFile_Cut(wave, 100, 300);
    RMediaFile cut;
    ASSERT_TRUE(MediaFile_Read(part, cut));
    EXPECT_EQ(cut.lengthMs, 200);
    EXPECT_EQ(cut.samples.size(), size_t(Ms(200)) * 4);
    EXPECT_TRUE(MediaFile_Cut(wave, 300, 300).empty());
    EXPECT_EQ(MediaFile_Cut(wave, 0, 9999).size(), WaveBytes(kRate / 2, 2, kRate, [](int, int) { return 0.5; }).size());

    RMediaFile midi;
    ASSERT_TRUE(MediaFile_Read(MidiBytes(480, 1920), midi));
    EXPECT_EQ(midi.kind, RMediaFile::Midi);
    EXPECT_EQ(midi.lengthMs, 2000);
    // A stretch keeps the scene (tempo, instrument) and the time left.
    RMediaFile late;
    ASSERT_TRUE(MediaFile_Read(MediaFile_Cut(midi, 500, 9999), late));
    EXPECT_EQ(late.lengthMs, 1500);
    ASSERT_EQ(late.tempos.size(), 1u);
    RMediaFile middle;
    ASSERT_TRUE(MediaFile_Read(MediaFile_Cut(midi, 250, 750), middle));
    EXPECT_EQ(middle.lengthMs, 500);

    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>{'R', 'I', 'F', 'F'},
                                            std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0}}) {
        RMediaFile none;
        EXPECT_FALSE(MediaFile_Read(bad, none));
        EXPECT_EQ(none.kind, RMediaFile::None);
    }
}

}  // namespace
