// Saved games, read back into a game in play: the game-wide state, the globals and the
// kept state of every room with its instances and tiles. The game is made, entered and
// saved once; after an input that loaded, that save is loaded again, so every input
// meets the same game and the memory an input took is given back within its run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Files.h"
#include "runner/SavedGame.h"

namespace {

std::string g_saveFile;
std::vector<uint8_t> g_start;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "the saved-game target's game %s\n", what);
    std::abort();
}

// Game_Load takes a file name; the file lives only while it is read.
bool LoadBytes(const uint8_t* data, size_t size)
{
    if (!platform::File_WriteAll(g_saveFile, data, size))
        return false;
    // Game_Load refuses damage itself: nothing may escape it.
    const bool loaded = Game_Load(g_saveFile);
    std::remove(g_saveFile.c_str());
    return loaded;
}

}  // namespace

static void SavedGameTarget_Initialise()
{
    bvfuzz::StartUp();
    if (!bvfuzz::StartSavedGameGame())
        Fail("does not start");
    const char* tmp = std::getenv("TMPDIR");
    g_saveFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/bv_fuzz_save_" + std::to_string(getpid()) + ".sav";
    if (!Game_Save(g_saveFile) || !platform::File_ReadAll(g_saveFile, g_start))
        Fail("does not save");
    std::remove(g_saveFile.c_str());
}

static int SavedGameTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (LoadBytes(data, size) && !LoadBytes(g_start.data(), g_start.size()))
        Fail("no longer loads its own save");
    bvfuzz::ResetErrors();
    return 0;
}

BV_FUZZ_TARGET(saved_game, SavedGameTarget_Initialise, SavedGameTarget_TestOneInput);
