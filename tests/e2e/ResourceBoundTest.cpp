// Run-time resources within bounds, and a game that runs out of memory: sounds added at
// run time cost memory in proportion to their data and stop at their bound with the
// built-in's failure result; a program whose memory ends still ends with status 1, its
// message, and its temporary folder removed.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "tests/e2e/RunnerGames.h"
#include "tests/support/Harness.h"
#include "platform/Sanitizers.h"

namespace bvtest {
namespace resource_bound {
namespace {

// A RIFF WAVE of 16-bit mono samples at 22050 Hz with `samples` samples of silence.
void WriteWave(const std::string& path, uint32_t samples)
{
    std::vector<uint8_t> w;
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            w.push_back(uint8_t(v >> (8 * k)));
    };
    auto put16 = [&](uint16_t v) {
        w.push_back(uint8_t(v));
        w.push_back(uint8_t(v >> 8));
    };
    const uint32_t data = samples * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    put32(36 + data);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(data);
    w.resize(w.size() + data, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size()));
}

std::string PackGame(const TempDir& dir, const std::string& code)
{
    const std::string exe = dir.File("game");
    PackCreateGame(exe, GameDescription(), code);
    return exe;
}

// The resident memory of a process in kilobytes, 0 when it cannot be read.
long ResidentKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

TEST(ResourceBoundTest, AddedSoundsCostTheirDataAndStopAtTheirBound)
{
    TempDir dir, temp, work;
    WriteWave(work.File("big.wav"), 4096);  // about 8 KB
    WriteWave(work.File("small.wav"), 4);
    const std::string exe = PackGame(
        dir, "show_debug_message(\"before\"); while (!file_exists(\"go\")) sleep(5); "
             "for (k = 0; k < 2000; k += 1) last = sound_add(\"big.wav\", 0, true); "
             "show_debug_message(\"added \" + string(last >= 0)); while (!file_exists(\"on\")) sleep(5); "
             "for (k = 0; k < 2000; k += 1) sound_delete(k); "
             "n = 0; while (sound_add(\"small.wav\", 0, false) >= 0 && n < 70000) n += 1; "
             "show_debug_message(\"bound \" + string(n)); sound_delete(2000 + 17); "
             "show_debug_message(\"again \" + string(sound_add(\"small.wav\", 0, false) >= 0)); game_end();");
    long before = 0, after = 0;
    const auto result = RunProgramWatched(
        exe, {}, HeadlessEnvironment(temp.path()), kProgramLimitSeconds,
        [&](pid_t pid, const std::string& output) {
            if (!before && output.find("before") != std::string::npos) {
                before = ResidentKb(pid);
                std::ofstream(work.File("go")) << "go";
            }
            if (!after && output.find("added 1") != std::string::npos) {
                after = ResidentKb(pid);
                std::ofstream(work.File("on")) << "on";
            }
        },
        work.path());
    EXPECT_EQ(result.exitCode, 0) << RunDescription(result);
    ASSERT_GT(before, 0) << RunDescription(result);
    ASSERT_GT(after, 0) << RunDescription(result);
    // 2,000 sounds of 8 KB: their data, a copy for the mixer and their records, far
    // below a megabyte each.
    EXPECT_LT(after - before, 2000L * 64) << before << " KB before, " << after << " KB after";
    // The count bound of added sounds, less the 2,000 still counted... none: those were
    // deleted, so the whole bound is there; past it, -1; a deleted one makes room.
    EXPECT_NE(result.output.find("bound 65536"), std::string::npos) << RunDescription(result);
    EXPECT_NE(result.output.find("again 1"), std::string::npos) << RunDescription(result);
}

// Sprites and backgrounds made at run time share one bound of their number and one of
// their pixels: past either, every builder gives -1; a deleted one makes room again.
TEST(ResourceBoundTest, AddedSpritesAndBackgroundsStopAtTheirBound)
{
    // Reaching the bound makes 65,536 pictures one by one, each checked against all the
    // others: about a minute of its own, many times that under the sanitizers, which add
    // nothing to what this test checks.
    if (BV_ADDRESS_SANITIZER)
        GTEST_SKIP() << "65,536 pictures one by one take too long under the sanitizers";
    TempDir dir, temp, work;
    const std::string exe = PackGame(
        dir, "s = surface_create(64, 64); p = sprite_create_from_surface(s, 0, 0, 64, 64, false, false, 0, 0); "
             "n = 0; while (background_create_color(1, 1, c_red) >= 0 && n < 70000) n += 1; "
             "show_debug_message(\"count \" + string(n)); "
             "show_debug_message(\"full \" + string(sprite_duplicate(p)) + \" \" + "
             "string(sprite_create_from_surface(s, 0, 0, 64, 64, false, false, 0, 0)) + \" \" + "
             "string(background_duplicate(0)) + \" \" + string(background_create_gradient(2, 2, 0, 255, 0)) + \" \" + "
             "string(sprite_create_from_screen(0, 0, 8, 8, false, false, 0, 0))); "
             "background_delete(17); show_debug_message(\"again \" + string(background_create_color(1, 1, c_red) >= 0)); "
             "for (k = 0; k < n; k += 1) background_delete(k); "
             "b = background_create_color(4096, 4096, c_red); "
             "show_debug_message(\"pixels \" + string(b >= 0) + \" \" + string(background_create_color(16384, 15361, c_red))); "
             "background_delete(b); "
             "show_debug_message(\"room \" + string(background_create_color(64, 64, c_red) >= 0)); game_end();");
    const auto result = RunProgramWatched(exe, {}, HeadlessEnvironment(temp.path()), kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(result.exitCode, 0) << RunDescription(result);
    // The surface's sprite is one of the 65,536.
    EXPECT_NE(result.output.find("count 65535"), std::string::npos) << RunDescription(result);
    EXPECT_NE(result.output.find("full -1 -1 -1 -1 -1"), std::string::npos) << RunDescription(result);
    EXPECT_NE(result.output.find("again 1"), std::string::npos) << RunDescription(result);
    // 16384 x 15361 alone is within the 268,435,456 pixels, not beside 4096 x 4096.
    EXPECT_NE(result.output.find("pixels 1 -1"), std::string::npos) << RunDescription(result);
    EXPECT_NE(result.output.find("room 1"), std::string::npos) << RunDescription(result);
}

// Memory that runs out in small pieces, under an address-space limit: the game ends with
// the message of what ran out, by itself (no abort) and with no temporary folder left.
// (The unhandled exception of a library that runs out is ExceptionHandlerTest's.)
TEST(ResourceBoundTest, AGameThatRunsOutOfMemoryEndsWithItsMessage)
{
    if (BV_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    TempDir dir, temp, work;
    const std::string exe = PackGame(
        dir, "while (true) { l = ds_list_create(); for (k = 0; k < 500; k += 1) ds_list_add(l, string_repeat(\"y\", "
             "2000) + string(k)); }");
    const auto result = RunProgramWatched(exe, {}, HeadlessEnvironment(temp.path()), kProgramLimitSeconds, {}, work.path(),
                                          uint64_t(1536) << 20);
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << RunDescription(result);
    EXPECT_EQ(result.signal, 0) << RunDescription(result);
    EXPECT_TRUE(result.output.find("Out of memory") != std::string::npos ||
                result.output.find("Unexpected error occured when running the game.") != std::string::npos)
        << RunDescription(result);
    EXPECT_FALSE(HasTempFolders(temp.path())) << RunDescription(result);
}

// Game code that takes all the memory there is in small pieces while every frame is drawn
// (a rectangle, a text) ends with its message, by itself, and leaves no temporary folder,
// whatever the driver still needs to draw. The rasteriser is given many threads, as on a
// machine of many cores, each of which could otherwise hold address space of its own.
TEST(ResourceBoundTest, AGameThatRunsOutOfMemoryWhileDrawingEndsWithItsMessage)
{
    if (BV_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    struct RCase {
        const char* what;
        const char* step;
    };
    const RCase cases[] = {
        {"lists", "repeat (200) { l = ds_list_create(); repeat (1000) ds_list_add(l, 12345); }"},
        {"texts", "repeat (100) t[irandom(30000)] = string_repeat(\"x\", 1000); s += string_repeat(\"y\", 100000); "
                  "u[n mod 30000] = s;"},
    };
    for (const RCase& c : cases) {
        TempDir dir, temp, work;
        GameDescription game;
        auto object = std::make_unique<CObject>();
        object->CreateEvent(kEventCreate, 0)->AddCodeAction("n = 0; s = \"\";");
        object->CreateEvent(kEventStep, kStepNormal)->AddCodeAction(c.step);
        object->CreateEvent(kEventDraw, 0)->AddCodeAction(
            "draw_set_color(c_red); draw_rectangle(n mod 500, 10, n mod 500 + 50, 60, false); "
            "draw_text(10, 100, \"step \" + string(n)); n += 1;");
        const int index = game.world.AddObject("eater", std::move(object));
        CRoom room;
        room.r_speed = 1000;
        Writer_PlaceInstance(room, 0, 0, index, 100001);
        game.world.AddRoom("only", std::move(room));
        const std::string exe = dir.File("game");
        std::string error;
        ASSERT_TRUE(GameWriter_PackFile(RunnerPath(), exe, game, error)) << error;
        std::vector<std::string> environment = HeadlessEnvironment(temp.path());
        environment.push_back("LP_NUM_THREADS=16");
        const auto result =
            RunProgramWatched(exe, {}, environment, kProgramLimitSeconds, {}, work.path(), uint64_t(1536) << 20);
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << c.what << ": " << RunDescription(result);
        EXPECT_EQ(result.signal, 0) << c.what << ": " << RunDescription(result);
        EXPECT_NE(result.output.find("Out of memory"), std::string::npos) << c.what << ": " << RunDescription(result);
        EXPECT_FALSE(HasTempFolders(temp.path())) << c.what << ": " << RunDescription(result);
    }
}

}  // namespace
}  // namespace resource_bound
}  // namespace bvtest
