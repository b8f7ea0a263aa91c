/*
 * Takes a code text once through tokenizing, classification, parsing and tree optimisation; a
 * phase that fails ends the run with i_compiled still false, and an expression that folds to a
 * constant also has its value stored and becomes kCodeConstant.
 */
#include "script/Code.h"

#include "script/CodeError.h"
#include "script/Lexer.h"
#include "script/Parser.h"
#include "script/VariableName.h"

CCode::CCode(std::string text, bool isexp) : i_kind(isexp ? kCodeExpression : kCodeProgram), i_str(std::move(text)) {}

bool CCode::Compile()
{
    if (i_compiled) {
        // Must come first, since Code_SetError does nothing while an earlier error is recorded.
        Code_ClearError();
        Code_SetError(*this, 1, "Internal Error: Recompiling compiled code.");
        return false;
    }
    // Starts at -1 so that a text naming no argument gives an i_Args of 0.
    Code_ArgumentHighest = -1;
    Code_ArgumentArrayUsed = false;

    RToken root;
    {
        RTokenList1 lexed;
        RTokenList2 classified;
        if (!Code_Tokenize(*this, lexed) || !Code_ClassifyTokens(*this, lexed, classified))
            return false;
        bool parsed = i_kind == kCodeProgram ? Code_ParseProgram(*this, classified, root)
                                             : Code_ParseExpression(*this, classified, root);
        if (!parsed)
            return false;
    }
    if (!Code_OptimizeTree(*this, root))
        return false;

    i_token = std::move(root);
    if (i_kind == kCodeExpression && Token_IsConstant(i_token)) {
        i_value = i_token.value;
        i_kind = kCodeConstant;
    }
    i_compiled = true;
    i_Args = Code_ArgumentHighest + 1;
    i_ArgArray = Code_ArgumentArrayUsed;
    return true;
}
