// The whole compile of a piece of game code, as every script, event, action, trigger
// and constant is compiled: phases one to four. A compiled tree must print.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptSupport.h"
#include "script/Code.h"
#include "script/TreePrinter.h"

static void CompileTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int CompileTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool isexp = bvfuzz::IsExpression(data);
    CCode code(std::string(bvfuzz::AsText(data + 1, size - 1)), isexp);
    if (code.Compile()) {
        if (Tree_ToText(code.Token()).empty()) {
            std::fprintf(stderr, "a compiled tree printed as nothing\n");
            std::abort();
        }
    } else {
        bvfuzz::CheckFailure(isexp);
    }
    bvfuzz::ResetCompile();
    return 0;
}

BV_FUZZ_TARGET(compile, CompileTarget_Initialise, CompileTarget_TestOneInput);
