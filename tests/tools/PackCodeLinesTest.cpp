// Code the packer reads from files, whatever their line ends (LF, CR LF or CR), reaches
// the runner with the line ends it splits code at: an error on the fourth line names
// line 4, shows that line and puts the caret under the fault, in the error window and on
// standard error alike; a package's script file splits into its functions the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/pack/Manifest.h"
#include "tools/pack/PackGame.h"

namespace {

const char* const kFault = "missing_on_line_four";

struct RLineEnds {
    const char* name;
    const char* end;
};
const RLineEnds kLineEnds[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

// The four lines of code, the last with the unknown variable, each ended by `end`.
std::string FourLines(const std::string& end, const std::string& last)
{
    return "// first line" + end + "var a;" + end + "a = 1;" + end + last + end;
}

// The lines of the newest error: what the window shows after its last separator.
std::vector<std::string> NewestError(const std::vector<std::string>& memo)
{
    size_t start = memo.size();
    while (start > 0 && memo[start - 1] != std::string(43, '_'))
        --start;
    return {memo.begin() + static_cast<std::ptrdiff_t>(start), memo.end()};
}

// The error names line 4 and shows it, its caret under the first letter of the fault.
void ExpectLineFourWithCaret(const std::vector<std::string>& lines, const std::string& faultLine)
{
    size_t at = 0;
    while (at < lines.size() && lines[at] != "Error in code at line 4:")
        ++at;
    ASSERT_LT(at + 2, lines.size()) << testing::PrintToString(lines);
    EXPECT_EQ(lines[at + 1], "   " + faultLine);
    const size_t caret = lines[at + 2].find('^');
    ASSERT_NE(caret, std::string::npos) << lines[at + 2];
    EXPECT_EQ(lines[at + 2], std::string(caret, ' ') + "^");
    EXPECT_EQ(caret, lines[at + 1].find(kFault)) << lines[at + 1] << "\n" << lines[at + 2];
}

// Packs the folder's game.ini as the packer does and plays it in this process until its
// first error, which is ignored; the memo's newest error and what standard error got.
struct RPlayed {
    std::vector<std::string> window, standardError, trace;
};
void PlayUntilTheError(const bvtest::TempDir& dir, const std::string& ini, RPlayed& played)
{
    {
        std::ofstream(dir.File("game.ini"), std::ios::binary) << ini;
    }
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(dir.path(), manifest, error)) << error;
    PackContext context;
    ASSERT_TRUE(Pack_BuildGame(manifest, context, error)) << error;
    bvtest::GameHarness harness;
    harness.Game() = std::move(context.game);
    ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
    testing::internal::CaptureStderr();
    harness.Step(1);
    const std::string text = testing::internal::GetCapturedStderr();
    played.window = NewestError(harness.Errors());
    played.trace = harness.Trace();
    size_t from = 0;
    for (size_t to; (to = text.find('\n', from)) != std::string::npos; from = to + 1)
        played.standardError.push_back(text.substr(from, to - from));
}

TEST(PackCodeLinesTest, AnErrorOnTheFourthLineOfACodeFileShowsThatLineWithItsCaret)
{
    const std::string faultLine = std::string("b = a + ") + kFault + ";";
    for (const RLineEnds& ends : kLineEnds) {
        SCOPED_TRACE(ends.name);
        bvtest::TempDir dir;
        {
            std::ofstream(dir.File("step.txt"), std::ios::binary) << FourLines(ends.end, faultLine);
        }
        RPlayed played;
        ASSERT_NO_FATAL_FAILURE(PlayUntilTheError(
            dir, "[object obj_a]\ncode.create = @step.txt\n\n[room first]\ninstance = obj_a 0 0\n", played));
        ExpectLineFourWithCaret(played.window, faultLine);
        ExpectLineFourWithCaret(played.standardError, faultLine);
    }
}

TEST(PackCodeLinesTest, AScriptFileOfAPackageSplitsIntoItsFunctionsWhateverItsLineEnds)
{
    const std::string faultLine = std::string("return a + ") + kFault + ";";
    for (const RLineEnds& ends : kLineEnds) {
        SCOPED_TRACE(ends.name);
        bvtest::TempDir dir;
        {
            std::ofstream(dir.File("tools.gml"), std::ios::binary)
                << "#define twice" << ends.end << "return argument0 * 2;" << ends.end << "#define broken" << ends.end
                << FourLines(ends.end, faultLine);
        }
        RPlayed played;
        ASSERT_NO_FATAL_FAILURE(
            PlayUntilTheError(dir,
                              "[object obj_a]\ncode.create = harness_trace(twice(21)); broken();\n\n"
                              "[room first]\ninstance = obj_a 0 0\n\n"
                              "[extension tools]\n[extension_file tools.gml]\nkind = script\n"
                              "data = tools.gml\nfunction = twice real real\n"
                              "function = broken real\n",
                              played));
        EXPECT_EQ(played.trace, std::vector<std::string>{"42"});
        ExpectLineFourWithCaret(played.window, faultLine);
        ExpectLineFourWithCaret(played.standardError, faultLine);
    }
}

}  // namespace
