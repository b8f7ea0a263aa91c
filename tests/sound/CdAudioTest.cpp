// CD audio as the commands it sends: every operation's exact sequence to the device and
// what it reads from the replies, with a disc in the drive and without; and the
// machine's own device, which has no drive and refuses everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "sound/CdAudio.h"
#include "tests/sound/FakeMediaCommand.h"

namespace {

using soundtest::FakeMediaCommandScope;
using Commands = std::vector<std::string>;

const std::string kOpen = "open cdaudio";
const std::string kPresent = "status cdaudio media present";
const std::string kTracks = "status cdaudio number of tracks";
const std::string kMode = "status cdaudio mode";
const std::string kPosition = "status cdaudio position";
const std::string kTmsf = "set cdaudio time format tmsf wait";
const std::string kMilliseconds = "set cdaudio time format milliseconds wait";
const std::string kTmsfNoWait = "set cdaudio time format tmsf";

// What CD_Present sends, and CD_TrackCount.
Commands Present() { return {kOpen, kPresent}; }
Commands TrackCount() { return {kOpen, kOpen, kPresent, kTracks}; }

Commands Join(std::initializer_list<Commands> parts)
{
    Commands all;
    for (const Commands& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(CdAudioTest, RepliesReadAsTheNumberOfTheirDigits)
{
    const struct {
        const char* reply;
        int32_t number;
    } cases[] = {
        {"", 0},      {"abc", 0},           {"12", 12},           {"03:01:25:10", 3012510},
        {"a1b2", 12}, {"007", 7},           {"2147483647", std::numeric_limits<int32_t>::max()},
        {"99999999999999999999", std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CD_ParseNumber(c.reply), c.number) << c.reply;
}

// Each operation against a disc of 5 tracks that plays track 3, at 1:25 into it.
TEST(CdAudioTest, EachOperationSendsItsCommandsAndReadsItsReplies)
{
    struct Case {
        const char* name;
        std::function<int64_t()> run;
        Commands commands;
        int64_t result;
    };
    auto act = [](void (*f)()) { return [f] { f(); return int64_t(0); }; };
    const Case cases[] = {
        {"init", act(CD_Init), {"close cdaudio", kOpen}, 0},
        {"present", [] { return int64_t(CD_Present()); }, Present(), 1},
        {"track count", [] { return int64_t(CD_TrackCount()); }, TrackCount(), 5},
        {"playing", [] { return int64_t(CD_Playing()); }, Join({{kOpen}, Present(), {kMode}}), 1},
        // Playing is neither paused nor stopped: both questions are asked.
        {"paused", [] { return int64_t(CD_Paused()); }, Join({{kOpen}, Present(), {kMode, kMode}}), 0},
        {"current track", [] { return int64_t(CD_CurrentTrack()); }, Join({{kOpen, kTmsf}, Present(), {kPosition}}), 3},
        {"length", [] { return int64_t(CD_Length()); },
         Join({{kOpen, "set cdaudio time format ms wait"}, Present(), {"status cdaudio length wait", kTmsf}}), 2735000},
        {"track length", [] { return int64_t(CD_TrackLength(2)); },
         Join({{kOpen}, TrackCount(), {kMilliseconds}, Present(), {"status cdaudio length track 2", kTmsf}}), 184000},
        {"track length 0", [] { return int64_t(CD_TrackLength(0)); }, {kOpen}, 0},
        {"track length beyond the disc", [] { return int64_t(CD_TrackLength(6)); }, Join({{kOpen}, TrackCount()}), 0},
        {"position", [] { return int64_t(CD_Position()); }, Join({{kOpen, kMilliseconds}, Present(), {kPosition, kTmsf}}),
         3012510},
        {"track position", [] { return int64_t(CD_TrackPosition()); }, Join({{kOpen, kTmsf}, Present(), {kPosition}}),
         85000},
        {"play 0 to 1", [] { CD_Play(0, 1); return int64_t(0); },
         Join({Present(), {kTmsf}, TrackCount(), {"play cdaudio from 1 to 2"}}), 0},
        {"play 3 to 2", [] { CD_Play(3, 2); return int64_t(0); }, Join({Present(), {kTmsf}}), 0},
        {"play 2 to the last", [] { CD_Play(2, 5); return int64_t(0); },
         Join({Present(), {kTmsf}, TrackCount(), {"play cdaudio from 2"}}), 0},
        {"play 2 beyond the last", [] { CD_Play(2, 9); return int64_t(0); },
         Join({Present(), {kTmsf}, TrackCount(), {"play cdaudio from 2"}}), 0},
        {"stop", act(CD_Stop), Join({Present(), {"stop cdaudio"}}), 0},
        {"pause", act(CD_Pause), Join({Present(), {"pause cdaudio"}}), 0},
        {"resume", act(CD_Resume), Join({Present(), {"play cdaudio"}}), 0},
        {"set position while playing", [] { CD_SetPosition(5000); return int64_t(0); },
         Join({Present(), {kMilliseconds}, {kOpen}, Present(), {kMode, "play cdaudio from 5000", kTmsfNoWait}}), 0},
        {"set track position while playing", [] { CD_SetTrackPosition(75500); return int64_t(0); },
         Join({Present(), {kOpen, kTmsf}, Present(), {kPosition, kTmsf}, {kOpen}, Present(),
               {kMode, "play cdaudio from 3:1:15", kTmsfNoWait}}),
         0},
        {"open door", act(CD_OpenDoor), {kOpen, "set cdaudio door open"}, 0},
        {"close door", act(CD_CloseDoor), {kOpen, "set cdaudio door closed"}, 0},
    };
    for (const Case& c : cases) {
        FakeMediaCommandScope fake;
        fake.device.Disc(5, "playing", "03:01:25:10");
        fake.device.Reply("status cdaudio length wait", {"2735000"});
        fake.device.Reply("status cdaudio length track 2", {"184000"});
        EXPECT_EQ(c.run(), c.result) << c.name;
        EXPECT_EQ(fake.device.sent, c.commands) << c.name;
    }
}

TEST(CdAudioTest, PausedAndStoppedDiscsCountAsPaused)
{
    const struct {
        std::vector<std::string> modes;
        bool paused;
        size_t questions;
    } cases[] = {
        {{"paused"}, true, 1},
        {{"playing", "stopped"}, true, 2},
        {{"stopped"}, true, 2},
        {{"open"}, false, 2},
    };
    for (const auto& c : cases) {
        FakeMediaCommandScope fake;
        fake.device.Disc(5, "", "");
        fake.device.Reply(kMode, c.modes);
        EXPECT_EQ(CD_Paused(), c.paused) << c.modes.front();
        EXPECT_EQ(std::count(fake.device.sent.begin(), fake.device.sent.end(), kMode), long(c.questions));
    }
}

// The position text is track:minutes:seconds of the current track, in plain decimal.
TEST(CdAudioTest, ASeekWithinATrackWhileStoppedGoesToItsPositionText)
{
    FakeMediaCommandScope fake;
    fake.device.Disc(9, "stopped", "04:00:10:00");
    CD_SetTrackPosition(75500);
    ASSERT_GE(fake.device.sent.size(), 2u);
    EXPECT_EQ(fake.device.sent[fake.device.sent.size() - 2], "seek cdaudio to 4:1:15");
    EXPECT_EQ(fake.device.sent.back(), kTmsfNoWait);

    fake.device.sent.clear();
    CD_SetPosition(123456);
    EXPECT_EQ(fake.device.sent[fake.device.sent.size() - 2], "seek cdaudio to 123456");

    // No current track (the position says track 0): nothing is moved.
    fake.device.Reply(kPosition, {"00:00:00:00"});
    fake.device.sent.clear();
    CD_SetTrackPosition(1000);
    EXPECT_EQ(fake.device.sent, Join({Present(), {kOpen, kTmsf}, Present(), {kPosition}}));
}

// A reply holds at most 19 characters; short or odd replies read as what digits they hold.
TEST(CdAudioTest, RepliesAreCutToTheirBufferAndOddOnesReadAsNothing)
{
    FakeMediaCommandScope fake;
    fake.device.Disc(5, "playing", "3");
    fake.device.Reply(kTracks, {"12345678901234567890123"});
    EXPECT_EQ(CD_SendCommand(kTracks), "1234567890123456789");
    EXPECT_EQ(CD_TrackCount(), std::numeric_limits<int32_t>::max());
    // "3" has no minutes or seconds.
    EXPECT_EQ(CD_TrackPosition(), 0);
    EXPECT_EQ(CD_CurrentTrack(), 3);
    fake.device.Reply(kPosition, {"1x:ab:cd"});
    EXPECT_EQ(CD_TrackPosition(), 0);
    EXPECT_EQ(CD_CurrentTrack(), 1);
    // Cut between characters, never inside one.
    fake.device.Reply("x", {std::string(18, 'a') + "\xC3\xA9" + "b"});
    EXPECT_EQ(CD_SendCommand("x"), std::string(18, 'a') + "\xC3\xA9");
    // A reply ends at its terminating zero.
    fake.device.Reply(kPresent, {std::string("true\0junk", 9)});
    EXPECT_TRUE(CD_Present());
    fake.device.Reply("y", {std::string(300, 'z')});
    EXPECT_EQ(Media_SendCommand("y", kMediaReplyBuffer), std::string(254, 'z'));
    // The media command is any text, sent as it is.
    EXPECT_EQ(fake.device.sent.back(), "y");
}

// Without a disc the queries answer false or 0 and nothing else is sent: no play, no
// seek, no door is asked for beyond the drive itself.
TEST(CdAudioTest, WithoutADiscQueriesAreFalseOrZeroAndPlaysDoNothing)
{
    FakeMediaCommandScope fake;
    fake.device.Reply(kPresent, {"false"});
    fake.device.Reply(kMode, {"playing"});
    fake.device.Reply(kTracks, {"5"});
    EXPECT_FALSE(CD_Present());
    EXPECT_EQ(CD_TrackCount(), 0);
    EXPECT_FALSE(CD_Playing());
    EXPECT_FALSE(CD_Paused());
    EXPECT_EQ(CD_CurrentTrack(), 0);
    EXPECT_EQ(CD_Length(), 0);
    EXPECT_EQ(CD_TrackLength(1), 0);
    EXPECT_EQ(CD_Position(), 0);
    EXPECT_EQ(CD_TrackPosition(), 0);
    fake.device.sent.clear();
    CD_Play(1, 2);
    CD_Stop();
    CD_Pause();
    CD_Resume();
    CD_SetPosition(1000);
    CD_SetTrackPosition(1000);
    for (const std::string& command : fake.device.sent)
        EXPECT_TRUE(command == kOpen || command == kPresent) << command;
}

// The machine's device refuses every command: every query reads as a drive with no disc.
TEST(CdAudioTest, TheMachinesDeviceAnswersAsADriveWithoutADisc)
{
    CD_SetDevice(nullptr);
    CD_Init();
    EXPECT_FALSE(CD_Present());
    EXPECT_EQ(CD_TrackCount(), 0);
    EXPECT_FALSE(CD_Playing());
    EXPECT_FALSE(CD_Paused());
    EXPECT_EQ(CD_CurrentTrack(), 0);
    EXPECT_EQ(CD_Length(), 0);
    EXPECT_EQ(CD_TrackLength(1), 0);
    EXPECT_EQ(CD_Position(), 0);
    EXPECT_EQ(CD_TrackPosition(), 0);
    CD_Play(1, 99);
    CD_SetTrackPosition(5000);
    CD_OpenDoor();
    CD_CloseDoor();
    EXPECT_EQ(Media_SendCommand("status cdaudio media present", kMediaReplyBuffer), "");
    EXPECT_EQ(platform::MediaCommand_SystemDevice().Send("open cdaudio"), "");
}

}  // namespace
