// The sound built-ins and the sound actions called as game code calls them: the sound
// is found by index, loaded on first use and played through its slot; missing sounds
// give the messages of each built-in.
#include <gtest/gtest.h>

#include <fstream>

#include "builtins/SoundBuiltins.h"
#include "core/TempFolder.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/sound/SoundTestData.h"
#include "tests/support/TempDir.h"
#include "tools/writer/SoundResources.h"

namespace {

using bvtest::Call;
using bvtest::LastError;
using bvtest::R;
using bvtest::S;
using namespace soundtest;

class SoundBuiltinsTest : public bvtest::BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        Sound_ResetAll();
        Sound_SetDevice(platform::AudioDevice::Loopback);
        ASSERT_TRUE(Temp_TryCreateDirectory(m_base.path()));
        SoundResources game;
        game.AddSound("tone", 0, ConstantWave(Ms(100), 0.5), ".wav", 1, 0, false);
        game.AddSound("gone", 0, ConstantWave(Ms(100), 0.5), ".wav");
        game.AddSound("odd", 0, {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}, ".xyz", 1, 0, false);
        CStream section;
        Writer_WriteSounds(game, section);
        section.Seek(0);
        ASSERT_TRUE(Sound_LoadAll(section));
        Sound_Init(Sound_CountExisting());
        ASSERT_TRUE(Sound_PrepareAll());
        ASSERT_TRUE(Sound_Delete(1));
        bvtest::ClearError();
    }
    void TearDown() override
    {
        Sound_ResetAll();
        Temp_Remove();
        BuiltinsTest::TearDown();
    }

    bvtest::TempDir m_base;
};

TEST_F(SoundBuiltinsTest, PlayingLoopingStoppingAndAskingGoThroughTheSlot)
{
    Call("sound_loop", {R(0)});
    EXPECT_EQ(Call("sound_isplaying", {R(0)}).val, 1);
    EXPECT_NEAR(Render(Ms(300)).At(Ms(250), 0), 0.5, 1e-4);  // past its length
    Call("sound_volume", {R(0), R(0.5)});
    Call("sound_pan", {R(0), R(1)});
    Rendered r = Render(Ms(10));
    EXPECT_NEAR(r.At(Ms(5), 1), 0.5 * std::pow(10.0, -4800 / 2000.0), 1e-6);
    EXPECT_EQ(r.At(Ms(5), 0), 0.0f);
    Call("sound_pan", {R(0), R(0)});
    Call("sound_fade", {R(0), R(1), R(1000)});
    r = Render(Ms(1010));
    EXPECT_NEAR(r.At(Ms(500), 0), 0.5 * std::pow(10.0, -2400 / 2000.0), 1e-5);
    EXPECT_NEAR(r.At(Ms(1005), 0), 0.5, 1e-4);
    Call("sound_global_volume", {R(0)});
    EXPECT_EQ(Render(Ms(10)).Peak(0, Ms(10)), 0.0);
    Call("sound_global_volume", {R(1)});
    Call("sound_stop", {R(0)});
    EXPECT_EQ(Call("sound_isplaying", {R(0)}).val, 0);
    Call("sound_play", {R(0)});
    Call("sound_stop_all");
    EXPECT_EQ(Call("sound_isplaying", {R(0)}).val, 0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(SoundBuiltinsTest, MissingSoundsGiveTheirMessages)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
        double result;
    };
    const Case cases[] = {
        {"sound_play", {R(1)}, "Sound does not exist.", 0},
        {"sound_loop", {R(7)}, "Sound does not exist.", 0},
        {"sound_stop", {R(-1)}, "Sound does not exist.", 0},
        {"sound_volume", {R(1), R(1)}, "Sound does not exist.", 0},
        {"sound_fade", {R(1), R(1), R(10)}, "Sound does not exist.", 0},
        {"sound_pan", {R(1), R(0)}, "Sound does not exist.", 0},
        {"sound_3d_set_sound_position", {R(1), R(0), R(0), R(0)}, "Sound does not exist.", 0},
        {"sound_3d_set_sound_cone", {R(1), R(0), R(0), R(0), R(0), R(0), R(0)}, "Sound does not exist.", 0},
        {"sound_isplaying", {R(1)}, "", 0},
        {"sound_exists", {R(1)}, "", 0},
        {"sound_get_kind", {R(1)}, "", -1},
        {"sound_get_preload", {R(1)}, "", -1},
        {"sound_discard", {R(1)}, "", 0},
        {"sound_restore", {R(1)}, "", 0},
        {"sound_replace", {R(1), S("x.wav"), R(0), R(1)}, "Trying to replace non-existing sound.", 0},
        {"sound_delete", {R(1)}, "Trying to delete non-existing sound.", 0},
        {"action_sound", {R(1), R(0)}, "Trying to play non-existing sound.", 0},
        {"action_end_sound", {R(1)}, "Trying to stop non-existing sound.", 0},
        {"action_if_sound", {R(1)}, "", 0},
    };
    for (const Case& c : cases) {
        bvtest::ClearError();
        RValue r = Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
        EXPECT_EQ(r.val, c.result) << c.name;
    }
    EXPECT_EQ(Call("sound_name", {R(1)}).str, "<undefined>");
    EXPECT_EQ(Call("sound_get_name", {R(0)}).str, "tone");
}

TEST_F(SoundBuiltinsTest, ResourcesAreReadAddedReplacedAndDeleted)
{
    EXPECT_EQ(Call("sound_exists", {R(0)}).val, 1);
    EXPECT_EQ(Call("sound_get_kind", {R(0)}).val, 0);
    EXPECT_EQ(Call("sound_get_preload", {R(0)}).val, 0);
    // Data that is no sound of the engine's becomes kind 3 at its first play.
    EXPECT_EQ(Call("sound_get_kind", {R(2)}).val, 0);
    Call("sound_play", {R(2)});
    EXPECT_EQ(Call("sound_get_kind", {R(2)}).val, 3);

    bvtest::TempDir files;
    const std::string wave = files.File("Boom.wav");
    {
        std::ofstream out(wave, std::ios::binary);
        const auto bytes = ConstantWave(100, 0.5);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The name as game code writes it: another case still finds the file.
    EXPECT_EQ(Call("sound_add", {S(files.File("BOOM.WAV")), R(1), R(0.5)}).val, 3);
    EXPECT_EQ(Call("sound_name", {R(3)}).str, "__newsound3");
    EXPECT_EQ(Call("sound_get_kind", {R(3)}).val, 1);
    EXPECT_EQ(Call("sound_get_preload", {R(3)}).val, 1);
    EXPECT_EQ(Call("sound_add", {S(files.File("none.wav")), R(0), R(1)}).val, -1);
    EXPECT_EQ(Sound_GetCount(), 4);
    EXPECT_EQ(Call("sound_replace", {R(0), S(wave), R(2), R(0.4)}).val, 1);
    EXPECT_EQ(Call("sound_get_kind", {R(0)}).val, 2);
    EXPECT_EQ(Call("sound_get_preload", {R(0)}).val, 0);
    EXPECT_EQ(Call("sound_replace", {R(0), S(files.File("none.wav")), R(0), R(1)}).val, 0);
    EXPECT_EQ(Call("sound_delete", {R(3)}).val, 1);
    EXPECT_EQ(Call("sound_exists", {R(3)}).val, 0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(SoundBuiltinsTest, TheActionsPlayStopAndAsk)
{
    Call("action_sound", {R(0), R(1)});
    EXPECT_EQ(Call("action_if_sound", {R(0)}).val, 1);
    EXPECT_NEAR(Render(Ms(300)).At(Ms(250), 0), 0.5, 1e-4);
    Call("action_end_sound", {R(0)});
    EXPECT_EQ(Call("action_if_sound", {R(0)}).val, 0);
    Call("action_sound", {R(0), R(0.4)});  // below one half: once
    EXPECT_EQ(Render(Ms(300)).Peak(Ms(150), Ms(300)), 0.0);
    EXPECT_EQ(LastError(), "");
}

}  // namespace
