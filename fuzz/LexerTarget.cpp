// The first phase of every compile: any text becomes tokens or one recorded error.
#include "fuzz/ScriptSupport.h"
#include "script/Code.h"
#include "script/Lexer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bvfuzz::StartUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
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
