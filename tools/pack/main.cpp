// bv_pack: turns a game folder into a game executable.
//   bv_pack <game folder> <runner executable> <output executable>
#include <cstdio>

#include "tools/pack/PackGame.h"

// Runs the checks and the build as one && chain, so the first step that fails leaves its message
// in error and the later ones don't run. Exit codes are 2 for wrong usage, 1 for a failed build or
// write, and 0 for success.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <game folder> <runner executable> <output executable>\n", argv[0]);
        return 2;
    }
    std::string error;
    Manifest manifest;
    PackContext context;
    std::string note;
    const bool built = GameWriter_CheckOutput(argv[2], argv[3], error) && Pack_CheckRunner(argv[2], error, note) &&
                       Manifest_Load(argv[1], manifest, error) && Pack_BuildGame(manifest, context, error);
    if (!note.empty())
        std::fprintf(stderr, "bv_pack: %s\n", note.c_str());
    // Compilation needs the context filled by a completed build, and it comes before the warnings
    // are printed so that any it adds there are shown too.
    if (built)
        Pack_CompileCode(context);
    for (const std::string& warning : context.warnings)
        std::fprintf(stderr, "bv_pack: warning: %s\n", warning.c_str());
    if (!built || !GameWriter_PackFile(argv[2], argv[3], context.game, error)) {
        std::fprintf(stderr, "bv_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
