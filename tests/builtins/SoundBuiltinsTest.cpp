// The sound built-ins and the sound actions called as game code calls them: the sound
// is found by index, loaded on first use and played through its slot; missing sounds
// give the messages of each built-in.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "builtins/sound/SoundBuiltins.h"
#include "core/TempFolder.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/sound/FakeMediaCommand.h"
#include "tests/sound/SoundTestData.h"
#include "tests/support/TempDir.h"
#include "tools/writer/SoundResources.h"

namespace {

using bvtest::Call;
using bvtest::LastError;
using bvtest::R;
using bvtest::S;
using namespace soundtest;

// The sound and CD built-ins are driven through Call and judged by their results, the last error
// and, for sounds, the samples that Render returns from the loopback device. SetUp leaves three
// slots: 0 holds a playable tone, 1 is deleted, 2 holds bytes that are no sound. The sound tests
// use 0 for what works and 1 for what is missing. The CD tests do not depend on these sounds: they
// watch the commands sent to a fake device, or the answers given without a drive.
class SoundBuiltinsTest : public bvtest::BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        Sound_ResetAll();
        Sound_SetDevice(platform::AudioDevice::Loopback);
        ASSERT_TRUE(Temp_TryCreateDirectory(m_base.path()));
        SoundResources game;
        // A constant 0.5 for 100 ms keeps the checks simple: a sample's value shows the gain at
        // that moment, and anything heard after 100 ms comes from looping or an effect.
        game.AddSound("tone", 0, ConstantWave(Ms(100), 0.5), ".wav", 1, 0, false);
        game.AddSound("gone", 0, ConstantWave(Ms(100), 0.5), ".wav");
        game.AddSound("odd", 0, {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}, ".xyz", 1, 0, false);
        CStream section;
        Writer_WriteSounds(game, section);
        // Writing leaves the stream at its end; loading has to start from the first byte.
        section.Seek(0);
        ASSERT_TRUE(Sound_LoadAll(section));
        Sound_Init(Sound_CountExisting());
        ASSERT_TRUE(Sound_PrepareAll());
        // Deleted only after loading, so that index 1 is a gap between two live sounds.
        ASSERT_TRUE(Sound_Delete(1));
        // Tests compare the last error with the empty text, so they must start without one.
        bvtest::ClearError();
    }
    void TearDown() override
    {
        Sound_ResetAll();
        Temp_Remove();
        BuiltinsTest::TearDown();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the folder outlasts
    // the call to Temp_Remove.
    bvtest::TempDir m_base;
};

TEST_F(SoundBuiltinsTest, PlayingLoopingStoppingAndAskingGoThroughTheSlot)
{
    Call("sound_loop", {R(0)});
    EXPECT_EQ(Call("sound_isplaying", {R(0)}).val, 1);
    // 250 ms lies in the third pass of the 100 ms tone.
    EXPECT_NEAR(Render(Ms(300)).At(Ms(250), 0), 0.5, 1e-4);  // past its length
    // Volume 0.5 stands for -4800 hundredths of a decibel: 10 to the power -2.4 is about 0.004, so
    // the sample falls from 0.5 to about 0.002.
    Call("sound_volume", {R(0), R(0.5)});
    Call("sound_pan", {R(0), R(1)});
    Rendered r = Render(Ms(10));
    EXPECT_NEAR(r.At(Ms(5), 1), 0.5 * std::pow(10.0, -4800 / 2000.0), 1e-6);
    EXPECT_EQ(r.At(Ms(5), 0), 0.0f);
    // Back to the centre, since the fade is measured in channel 0, which pan 1 silences.
    Call("sound_pan", {R(0), R(0)});
    // The fade runs evenly in decibels, not in amplitude: from -4800 to 0 in 1000 ms, so at 500 ms
    // it stands at -2400, a sample of about 0.032. At 1005 ms it is over and the full 0.5 is back.
    Call("sound_fade", {R(0), R(1), R(1000)});
    r = Render(Ms(1010));
    EXPECT_NEAR(r.At(Ms(500), 0), 0.5 * std::pow(10.0, -2400 / 2000.0), 1e-5);
    EXPECT_NEAR(r.At(Ms(1005), 0), 0.5, 1e-4);
    // The sound is still looping, so the silence comes from the global volume alone.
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
    // Index 1 is the deleted slot, 7 lies past the end and -1 before the start; all count as
    // missing. The queries, discard and restore stay silent. Kind and preload answer -1 because 0
    // is a real answer for both. The two replace rows name x.wav, which the test does not make,
    // and still complain about the sound, so a missing sound is reported ahead of a missing file.
    const Case cases[] = {
        {"sound_play", {R(1)}, "Sound does not exist.", 0},
        {"sound_loop", {R(7)}, "Sound does not exist.", 0},
        {"sound_stop", {R(-1)}, "Sound does not exist.", 0},
        {"sound_volume", {R(1), R(1)}, "Sound does not exist.", 0},
        {"sound_fade", {R(1), R(1), R(10)}, "Sound does not exist.", 0},
        {"sound_pan", {R(1), R(0)}, "Sound does not exist.", 0},
        {"sound_3d_set_sound_position", {R(1), R(0), R(0), R(0)}, "Sound does not exist.", 0},
        {"sound_3d_set_sound_cone", {R(1), R(0), R(0), R(0), R(0), R(0), R(0)}, "Sound does not exist.", 0},
        {"sound_effect_set", {R(1), R(2)}, "Sound does not exist.", 0},
        {"sound_effect_chorus", {R(1), R(50), R(10), R(25), R(1), R(1), R(16), R(3)}, "Sound does not exist.", 0},
        {"sound_effect_compressor", {R(1), R(0), R(10), R(200), R(-20), R(3), R(4)}, "Sound does not exist.", 0},
        {"sound_effect_echo", {R(1), R(50), R(50), R(500), R(500), R(0)}, "Sound does not exist.", 0},
        {"sound_effect_flanger", {R(1), R(50), R(100), R(-50), R(0.25), R(1), R(2), R(2)}, "Sound does not exist.", 0},
        {"sound_effect_gargle", {R(1), R(20), R(0)}, "Sound does not exist.", 0},
        {"sound_effect_equalizer", {R(1), R(8000), R(12), R(0)}, "Sound does not exist.", 0},
        {"sound_effect_reverb", {R(1), R(0), R(0), R(1000), R(0.001)}, "Sound does not exist.", 0},
        {"action_replace_sound", {R(1), S("x.wav")}, "Trying to replace non-existing resource.", 0},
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
        // The inner block closes the stream, so the bytes are written out before sound_add opens
        // the file.
        std::ofstream out(wave, std::ios::binary);
        const auto bytes = ConstantWave(100, 0.5);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The name as game code writes it: another case still finds the file.
    EXPECT_EQ(Call("sound_add", {S(files.File("BOOM.WAV")), R(1), R(0.5)}).val, 3);
    // The name is built from the new index, 3: the freed slot 1 is not used again.
    EXPECT_EQ(Call("sound_name", {R(3)}).str, "__newsound3");
    EXPECT_EQ(Call("sound_get_kind", {R(3)}).val, 1);
    // The preload flag turns at one half: the 0.5 given to sound_add counts as set, the 0.4 given
    // to sound_replace below does not.
    EXPECT_EQ(Call("sound_get_preload", {R(3)}).val, 1);
    EXPECT_EQ(Call("sound_add", {S(files.File("none.wav")), R(0), R(1)}).val, -1);
    // Slots 0 to 3, the deleted one counted; the failed add has left no slot behind.
    EXPECT_EQ(Sound_GetCount(), 4);
    EXPECT_EQ(Call("sound_replace", {R(0), S(wave), R(2), R(0.4)}).val, 1);
    EXPECT_EQ(Call("sound_get_kind", {R(0)}).val, 2);
    EXPECT_EQ(Call("sound_get_preload", {R(0)}).val, 0);
    EXPECT_EQ(Call("sound_replace", {R(0), S(files.File("none.wav")), R(0), R(1)}).val, 0);
    EXPECT_EQ(Call("sound_delete", {R(3)}).val, 1);
    EXPECT_EQ(Call("sound_exists", {R(3)}).val, 0);
    // A missing file shows in the result alone, -1 from sound_add and 0 from sound_replace, with
    // no error text.
    EXPECT_EQ(LastError(), "");
}

TEST_F(SoundBuiltinsTest, TheActionsPlayStopAndAsk)
{
    // The second argument asks for looping: with 1 the 100 ms tone is still heard at 250 ms.
    Call("action_sound", {R(0), R(1)});
    EXPECT_EQ(Call("action_if_sound", {R(0)}).val, 1);
    EXPECT_NEAR(Render(Ms(300)).At(Ms(250), 0), 0.5, 1e-4);
    Call("action_end_sound", {R(0)});
    EXPECT_EQ(Call("action_if_sound", {R(0)}).val, 0);
    Call("action_sound", {R(0), R(0.4)});  // below one half: once
    EXPECT_EQ(Render(Ms(300)).Peak(Ms(150), Ms(300)), 0.0);
    EXPECT_EQ(LastError(), "");
}

// Each effect built-in hands its arguments to its record in the record's order, the
// whole-number fields rounded; records out of range change nothing and say nothing.
TEST_F(SoundBuiltinsTest, TheEffectBuiltinsFillTheirRecords)
{
    // The sum, 127, sets seven bits, as many as there are effect built-ins below. The flags come
    // first because with none set SoundSample_GetEffectChain gives null, as the echo test shows.
    Call("sound_effect_set", {R(0), R(1 + 2 + 4 + 8 + 16 + 32 + 64)});
    Call("sound_effect_chorus", {R(0), R(40), R(30), R(-20), R(2.5), R(0.4), R(12), R(3.6)});
    Call("sound_effect_compressor", {R(0), R(6), R(20), R(300), R(-30), R(5), R(2)});
    Call("sound_effect_echo", {R(0), R(60), R(40), R(250), R(350), R(0.6)});
    Call("sound_effect_flanger", {R(0), R(30), R(80), R(-40), R(0.5), R(0.2), R(3), R(1.4)});
    Call("sound_effect_gargle", {R(0), R(40.4), R(1)});
    Call("sound_effect_equalizer", {R(0), R(2000), R(6), R(-9)});
    Call("sound_effect_reverb", {R(0), R(-3), R(-6), R(1500), R(0.5)});
    EXPECT_EQ(LastError(), "");
    const CSoundEffectChain* chain = SoundSample_GetEffectChain(Sound_Get(0)->GetSoundId());
    ASSERT_NE(chain, nullptr);
    const RSoundEffectParams& p = chain->Params();
    // The chorus waveform 0.4 rounds to 0 and the phase 3.6 to 4, while the frequency 2.5 stays a
    // fraction. In the flanger 0.2 becomes 0 and 1.4 becomes 1.
    const RChorusParams chorus{40, 30, -20, 2.5f, 0, 12, 4};
    const RFlangerParams flanger{30, 80, -40, 0.5f, 0, 3, 1};
    // The records are compared field by field, so two arguments swapped on the way show up. Plain
    // equality is enough: the fractions kept, 2.5 and 0.5, are exact in a float.
    EXPECT_EQ(std::tie(p.chorus.wetDryMix, p.chorus.depth, p.chorus.feedback, p.chorus.frequency, p.chorus.waveform,
                       p.chorus.delay, p.chorus.phase),
              std::tie(chorus.wetDryMix, chorus.depth, chorus.feedback, chorus.frequency, chorus.waveform, chorus.delay,
                       chorus.phase));
    EXPECT_EQ(std::tie(p.flanger.wetDryMix, p.flanger.depth, p.flanger.feedback, p.flanger.frequency,
                       p.flanger.waveform, p.flanger.delay, p.flanger.phase),
              std::tie(flanger.wetDryMix, flanger.depth, flanger.feedback, flanger.frequency, flanger.waveform,
                       flanger.delay, flanger.phase));
    EXPECT_EQ(std::tie(p.compressor.gain, p.compressor.attack, p.compressor.release, p.compressor.threshold,
                       p.compressor.ratio, p.compressor.predelay),
              std::make_tuple(6.0f, 20.0f, 300.0f, -30.0f, 5.0f, 2.0f));
    // The pan delay is a whole-number field: 0.6 becomes 1.
    EXPECT_EQ(std::tie(p.echo.wetDryMix, p.echo.feedback, p.echo.leftDelay, p.echo.rightDelay, p.echo.panDelay),
              std::make_tuple(60.0f, 40.0f, 250.0f, 350.0f, 1));
    EXPECT_EQ(std::tie(p.gargle.rate, p.gargle.waveShape), std::make_tuple(40, 1));
    EXPECT_EQ(std::tie(p.equalizer.centre, p.equalizer.bandwidth, p.equalizer.gain),
              std::make_tuple(2000.0f, 6.0f, -9.0f));
    EXPECT_EQ(std::tie(p.reverb.inGain, p.reverb.reverbMix, p.reverb.reverbTime, p.reverb.highFreqRatio),
              std::make_tuple(-3.0f, -6.0f, 1500.0f, 0.5f));

    // Out of range, a text where a number belongs (0 here), a number beyond single
    // precision: refused without a word.
    Call("sound_effect_gargle", {R(0), R(0), R(0)});
    Call("sound_effect_equalizer", {R(0), S("loud"), R(6), R(-9)});
    Call("sound_effect_echo", {R(0), R(1e300), R(40), R(250), R(350), R(0)});
    // The values of the first calls still stand. Reading them through the old chain pointer
    // depends on the chain not having been dropped since.
    EXPECT_EQ(chain->Params().gargle.rate, 40);
    EXPECT_EQ(chain->Params().equalizer.centre, 2000.0f);
    EXPECT_EQ(chain->Params().echo.wetDryMix, 60.0f);
    EXPECT_EQ(LastError(), "");
}

// The effects are heard: an echo of the tone's start comes after its delay.
TEST_F(SoundBuiltinsTest, AnEchoSetByGameCodeIsHeard)
{
    // Flag 2 turns on the echo. At a mix of 50 half the output is the tone and half its echo, 20
    // ms late on both sides, and feedback 0 allows a single repeat. The tone lasts from 0 to 100
    // ms, the echo from 20 to 120 ms.
    Call("sound_effect_set", {R(0), R(2)});
    Call("sound_effect_echo", {R(0), R(50), R(0), R(20), R(20), R(0)});
    Call("sound_play", {R(0)});
    const Rendered r = Render(Ms(150));
    // At 30 ms both overlap and add up to the full level, the measure for the other samples.
    const double x = r.At(Ms(30), 0);
    EXPECT_NEAR(r.At(Ms(10), 0), x / 2, 1e-6);  // the tone alone, half of it dry
    EXPECT_NEAR(r.At(Ms(50), 0), x, 1e-6);      // the tone and its echo
    EXPECT_NEAR(r.At(Ms(110), 0), x / 2, 1e-6); // the echo of its end
    EXPECT_EQ(r.At(Ms(130), 0), 0.0f);
    Call("sound_effect_set", {R(0), R(0)});
    EXPECT_EQ(SoundSample_GetEffectChain(Sound_Get(0)->GetSoundId()), nullptr);
}

TEST_F(SoundBuiltinsTest, CdBuiltinsAndActionsSpeakThroughTheDevice)
{
    FakeMediaCommandScope fake;
    // Five tracks, playing, at track 3, 1 minute 25 seconds, frame 10. cd_position joins the four
    // parts into one number, 3012510; cd_track_position turns 1:25 into 85000 ms and leaves the
    // frames out.
    fake.device.Disc(5, "playing", "03:01:25:10");
    fake.device.Reply("status cdaudio length wait", {"2735000"});
    fake.device.Reply("status cdaudio length track 2", {"184000"});
    // lastCommand is the last thing sent, not always the request behind the result: the length
    // calls and cd_position, for example, end by setting the time format to tmsf. cd_play raises
    // track 0 to 1 and, to play through track 1, sends "to 2", the start of the next.
    // action_cd_play to 9 on a disc of 5 names no end. Track 2.4 is asked for as 2.
    const struct {
        const char* name;
        std::vector<RValue> args;
        double result;
        const char* lastCommand;
    } cases[] = {
        {"cd_init", {}, 0, "open cdaudio"},
        {"cd_present", {}, 1, "status cdaudio media present"},
        {"cd_number", {}, 5, "status cdaudio number of tracks"},
        {"cd_playing", {}, 1, "status cdaudio mode"},
        {"cd_paused", {}, 0, "status cdaudio mode"},
        {"cd_track", {}, 3, "status cdaudio position"},
        {"cd_length", {}, 2735000, "set cdaudio time format tmsf wait"},
        {"cd_track_length", {R(2.4)}, 184000, "set cdaudio time format tmsf wait"},
        {"cd_position", {}, 3012510, "set cdaudio time format tmsf wait"},
        {"cd_track_position", {}, 85000, "status cdaudio position"},
        {"cd_play", {R(0), R(1)}, 0, "play cdaudio from 1 to 2"},
        {"cd_stop", {}, 0, "stop cdaudio"},
        {"cd_pause", {}, 0, "pause cdaudio"},
        {"cd_resume", {}, 0, "play cdaudio"},
        {"cd_set_position", {R(5000)}, 0, "set cdaudio time format tmsf"},
        {"cd_set_track_position", {R(75500)}, 0, "set cdaudio time format tmsf"},
        {"cd_open_door", {}, 0, "set cdaudio door open"},
        {"cd_close_door", {}, 0, "set cdaudio door closed"},
        {"action_cd_play", {R(2), R(9)}, 0, "play cdaudio from 2"},
        {"action_cd_stop", {}, 0, "stop cdaudio"},
        {"action_cd_pause", {}, 0, "pause cdaudio"},
        {"action_cd_resume", {}, 0, "play cdaudio"},
        {"action_cd_present", {}, 1, "status cdaudio media present"},
        {"action_cd_playing", {}, 1, "status cdaudio mode"},
    };
    for (const auto& c : cases) {
        fake.device.sent.clear();
        EXPECT_EQ(Call(c.name, c.args).val, c.result) << c.name;
        // ASSERT stops the test here, since back() on an empty list is undefined. The clear above
        // makes the last command this call's own.
        ASSERT_FALSE(fake.device.sent.empty()) << c.name;
        EXPECT_EQ(fake.device.sent.back(), c.lastCommand) << c.name;
    }
    fake.device.Reply("info cdaudio product", {"Drive"});
    const RValue reply = Call("MCI_command", {S("info cdaudio product")});
    // Kind 1 marks a text result; the next test expects kind 0, a number, from the CD built-ins.
    EXPECT_EQ(reply.kind, 1);
    EXPECT_EQ(reply.str, "Drive");
    EXPECT_EQ(fake.device.sent.back(), "info cdaudio product");
    EXPECT_EQ(LastError(), "");
}

// The machine's device has no drive: every CD built-in and action gives 0 and no error,
// the media command the empty text.
TEST_F(SoundBuiltinsTest, OnThisMachineTheCdBuiltinsGiveZeroAndNoError)
{
    for (const char* name : {"cd_init", "cd_present", "cd_number", "cd_playing", "cd_paused", "cd_track", "cd_length",
                             "cd_position", "cd_track_position", "cd_stop", "cd_pause", "cd_resume", "cd_open_door",
                             "cd_close_door", "action_cd_stop", "action_cd_pause", "action_cd_resume",
                             "action_cd_present", "action_cd_playing"}) {
        const RValue r = Call(name);
        EXPECT_EQ(r.kind, 0) << name;
        EXPECT_EQ(r.val, 0) << name;
    }
    // These take an argument, so they stand apart from the list above.
    for (const char* name : {"cd_track_length", "cd_set_position", "cd_set_track_position"})
        EXPECT_EQ(Call(name, {R(1)}).val, 0) << name;
    EXPECT_EQ(Call("cd_play", {R(1), R(2)}).val, 0);
    EXPECT_EQ(Call("action_cd_play", {R(1), R(2)}).val, 0);
    const RValue reply = Call("MCI_command", {S("status cdaudio media present")});
    EXPECT_EQ(reply.kind, 1);
    EXPECT_EQ(reply.str, "");
    EXPECT_EQ(LastError(), "");
}

// The sound is replaced by the file with the kind and preload flag it had.
TEST_F(SoundBuiltinsTest, ReplacingASoundByActionKeepsItsKindAndPreload)
{
    bvtest::TempDir files;
    const std::string wave = files.File("Quiet.wav");
    {
        std::ofstream out(wave, std::ios::binary);
        const auto bytes = ConstantWave(Ms(100), 0.25);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Unlike sound_replace, the action reports a missing file with an error text.
    Call("action_replace_sound", {R(0), S(files.File("missing.wav"))});
    EXPECT_EQ(LastError(), "File does not exist.");
    EXPECT_EQ(Call("sound_get_kind", {R(0)}).val, 0);  // the sound is left as it was
    bvtest::ClearError();
    Call("action_replace_sound", {R(0), S(files.File("QUIET.WAV"))});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Call("sound_get_kind", {R(0)}).val, 0);
    EXPECT_EQ(Call("sound_get_preload", {R(0)}).val, 0);
    EXPECT_EQ(Call("sound_get_name", {R(0)}).str, "tone");
    Call("sound_play", {R(0)});
    // 0.25 instead of the tone's 0.5 shows that the new data plays under the old index.
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), 0.25, 1e-4);
}

}  // namespace
