// Sounds in the game data: written by the writer and the packer, read by the runner's
// loader, refused when damaged, and played by game code in a game that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "runner/GameData.h"
#include "tests/sound/SoundTestData.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "tools/pack/Manifest.h"
#include "tools/pack/PackGame.h"
#include "world/Room.h"

namespace {

using namespace soundtest;

// Runs the callback on a fresh stream and hands back what it wrote, so a section or a whole record
// can be given as a lambda in one expression.
std::vector<uint8_t> Bytes(const std::function<void(CStream&)>& write)
{
    CStream s;
    write(s);
    return s.Bytes();
}

// The game's data with its sound section replaced by other bytes.
std::vector<uint8_t> WithSoundSection(const GameDescription& game, const std::vector<uint8_t>& replacement)
{
    // The sounds are written once on their own to learn their exact bytes. The search below finds
    // that run inside the full resource block, so nothing here needs to know the offset or which
    // sections come before it.
    const std::vector<uint8_t> section = Bytes([&](CStream& s) { Writer_WriteSounds(game.sound, s); });
    CStream full;
    GameWriter_WriteResources(game, full);
    std::vector<uint8_t> block = full.Bytes();
    auto at = std::search(block.begin(), block.end(), section.begin(), section.end());
    EXPECT_NE(at, block.end());
    // The erase returns the position just after the removed bytes, so the insert puts the
    // replacement exactly where the old section stood. The two may differ in length; the sections
    // that follow simply move.
    at = block.erase(at, at + std::ptrdiff_t(section.size()));
    block.insert(at, replacement.begin(), replacement.end());
    CStream resources(block);
    CStream data;
    data.WriteInteger(0);
    data.WriteInteger(0);
    // The header is written from the edited resources, not from the game's own, so the damaged
    // section is what reaches the loader.
    GameWriter_WriteHeader(game, resources, data);
    return GameWriter_Wrap(bvtest::FakeRunnerBytes(), data);
}

// A sound section of one entry whose record is written by hand.
std::vector<uint8_t> OneSound(const std::function<void(CStream&)>& record)
{
    return Bytes([&](CStream& s) {
        // 800 is the list version the loader accepts, followed by the number of slots. A case
        // below writes 801 here and expects a refusal.
        s.WriteInteger(800);
        s.WriteInteger(1);
        // The slot is built in its own stream and appended as one unit. This gives the record an
        // end of its own, which a data size written inside it can overrun.
        CStream slot;
        slot.WriteBoolean(true);
        slot.WriteString("broken");
        record(slot);
        s.WriteStreamC(slot);
    });
}

// Three slots, the middle one empty, so "tune" must keep index 2 after loading. "boom" sets its
// optional fields to values other than the defaults, while "tune" leaves them out, so a field that
// is lost or swapped shows up.
GameDescription GameWithSounds()
{
    GameDescription game;
    game.world.AddRoom("r");
    game.sound.AddSound("boom", 0, ConstantWave(100, 0.5), ".wav", 0.5, -0.25, false, 3);
    game.sound.sounds.Append(nullptr, "");
    game.sound.AddSound("tune", 1, MidiBytes(240, 480), ".mid");
    return game;
}

class SoundGameDataTest : public ::testing::Test {
protected:
    // The sound state is global and outlives a test, so it is cleared on both sides: before,
    // against what another test left, and after, together with the loaded game data.
    void SetUp() override { Sound_ResetAll(); }
    void TearDown() override
    {
        GameData_Reset();
        Sound_ResetAll();
    }
};

TEST_F(SoundGameDataTest, WrittenSoundsLoadBackWithEveryField)
{
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), GameWithSounds()));
    ASSERT_TRUE(result.ok) << result.messages;
    // The count includes the empty slot; only Sound_Exists tells it apart.
    ASSERT_EQ(Sound_GetCount(), 3);
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_EQ(Sound_GetName(0), "boom");
    EXPECT_EQ(Sound_GetName(2), "tune");
    const CSound* boom = Sound_Get(0);
    EXPECT_EQ(boom->Kind(), 0);
    EXPECT_EQ(boom->s_extension, ".wav");
    EXPECT_EQ(boom->s_origname, "boom.wav");
    ASSERT_TRUE(boom->s_sound);
    EXPECT_EQ(boom->s_sound->Bytes(), ConstantWave(100, 0.5));
    EXPECT_EQ(boom->Volume(), 0.5);
    EXPECT_EQ(boom->Pan(), -0.25);
    EXPECT_FALSE(boom->Preload());
    EXPECT_EQ(boom->Effects(), 3);
    EXPECT_EQ(Sound_Get(2)->Kind(), 1);
    EXPECT_TRUE(Sound_Get(2)->Preload());
}

TEST_F(SoundGameDataTest, DamagedSoundRecordsFailTheLoad)
{
    const GameDescription game = GameWithSounds();
    const std::vector<uint8_t> wave = ConstantWave(100, 0.5);
    // Builds a complete record in which only the version and the declared data size vary. The real
    // wave bytes are written in every case, so a wrong size disagrees with what follows it.
    auto record = [&](int32_t version, int32_t dataSize) {
        return OneSound([=](CStream& s) {
            s.WriteInteger(version);
            s.WriteInteger(0);
            s.WriteString(".wav");
            s.WriteString("a.wav");
            s.WriteBoolean(true);
            s.WriteInteger(dataSize);
            s.Write(wave.data(), wave.size());
            s.WriteInteger(0);
            s.WriteReal(1);
            s.WriteReal(0);
            s.WriteBoolean(true);
        });
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> section;
        const char* message;
    };
    // A wrong version gives the resource data error; a size or length that does not fit gives the
    // corruption error. For example, 1 << 20 declares 1048576 bytes where the record holds only a
    // 100-frame wave, and the last case stops after two integers.
    const Case cases[] = {
        {"record of another version", record(801, int32_t(wave.size())), kErrorResourceData},
        {"list of another version", Bytes([](CStream& s) { s.WriteInteger(801); s.WriteInteger(0); }), kErrorResourceData},
        {"data longer than the record", record(800, 1 << 20), kErrorCorrupted},
        {"negative data size", record(800, -5), kErrorCorrupted},
        {"record cut short", OneSound([](CStream& s) { s.WriteInteger(800); s.WriteInteger(0); }), kErrorCorrupted},
    };
    for (const Case& c : cases) {
        auto result = bvtest::LoadGame(WithSoundSection(game, c.section));
        EXPECT_FALSE(result.ok) << c.name;
        // Comparing the whole text also checks that the failure is reported once, with no further
        // message after it.
        EXPECT_EQ(result.messages, std::string(c.message) + "\n") << c.name;
    }
    // The hand-made record itself is sound.
    auto good = bvtest::LoadGame(WithSoundSection(game, record(800, int32_t(wave.size()))));
    EXPECT_TRUE(good.ok) << good.messages;
}

bool Build(const std::string& folder, const std::string& ini, PackContext& context, std::string& error)
{
    Manifest manifest;
    manifest.folder = folder;
    manifest.fileName = "game.ini";
    return Manifest_Parse("[room r]\n" + ini, manifest, error) && Pack_BuildGame(manifest, context, error);
}

TEST_F(SoundGameDataTest, ThePackerMakesSoundsFromFiles)
{
    bvtest::TempDir dir;
    const auto wave = ConstantWave(100, 0.5);
    {
        // The inner scope closes the file before the packer reads it, so all the bytes are on disk
        // by then.
        std::ofstream out(dir.File("hit.wav"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
    }
    PackContext context;
    std::string error;
    ASSERT_TRUE(Build(dir.path(),
                      "[sound hit]\nfile = hit.wav\nkind = 3d\neffects = 16\nvolume = 0.5\npan = -1\npreload = 0\n"
                      "[sound plain]\nfile = @hit.wav\n",
                      context, error))
        << error;
    const auto& sounds = context.game.sound.sounds;
    ASSERT_EQ(sounds.Count(), 2);
    EXPECT_EQ(sounds.GetName(0), "hit");
    const CSound* hit = sounds.Get(0);
    EXPECT_EQ(hit->Kind(), 2);
    EXPECT_EQ(hit->s_extension, ".wav");
    EXPECT_EQ(hit->s_origname, "hit.wav");
    EXPECT_EQ(hit->s_sound->Bytes(), wave);
    EXPECT_EQ(hit->Effects(), 16);
    EXPECT_EQ(hit->Volume(), 0.5);
    EXPECT_EQ(hit->Pan(), -1);
    EXPECT_FALSE(hit->Preload());
    // This section names only a file, so the other values are the packer's defaults. Its "@" form
    // yields the same bytes as the plain name.
    const CSound* plain = sounds.Get(1);
    EXPECT_EQ(plain->Kind(), 0);
    EXPECT_EQ(plain->Volume(), 1);
    EXPECT_EQ(plain->Pan(), 0);
    EXPECT_TRUE(plain->Preload());
    EXPECT_EQ(plain->s_sound->Bytes(), wave);

    struct Case {
        const char* ini;
        const char* error;
    };
    const Case cases[] = {
        {"[sound s]\nkind = loud\n", "game.ini:3: 'kind' is one of normal, background, 3d, multimedia (or 0 to 3)"},
        {"[sound s]\nkind = 4\n", "game.ini:3: 'kind' is one of normal, background, 3d, multimedia (or 0 to 3)"},
        {"[sound s]\nvolume = 2\n", "game.ini:3: 'volume' is out of range (volume 0 to 1, pan -1 to 1)"},
        {"[sound s]\npan = -1.5\n", "game.ini:3: 'pan' is out of range (volume 0 to 1, pan -1 to 1)"},
        {"[sound s]\nloudness = 1\n", "game.ini:3: unknown key 'loudness' in [sound s]"},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps a failed build from leaving anything to the next.
        PackContext fresh;
        std::string message;
        EXPECT_FALSE(Build(dir.path(), c.ini, fresh, message)) << c.ini;
        EXPECT_EQ(message, c.error) << c.ini;
    }
    PackContext missing;
    EXPECT_FALSE(Build(dir.path(), "[sound s]\nfile = none.wav\n", missing, error));
    EXPECT_NE(error.find("cannot read the file"), std::string::npos) << error;
}

// A game played by the runner's own steps on the machine's output (the null driver
// here), so the mixing worker runs beside the loop and is joined when the game is done.
TEST_F(SoundGameDataTest, GameCodePlaysTheGamesSoundsByName)
{
    bvtest::GameHarness h;
    GameDescription& g = h.Game();
    g.sound.AddSound("boom", 0, ConstantWave(Ms(2000), 0.5), ".wav");
    g.sound.AddSound("tune", 1, MidiBytes(240, 480), ".mid", 1, 0, false);
    CRoom room;
    // The code refers to the sounds by their resource names. The trace is taken right after the
    // play calls, so both sounds must already count as playing; the third value is the background
    // kind, 1.
    room.r_code = "sound_loop(boom); sound_play(tune); sound_volume(boom, 0.5);"
                  "harness_trace(sound_isplaying(boom), sound_isplaying(tune), sound_get_kind(tune), sound_exists(boom))";
    g.world.AddRoom("r", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    EXPECT_EQ(h.LoadMessages(), "");
    EXPECT_TRUE(Sound_Started());
    // A slot number of zero or more means the sound is loaded into the engine; a negative one
    // means it is not yet.
    EXPECT_GE(Sound_Get(0)->s_soundid, 0);  // preloaded
    EXPECT_LT(Sound_Get(1)->s_soundid, 0);  // loaded on first use
    h.Step(3);
    // Three steps but one trace line: the room's code runs once, not on each step.
    ASSERT_EQ(h.Trace().size(), 1u);
    EXPECT_EQ(h.Trace()[0], "1 1 1 1");
    EXPECT_TRUE(h.Errors().empty());
    // The reset must come before the last check, since it is what shuts the sound engine down.
    bvtest::GameHarness::Reset();
    EXPECT_FALSE(Sound_Started());
}

}  // namespace
