// The mplay_* built-ins as game code calls them: their ids, their answers before any
// connection, the arguments' readings, and one session over the loopback network.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "builtins/FunctionCatalogue.h"
#include "builtins/multiplayer/MultiplayerBuiltins.h"
#include "builtins/Placeholder.h"
#include "multiplayer/Multiplayer.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/support/FreePort.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

// Connection, session and shared data are global, so they are reset on both sides of each test.
// The reset in TearDown also covers a test that stops early or ends its session without calling
// mplay_end.
class MultiplayerBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        Multiplayer_ResetAll();
        std::random_device random;
        // Each test gets fresh random bytes as its game id, so none can come to rely on a fixed
        // value. The cast keeps the low eight bits of each draw.
        for (uint8_t& b : Run_GameGuid)
            b = static_cast<uint8_t>(random());
    }
    void TearDown() override
    {
        Multiplayer_ResetAll();
        Run_GameGuid = {};
        BuiltinsTest::TearDown();
    }
    // The port is chosen on first use and then kept, so repeated calls within a test name the same
    // address, and tests that never connect don't look for one.
    std::string HostText()
    {
        if (!port)
            port = FreeUdpPort();
        return "127.0.0.1:" + std::to_string(port);
    }
    uint16_t port = 0;
};

TEST_F(MultiplayerBuiltinsTest, AreRegisteredAtTheirIdsWithHandlers)
{
    // The order of this list is part of the test: the name at position k must have the area's
    // first id plus k. A list longer than the area's count doesn't compile, so the two have to
    // change together.
    const char* names[BuiltinArea_Count(BuiltinArea::Multiplayer)] = {
        "mplay_init_ipx", "mplay_init_tcpip", "mplay_init_modem", "mplay_init_serial", "mplay_connect_status",
        "mplay_end", "mplay_session_mode", "mplay_session_create", "mplay_session_find", "mplay_session_name",
        "mplay_session_join", "mplay_session_status", "mplay_session_end", "mplay_player_find", "mplay_player_name",
        "mplay_player_id", "mplay_data_write", "mplay_data_read", "mplay_data_mode", "mplay_message_send",
        "mplay_message_send_guaranteed", "mplay_message_receive", "mplay_message_id", "mplay_message_value",
        "mplay_message_player", "mplay_message_name", "mplay_message_count", "mplay_message_clear", "mplay_ipaddress",
    };
    for (int32_t k = 0; k < BuiltinArea_Count(BuiltinArea::Multiplayer); ++k) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Resolve(names[k], id)) << names[k];
        EXPECT_EQ(id, BuiltinArea_First(BuiltinArea::Multiplayer) + k) << names[k];
        // Resolving a name isn't enough, since a placeholder would resolve as well; this makes
        // sure that a handler of its own is installed.
        EXPECT_FALSE(Placeholder_Is(id)) << names[k];
    }
}

TEST_F(MultiplayerBuiltinsTest, BeforeAnyConnectionEverythingAnswersNothing)
{
    // The flag text says which kind of nothing is expected: an empty string if true, the real 0 if
    // false. The kind is checked along with the value, as game code can tell the two apart.
    struct RCase {
        const char* name;
        std::vector<RValue> args;
        bool text;
    };
    const RCase cases[] = {
        {"mplay_init_ipx", {}, false},
        {"mplay_init_modem", {S("modem"), S("555")}, false},
        {"mplay_init_serial", {R(1), R(9600), R(0), R(0), R(0)}, false},
        {"mplay_connect_status", {}, false},
        {"mplay_session_create", {S("s"), R(0), S("p")}, false},
        {"mplay_session_find", {}, false},
        {"mplay_session_name", {R(0)}, true},
        {"mplay_session_join", {R(0), S("p")}, false},
        {"mplay_session_status", {}, false},
        {"mplay_player_find", {}, false},
        {"mplay_player_name", {R(0)}, true},
        {"mplay_player_id", {R(0)}, false},
        {"mplay_data_write", {R(1), R(5)}, false},
        {"mplay_data_read", {R(1)}, false},
        {"mplay_message_send", {R(0), R(1), R(2)}, false},
        {"mplay_message_send_guaranteed", {S("p"), R(1), R(2)}, false},
        {"mplay_message_receive", {R(0)}, false},
        {"mplay_message_id", {}, false},
        {"mplay_message_player", {}, false},
        {"mplay_message_count", {R(0)}, false},
    };
    for (const auto& c : cases) {
        RValue r = Call(c.name, c.args);
        if (c.text)
            EXPECT_TRUE(Value_IsString(r) && r.str.empty()) << c.name;
        else
            EXPECT_TRUE(Value_IsReal(r) && r.val == 0) << c.name;
    }
    // The one exception among the answers, which is why it isn't in the table: with no message
    // received, the sender's name is a fixed text and not an empty one.
    EXPECT_EQ(Call("mplay_message_name").str, "(unknown)");
    // Ending or clearing when nothing is open must be harmless, as the error check below confirms.
    Call("mplay_end");
    Call("mplay_session_end");
    Call("mplay_message_clear", {R(0)});
    EXPECT_EQ(LastError(), "") << "none of them reports an error";
    EXPECT_EQ(MPlay_ConnectStatus, 0);
}

TEST_F(MultiplayerBuiltinsTest, TruthArgumentsAreRoundedThenNonZero)
{
    struct RCase {
        double arg;
        bool on;
    };
    // Halves round to the even neighbour: 0.5 and -0.5 become 0 and are off, while 1.5 becomes 2
    // and is on. After rounding, any non-zero value counts as true, so -1 is on too.
    const RCase cases[] = {{0.4, false}, {0.5, false}, {0.6, true}, {1, true}, {-1, true}, {-0.5, false}, {1.5, true}};
    for (const auto& c : cases) {
        Call("mplay_session_mode", {R(c.arg)});
        EXPECT_EQ(MPlay_SessionMode, c.on) << c.arg;
        Call("mplay_data_mode", {R(c.arg)});
        EXPECT_EQ(MPlay_SharedGuaranteed, c.on) << c.arg;
    }
}

TEST_F(MultiplayerBuiltinsTest, ConnectsOnlyOverTcpIpWithAPortThatIsANumber)
{
    // A port has 16 bits, so 70000 is out of range. Both refusals must leave the status at 0,
    // otherwise the valid attempt below would be turned down as already connected.
    EXPECT_EQ(Call("mplay_init_tcpip", {S("127.0.0.1:70000")}).val, 0);
    EXPECT_EQ(Call("mplay_init_tcpip", {S("127.0.0.1:port")}).val, 0);
    EXPECT_EQ(Call("mplay_connect_status").val, 0);
    EXPECT_EQ(Call("mplay_init_tcpip", {S(HostText())}).val, 1);
    EXPECT_EQ(Call("mplay_connect_status").val, 2);
    EXPECT_EQ(Call("mplay_init_tcpip", {S(HostText())}).val, 0) << "already connected";
    EXPECT_EQ(Call("mplay_init_ipx").val, 0);
    Call("mplay_end");
    EXPECT_EQ(Call("mplay_connect_status").val, 0);
}

TEST_F(MultiplayerBuiltinsTest, PlaysASessionAlone)
{
    // The later steps need the connection and the session, so a failure here ends the test instead
    // of producing a string of misleading ones.
    ASSERT_EQ(Call("mplay_init_tcpip", {S(HostText())}).val, 1);
    // The player is named "7" so that the string "7" and the number 7 can be told apart in the
    // calls below.
    ASSERT_EQ(Call("mplay_session_create", {S("solo"), R(4), S("7")}).val, 1);
    EXPECT_EQ(Call("mplay_session_status").val, 1);
    EXPECT_EQ(Call("mplay_player_find").val, 1);
    EXPECT_EQ(Call("mplay_player_name", {R(0)}).str, "7");
    const double me = Call("mplay_player_id", {R(0)}).val;
    // Ids start at 1, which leaves 0 free to mean every player in the message calls.
    EXPECT_GE(me, 1);

    // A string of digits names a player by name; a real by id.
    EXPECT_EQ(Call("mplay_message_send", {S("7"), R(5), S("by name")}).val, 1);
    EXPECT_EQ(Call("mplay_message_send_guaranteed", {R(me), R(6), R(2.5)}).val, 1);
    EXPECT_EQ(Call("mplay_message_send", {R(7), R(5), R(0)}).val, 0) << "no player has id 7";
    // Two messages wait, since the one to the unknown id was never queued. A negated id matches no
    // sender and counts 0.
    EXPECT_EQ(Call("mplay_message_count", {R(0)}).val, 2);
    EXPECT_EQ(Call("mplay_message_count", {R(-me)}).val, 0);
    // Messages come out in the order they were sent, so the first one, with id 5, is received and
    // the second stays queued until the clear below.
    EXPECT_EQ(Call("mplay_message_receive", {S("7")}).val, 1);
    EXPECT_EQ(Call("mplay_message_id").val, 5);
    RValue v = Call("mplay_message_value");
    EXPECT_TRUE(Value_IsString(v));
    EXPECT_EQ(v.str, "by name");
    EXPECT_EQ(Call("mplay_message_player").val, me);
    EXPECT_EQ(Call("mplay_message_name").str, "7");
    Call("mplay_message_clear", {R(me)});
    EXPECT_EQ(Call("mplay_message_count", {R(0)}).val, 0);
    EXPECT_EQ(Call("mplay_message_receive", {R(0)}).val, 0);
    EXPECT_EQ(Call("mplay_message_id").val, 5) << "the last message stays";

    EXPECT_EQ(Call("mplay_data_write", {R(3), S("three")}).val, 1);
    RValue d = Call("mplay_data_read", {R(3)});
    EXPECT_TRUE(Value_IsString(d));
    EXPECT_EQ(d.str, "three");
    EXPECT_EQ(Call("mplay_data_read", {R(2000000)}).val, 0);
    // Writing index 3 made the list four long, 0 to 3. The read at 2000000 must answer 0 without
    // growing it.
    EXPECT_EQ(MPlay_SharedValues.size(), 4u) << "an index out of range touches nothing";
    EXPECT_EQ(Call("mplay_data_write", {R(1000001), R(1)}).val, 0);

    Call("mplay_session_end");
    EXPECT_EQ(Call("mplay_session_status").val, 0);
    EXPECT_EQ(LastError(), "");
}

}  // namespace
}  // namespace bvtest
