// What a game loads at start: the optional components' libraries only when it uses them.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/Harness.h"
#include "world/Room.h"

namespace {

// The libraries the dynamic loader reports loading (LD_DEBUG=files) while the game runs,
// and how it ended.
bvtest::ProcessResult RunTraced(const bvtest::TempDir& dir, const GameDescription& game)
{
    bvtest::TempDir temp;
    const std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    auto result = bvtest::RunProgram(exe, {},
                                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                      "TEMP=" + temp.path(), "TMPDIR=" + temp.path(), "LD_DEBUG=files"});
    return result;
}

std::string LoadedLibraries(const bvtest::TempDir& dir, const std::string& roomCode)
{
    GameDescription game;
    CRoom room;
    room.r_code = roomCode;
    game.world.AddRoom("only", std::move(room));
    const auto result = RunTraced(dir, game);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// The loader names each file it loads as "file=<name or path> ..."; true when one of
// them is the library (its file name starts with `library`).
bool Loaded(const std::string& output, const std::string& library)
{
    for (size_t at = output.find("file="); at != std::string::npos; at = output.find("file=", at + 1)) {
        const size_t end = output.find_first_of(" \n", at);
        const std::string file = output.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
        const size_t slash = file.find_last_of('/');
        if (file.compare(slash == std::string::npos ? 0 : slash + 1, library.size(), library) == 0)
            return true;
    }
    return false;
}

// A game that ends at its first frame loads none of the toolkit, the web engine, the
// video decoders or the synthesiser, nor our modules of them.
TEST(StartupTest, AGameThatUsesNoOptionalComponentLoadsNoneOfTheirLibraries)
{
    bvtest::TempDir dir;
    const std::string output = LoadedLibraries(dir, "game_end();");
    ASSERT_TRUE(Loaded(output, "libSDL2")) << output;  // the trace is there at all
    for (const char* library : {"libgtk-3", "libwebkit2gtk", "libavcodec", "libavformat", "libfluidsynth",
                                "libcairo", "libpango", "libjpeg", "libgif", "libtiff", "bv_gui", "bv_web", "bv_movie",
                                "bv_midi", "bv_codecs"})
        EXPECT_FALSE(Loaded(output, library)) << library << " loaded at start";
}

// A game that stops at its preparation leaves no thread of a component running at its end:
// the web engine, which starts a thread of its own as it is loaded, is not loaded at all.
TEST(StartupTest, AGameThatStopsAtItsPreparationLoadsNoOptionalComponent)
{
    bvtest::TempDir dir;
    GameDescription game;
    game.script.constants = {{"BROKEN", "1 +* 2"}};
    game.world.AddRoom("only", CRoom());
    const auto result = RunTraced(dir, game);
    EXPECT_NE(result.exitCode, 0) << result.output;
    ASSERT_TRUE(Loaded(result.output, "libSDL2")) << result.output;
    for (const char* library : {"libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3", "bv_web", "bv_gui"})
        EXPECT_FALSE(Loaded(result.output, library)) << library << " loaded by a game that stops at its preparation";
}

// The module of a component is loaded when the game first uses it, found by the packed
// game copied away from the build: a MIDI sound played brings in the synthesiser and
// nothing else.
TEST(StartupTest, AComponentsLibrariesLoadOnItsFirstUse)
{
    bvtest::TempDir dir;
    // One note, then the end of the track.
    const unsigned char midi[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                  0, 0x90, 60, 64, 96, 0x80, 60, 64, 0, 0xFF, 0x2F, 0};
    std::ofstream(dir.File("tune.mid"), std::ios::binary).write(reinterpret_cast<const char*>(midi), sizeof midi);
    const std::string output =
        LoadedLibraries(dir, "s = sound_add(\"" + dir.File("tune.mid") + "\", 0, 0); sound_play(s); game_end();");
    EXPECT_TRUE(Loaded(output, "libfluidsynth")) << output;
    EXPECT_TRUE(Loaded(output, "bv_midi")) << output;
    EXPECT_FALSE(Loaded(output, "libgtk-3")) << output;
    EXPECT_FALSE(Loaded(output, "libavcodec")) << output;
}

// A picture in one of the codecs' formats brings in their module on its first decoding:
// the screen saved as PNG (by our own writer) and read back as a sprite.
TEST(StartupTest, APictureOfTheCodecsFormatsLoadsTheirModule)
{
    bvtest::TempDir dir;
    const std::string picture = dir.File("screen.png");
    const std::string output = LoadedLibraries(
        dir, "screen_save(\"" + picture + "\"); s = sprite_add(\"" + picture + "\", 1, 0, 0, 0, 0); "
             "if (!sprite_exists(s)) show_message(\"no sprite\"); game_end();");
    EXPECT_TRUE(Loaded(output, "bv_codecs")) << output;
    EXPECT_EQ(output.find("no sprite"), std::string::npos) << output;
    EXPECT_FALSE(Loaded(output, "libgtk-3")) << output;
}

}  // namespace
