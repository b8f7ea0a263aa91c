// What the web layer takes for an address, and the address it makes of a file name; and
// that its availability follows the build and the switch.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Web.h"

namespace {

// Runs the table through Web_IsAddress; the text printed with a failure names the row at fault.
TEST(WebAddress, SchemesAreAddressesAndDrivesAreNot)
{
    const struct {
        const char* text;
        bool address;
    } cases[] = {
        {"https://example.invalid/", true}, {"http://a", true},          {"file:///tmp/x.html", true},
        {"about:blank", true},              {"view-source:x", true},     {"a+b.c-d:x", true},
        {"C:\\pages\\index.html", false},   {"c:page.html", false},      {"page.html", false},
        {"/tmp/page.html", false},          {"pages\\index.html", false}, {"", false},
        {"1http://x", false},               {"https", false},            {"http:", true},
        {"my page:1.html", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Web_IsAddress(c.text), c.address) << c.text;
}

TEST(WebAddress, AFileNameBecomesTheFileAddressOfItsAbsolutePath)
{
    // What is already an address comes back as it is: its blank is not turned into %20.
    EXPECT_EQ(platform::Web_AddressFor("https://example.invalid/a b"), "https://example.invalid/a b");
    EXPECT_EQ(platform::Web_AddressFor(""), "");
    // The path is folded before it is escaped: "/tmp/a/.." becomes "/tmp", then the blank becomes
    // "%20".
    EXPECT_EQ(platform::Web_AddressFor("/tmp/a/../splash page.html"), "file:///tmp/splash%20page.html");
    // A bare # or ? would end the path in an address, and a bare % would start an escape. The two
    // UTF-8 bytes of the one letter are escaped separately.
    EXPECT_EQ(platform::Web_AddressFor("/x/%#?\xC3\xA9.html"), "file:///x/%25%23%3F%C3%A9.html");
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(platform::Web_AddressFor("page.html"), platform::Web_AddressFor(here + "/page.html"));
    EXPECT_EQ(platform::Web_AddressFor("page.html").rfind("file:///", 0), 0u);
}

TEST(WebAddress, PagesAreAvailableOnlyInABuildWithTheEngineAndNotSwitchedOff)
{
    EXPECT_EQ(platform::Web_Available(), platform::Web_Built());
    // The switch is shared by the whole process, so it is turned on again below for the tests that
    // follow.
    platform::Web_SetEnabled(false);
    EXPECT_FALSE(platform::Web_Available());
    EXPECT_EQ(platform::WebPage::Open("about:blank", 10, 10), nullptr);
    platform::Web_SetEnabled(true);
    EXPECT_EQ(platform::Web_Available(), platform::Web_Built());
    // No display here: no page opens even with the engine.
    EXPECT_EQ(platform::WebPage::Open("about:blank", 10, 10), nullptr);
}

}  // namespace
