#pragma once
// The first two phases of a compile: the text becomes lexer tokens (phase 1), then
// classified tokens in which names are resolved to functions, constants or variables
// and literals are values (phase 2). Both stop at their first error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CCode;

// Token kinds.
constexpr int32_t kTokEndOfCode = -2;
constexpr int32_t kTokUnknown = -1;  // an unrecognised character, or a name that did not resolve
constexpr int32_t kTokIdentifier = 0;
constexpr int32_t kTokNumber = 1;
constexpr int32_t kTokString = 2;
constexpr int32_t kTokConstant = 5;  // classified: the value is in val
constexpr int32_t kTokCall = 6;      // classified: a name followed by "(", the function id in ind
constexpr int32_t kTokVariable = 7;  // classified: the variable id in ind
constexpr int32_t kTokBegin = 11;    // "begin" and "{"
constexpr int32_t kTokEnd = 12;      // "end" and "}"
constexpr int32_t kTokIf = 13;
constexpr int32_t kTokThen = 14;
constexpr int32_t kTokElse = 15;
constexpr int32_t kTokWhile = 16;
constexpr int32_t kTokDo = 17;
constexpr int32_t kTokFor = 18;
constexpr int32_t kTokUntil = 19;
constexpr int32_t kTokRepeat = 20;
constexpr int32_t kTokExit = 21;
constexpr int32_t kTokBreak = 22;
constexpr int32_t kTokContinue = 23;
constexpr int32_t kTokWith = 24;
constexpr int32_t kTokReturn = 25;
constexpr int32_t kTokSwitch = 26;
constexpr int32_t kTokCase = 27;
constexpr int32_t kTokDefault = 28;
constexpr int32_t kTokVar = 29;
constexpr int32_t kTokGlobalVar = 30;
constexpr int32_t kTokAssign = 101;  // ":=" and "="
constexpr int32_t kTokPlusAssign = 102;
constexpr int32_t kTokMinusAssign = 103;
constexpr int32_t kTokTimesAssign = 104;
constexpr int32_t kTokDivideAssign = 105;
constexpr int32_t kTokOpen = 106;
constexpr int32_t kTokClose = 107;
constexpr int32_t kTokSemicolon = 108;
constexpr int32_t kTokComma = 109;
constexpr int32_t kTokOpenBracket = 110;
constexpr int32_t kTokCloseBracket = 111;
constexpr int32_t kTokDot = 112;
constexpr int32_t kTokColon = 113;
constexpr int32_t kTokOrAssign = 114;
constexpr int32_t kTokAndAssign = 115;
constexpr int32_t kTokXorAssign = 116;
// 201 to 222 are the operator codes of script/Operator.h.

// A lexer token: kind, the text (name, digits of a number, contents of a string) and
// the 1-based position of its first character in UTF-16 code units.
struct RToken1 {
    int32_t symbol = kTokEndOfCode;
    std::string str;
    int32_t position = 0;
};
using RTokenList1 = std::vector<RToken1>;

// A classified token.
struct RToken2 {
    int32_t symbol = kTokEndOfCode;
    int32_t ind = 0;
    RValue val;
    int32_t position = 0;
};
using RTokenList2 = std::vector<RToken2>;

// Phase 1 over the code's text; the list ends with the end token.
[[nodiscard]] bool Code_Tokenize(const CCode& code, RTokenList1& out);
// Phase 2.
[[nodiscard]] bool Code_ClassifyTokens(const CCode& code, const RTokenList1& in, RTokenList2& out);

// The real value of a number's text: "$" switches to hexadecimal, every "." to
// fractions (so 1.2.3 is 1.23 and a lone "$" is 0).
double Lexer_NumberValue(std::string_view text);
