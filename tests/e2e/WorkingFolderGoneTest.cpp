// A game whose working folder is removed while it runs: every file built-in that takes a
// name in it (text and binary files, the INI file, pictures of the screen, of surfaces,
// sprites and backgrounds, models, saved games, included files, the file system's own
// built-ins and the readers) fails with its failure result and one line that names the
// file and says why, and nothing is read, written or deleted anywhere else: the names
// never lead to the root, where a name joined to no folder at all would land.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/RunnerGames.h"
#include "tests/support/Harness.h"
#include "world/IncludedFile.h"

namespace fs = std::filesystem;

namespace bvtest {
namespace {

// Each call, the name its line names, and the result it gives without the folder.
struct RGoneCall {
    const char* label;
    const char* code;  // P is the names' prefix
    const char* name;  // the name after P that the line names; "" when the call says none
    const char* result;
};

const RGoneCall kCalls[] = {
    {"text_write", "file_text_open_write(P + 'tw.txt')", "tw.txt", "-1"},
    {"text_append", "file_text_open_append(P + 'ta.txt')", "ta.txt", "-1"},
    {"text_read", "file_text_open_read(P + 'victim.txt')", "victim.txt", "-1"},
    {"bin_write", "file_bin_open(P + 'bw.dat', 1)", "bw.dat", "-1"},
    {"bin_read", "file_bin_open(P + 'victim.txt', 0)", "victim.txt", "-1"},
    {"single_write", "file_open_write(P + 'sw.txt'); file_write_string('x'); file_close()", "sw.txt", "0"},
    {"ini", "ini_open(P + 'k.ini'); ini_write_string('s', 'k', 'v'); ini_key_delete('s', 'z'); ini_close()", "k.ini",
     "0"},
    {"screen_png", "screen_save(P + 's.png')", "s.png", "0"},
    {"screen_bmp", "screen_save(P + 's.bmp')", "s.bmp", "0"},
    {"screen_part", "screen_save_part(P + 'sp.bmp', 0, 0, 10, 10)", "sp.bmp", "0"},
    {"surface", "surface_save(su, P + 'su.png')", "su.png", "0"},
    {"surface_part", "surface_save_part(su, P + 'sup.bmp', 0, 0, 8, 8)", "sup.bmp", "0"},
    {"sprite", "sprite_save(spr, 0, P + 'spr.bmp')", "spr.bmp", "0"},
    {"sprite_strip", "sprite_save_strip(spr, P + 'strip.png')", "strip.png", "0"},
    {"background", "background_save(bg, P + 'bg.bmp')", "bg.bmp", "0"},
    {"model_save", "d3d_model_save(m, P + 'm.model')", "m.model", "0"},
    {"model_load", "d3d_model_load(m, P + 'victim.txt')", "victim.txt", "0"},
    {"game_save", "game_save(P + 'g.sav')", "g.sav", "0"},
    {"export", "export_include_file_location('data.txt', P + 'exp.txt')", "exp.txt", "0"},
    {"delete", "file_delete(P + 'victim.txt')", "victim.txt", "0"},
    {"exists", "file_exists(P + 'victim.txt')", "victim.txt", "0"},
    {"copy", "file_copy(P + 'victim.txt', P + 'copy.txt')", "victim.txt", "0"},
    {"rename", "file_rename(P + 'victim.txt', P + 'moved.txt')", "victim.txt", "0"},
    {"mkdir", "directory_create(P + 'dir')", "dir", "0"},
    {"dir_exists", "directory_exists(P + 'dir')", "dir", "0"},
    {"find", "'[' + file_find_first(P + '*', 0) + ']'", "*", "[]"},
    {"attributes", "file_attributes(P + 'victim.txt', 32)", "victim.txt", "-1"},
    {"sprite_add", "sprite_add(P + 'pic.png', 1, false, false, 0, 0)", "pic.png", "-1"},
    {"sound_add", "sound_add(P + 'snd.wav', 0, true)", "snd.wav", "-1"},
    {"disk_free", "disk_free()", "", "-1"},
    // A program of a plain name is still found on the search path, and says nothing.
    {"program", "execute_program('true', '', true)", "", "0"},
    {"working_directory", "'[' + working_directory + ']'", "", "[]"},
};

std::string GameCode()
{
    // The folder goes first, by a program the game waits for; then each call in turn.
    std::string code =
        "var P, r, su, spr, bg, m; P = parameter_string(2); "
        "execute_program('rmdir', parameter_string(1), true); "
        "show_debug_message('folder ' + string(directory_exists(parameter_string(1)))); "
        "su = surface_create(16, 16); spr = sprite_create_from_surface(su, 0, 0, 16, 16, false, false, 0, 0); "
        "bg = background_create_color(8, 8, c_red); m = d3d_model_create(); "
        "d3d_model_block(m, 0, 0, 0, 1, 1, 1, 1, 1); ";
    for (const RGoneCall& c : kCalls)
        code += std::string("r = ") + c.code + "; show_debug_message('" + c.label + " ' + string(r)); ";
    return code + "game_end();";
}

// Every entry of `folder` whose name begins with `prefix`.
std::vector<std::string> EntriesWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(it->path().string());
    return found;
}

TEST(WorkingFolderGoneTest, EveryFileBuiltInFailsWithOneLineAndNothingLandsElsewhere)
{
    TempDir dir, temp, config, outer;
    const std::string work = outer.File("work");
    ASSERT_TRUE(fs::create_directory(work));
    // What a name would reach joined to no folder: a file of the root that the game's
    // deletes, copies and reads must leave alone, under a name no other run has.
    const std::string prefix = "bv-gone-" + std::to_string(::getpid()) + "-";
    const std::string victim = "/" + prefix + "victim.txt";
    const bool rootWritable = ::access("/", W_OK) == 0;
    if (rootWritable) {
        ASSERT_TRUE(platform::File_WriteAll(victim, "kept", 4));
    }
    struct RCleanUp {
        std::string prefix;
        ~RCleanUp()
        {
            for (const std::string& path : EntriesWith("/", prefix)) {
                std::error_code ec;
                fs::remove_all(path, ec);
            }
        }
    } cleanUp{prefix};

    GameDescription game;
    auto data = std::make_unique<CDataFile>();
    data->s_filename = "data.txt";
    data->s_data = {'d', 'a', 't', 'a'};
    data->s_size = 4;
    data->s_exists = data->s_store = true;
    data->s_exportaction = kExportNone;
    game.world.AddIncludedFile(std::move(data));
    const std::string exe = dir.File("game");
    PackCreateGame(exe, std::move(game), GameCode());
    std::vector<std::string> env = HeadlessEnvironment(temp.path());
    env.push_back("HOME=" + config.path());
    env.push_back("XDG_CONFIG_HOME=" + config.path());
    const auto result = RunProgramWatched(exe, {work, prefix}, env, kProgramLimitSeconds, {}, work);
    ASSERT_EQ(result.exitCode, 0) << RunDescription(result);
    ASSERT_NE(result.output.find("folder 0\n"), std::string::npos) << RunDescription(result);

    const std::string why = ": the working folder cannot be found (No such file or directory)\n";
    for (const RGoneCall& c : kCalls) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(result.output.find(std::string(c.label) + " " + c.result + "\n"), std::string::npos)
            << RunDescription(result);
    }
    // One line for each call that named a file, and no other line about files.
    size_t named = 0;
    for (const RGoneCall& c : kCalls)
        named += *c.name ? 1 : 0;
    size_t lines = 0;
    for (size_t at = result.output.find("Cannot use "); at != std::string::npos;
         at = result.output.find("Cannot use ", at + 1))
        ++lines;
    EXPECT_EQ(lines, named) << RunDescription(result);
    for (const RGoneCall& c : kCalls) {
        if (!*c.name)
            continue;
        const std::string line = "Cannot use " + prefix + c.name + why;
        EXPECT_NE(result.output.find(line), std::string::npos) << line << RunDescription(result);
    }
    EXPECT_EQ(result.output.find("Cannot write"), std::string::npos) << RunDescription(result);
    EXPECT_EQ(result.output.find("Cannot execute"), std::string::npos) << RunDescription(result);

    // Nothing written, moved or deleted outside: the root holds only the file put there,
    // as it was, and the temporary folder is gone with the run.
    if (rootWritable) {
        EXPECT_EQ(EntriesWith("/", prefix), std::vector<std::string>{victim});
        EXPECT_EQ(ReadTextFile(victim), "kept");
    }
    EXPECT_EQ(EntriesWith(outer.path(), ""), std::vector<std::string>{});
    EXPECT_FALSE(HasTempFolders(temp.path()));
    EXPECT_EQ(EntriesWith(dir.path(), ""), std::vector<std::string>{exe});
}

}  // namespace
}  // namespace bvtest
