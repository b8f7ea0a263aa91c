// The host text of a TCP/IP connection: a host, or a host and a port.
#include <gtest/gtest.h>

#include <string>

#include "multiplayer/Multiplayer.h"

namespace {

TEST(HostTextTest, ReadsHostAndPort)
{
    struct RCase {
        std::string text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    const RCase cases[] = {
        {"", true, "", 0},
        {"192.168.1.4", true, "192.168.1.4", 0},
        {"127.0.0.1:6502", true, "127.0.0.1", 6502},
        {":80", true, "", 80},
        {"h:0", true, "h", 0},
        {"h:65535", true, "h", 65535},
        {"h:+12", true, "h", 12},
        {"h:65536", false, "", 0},
        {"h:-1", false, "", 0},
        {"h:", false, "", 0},
        {"h:12ab", false, "", 0},
        {"h: 12", false, "", 0},
        {"h:1:2", false, "", 0},
        {"h:99999999999999999999999", false, "", 0},
        // Only the first 99 characters of the port are read.
        {"h:" + std::string(99, '0') + "7", true, "h", 0},
        {"h:" + std::string(98, '0') + "7x", true, "h", 7},
    };
    for (const auto& c : cases) {
        std::string host = "untouched";
        uint16_t port = 1;
        EXPECT_EQ(MPlay_ParseHostText(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

}  // namespace
