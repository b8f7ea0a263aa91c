// The network layer's session packets and search datagrams as bytes: each kind written by
// the encoder reads back whole, and what is not one whole packet (cut short, too long,
// of no kind, a name or message beyond its bound) is refused by the decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NetPacket.h"

namespace {

using platform::NetPacket;
using platform::NetPacketKind;

// Checks the packet and search encoders against their decoders by working on plain byte vectors,
// with no socket. The first test fills packets field by field, sends each through the encoder and
// decoder and compares the fields, then pins some layouts byte by byte. The second makes valid
// encodings longer or shorter with Changed and checks whether the decoder takes them. The third
// does the same for search questions and answers, which must not be taken for each other. The two
// guids hold the same values in opposite order, so a swapped or reversed guid shows up in the
// comparisons.
const platform::NetGuid kApplication{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const platform::NetGuid kInstance{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// Fields other than the kind keep their defaults. The round trip relies on this, since it also
// compares fields that a kind does not carry.
NetPacket Packet(NetPacketKind kind)
{
    NetPacket p;
    p.kind = kind;
    return p;
}

// Every field is compared for each kind, so a case may set only fields its kind carries; any other
// value would be lost in the bytes and fail the comparison.
TEST(NetPacketTest, EveryKindReadsBackAsWritten)
{
    // A packet holds a pointer and a size for its message, so these buffers must outlive the
    // cases. The 0 and 0xFF inside show that a message is raw bytes and does not end at a zero.
    static const std::vector<uint8_t> message{'m', 0, 0xFF, 'x'};
    static const std::vector<uint8_t> longest(platform::kNetMaxMessageBytes, 'q');
    const std::string longestName(platform::kNetMaxNameBytes, 'n');
    std::vector<NetPacket> cases;
    NetPacket join = Packet(NetPacketKind::Join);
    join.application = kApplication;
    join.instance = kInstance;
    join.name = "player";
    cases.push_back(join);
    // A name of exactly the greatest length must come back uncut.
    join.name = longestName;
    cases.push_back(join);
    // The copy keeps both guids from the join, so only the player id and the name need setting.
    NetPacket rejoin = join;
    rejoin.kind = NetPacketKind::Rejoin;
    rejoin.player = 0x7FFFFFFF;
    rejoin.name = "";
    cases.push_back(rejoin);
    NetPacket welcome = Packet(NetPacketKind::Welcome);
    welcome.player = 0x01020304;
    welcome.host = 7;
    welcome.migrates = true;
    welcome.maxPlayers = 0xFFFFFFFF;
    cases.push_back(welcome);
    // Both values of the flag are tried. The packet stays at false afterwards, which is why the
    // byte check further down expects 0 in the tenth byte.
    welcome.migrates = false;
    cases.push_back(welcome);
    cases.push_back(Packet(NetPacketKind::Refused));
    NetPacket added = Packet(NetPacketKind::Added);
    added.player = 9;
    added.address = 0x0100007F;
    // Bytes above 0x7F in a name must come back unchanged.
    added.name = "other \xC3\xA9";
    cases.push_back(added);
    NetPacket removed = Packet(NetPacketKind::Removed);
    // The top bit is set, so the id must survive as an unsigned 32-bit value; its last byte on the
    // wire is 0x80.
    removed.player = 0x80000001;
    cases.push_back(removed);
    NetPacket up = Packet(NetPacketKind::DataUp);
    up.to = 5;
    up.sequence = 0x0102030405060708;
    up.message = message.data();
    up.messageSize = message.size();
    cases.push_back(up);
    // From here the packet points at the longest message, and the byte check at the end uses its
    // first 'q'.
    up.message = longest.data();
    up.messageSize = longest.size();
    cases.push_back(up);
    NetPacket down = Packet(NetPacketKind::DataDown);
    down.from = 3;
    down.to = 0;
    cases.push_back(down);  // an empty message
    down.message = message.data();
    down.messageSize = message.size();
    down.sequence = 0xFFFFFFFFFFFFFFFF;
    cases.push_back(down);
    NetPacket confirmUp = Packet(NetPacketKind::ConfirmUp);
    confirmUp.player = 6;
    confirmUp.sequence = 0x1122334455667788;
    cases.push_back(confirmUp);
    NetPacket confirmDown = Packet(NetPacketKind::ConfirmDown);
    confirmDown.player = 0x7FFFFFFF;
    confirmDown.sequence = 1;
    cases.push_back(confirmDown);
    NetPacket againDown = Packet(NetPacketKind::AgainDown);
    againDown.player = 4;
    cases.push_back(againDown);
    NetPacket againUp = Packet(NetPacketKind::AgainUp);
    againUp.player = 0x7FFFFFFE;
    cases.push_back(againUp);
    NetPacket dataAgain = Packet(NetPacketKind::DataAgain);
    dataAgain.player = 8;
    dataAgain.to = 0;
    dataAgain.sequence = 0x0A0B0C0D0E0F1011;
    dataAgain.message = message.data();
    dataAgain.messageSize = message.size();
    cases.push_back(dataAgain);
    for (const NetPacket& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const std::vector<uint8_t> bytes = platform::NetPacket_Encode(c);
        // An empty result ends the test here, because the next line reads the first byte.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], uint8_t(c.kind));
        NetPacket r;
        ASSERT_TRUE(platform::NetPacket_Decode(bytes.data(), bytes.size(), r));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.application, c.application);
        EXPECT_EQ(r.instance, c.instance);
        EXPECT_EQ(r.player, c.player);
        EXPECT_EQ(r.host, c.host);
        EXPECT_EQ(r.migrates, c.migrates);
        EXPECT_EQ(r.maxPlayers, c.maxPlayers);
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.from, c.from);
        EXPECT_EQ(r.to, c.to);
        EXPECT_EQ(r.sequence, c.sequence);
        EXPECT_EQ(r.name, c.name);
        // Messages are compared by content, since the two packets point at different memory. With
        // size 0 both ranges are empty.
        EXPECT_EQ(std::vector<uint8_t>(r.message, r.message + r.messageSize),
                  std::vector<uint8_t>(c.message, c.message + c.messageSize));
    }
    // The integers are little-endian, in the order the packet's layout gives.
    EXPECT_EQ(platform::NetPacket_Encode(welcome),
              (std::vector<uint8_t>{2, 4, 3, 2, 1, 7, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(platform::NetPacket_Encode(removed), (std::vector<uint8_t>{5, 1, 0, 0, 0x80}));
    EXPECT_EQ(platform::NetPacket_Encode(confirmUp),
              (std::vector<uint8_t>{9, 6, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    // Cutting the size to 1 leaves a message of one 'q'. It follows the sequence number directly
    // with no length before it, so its size comes from the bytes that remain.
    up.messageSize = 1;
    EXPECT_EQ(platform::NetPacket_Encode(up), (std::vector<uint8_t>{6, 5, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 'q'}));
    // A value other than 0 makes the second id visible in the bytes: 8 for the player, then 5 for
    // the receiver.
    dataAgain.to = 5;
    dataAgain.messageSize = 1;
    EXPECT_EQ(platform::NetPacket_Encode(dataAgain),
              (std::vector<uint8_t>{13, 8, 0, 0, 0, 5, 0, 0, 0, 0x11, 0x10, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 'm'}));
    // A name beyond the bound is cut when written, so what is written always reads.
    join.name = longestName + "beyond";
    const std::vector<uint8_t> cutJoin = platform::NetPacket_Encode(join);
    NetPacket r;
    ASSERT_TRUE(platform::NetPacket_Decode(cutJoin.data(), cutJoin.size(), r));
    EXPECT_EQ(r.name, longestName);
}

std::vector<uint8_t> Encoded(const NetPacket& p) { return platform::NetPacket_Encode(p); }

// Takes the bytes by value, so the caller's encoding stays whole for other cases. A negative count
// drops bytes from the end and a positive one appends 'z'. The count must not take away more bytes
// than there are, or the size would wrap to a huge number.
std::vector<uint8_t> Changed(std::vector<uint8_t> bytes, long resizeBy)
{
    bytes.resize(size_t(long(bytes.size()) + resizeBy), 'z');
    return bytes;
}

// The packets have an empty name or message, so their encodings end with a fixed field. Taking one
// byte away therefore cuts that field, while added bytes count as name or message where the kind
// has one: the greatest length is taken, one more is refused.
TEST(NetPacketTest, WhatIsNotOneWholePacketIsRefused)
{
    NetPacket join = Packet(NetPacketKind::Join);
    join.name = "";
    NetPacket rejoin = Packet(NetPacketKind::Rejoin);
    NetPacket data = Packet(NetPacketKind::DataUp);
    const std::vector<uint8_t> welcome = Encoded(Packet(NetPacketKind::Welcome));
    const std::vector<uint8_t> removed = Encoded(Packet(NetPacketKind::Removed));
    const std::vector<uint8_t> confirm = Encoded(Packet(NetPacketKind::ConfirmDown));
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        // What the decoder should return. The last case shows that a refusal may have bytes after
        // it, unlike a welcome or a confirmation.
        bool taken;
    } cases[] = {
        {"nothing", {}, false},
        {"no kind", {0}, false},
        {"a kind after the last", {14, 0, 0, 0, 0}, false},
        {"a join without its whole session guid", Changed(Encoded(join), -1), false},
        {"a join with the longest name", Changed(Encoded(join), long(platform::kNetMaxNameBytes)), true},
        {"a join with a name beyond the bound", Changed(Encoded(join), long(platform::kNetMaxNameBytes) + 1), false},
        {"a rejoin without its whole player id", Changed(Encoded(rejoin), -1), false},
        {"a welcome cut short", Changed(welcome, -1), false},
        {"a welcome with a byte more", Changed(welcome, 1), false},
        {"an added player without its address", Changed(Encoded(Packet(NetPacketKind::Added)), -1), false},
        {"a removed player cut short", Changed(removed, -1), false},
        {"a removed player with a byte more", Changed(removed, 1), false},
        {"data without its whole sequence number", Changed(Encoded(data), -1), false},
        {"data with the longest message", Changed(Encoded(data), long(platform::kNetMaxMessageBytes)), true},
        {"data beyond the longest message", Changed(Encoded(data), long(platform::kNetMaxMessageBytes) + 1), false},
        {"data down without its whole sequence number", Changed(Encoded(Packet(NetPacketKind::DataDown)), -1), false},
        {"a confirmation cut short", Changed(confirm, -1), false},
        {"a confirmation with a byte more", Changed(confirm, 1), false},
        {"a confirmation up cut short", Changed(Encoded(Packet(NetPacketKind::ConfirmUp)), -1), false},
        {"an ask to send again cut short", Changed(Encoded(Packet(NetPacketKind::AgainDown)), -1), false},
        {"an ask to send again with a byte more", Changed(Encoded(Packet(NetPacketKind::AgainUp)), 1), false},
        {"data sent again without its whole sequence number", Changed(Encoded(Packet(NetPacketKind::DataAgain)), -1),
         false},
        {"a refusal with bytes after it", {3, 'x', 'y'}, true},
    };
    // For the case of no bytes, data() may be null, so the decoder has to look at the size before
    // reading.
    for (const auto& c : cases) {
        NetPacket p;
        EXPECT_EQ(platform::NetPacket_Decode(c.bytes.data(), c.bytes.size(), p), c.taken) << c.what;
    }
}

TEST(NetPacketTest, SearchesAndTheirAnswers)
{
    const std::vector<uint8_t> ask = platform::NetSearch_EncodeAsk(kApplication);
    EXPECT_EQ(std::string(ask.begin(), ask.begin() + 8), "BVNETASK");
    platform::NetGuid asked{};
    ASSERT_TRUE(platform::NetSearch_DecodeAsk(ask.data(), ask.size(), asked));
    EXPECT_EQ(asked, kApplication);
    // A search with a byte more or less is still a search (no noise for the network
    // library), but not one that is answered.
    for (long by : {-1L, 1L, -16L}) {
        // The -16 case removes as many bytes as a guid has, so recognising a search cannot depend
        // on the guid being there.
        const std::vector<uint8_t> odd = Changed(ask, by);
        EXPECT_TRUE(platform::NetSearch_IsAsk(odd.data(), odd.size())) << by;
        EXPECT_FALSE(platform::NetSearch_DecodeAsk(odd.data(), odd.size(), asked)) << by;
    }
    // Seven bytes are one short of the eight-letter mark at the start.
    EXPECT_FALSE(platform::NetSearch_IsAsk(ask.data(), 7));

    const platform::NetSearchAnswer sent{kApplication, kInstance, "session"};
    const std::vector<uint8_t> answer = platform::NetSearch_EncodeAnswer(sent);
    EXPECT_FALSE(platform::NetSearch_IsAsk(answer.data(), answer.size()));
    platform::NetSearchAnswer got;
    ASSERT_TRUE(platform::NetSearch_DecodeAnswer(answer.data(), answer.size(), got));
    EXPECT_EQ(got.application, sent.application);
    EXPECT_EQ(got.instance, sent.instance);
    EXPECT_EQ(got.name, sent.name);
    EXPECT_FALSE(platform::NetSearch_DecodeAnswer(ask.data(), ask.size(), got));
    // Without a name the answer ends with its fixed part. It is valid as it stands, but one byte
    // less is not.
    const std::vector<uint8_t> nameless = platform::NetSearch_EncodeAnswer({kApplication, kInstance, ""});
    EXPECT_TRUE(platform::NetSearch_DecodeAnswer(nameless.data(), nameless.size(), got));
    EXPECT_FALSE(platform::NetSearch_DecodeAnswer(nameless.data(), nameless.size() - 1, got));
    // Starting from an empty name, the added bytes make a name one byte over the bound.
    const std::vector<uint8_t> overlong = Changed(nameless, long(platform::kNetMaxNameBytes) + 1);
    EXPECT_FALSE(platform::NetSearch_DecodeAnswer(overlong.data(), overlong.size(), got));
}

}  // namespace
