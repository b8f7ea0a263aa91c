// The check a library file passes before the loader sees it: the loader maps segments
// straight from the file (a page past its end raises a bus error while loading), and a
// file of another machine has no business being loaded. Files are made by our own writer,
// of this machine unless a case changes that, and checked both from memory and, for
// those refused, as files through Library_Open, which must refuse them with the same reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Dll.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"
#include "tools/writer/SharedObjectWriter.h"

namespace {

enum class Verdict { Whole, NotElf, OtherMachine, NotWhole };

const char* Reason(Verdict v)
{
    switch (v) {
    case Verdict::Whole: return "";
    case Verdict::NotElf: return " is not a shared object";
    case Verdict::OtherMachine: return " is not a shared object for this machine";
    case Verdict::NotWhole: return " is not a whole shared object";
    }
    return "";
}

std::vector<uint8_t> Written(const std::function<void(RSharedObjectRecipe&)>& change)
{
    RSharedObjectRecipe recipe;
    recipe.segments = {{1, 100, 100}, {1, 0, 8192}, {2, 32, 32}};
    change(recipe);
    return SharedObject_Write(recipe);
}

TEST(SharedObjectCheckTest, OnlyAWholeSharedObjectOfThisMachineIsTaken)
{
    const platform::SharedObjectKind ours = platform::SharedObject_ThisMachine();
    ASSERT_TRUE(ours.elfClass == 1 || ours.elfClass == 2);
    ASSERT_TRUE(ours.byteOrder == 1 || ours.byteOrder == 2);
    const std::vector<uint8_t> whole = Written([](RSharedObjectRecipe&) {});
    const size_t headerBytes = ours.elfClass == 2 ? 64 : 52;
    // Where the header keeps the program headers' entry size and count.
    const size_t entrySizeAt = ours.elfClass == 2 ? 54 : 42;
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)); };
    const auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> copy = whole;
        copy[at] = value;
        return copy;
    };
    const auto zeroes = Written([](RSharedObjectRecipe& r) { r.segments = {{1, 0, 4096}, {1, 0, 100}}; });
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        Verdict verdict;
    } cases[] = {
        {"a whole library", whole, Verdict::Whole},
        {"segments of zeroes only", zeroes, Verdict::Whole},
        {"the other word size", Written([&](RSharedObjectRecipe& r) { r.kind.elfClass = 3 - ours.elfClass; }),
         Verdict::OtherMachine},
        {"the other byte order", Written([&](RSharedObjectRecipe& r) { r.kind.byteOrder = 3 - ours.byteOrder; }),
         Verdict::OtherMachine},
        {"another machine", Written([&](RSharedObjectRecipe& r) { r.kind.machine = ours.machine == 62 ? 183 : 62; }),
         ours.machine != 0 ? Verdict::OtherMachine : Verdict::Whole},
        {"a program", Written([](RSharedObjectRecipe& r) { r.type = 2; }), Verdict::OtherMachine},
        {"the last segment's last byte missing", cut(whole.size() - 1), Verdict::NotWhole},
        {"the header alone", cut(headerBytes), Verdict::NotWhole},
        {"no program headers", Written([](RSharedObjectRecipe& r) { r.segments.clear(); }), Verdict::NotWhole},
        {"program headers of another size", patched(entrySizeAt, uint8_t(whole[entrySizeAt] + 1)), Verdict::NotWhole},
        {"half a header", cut(headerBytes / 2), Verdict::NotElf},
        {"nothing", {}, Verdict::NotElf},
        {"not a library at all", {'M', 'Z', 0, 0}, Verdict::NotElf},
    };
    bvtest::TempDir root;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(platform::SharedObject_IsWhole(c.bytes.data(), c.bytes.size(), "lib.so", error),
                  c.verdict == Verdict::Whole);
        EXPECT_EQ(error, c.verdict == Verdict::Whole ? "" : "lib.so" + std::string(Reason(c.verdict)));
        if (c.verdict == Verdict::Whole)
            continue;  // only ever checked: none of these files holds code
        const std::string path = root.File("case" + std::to_string(n++) + ".so");
        ASSERT_TRUE(platform::File_WriteAll(path, c.bytes.data(), c.bytes.size()));
        std::string fileError;
        EXPECT_EQ(platform::Library_Open(path, fileError), nullptr);
        EXPECT_EQ(fileError, path + Reason(c.verdict));
    }
}

}  // namespace
