// The first phase of every compile: any text becomes tokens or one recorded error.
#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptSupport.h"
#include "script/Code.h"
#include "script/Lexer.h"

static void LexerTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int LexerTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool isexp = bvfuzz::IsExpression(data);
    CCode code(std::string(bvfuzz::AsText(data + 1, size - 1)), isexp);
    RTokenList1 tokens;
    if (!Code_Tokenize(code, tokens))
        bvfuzz::CheckFailure(isexp);
    bvfuzz::ResetCompile();
    return 0;
}

BV_FUZZ_TARGET(lexer, LexerTarget_Initialise, LexerTarget_TestOneInput);
