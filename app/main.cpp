#include "platform/QuitRequest.h"
#include "runner/GameData.h"
#include "runner/Runner.h"

#ifdef BV_GAME_DATA_OPTION
#include <cstring>
#include <string>
#endif

// Kept in the program (stripped or not) for the packer to know it by.
extern "C" [[gnu::used]] const char bv_runner_mark[] = BV_RUNNER_MARK_HEAD BV_RUNNER_MARK_TAIL;

int main(int argc, char** argv)
{
    // First of all, before any library is loaded or any window made: a request to end
    // that comes at any moment of start-up is heard, and the game ends cleanly.
    platform::Quit_InstallSignalHandlers();
#ifdef BV_GAME_DATA_OPTION
    // The test and fuzz builds' runner only: "--game-data <file>" plays the game in that
    // file (any file that ends in game data and its trailer) instead of the one behind
    // this program, so that tests need not copy the runner for every game.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--game-data") != 0)
            continue;
        const std::string path = argv[i + 1];
        // The game sees the other arguments as it would without the option.
        for (int k = i; k + 2 <= argc; ++k)
            argv[k] = argv[k + 2];
        return Runner_Main(argc - 2, argv, path);
    }
#endif
    return Runner_Main(argc, argv);
}
