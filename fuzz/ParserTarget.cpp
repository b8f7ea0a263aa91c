// Tokens classified against the runner's names and parsed into the tree, without the
// tree pass, so that the parser meets trees the optimizer would have folded away.
#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptSupport.h"
#include "script/Code.h"
#include "script/Lexer.h"
#include "script/Parser.h"

static void ParserTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int ParserTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool isexp = bvfuzz::IsExpression(data);
    CCode code(std::string(bvfuzz::AsText(data + 1, size - 1)), isexp);
    RTokenList1 tokens;
    RTokenList2 classified;
    RToken root;
    bool ok = Code_Tokenize(code, tokens) && Code_ClassifyTokens(code, tokens, classified) &&
              (isexp ? Code_ParseExpression(code, classified, root) : Code_ParseProgram(code, classified, root));
    if (!ok)
        bvfuzz::CheckFailure(isexp);
    bvfuzz::ResetCompile();
    return 0;
}

BV_FUZZ_TARGET(parser, ParserTarget_Initialise, ParserTarget_TestOneInput);
