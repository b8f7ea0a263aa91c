// The miscellaneous built-ins inside a game: events performed from code, code executed
// from texts and files with arguments of its own, and self's variables by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"
#include "tools/writer/GameWriter.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace bvtest {
namespace {

constexpr int32_t kUser = 10;  // the other event of user event 0

// What the error window showed, one line after another.
std::string Shown(const GameHarness& h)
{
    std::string all;
    for (const std::string& line : h.Errors())
        all += line + "\n";
    return all;
}

// The search resumes one character after each hit, so overlapping matches would count separately.
// That makes no difference for the phrases used here, since none of them can overlap itself. An
// empty part would match at every position, so callers must pass some text.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A parent with user events 2 and 3 and a child with its own user events 1 and 2, whose
// create event runs `code`.
void AddFamily(GameDescription& g, const std::string& code)
{
    auto base = std::make_unique<CObject>();
    base->CreateEvent(kEventOther, kUser + 2)->AddCodeAction("harness_trace('base user 2')");
    base->CreateEvent(kEventOther, kUser + 3)->AddCodeAction("harness_trace('base user 3')");
    // The parent has to be added first, because the index AddObject returns is what the child
    // stores in o_parent.
    const int parent = g.world.AddObject("base", std::move(base));
    auto kid = std::make_unique<CObject>();
    kid->o_parent = parent;
    // The second traced value is 1 only if the event runs with the instance itself as other.
    kid->CreateEvent(kEventOther, kUser + 1)->AddCodeAction("harness_trace('kid user 1', other.id == id)");
    kid->CreateEvent(kEventOther, kUser + 2)
        ->AddCodeAction("harness_trace('kid user 2'); event_inherited(); harness_trace('kid user 2 again')");
    // The code under test sits in the create event, so it runs during Start and its trace is
    // complete when Start returns.
    kid->CreateEvent(kEventCreate, 0)->AddCodeAction(code);
    const int child = g.world.AddObject("kid", std::move(kid));
    CRoom room;
    // Only the child is placed. The parent's events can therefore show up in a trace only through
    // inheritance or when the code names base explicitly.
    Writer_PlaceInstance(room, 0, 0, child, 100001);
    g.world.AddRoom("only", std::move(room));
}

TEST(MiscGameTest, EventsArePerformedFromCode)
{
    GameHarness h;
    // The numbers 11 and 12 are kUser + 1 and kUser + 2, so event_perform(7, 11) reaches the
    // child's user event 1. User event 3 exists only in the parent and user event 9 in neither, so
    // the latter adds nothing to the trace and the code runs on.
    AddFamily(h.Game(), "event_user(3); event_perform(7, 11); event_user(2); event_perform_object(base, 7, 12); "
                        "event_user(9); event_inherited(); harness_trace('done')");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    const std::vector<std::string> expected = {
        "base user 3",                                     // found through the parent
        "kid user 1 1",                                    // other is passed on
        "kid user 2", "base user 2", "kid user 2 again",   // the parent's event, then the rest
        "base user 2",                                     // as the parent defines it
        "done",                                            // no such event; the create event has no parent's
    };
    EXPECT_EQ(h.Trace(), expected);
    EXPECT_TRUE(h.Errors().empty()) << h.LastError();
}

TEST(MiscGameTest, ExecutedTextsHaveTheirOwnArgumentsAndTheCallerKeepsItsOwn)
{
    GameHarness h;
    // The script is called with 7, 8, 9 and checks three things. The first text adds its own 2 and
    // 3 to give 5, after which the caller still reads 7, 8, 9. The second gets one argument, so
    // argument1 reads 0 and not the caller's 8, while argument_count still reads the caller's 3.
    // The third doesn't compile: r becomes 0 and the script carries on to its last trace.
    h.Game().script.scripts.push_back(
        {"with_args",
         "var r; r = execute_string('return argument0 + argument1', 2, 3); "
         "harness_trace(r, argument0, argument1, argument2, argument_count); "
         "r = execute_string('harness_trace(argument0, argument1, argument_count)', 'only'); "
         "r = execute_string('return (1'); harness_trace('after', r, argument0);"});
    AddFamily(h.Game(), "with_args(7, 8, 9)");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    const std::vector<std::string> expected = {"5 7 8 9 3", "only 0 3", "after 0 7"};
    EXPECT_EQ(h.Trace(), expected);
    const std::string shown = Shown(h);
    EXPECT_EQ(Count(shown, "ERROR"), 1u) << shown;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(h.LastError().rfind("COMPILATION ERROR in string to be executed\r", 0), 0u) << h.LastError();
    EXPECT_NE(h.LastError().find("Symbol ) expected."), std::string::npos) << h.LastError();
}

TEST(MiscGameTest, CodeFromAFile)
{
    TempDir dir;
    // The text mixes both line endings and leaves out the last semicolon. With argument 4 it sets
    // from_file to 40 and returns 41. The variable belongs to the calling instance, so the trace
    // can read it, but only because execute_file comes earlier in the argument list.
    const std::string code = "from_file = argument0 * 10;\r\nreturn from_file + 1\n";
    ASSERT_TRUE(platform::File_WriteAll(dir.File("code.txt"), code.data(), code.size()));
    ASSERT_TRUE(platform::File_WriteAll(dir.File("broken.txt"), "return (", 8));
    GameHarness h;
    // The broken file is run last on purpose of the checks below: LastError must hold its compile
    // error, while the missing file's message is looked up in the full error text.
    AddFamily(h.Game(), "harness_trace(execute_file('" + dir.File("code.txt") + "', 4), from_file); "
                        "harness_trace(execute_file('" + dir.File("missing.txt") + "')); "
                        "harness_trace(execute_file('" + dir.File("broken.txt") + "'))");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    const std::vector<std::string> expected = {"41 40", "0", "0"};
    EXPECT_EQ(h.Trace(), expected);
    const std::string shown = Shown(h);
    EXPECT_EQ(Count(shown, "ERROR"), 2u) << shown;
    EXPECT_EQ(Count(shown, "Trying to execute non-existing file."), 1u) << shown;
    EXPECT_EQ(h.LastError().rfind("COMPILATION ERROR in file to be executed\r", 0), 0u) << h.LastError();
}

TEST(MiscGameTest, SelfsVariablesByName)
{
    GameHarness h;
    AddFamily(h.Game(),
              "harness_trace(variable_local_exists('kept'), variable_local_exists('x')); "
              "variable_local_set('kept', 5); variable_local_set('x', 12); "
              "variable_local_array_set('row', 3, 'c'); variable_local_array2_set('grid', 1, 2, 'd'); "
              "harness_trace(variable_local_exists('kept'), kept, x, variable_local_get('x'), row[3], grid[1, 2], "
              "variable_local_array_get('row', 3), variable_local_array2_get('grid', 1, 2)); "
              "variable_local_array_get('row', 32000)");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    const std::vector<std::string> expected = {"0 1", "1 5 12 12 c d c d"};
    EXPECT_EQ(h.Trace(), expected);
    const std::string shown = Shown(h);
    EXPECT_EQ(Count(shown, "ERROR"), 1u) << shown;
    EXPECT_EQ(Count(shown, "Array index >= 32000"), 1u) << shown;
}

TEST(MiscGameTest, TheGameWindowHasAHandle)
{
    GameHarness h(HarnessOptions{true});
    // The handle differs from run to run, so only the comparison is traced, and a true comparison
    // traces as 1.
    AddFamily(h.Game(), "harness_trace(window_handle() > 0)");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    const std::vector<std::string> expected = {"1"};
    EXPECT_EQ(h.Trace(), expected);
}

}  // namespace
}  // namespace bvtest
