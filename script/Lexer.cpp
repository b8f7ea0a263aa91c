/*
 * Turns the text of a code into tokens in two passes. Code_Tokenize scans the text from left to
 * right and yields symbols with their source text and position, closed by an end-of-code token.
 * Code_ClassifyTokens takes that list, resolves names as functions, constants or variables and
 * turns literals into values, so the functions a code calls must be resolvable by then. Both clear
 * the recorded error on entry, and both return false at the first new one.
 */
#include "script/Lexer.h"

#include "core/Utf16.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ConstantTable.h"
#include "script/Function.h"
#include "script/Operator.h"
#include "script/VariableName.h"

namespace {

struct RWord {
    std::string_view word;
    int32_t symbol;
};

// Keywords and the operator words, compared with exact case.
constexpr RWord kWords[] = {
    {"begin", kTokBegin},   {"end", kTokEnd},         {"if", kTokIf},           {"then", kTokThen},
    {"else", kTokElse},     {"while", kTokWhile},     {"do", kTokDo},           {"for", kTokFor},
    {"until", kTokUntil},   {"repeat", kTokRepeat},   {"exit", kTokExit},       {"break", kTokBreak},
    {"continue", kTokContinue}, {"with", kTokWith},   {"return", kTokReturn},   {"switch", kTokSwitch},
    {"case", kTokCase},     {"default", kTokDefault}, {"var", kTokVar},         {"globalvar", kTokGlobalVar},
    {"and", kOpAnd},        {"or", kOpOr},            {"not", kOpNot},          {"div", kOpDiv},
    {"mod", kOpMod},        {"xor", kOpXor},
};

// Two-character symbols are tried before the one-character ones.
constexpr RWord kTwoCharSymbols[] = {
    {":=", kTokAssign},      {"+=", kTokPlusAssign}, {"-=", kTokMinusAssign}, {"*=", kTokTimesAssign},
    {"/=", kTokDivideAssign}, {"|=", kTokOrAssign},  {"&=", kTokAndAssign},   {"^=", kTokXorAssign},
    {"&&", kOpAnd},          {"||", kOpOr},          {"<=", kOpLessEqual},    {"==", kOpEqual},
    {"!=", kOpNotEqual},     {"<>", kOpNotEqual},    {">=", kOpGreaterEqual}, {"<<", kOpShiftLeft},
    {">>", kOpShiftRight},   {"^^", kOpXor},
};

// Only the first character of an entry is compared, so a longer word added here would match on
// that character alone.
constexpr RWord kOneCharSymbols[] = {
    {"{", kTokBegin},       {"}", kTokEnd},          {"=", kTokAssign}, {"(", kTokOpen},  {")", kTokClose},
    {";", kTokSemicolon},   {",", kTokComma},        {"[", kTokOpenBracket}, {"]", kTokCloseBracket},
    {".", kTokDot},         {":", kTokColon},        {"!", kOpNot},     {"<", kOpLess},   {">", kOpGreater},
    {"+", kOpPlus},         {"-", kOpMinus},         {"*", kOpMultiply}, {"/", kOpDivide}, {"|", kOpBitOr},
    {"&", kOpBitAnd},       {"^", kOpBitXor},        {"~", kOpBitNot},
};

// The ranges are ASCII, so a byte of any other character matches none of these tests and, outside
// strings and comments, becomes an unknown token.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The caller checks IsHexDigit first. Lower case lies above upper case in ASCII, so one comparison
// picks the base: 'F' gives 5 + 10 = 15.
int32_t Hex_Value(char c)
{
    if (IsDigit(c))
        return c - '0';
    return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

int32_t Word_Symbol(std::string_view word)
{
    for (const RWord& w : kWords)
        if (w.word == word)
            return w.symbol;
    return kTokIdentifier;
}

// The scanner works on the text with three blanks appended, so every look-ahead of one
// or two characters stays inside it.
class CScanner {
public:
    // Positions count UTF-16 units, not bytes. For "é=" the table starts 0, 0, 1, so '=' gets
    // position 2 once PositionOf adds its 1. The extra last entry serves the end-of-code token,
    // which starts at the text's size.
    explicit CScanner(const CCode& code) : m_code(code), m_text(code.GetText() + "   ")
    {
        // UTF-16 units before each byte; bytes inside a character share its offset.
        m_units.resize(m_text.size() + 1);
        int32_t units = 0;
        for (size_t i = 0; i < m_text.size();) {
            char32_t cp;
            size_t n = Utf8_DecodeChar(m_text, i, cp);
            for (size_t k = 0; k < n; ++k)
                m_units[i + k] = units;
            units += Utf16_UnitsOf(cp);
            i += n;
        }
        m_units[m_text.size()] = units;
    }

    bool Run(RTokenList1& out)
    {
        out.clear();
        for (;;) {
            RToken1 token = Next();
            int32_t symbol = token.symbol;
            out.push_back(std::move(token));
            if (symbol == kTokEndOfCode)
                return true;
            if (symbol == kTokUnknown) {
                // The token was moved into the list, so its position is read from there. The list
                // keeps the unknown token as its last entry.
                Code_SetError(m_code, out.back().position, "Unexpected symbol.");
                return false;
            }
        }
    }

private:
    int32_t PositionOf(size_t i) const { return m_units[i] + 1; }
    char At(size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }

    // Blanks, control characters and comments.
    void SkipSpace()
    {
        for (;;) {
            // Without the cast, bytes above 127 would be negative where char is signed and would
            // be skipped as blanks.
            while (m_i < m_text.size() && static_cast<unsigned char>(m_text[m_i]) <= 32)
                ++m_i;
            if (m_i >= m_text.size())
                return;
            if (m_text[m_i] == '/' && At(m_i + 1) == '/') {
                size_t eol = m_text.find_first_of("\r\n", m_i + 2);
                // After "\r\n" this stops at the '\n', which the next round skips as a control
                // character.
                m_i = eol == std::string::npos ? m_text.size() : eol + 1;
            } else if (m_text[m_i] == '/' && At(m_i + 1) == '*') {
                // From the slash on, so "/*/" is a whole comment.
                size_t close = m_text.find("*/", m_i + 1);
                m_i = close == std::string::npos ? m_text.size() : close + 2;
            } else {
                return;
            }
        }
    }

    // Moves the scan on to the token's end, so Next must return through here or the same token
    // would be read again. Symbols from the two character tables leave the text empty.
    RToken1 Make(int32_t symbol, size_t start, size_t end, std::string text = {})
    {
        m_i = end;
        return RToken1{symbol, std::move(text), PositionOf(start)};
    }

    RToken1 Next()
    {
        SkipSpace();
        size_t s = m_i;
        if (s >= m_text.size())
            return Make(kTokEndOfCode, m_text.size(), m_text.size());
        char c = m_text[s];
        if (IsLetter(c)) {
            size_t e = s + 1;
            while (IsLetter(At(e)) || IsDigit(At(e)))
                ++e;
            std::string word = m_text.substr(s, e - s);
            int32_t symbol = Word_Symbol(word);
            return Make(symbol, s, e, std::move(word));
        }
        // A dot starts a number only when a digit follows: ".5" is one number, while the dot in
        // "a.b" falls through to the symbol table. Further dots stay in the same token.
        if (IsDigit(c) || c == '$' || (c == '.' && IsDigit(At(s + 1)))) {
            size_t e = s + 1;
            if (c == '$')
                while (IsHexDigit(At(e)))
                    ++e;
            else
                while (IsDigit(At(e)) || At(e) == '.')
                    ++e;
            return Make(kTokNumber, s, e, m_text.substr(s, e - s));
        }
        if (c == '\'' || c == '"') {
            // No escapes; a missing closing quote takes the rest of the text.
            size_t close = m_text.find(c, s + 1);
            if (close == std::string::npos)
                return Make(kTokString, s, m_text.size(), m_text.substr(s + 1));
            // The text excludes both quotes: for 'ab' at 0 the closing quote is at 3, so two
            // characters are taken from 1. The other kind of quote may stand inside.
            return Make(kTokString, s, close + 1, m_text.substr(s + 1, close - s - 1));
        }
        std::string_view two(m_text.data() + s, 2);
        // With the tables in the other order, "<=" would come out as '<' followed by an
        // assignment.
        for (const RWord& w : kTwoCharSymbols)
            if (w.word == two)
                return Make(w.symbol, s, s + 2);
        for (const RWord& w : kOneCharSymbols)
            if (w.word[0] == c)
                return Make(w.symbol, s, s + 1);
        return Make(kTokUnknown, s, s + 1);
    }

    const CCode& m_code;
    std::string m_text;
    std::vector<int32_t> m_units;
    size_t m_i = 0;
};

}  // namespace

// Builds the value digit by digit. "$1F" gives 1 * 16 + 15 = 31; "12.5" reaches 12, then the
// weight drops to 0.1 and adds 0.5. A second dot changes nothing, and text without digits gives 0.
double Lexer_NumberValue(std::string_view text)
{
    double value = 0.0, weight = 1.0;
    bool hex = false, fraction = false;
    for (char c : text) {
        if (c == '$') {
            hex = true;
        } else if (c == '.') {
            fraction = true;
        } else if (hex && IsHexDigit(c)) {
            value = value * 16 + Hex_Value(c);
        } else if (IsDigit(c)) {
            if (fraction) {
                weight /= 10;
                value += weight * (c - '0');
            } else {
                value = value * 10 + (c - '0');
            }
        }
    }
    return value;
}

bool Code_Tokenize(const CCode& code, RTokenList1& out)
{
    Code_ClearError();
    return CScanner(code).Run(out);
}

// Writes one token for each one read, in the same order and at the same position. Keywords,
// operators and punctuation pass through with their symbol unchanged.
bool Code_ClassifyTokens(const CCode& code, const RTokenList1& in, RTokenList2& out)
{
    Code_ClearError();
    out.clear();
    out.reserve(in.size());
    for (size_t k = 0; k < in.size(); ++k) {
        const RToken1& t = in[k];
        RToken2 c;
        c.symbol = t.symbol;
        c.position = t.position;
        if (t.symbol == kTokIdentifier) {
            // Blanks and comments are already gone, so "f (1)" is a call too. This test comes
            // first, so a name before a parenthesis is never looked up as a constant or variable.
            bool isCall = k + 1 < in.size() && in[k + 1].symbol == kTokOpen;
            if (isCall) {
                c.symbol = kTokCall;
                if (!Function_Resolve(t.str, c.ind)) {
                    c.symbol = kTokUnknown;
                    Code_SetError(code, t.position, "Unknown function or script: " + t.str);
                }
            } else if (Constant_Resolve(t.str, c.val)) {
                // Constants are tried before variables, so a constant's name hides a variable of
                // the same name.
                c.symbol = kTokConstant;
            } else {
                c.symbol = kTokVariable;
                c.ind = Variable_Resolve(t.str);
            }
        } else if (t.symbol == kTokNumber) {
            c.symbol = kTokConstant;
            c.val = Value_Real(Lexer_NumberValue(t.str));
        } else if (t.symbol == kTokString) {
            c.symbol = kTokConstant;
            c.val = Value_String(t.str);
        }
        out.push_back(std::move(c));
        // Checked after the push, so a failing token is the last in the list. It relies on the
        // clearing at the top: an error left from earlier would end the loop after one token.
        if (Code_ErrorFlag)
            return false;
    }
    return true;
}
