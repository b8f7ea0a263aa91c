// The sound resources: the stored record, the list and its run-time changes, loading
// into the engine (preload, discard, restore), the fall-back of data that is not a wave
// or MIDI file to the media player, and the messages the player sees.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/TempFolder.h"
#include "platform/Files.h"
#include "tests/sound/SoundTestData.h"
#include "tests/support/TempDir.h"
#include "tools/writer/SoundResources.h"

namespace {

using namespace soundtest;

void WriteSoundFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// MP3 bytes of a sine, made through libsndfile's own encoder when it has one.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
};
sf_count_t MfLength(void* u) { return sf_count_t(static_cast<MemoryFile*>(u)->bytes.size()); }
sf_count_t MfSeek(sf_count_t o, int whence, void* u)
{
    auto* m = static_cast<MemoryFile*>(u);
    m->pos = whence == SEEK_SET ? o : whence == SEEK_CUR ? m->pos + o : sf_count_t(m->bytes.size()) + o;
    return m->pos;
}
sf_count_t MfRead(void* out, sf_count_t n, void* u)
{
    auto* m = static_cast<MemoryFile*>(u);
    n = std::max<sf_count_t>(0, std::min<sf_count_t>(n, sf_count_t(m->bytes.size()) - m->pos));
    std::memcpy(out, m->bytes.data() + m->pos, size_t(n));
    m->pos += n;
    return n;
}
sf_count_t MfWrite(const void* in, sf_count_t n, void* u)
{
    auto* m = static_cast<MemoryFile*>(u);
    if (size_t(m->pos + n) > m->bytes.size())
        m->bytes.resize(size_t(m->pos + n));
    std::memcpy(m->bytes.data() + m->pos, in, size_t(n));
    m->pos += n;
    return n;
}
sf_count_t MfTell(void* u) { return static_cast<MemoryFile*>(u)->pos; }

std::vector<uint8_t> Mp3Sine(int frames)
{
    SF_VIRTUAL_IO io = {MfLength, MfSeek, MfRead, MfWrite, MfTell};
    MemoryFile file;
    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!f)
        return {};
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k)
        samples[size_t(k)] = float(0.5 * std::sin(2 * M_PI * 441 * k / kRate));
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return file.bytes;
}

class SoundResourceTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_TRUE(Temp_TryCreateDirectory(m_base.path()));
    }
    void TearDown() override
    {
        SoundTest::TearDown();
        Temp_Remove();
    }

    // A game's sound section holding the given sounds, loaded into the list.
    static void LoadList(const SoundResources& sounds)
    {
        CStream section;
        Writer_WriteSounds(sounds, section);
        section.Seek(0);
        ASSERT_TRUE(Sound_LoadAll(section));
    }

    std::string File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_files.File(name);
        WriteSoundFile(path, bytes);
        return path;
    }

    bvtest::TempDir m_base;
    bvtest::TempDir m_files;
};

TEST_F(SoundResourceTest, TheStoredRecordReadsBackFieldForField)
{
    CSound sound;
    sound.s_kind = 2;
    sound.s_extension = ".wav";
    sound.s_origname = "boom.wav";
    sound.s_sound = std::make_unique<CStream>(std::vector<uint8_t>{1, 2, 3});
    sound.s_effects = 17;
    sound.s_volume = 0.25;
    sound.s_pan = -0.5;
    sound.s_preload = false;
    CStream stream;
    sound.SaveToStream(stream);
    stream.Seek(0);
    CSound back;
    ASSERT_TRUE(back.LoadFromStream(stream));
    EXPECT_EQ(back.Kind(), 2);
    EXPECT_EQ(back.s_extension, ".wav");
    EXPECT_EQ(back.s_origname, "boom.wav");
    ASSERT_TRUE(back.s_sound);
    EXPECT_EQ(back.s_sound->Bytes(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(back.Effects(), 17);
    EXPECT_EQ(back.Volume(), 0.25);
    EXPECT_EQ(back.Pan(), -0.5);
    EXPECT_FALSE(back.Preload());
    EXPECT_EQ(back.s_soundid, -1);
    EXPECT_EQ(stream.Remaining(), 0u);

    // Another version is refused; a record without data reads as none.
    CStream other;
    other.WriteInteger(801);
    other.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(other));
    CSound empty;
    empty.s_kind = 0;
    CStream bare;
    empty.SaveToStream(bare);
    bare.Seek(0);
    ASSERT_TRUE(back.LoadFromStream(bare));
    EXPECT_FALSE(back.s_sound);
}

TEST_F(SoundResourceTest, TheListKeepsDeletedEntriesAndNamesNewOnes)
{
    SoundResources game;
    for (const char* name : {"a", "b", "c", "b", "e"})
        game.AddSound(name, 0, ConstantWave(10, 0.1), ".wav", 1, 0, false);
    ASSERT_NO_FATAL_FAILURE(LoadList(game));
    ASSERT_EQ(Sound_GetCount(), 5);
    EXPECT_EQ(Sound_Find("b"), 1);  // the lower of two of one name
    EXPECT_EQ(Sound_Find("B"), -1);
    EXPECT_TRUE(Sound_Delete(1));
    EXPECT_FALSE(Sound_Delete(1));
    EXPECT_EQ(Sound_Find("b"), 3);  // deleted entries are not found
    EXPECT_EQ(Sound_GetName(1), "<undefined>");
    EXPECT_EQ(Sound_GetCount(), 5);
    EXPECT_EQ(Sound_CountExisting(), 4);

    const std::string wave = File("w.wav", ConstantWave(10, 0.1));
    EXPECT_EQ(Sound_Add(wave, 0, true), 5);  // the old count, not the deleted entry
    EXPECT_EQ(Sound_GetName(5), "__newsound5");
    EXPECT_EQ(Sound_Get(5)->s_extension, ".wav");
    EXPECT_EQ(Sound_Get(5)->s_origname, "w.wav");
    EXPECT_EQ(Sound_Add(m_files.File("missing.wav"), 0, true), -1);
    EXPECT_EQ(Sound_GetCount(), 6);

    // Replacing fills an empty entry, whose name stays empty; a missing file leaves the
    // entry cleared.
    EXPECT_TRUE(Sound_Replace(1, wave, 1, false));
    EXPECT_EQ(Sound_GetName(1), "");
    EXPECT_EQ(Sound_Get(1)->Kind(), 1);
    EXPECT_FALSE(Sound_Replace(1, m_files.File("missing.wav"), 0, true));
    EXPECT_EQ(Sound_Get(1)->Kind(), -1);
    EXPECT_FALSE(Sound_Replace(6, wave, 0, true));
    EXPECT_FALSE(Sound_Replace(-1, wave, 0, true));
}

TEST_F(SoundResourceTest, PreloadDiscardAndRestoreMoveTheSoundInAndOutOfTheEngine)
{
    SoundResources game;
    game.AddSound("later", 0, ConstantWave(Ms(100), 0.25), ".wav", 1, 0, false);
    game.AddSound("now", 0, ConstantWave(Ms(100), 0.25), ".wav", 0.5, 0.5, true);
    ASSERT_NO_FATAL_FAILURE(LoadList(game));
    ASSERT_TRUE(Sound_PrepareAll());
    CSound* later = Sound_Get(0);
    CSound* now = Sound_Get(1);
    EXPECT_EQ(later->s_soundid, -1);
    ASSERT_GE(now->s_soundid, 0);
    // Restored with its volume and pan: -48 dB, the left side 50 dB down.
    SoundSample_Play(now->s_soundid, true);
    Rendered r = Render(Ms(20));
    EXPECT_NEAR(r.At(Ms(10), 1), 0.25 * std::pow(10.0, -4800 / 2000.0), 1e-6);
    EXPECT_NEAR(r.At(Ms(10), 0), 0.25 * std::pow(10.0, -9800 / 2000.0), 1e-7);

    // The first use loads a sound that was not preloaded.
    const int32_t id = later->GetSoundId();
    ASSERT_GE(id, 0);
    EXPECT_EQ(later->GetSoundId(), id);
    later->Discard();
    EXPECT_EQ(later->s_soundid, -1);
    EXPECT_FALSE(Sound_Samples[size_t(id)].inuse);
    ASSERT_TRUE(later->s_sound);  // the data stays
    EXPECT_GE(later->GetSoundId(), 0);
    // Restoring a loaded sound frees its slot first, so the table does not fill up.
    auto inUse = [] {
        int n = 0;
        for (const auto& s : Sound_Samples)
            n += s.inuse;
        return n;
    };
    const int before = inUse();
    for (int k = 0; k < 5; ++k)
        later->Restore();
    EXPECT_EQ(inUse(), before);
    // Deleting a sound that plays stops it and frees its slot.
    EXPECT_TRUE(Sound_Delete(1));
    EXPECT_EQ(Render(Ms(20)).Peak(0, Ms(20)), 0.0);
    EXPECT_EQ(inUse(), before - 1);
}

TEST_F(SoundResourceTest, OtherDataFallsBackToTheMediaPlayerAndLoops)
{
    const std::vector<uint8_t> mp3 = Mp3Sine(Ms(300));
    ASSERT_FALSE(mp3.empty()) << "libsndfile here writes no MP3";
    SoundResources game;
    game.AddSound("music", 0, mp3, ".mp3", 1, 0, false);
    game.AddSound("other", 1, mp3, ".mp3", 1, 0, false);
    ASSERT_NO_FATAL_FAILURE(LoadList(game));
    CSound* music = Sound_Get(0);
    EXPECT_EQ(music->Kind(), 0);
    const int32_t id = music->GetSoundId();
    ASSERT_GE(id, 0);
    // Kind 3 from now on, living in a file of the temporary folder.
    EXPECT_EQ(music->Kind(), 3);
    EXPECT_FALSE(music->s_sound);
    EXPECT_EQ(music->s_fname.rfind(Temp_GetDirectory(), 0), 0u);
    EXPECT_EQ(music->s_fname.substr(music->s_fname.size() - 4), ".mp3");
    SoundSample_Play(id, true);
    Rendered r = Render(Ms(1000));
    EXPECT_TRUE(SoundSample_IsPlaying(id));
    for (int q = 0; q < 3; ++q)
        EXPECT_GT(r.Rms(0, Ms(300 * q + 50), Ms(300 * q + 250)), 0.2) << "length " << q;
    // The slot's volume does not reach the media player.
    SoundSample_SetVolume(id, 0, 0);
    EXPECT_GT(Render(Ms(100)).Rms(0, 0, Ms(100)), 0.2);

    // One at a time: the other sound takes the player over; stopping the first then
    // changes nothing.
    CSound* other = Sound_Get(1);
    const int32_t second = other->GetSoundId();
    ASSERT_GE(second, 0);
    EXPECT_EQ(other->Kind(), 3);
    SoundSample_Play(second, false);
    EXPECT_FALSE(SoundSample_IsPlaying(id));
    SoundSample_Stop(id);
    EXPECT_TRUE(SoundSample_IsPlaying(second));
    EXPECT_GT(Render(Ms(200)).Rms(0, Ms(50), Ms(200)), 0.2);
    r = Render(Ms(500));
    EXPECT_EQ(r.Peak(Ms(300), Ms(500)), 0.0);  // played once
    EXPECT_FALSE(SoundSample_IsPlaying(second));

    // It plays from its file after any number of discards and restores.
    for (int k = 0; k < 3; ++k) {
        music->Discard();
        music->Restore();
    }
    SoundSample_Play(music->s_soundid, false);
    EXPECT_GT(Render(Ms(200)).Rms(0, Ms(50), Ms(200)), 0.2);
    SoundSample_Stop(music->s_soundid);
    EXPECT_EQ(Render(Ms(50)).Peak(0, Ms(50)), 0.0);
}

// The extension from the game data names a file of the temporary folder, never one
// outside it.
TEST_F(SoundResourceTest, MediaFilesStayInTheTemporaryFolder)
{
    struct Case {
        const char* extension;
        const char* suffix;
    };
    const Case cases[] = {{".mp3", ".mp3"}, {".OGG", ".OGG"}, {"/../../evil", ""}, {".a/b", ""}, {"..", ""}, {"", ""}};
    for (const Case& c : cases) {
        CSound sound;
        sound.s_kind = kSoundMultimedia;
        sound.s_extension = c.extension;
        sound.s_sound = std::make_unique<CStream>(std::vector<uint8_t>{1, 2, 3});
        sound.Restore();
        ASSERT_FALSE(sound.s_fname.empty()) << c.extension;
        EXPECT_EQ(platform::Path_Directory(sound.s_fname), Temp_GetDirectory()) << c.extension;
        const std::string name = platform::Path_FileName(sound.s_fname);
        const std::string suffix = c.suffix;
        EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix) << c.extension;
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_TRUE(platform::File_Exists(sound.s_fname));
    }
}

TEST_F(SoundResourceTest, AMediaFileWithALongNameIsNotPlayed)
{
    std::string folder = m_files.path() + "/" + std::string(120, 'x');
    ASSERT_TRUE(platform::Directory_CreateAll(folder));
    const std::string path = folder + "/m.mp3";
    WriteSoundFile(path, Mp3Sine(Ms(100)));
    const int32_t id = SoundSample_LoadFile(path, kSoundMultimedia);
    ASSERT_GE(id, 0);
    for (int k = 0; k < 2; ++k) {
        testing::internal::CaptureStderr();
        SoundSample_Play(id, false);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(kSoundNameTooLong), std::string::npos);
    }
    EXPECT_STREQ(kSoundNameTooLong, "Music file name too long for player.");
    EXPECT_FALSE(SoundSample_IsPlaying(id));
}

TEST_F(SoundResourceTest, WithoutADeviceThePlayerIsToldOnceAndTheGameGoesOnSilently)
{
    Sound_ResetAll();
    Sound_SetDevice(platform::AudioDevice::None);
    SoundResources game;
    game.AddSound("s", 0, ConstantWave(100, 0.5), ".wav");
    ASSERT_NO_FATAL_FAILURE(LoadList(game));
    testing::internal::CaptureStderr();
    Sound_Init(Sound_CountExisting());
    ASSERT_TRUE(Sound_PrepareAll());
    CSound* s = Sound_Get(0);
    EXPECT_EQ(s->GetSoundId(), -1);
    SoundSample_Play(0, true);
    SoundSample_SetVolume(0, 0.5, 100);
    Sound_SetMasterVolume(1);
    EXPECT_EQ(Sound_Add(m_files.File("none.wav"), 0, true), -1);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, std::string(kSoundNoDevice) + "\n");
    EXPECT_STREQ(kSoundNoDevice, "No sound device detected. Sounds might not play.");
    EXPECT_TRUE(Sound_Disabled);
    EXPECT_FALSE(Sound_Started());
    EXPECT_EQ(s->Kind(), 0);  // nothing played, nothing fell back
    EXPECT_FALSE(SoundSample_IsPlaying(0));
}

TEST_F(SoundResourceTest, AGameWithoutSoundsStartsTheEngineOnFirstUse)
{
    Sound_ResetAll();
    Sound_SetDevice(platform::AudioDevice::Loopback);
    Sound_Init(Sound_CountExisting());
    EXPECT_FALSE(Sound_Started());
    const std::string wave = File("w.wav", ConstantWave(Ms(50), 1.0));
    const int32_t index = Sound_Add(wave, 0, true);
    ASSERT_EQ(index, 0);
    EXPECT_TRUE(Sound_Started());
    // Started with the master volume at 1: full volume is full scale.
    SoundSample_Play(Sound_Get(index)->s_soundid, false);
    EXPECT_NEAR(Render(Ms(20)).At(Ms(10), 0), 1.0, 1e-4);
}

// What an added sound costs: its data in memory, twice when it plays from memory (the
// engine keeps a copy once it is loaded), and the file of its own that the media player
// plays from the temporary folder.
TEST_F(SoundResourceTest, AnAddedSoundCountsWhatItHoldsInMemoryAndOnDisk)
{
    const std::vector<uint8_t> bytes = ConstantWave(Ms(100), 0.5);
    const std::string wave = File("w.wav", bytes);
    const uint64_t size = bytes.size();
    const struct {
        int32_t kind;
        bool preload;
        uint64_t cost;
        bool onDisk;
    } cases[] = {
        {kSoundNormal, true, 2 * size, false},      {kSoundNormal, false, 2 * size, false},
        {kSound3D, true, 2 * size, false},          {kSoundMultimedia, true, size, true},
        {kSoundMultimedia, false, size, false},
    };
    for (const auto& c : cases) {
        const uint64_t before = Sound_AddedCost();
        const int32_t index = Sound_Add(wave, c.kind, c.preload);
        ASSERT_GE(index, 0) << c.kind << c.preload;
        EXPECT_EQ(Sound_AddedCost() - before, c.cost) << c.kind << c.preload;
        const CSound* sound = Sound_Get(index);
        EXPECT_EQ(!sound->s_fname.empty(), c.onDisk) << c.kind << c.preload;
        if (c.onDisk) {
            EXPECT_FALSE(sound->s_sound);
            EXPECT_EQ(std::filesystem::file_size(sound->s_fname), size);
        }
        ASSERT_TRUE(Sound_Delete(index));
        EXPECT_EQ(Sound_AddedCost(), before) << c.kind << c.preload;
    }
}

// The bound holds over that cost: a preloaded sound counts its copy in the engine, and a
// sound written to the temporary folder counts its file.
TEST_F(SoundResourceTest, TheBoundOnAddedSoundsHoldsOverWhatTheyCost)
{
    const std::vector<uint8_t> bytes = ConstantWave(Ms(100), 0.5);
    const std::string wave = File("w.wav", bytes);
    const uint64_t size = bytes.size();
    for (const int32_t kind : {kSoundNormal, kSoundMultimedia}) {
        Sound_ClearAll();
        const uint64_t each = kind == kSoundMultimedia ? size : 2 * size;
        Sound_SetAddedCostBound(3 * each + each / 2);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(Sound_Add(wave, kind, true), 0) << kind << " " << k;
        EXPECT_EQ(Sound_Add(wave, kind, true), -1) << kind;
        EXPECT_EQ(Sound_GetCount(), 3);
        EXPECT_EQ(Sound_AddedCost(), 3 * each);
        // A replacement is counted the same way.
        EXPECT_FALSE(Sound_Replace(0, File("big.wav", ConstantWave(Ms(200), 0.5)), kind, true)) << kind;
        EXPECT_TRUE(Sound_Replace(0, wave, kind, true)) << kind;
    }
    Sound_ResetAll();
    Sound_SetAddedCostBound(1);
    Sound_ResetAll();
    Sound_SetDevice(platform::AudioDevice::Loopback);
    EXPECT_GE(Sound_Add(wave, kSoundNormal, true), 0);  // the reset restores the bound
}

// The files in the temporary folder and their bytes together.
struct RFolderUse {
    size_t files = 0;
    uint64_t bytes = 0;
};
RFolderUse FolderUse(const std::string& folder)
{
    RFolderUse use;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) {
            ++use.files;
            use.bytes += e.file_size();
        }
    return use;
}

// A sound for the media player that the bound refuses leaves no file in the temporary
// folder, nor does one that is deleted or replaced: the folder holds the files of the
// sounds there are, and nothing once they are gone, however many came and went.
TEST_F(SoundResourceTest, RefusedDeletedAndReplacedMediaSoundsLeaveNoFileBehind)
{
    const std::vector<uint8_t> bytes = ConstantWave(Ms(100), 0.5);
    const std::string wave = File("w.wav", bytes);
    const std::string big = File("big.wav", ConstantWave(Ms(200), 0.5));
    const uint64_t size = bytes.size();
    Sound_SetAddedCostBound(3 * size + size / 2);
    int added = 0;
    for (int k = 0; k < 10; ++k)
        added += Sound_Add(wave, kSoundMultimedia, true) >= 0 ? 1 : 0;
    EXPECT_EQ(added, 3);
    RFolderUse use = FolderUse(Temp_GetDirectory());
    EXPECT_EQ(use.files, 3u);
    EXPECT_EQ(use.bytes, 3 * size);

    // A replacement past the bound takes the old file and leaves none of its own.
    EXPECT_FALSE(Sound_Replace(0, big, kSoundMultimedia, true));
    use = FolderUse(Temp_GetDirectory());
    EXPECT_EQ(use.files, 2u);
    EXPECT_EQ(use.bytes, 2 * size);
    // One that fits puts its file in place of the old one.
    EXPECT_TRUE(Sound_Replace(1, wave, kSoundMultimedia, true));
    EXPECT_EQ(FolderUse(Temp_GetDirectory()).files, 2u);

    for (int32_t index = 0; index < Sound_GetCount(); ++index)
        (void)Sound_Delete(index);
    use = FolderUse(Temp_GetDirectory());
    EXPECT_EQ(use.files, 0u);
    EXPECT_EQ(use.bytes, 0u);

    // Added, played and deleted again and again, a sound leaves nothing either.
    for (int k = 0; k < 30; ++k) {
        const int32_t index = Sound_Add(wave, kSoundMultimedia, true);
        ASSERT_GE(index, 0) << k;
        SoundSample_Play(Sound_Get(index)->GetSoundId(), false);
        ASSERT_TRUE(Sound_Delete(index)) << k;
    }
    use = FolderUse(Temp_GetDirectory());
    EXPECT_EQ(use.files, 0u);
    EXPECT_EQ(use.bytes, 0u);
    EXPECT_EQ(Sound_AddedCost(), 0u);
}

// A sound the media player plays is written to the temporary folder; when that write
// fails (here: the file size limit, which holds for root too), the add fails after the
// report, and nothing of it stays.
TEST_F(SoundResourceTest, AnAddWhoseFileCannotBeWrittenFails)
{
    const std::string wave = File("w.wav", ConstantWave(Ms(100), 0.5));
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t added = Sound_Add(wave, kSoundMultimedia, true);
    const int32_t first = Sound_Add(wave, kSoundMultimedia, false);  // kept in memory until played
    const bool replaced = first >= 0 && Sound_Replace(first, wave, kSoundMultimedia, true);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(added, -1);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Sound_GetCount(), 1);
    EXPECT_FALSE(Sound_Get(0)->s_sound);
    EXPECT_EQ(Sound_AddedCost(), 0u);
    EXPECT_NE(said.find("Cannot write " + Temp_GetDirectory()), std::string::npos) << said;
    size_t left = 0;
    for (const auto& e : std::filesystem::directory_iterator(Temp_GetDirectory()))
        left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, 0u) << "no part of a sound file is left";

    // With room again the same add goes through.
    EXPECT_EQ(Sound_Add(wave, kSoundMultimedia, true), 1);
}

}  // namespace
