// Secure mode as read from the player's preferences at start.
#include <optional>

#include "core/SecureMode.h"
#include "platform/Registry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

constexpr const char* kKey = "\\Software\\Brontavel\\Version 8.1\\Preferences";

class SecureModeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Registry_SetFolder(m_temp.File("registry")); }
    void TearDown() override
    {
        platform::Registry_Reset();
        Run_SecureMode = false;
    }
    bvtest::TempDir m_temp;
};

struct Case {
    const char* what;
    bool key;
    std::optional<RegistryValue> warning, running;
    bool secure;
};

TEST_F(SecureModeTest, WarningAndedWithRunning)
{
    using V = RegistryValue;
    const Case cases[] = {
        {"no key", false, std::nullopt, std::nullopt, false},
        {"key without values", true, std::nullopt, std::nullopt, false},
        {"running alone", true, std::nullopt, V::MakeInteger(1), false},
        {"warning on", true, V::MakeInteger(1), std::nullopt, true},
        {"warning off", true, V::MakeInteger(0), std::nullopt, false},
        {"warning any non-zero", true, V::MakeInteger(-7), std::nullopt, true},
        {"warning on, running off", true, V::MakeInteger(1), V::MakeInteger(0), false},
        {"warning on, running on", true, V::MakeInteger(1), V::MakeInteger(1), true},
        {"warning off, running on", true, V::MakeInteger(0), V::MakeInteger(1), false},
        {"text switches", true, V::MakeString("1"), V::MakeString("0"), false},
        {"text switch on", true, V::MakeString("1"), std::nullopt, true},
        {"byte switch on", true, V::MakeBinary({0, 1, 0, 0}), std::nullopt, true},
        {"byte switch off", true, V::MakeBinary({0, 0, 0, 0}), std::nullopt, false},
    };
    for (const auto& c : cases) {
        (void)platform::Registry_DeleteKey(RegistryRoot::CurrentUser, "Software");
        if (c.key) {
            ASSERT_TRUE(platform::Registry_CreateKey(RegistryRoot::CurrentUser, kKey));
        }
        if (c.warning) {
            ASSERT_TRUE(platform::Registry_Write(RegistryRoot::CurrentUser, kKey, "Warning", *c.warning));
        }
        if (c.running) {
            ASSERT_TRUE(platform::Registry_Write(RegistryRoot::CurrentUser, kKey, "BrontavelRunning", *c.running));
        }
        Run_SecureMode = !c.secure;  // every read starts afresh
        SecureMode_Read();
        EXPECT_EQ(Run_SecureMode, c.secure) << c.what;
    }
}

TEST_F(SecureModeTest, NamesAndPathMatchWithoutCase)
{
    ASSERT_TRUE(platform::Registry_WriteInteger(RegistryRoot::CurrentUser, "software\\BRONTAVEL\\version 8.1\\preferences",
                                                "WARNING", 1));
    SecureMode_Read();
    EXPECT_TRUE(Run_SecureMode);
    // Only the current user's preferences count.
    (void)platform::Registry_DeleteKey(RegistryRoot::CurrentUser, "Software");
    ASSERT_TRUE(platform::Registry_WriteInteger(RegistryRoot::LocalMachine, kKey, "Warning", 1));
    SecureMode_Read();
    EXPECT_FALSE(Run_SecureMode);
}

}  // namespace
