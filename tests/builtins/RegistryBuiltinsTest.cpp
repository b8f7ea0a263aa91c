// The registry built-ins on a registry store in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/Registry.h"
#include "tests/builtins/FileFixture.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using platform::RegistryRoot;

// Fixes the game's id for each test, because the plain registry built-ins work under a key that
// ends in that id. Run_GameId is global, so its former value is put back afterwards.
class RegistryBuiltinsTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        m_savedId = Run_GameId;
        Run_GameId = 4242;
    }
    void TearDown() override
    {
        Run_GameId = m_savedId;
        FileTest::TearDown();
    }
    // Has to end in the number SetUp gives Run_GameId. The tests use it to look at the store
    // directly, past the built-ins.
    static constexpr const char* kGameKey = "\\Software\\Brontavel\\4242";

private:
    int32_t m_savedId = 0;
};

TEST_F(RegistryBuiltinsTest, RoundTripsUnderTheGamesKey)
{
    // The two escaped bytes are one accented letter in UTF-8, so the round trip also covers text
    // beyond ASCII.
    Call("registry_write_string", {S("Name"), S("Ann \xC3\xA9")});
    Call("registry_write_real", {S("Best"), R(-2.75)});
    EXPECT_EQ(Str("registry_read_string", {S("name")}), "Ann \xC3\xA9") << "names in any case";
    EXPECT_EQ(Num("registry_read_real", {S("BEST")}), -2.75);
    EXPECT_EQ(Num("registry_exists", {S("Name")}), 1);
    EXPECT_EQ(Num("registry_exists", {S("Other")}), 0);
    // Stored as the documented kinds: a string value and 8 bytes holding the double.
    EXPECT_EQ(platform::Registry_ReadString(RegistryRoot::CurrentUser, kGameKey, "Name"), "Ann \xC3\xA9");
    auto best = platform::Registry_Read(RegistryRoot::CurrentUser, kGameKey, "Best");
    // Asserted because the next line dereferences the result, which is empty when the value is not
    // there.
    ASSERT_TRUE(best);
    EXPECT_TRUE(best->SameAs(platform::RegistryValue::MakeReal(-2.75)));
    // Writing again replaces the value, whatever its kind was.
    Call("registry_write_real", {S("Name"), R(3)});
    // Name held a string until now; reading 3 as a number shows that its kind was replaced along
    // with its contents.
    EXPECT_EQ(Num("registry_read_real", {S("Name")}), 3);
    EXPECT_EQ(LastError(), "");
}

// Reads do not convert between kinds. The string "12" reads as the number 0, and the real 12 reads
// as an empty text.
TEST_F(RegistryBuiltinsTest, TypeMismatchesGiveTheEmptyResults)
{
    Call("registry_write_string", {S("text"), S("12")});
    Call("registry_write_real", {S("real"), R(12)});
    ASSERT_TRUE(platform::Registry_WriteInteger(RegistryRoot::CurrentUser, kGameKey, "dword", 7));
    // Four bytes cannot hold an 8-byte double, so this binary value must read as 0 rather than be
    // taken for a real.
    ASSERT_TRUE(platform::Registry_Write(RegistryRoot::CurrentUser, kGameKey, "short",
                                         platform::RegistryValue::MakeBinary({1, 2, 3, 4})));
    struct Case {
        const char* name;
        double real;
        const char* text;
    };
    const Case cases[] = {
        {"text", 0, "12"}, {"real", 12, ""}, {"dword", 0, ""}, {"short", 0, ""}, {"missing", 0, ""},
    };
    for (const Case& c : cases) {
        RValue real = Call("registry_read_real", {S(c.name)});
        RValue text = Call("registry_read_string", {S(c.name)});
        // The kind of the answer follows the built-in and not the stored value: a mismatch or a
        // missing name still gives a real or a string.
        EXPECT_TRUE(Value_IsReal(real) && Value_IsString(text)) << c.name;
        EXPECT_EQ(real.val, c.real) << c.name;
        EXPECT_EQ(text.str, c.text) << c.name;
    }
}

// Asks through both the plain and the extended built-ins, then looks in the store itself to see
// that neither key came into being.
TEST_F(RegistryBuiltinsTest, AskingNeverMakesAKey)
{
    EXPECT_EQ(Num("registry_exists", {S("x")}), 0);
    EXPECT_EQ(Num("registry_exists_ext", {S("Software\\Nobody"), S("x")}), 0);
    EXPECT_EQ(Str("registry_read_string", {S("x")}), "");
    EXPECT_EQ(Num("registry_read_real_ext", {S("Software\\Nobody"), S("x")}), 0);
    EXPECT_FALSE(platform::Registry_KeyExists(RegistryRoot::CurrentUser, kGameKey));
    EXPECT_FALSE(platform::Registry_KeyExists(RegistryRoot::CurrentUser, "Software\\Nobody"));
    EXPECT_FALSE(platform::File_Exists(platform::Registry_Folder() + "/current_user.reg")) << "nothing was written";
}

TEST_F(RegistryBuiltinsTest, TheChosenRootServesOnlyTheExtendedBuiltins)
{
    // Roots are rounded, halves to even, so 1.4 chooses 1 and 2.5 chooses 2. Numbers that name no
    // root, such as 7 and -1, fall back to the current user.
    struct Case {
        double root;
        RegistryRoot expected;
    };
    const Case cases[] = {
        {1, RegistryRoot::LocalMachine}, {2, RegistryRoot::ClassesRoot}, {3, RegistryRoot::Users},
        {0, RegistryRoot::CurrentUser},  {7, RegistryRoot::CurrentUser}, {1.4, RegistryRoot::LocalMachine},
        {2.5, RegistryRoot::ClassesRoot}, {-1, RegistryRoot::CurrentUser},
    };
    int n = 0;
    for (const Case& c : cases) {
        Call("registry_set_root", {R(c.root)});
        // A fresh name per case is needed because several cases share a root; with one name, a
        // value left by an earlier case could hide a failed write.
        std::string name = "v" + std::to_string(n++);
        Call("registry_write_string_ext", {S("Software\\Test"), S(name), S("s")});
        Call("registry_write_real_ext", {S("Software\\Test"), S(name + "r"), R(1.5)});
        EXPECT_EQ(platform::Registry_ReadString(c.expected, "Software\\Test", name), "s") << c.root;
        EXPECT_EQ(platform::Registry_ReadReal(c.expected, "Software\\Test", name + "r"), 1.5) << c.root;
        // The key is read with a leading backslash and in lower case, and must still be the key
        // that was written.
        EXPECT_EQ(Str("registry_read_string_ext", {S("\\software\\test"), S(name)}), "s") << c.root;
        EXPECT_EQ(Num("registry_read_real_ext", {S("Software\\Test"), S(name + "r")}), 1.5) << c.root;
        EXPECT_EQ(Num("registry_exists_ext", {S("Software\\Test"), S(name)}), 1) << c.root;
        // The plain built-ins stay on the current user's game key whatever the root.
        Call("registry_write_string", {S(name), S("game")});
        // Name and root are those of this case, but the value is found under the game's key and
        // differs from the "s" written through the extended call.
        EXPECT_EQ(platform::Registry_ReadString(RegistryRoot::CurrentUser, kGameKey, name), "game") << c.root;
        EXPECT_EQ(Str("registry_read_string", {S(name)}), "game") << c.root;
    }
    // Chooses another root first, so that the reset has something to undo.
    Call("registry_set_root", {R(1)});
    Files_ResetAll();
    Call("registry_write_string_ext", {S("K"), S("after"), S("x")});
    EXPECT_TRUE(platform::Registry_ValueExists(RegistryRoot::CurrentUser, "K", "after")) << "a reset chooses the current user";
}

}  // namespace
}  // namespace bvtest
