#pragma once
// The assignment codes: the lexer's assignment tokens, kept as an assignment node's ind.
// Each has the operator a compound assignment applies (0 for the plain one) and the
// symbol listings show.
#include <cstdint>

#include "script/Lexer.h"
#include "script/Operator.h"

struct RAssignmentCode {
    int32_t code;
    int32_t op;
    const char* symbol;
};

inline constexpr RAssignmentCode kAssignmentCodes[] = {
    {kTokAssign, 0, ":="},
    {kTokPlusAssign, kOpPlus, "+="},
    {kTokMinusAssign, kOpMinus, "-="},
    {kTokTimesAssign, kOpMultiply, "*="},
    {kTokDivideAssign, kOpDivide, "/="},
    {kTokOrAssign, kOpBitOr, "|="},
    {kTokAndAssign, kOpBitAnd, "&="},
    {kTokXorAssign, kOpBitXor, "^="},
};

// The entry of an assignment code; nullptr for any other number.
constexpr const RAssignmentCode* Assignment_Find(int32_t code)
{
    for (const RAssignmentCode& entry : kAssignmentCodes)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// The operator a compound assignment applies; 0 for the plain one and any other number.
constexpr int32_t Assignment_Operator(int32_t code)
{
    const RAssignmentCode* entry = Assignment_Find(code);
    return entry ? entry->op : 0;
}

// The symbol of an assignment code; "?=" for any other number.
constexpr const char* Assignment_Symbol(int32_t code)
{
    const RAssignmentCode* entry = Assignment_Find(code);
    return entry ? entry->symbol : "?=";
}
