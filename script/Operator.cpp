#include "script/Operator.h"

#include <cmath>
#include <iterator>

#include "core/Numeric.h"
#include "core/Utf16.h"
#include "script/CodeError.h"

namespace {


constexpr const char* kWrongKinds = "";  // sentinel: the operator's own wrong-type text
constexpr const char* kOverflow = "Numeric overflow.";
constexpr const char* kNotInteger = kErrorNotInteger;
constexpr const char* kTextTooLong = "Repeated text is too long.";

// A result beyond the range of a double from finite operands is an error; infinite
// operands carry on as IEEE arithmetic says.
const char* Real_Checked(double l, double r, double result, RValue& left)
{
    if (!std::isfinite(result) && std::isfinite(l) && std::isfinite(r))
        return kOverflow;
    Value_SetReal(left, result);
    return nullptr;
}

// The 64-bit truncated quotient of div and mod; a right operand of exactly 0 is refused.
const char* Real_TruncatedQuotient(double l, double r, const char* byZero, int64_t& q)
{
    if (r == 0.0)
        return byZero;
    return Real_ToInt64(std::trunc(l / r), q) ? nullptr : kNotInteger;
}

double Int_ToReal(int64_t v) { return static_cast<double>(v); }

const char* Op_Plus(const RValue& r, RValue& l)
{
    if (Value_IsReal(l) && Value_IsReal(r))
        return Real_Checked(l.val, r.val, l.val + r.val, l);
    if (Value_IsString(l) && Value_IsString(r)) {
        if (l.str.size() + r.str.size() > kValueMaxBytes)
            return kErrorOutOfMemory;
        l.str += r.str;
        l.val = 0.0;
        return nullptr;
    }
    return kWrongKinds;
}

const char* Op_Minus(const RValue& r, RValue& l) { return Real_Checked(l.val, r.val, l.val - r.val, l); }

// A number times a text repeats the text; the count is the low 32 bits of the rounded number.
const char* Text_Repeat(double count, const std::string& text, RValue& l)
{
    int64_t rounded;
    if (!Real_ToInt64(count, rounded))
        return kNotInteger;
    int32_t n = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rounded)));
    std::string out;
    if (n > 0 && !text.empty()) {
        if (static_cast<uint64_t>(n) > kMaxRepeatedTextBytes / text.size())
            return kTextTooLong;
        out.reserve(static_cast<size_t>(n) * text.size());
        for (int32_t k = 0; k < n; ++k)
            out += text;
    }
    Value_SetString(l, std::move(out));
    return nullptr;
}

const char* Op_Multiply(const RValue& r, RValue& l)
{
    if (Value_IsReal(l) && Value_IsReal(r))
        return Real_Checked(l.val, r.val, l.val * r.val, l);
    if (Value_IsReal(l) && Value_IsString(r))
        return Text_Repeat(l.val, r.str, l);
    return kWrongKinds;
}

const char* Op_Divide(const RValue& r, RValue& l)
{
    if (r.val == 0.0)
        return "Division by 0.";
    return Real_Checked(l.val, r.val, l.val / r.val, l);
}

const char* Op_Div(const RValue& r, RValue& l)
{
    int64_t q;
    if (const char* e = Real_TruncatedQuotient(l.val, r.val, "Division by 0.", q))
        return e;
    Value_SetReal(l, Int_ToReal(q));
    return nullptr;
}

// The sign of the result follows the left operand: -7 mod 2 is -1, 7.5 mod 2 is 1.5.
const char* Op_Mod(const RValue& r, RValue& l)
{
    int64_t q;
    if (const char* e = Real_TruncatedQuotient(l.val, r.val, "Modulo by 0.", q))
        return e;
    return Real_Checked(l.val, r.val, l.val - Int_ToReal(q) * r.val, l);
}

const char* Op_And(const RValue& r, RValue& l)
{
    Value_SetReal(l, Value_IsTrue(l.val) && Value_IsTrue(r.val) ? 1.0 : 0.0);
    return nullptr;
}
const char* Op_Or(const RValue& r, RValue& l)
{
    Value_SetReal(l, Value_IsTrue(l.val) || Value_IsTrue(r.val) ? 1.0 : 0.0);
    return nullptr;
}
const char* Op_Xor(const RValue& r, RValue& l)
{
    Value_SetReal(l, Value_IsTrue(l.val) != Value_IsTrue(r.val) ? 1.0 : 0.0);
    return nullptr;
}

// Both operands rounded to 64-bit integers, combined bit by bit.
template <typename F>
const char* Bits_Apply(const RValue& r, RValue& l, F combine)
{
    int64_t a, b;
    if (!Real_ToInt64(l.val, a) || !Real_ToInt64(r.val, b))
        return kNotInteger;
    Value_SetReal(l, Int_ToReal(static_cast<int64_t>(combine(static_cast<uint64_t>(a), static_cast<uint64_t>(b)))));
    return nullptr;
}
const char* Op_BitOr(const RValue& r, RValue& l) { return Bits_Apply(r, l, [](uint64_t a, uint64_t b) { return a | b; }); }
const char* Op_BitAnd(const RValue& r, RValue& l) { return Bits_Apply(r, l, [](uint64_t a, uint64_t b) { return a & b; }); }
const char* Op_BitXor(const RValue& r, RValue& l) { return Bits_Apply(r, l, [](uint64_t a, uint64_t b) { return a ^ b; }); }

// The count's low 8 bits as a signed byte c: below 32 shift by c mod 32, 32 to 63 by c,
// 64 and more clear every bit (returned as 64).
unsigned Shift_Count(int64_t rounded)
{
    int8_t c = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint64_t>(rounded)));
    if (c < 32)
        return static_cast<unsigned>(c) & 31u;
    return static_cast<unsigned>(c);
}
const char* Op_ShiftLeft(const RValue& r, RValue& l)
{
    return Bits_Apply(r, l, [](uint64_t a, uint64_t b) {
        unsigned c = Shift_Count(static_cast<int64_t>(b));
        return c >= 64 ? uint64_t{0} : a << c;
    });
}
// A logical shift: zero bits come in from the top.
const char* Op_ShiftRight(const RValue& r, RValue& l)
{
    return Bits_Apply(r, l, [](uint64_t a, uint64_t b) {
        unsigned c = Shift_Count(static_cast<int64_t>(b));
        return c >= 64 ? uint64_t{0} : a >> c;
    });
}

// Reals compare their difference, texts their UTF-16 order, both against the tolerance.
template <typename F>
const char* Compare_Apply(const RValue& r, RValue& l, F test)
{
    if (l.kind != r.kind)
        return kWrongKinds;
    long double d;
    if (Value_IsString(l))
        d = Utf16_Compare(l.str, r.str);
    else
        d = static_cast<double>(l.val - r.val);
    Value_SetReal(l, test(d) ? 1.0 : 0.0);
    return nullptr;
}
const char* Op_Less(const RValue& r, RValue& l) { return Compare_Apply(r, l, [](long double d) { return d < -kCompareTolerance; }); }
const char* Op_LessEqual(const RValue& r, RValue& l) { return Compare_Apply(r, l, [](long double d) { return d <= kCompareTolerance; }); }
const char* Op_Equal(const RValue& r, RValue& l) { return Compare_Apply(r, l, [](long double d) { return -kCompareTolerance < d && d < kCompareTolerance; }); }
const char* Op_NotEqual(const RValue& r, RValue& l) { return Compare_Apply(r, l, [](long double d) { return d < -kCompareTolerance || d > kCompareTolerance; }); }
const char* Op_GreaterEqual(const RValue& r, RValue& l) { return Compare_Apply(r, l, [](long double d) { return d >= -kCompareTolerance; }); }
const char* Op_Greater(const RValue& r, RValue& l) { return Compare_Apply(r, l, [](long double d) { return d > kCompareTolerance; }); }

using TBinaryApply = const char* (*)(const RValue& right, RValue& left);

struct RBinaryOperator {
    int32_t code;
    const char* symbol;
    bool realsOnly;         // checked here; the others check their own mixes
    const char* wrongType;  // recorded for a mix of kinds the operator does not take
    TBinaryApply apply;     // nullptr when done, else the error text (or kWrongKinds)
};

constexpr const char* kCannotCompare = "Cannot compare arguments.";

constexpr RBinaryOperator kBinaryOperators[] = {
    {kOpEqualSign, "=", false, kCannotCompare, Op_Equal},
    {kOpAnd, "&&", true, "Wrong type of arguments for &&.", Op_And},
    {kOpOr, "||", true, "Wrong type of arguments for ||.", Op_Or},
    {kOpLess, "<", false, kCannotCompare, Op_Less},
    {kOpLessEqual, "<=", false, kCannotCompare, Op_LessEqual},
    {kOpEqual, "==", false, kCannotCompare, Op_Equal},
    {kOpNotEqual, "!=", false, kCannotCompare, Op_NotEqual},
    {kOpGreaterEqual, ">=", false, kCannotCompare, Op_GreaterEqual},
    {kOpGreater, ">", false, kCannotCompare, Op_Greater},
    {kOpPlus, "+", false, "Wrong type of arguments to +.", Op_Plus},
    {kOpMinus, "-", true, "Wrong type of arguments to -.", Op_Minus},
    {kOpMultiply, "*", false, "Wrong type of arguments to *.", Op_Multiply},
    {kOpDivide, "/", true, "Wrong type of arguments to /.", Op_Divide},
    {kOpDiv, "div", true, "Wrong type of arguments to div.", Op_Div},
    {kOpMod, "mod", true, "Wrong type of arguments to mod.", Op_Mod},
    {kOpXor, "^^", true, "Wrong type of arguments for ^^.", Op_Xor},
    {kOpBitOr, "|", true, "Wrong type of arguments for |.", Op_BitOr},
    {kOpBitAnd, "&", true, "Wrong type of arguments for &.", Op_BitAnd},
    {kOpBitXor, "^", true, "Wrong type of arguments for ^.", Op_BitXor},
    {kOpShiftLeft, "<<", true, "Wrong type of arguments for <<.", Op_ShiftLeft},
    {kOpShiftRight, ">>", true, "Wrong type of arguments for >>.", Op_ShiftRight},
};

// The row of each code from 201 on (-1 for the unary ones), so a code finds its row
// without a search.
constexpr int32_t kFirstCode = kOpAnd;
constexpr int32_t kLastCode = kOpShiftRight;
struct RRowIndex {
    int8_t row[kLastCode - kFirstCode + 1];
};
constexpr RRowIndex Rows_ByCode()
{
    RRowIndex index{};
    for (int8_t& r : index.row)
        r = -1;
    for (size_t k = 0; k < std::size(kBinaryOperators); ++k) {
        const int32_t code = kBinaryOperators[k].code;
        if (code >= kFirstCode && code <= kLastCode)
            index.row[code - kFirstCode] = static_cast<int8_t>(k);
    }
    return index;
}
constexpr RRowIndex kRowByCode = Rows_ByCode();

const RBinaryOperator* Binary_Find(int32_t op)
{
    if (op == kOpEqualSign)
        return &kBinaryOperators[0];
    const uint32_t k = static_cast<uint32_t>(op - kFirstCode);
    if (k >= std::size(kRowByCode.row) || kRowByCode.row[k] < 0)
        return nullptr;
    return &kBinaryOperators[static_cast<size_t>(kRowByCode.row[k])];
}

bool Operator_Fail(const CCode& code, int32_t position, const char* text)
{
    Code_SetError(code, position, text);
    return false;
}

}  // namespace

bool Code_ApplyUnaryOperator(const CCode& code, int32_t position, int32_t op, RValue& value)
{
    if (!Value_IsReal(value))
        return Operator_Fail(code, position, "Wrong type of arguments to unary operator.");
    switch (op) {
    case kOpNot:
        Value_SetReal(value, value.val < 0.5 ? 1.0 : 0.0);
        return true;
    case kOpPlus:
        Value_SetReal(value, value.val);
        return true;
    case kOpMinus:
        Value_SetReal(value, -value.val);
        return true;
    case kOpBitNot: {
        int64_t n;
        if (!Real_ToInt64(value.val, n))
            return Operator_Fail(code, position, kNotInteger);
        Value_SetReal(value, Int_ToReal(static_cast<int64_t>(~static_cast<uint64_t>(n))));
        return true;
    }
    default:
        return Operator_Fail(code, position, "Internal error: unknown unary operator.");
    }
}

namespace {

// Two texts joined or compared: the common case of texts, done without the table. The
// answers are the table's: a text order is -1, 0 or 1, which the tolerance leaves as it is.
// False when the operator is none of these (the table then says what two texts give).
bool Text_Fast(int32_t op, const RValue& right, RValue& left, const char*& error)
{
    int c;
    switch (op) {
    case kOpPlus:
        error = Op_Plus(right, left);
        return true;
    case kOpEqualSign:
    case kOpEqual: c = Utf16_Compare(left.str, right.str) == 0; break;
    case kOpNotEqual: c = Utf16_Compare(left.str, right.str) != 0; break;
    case kOpLess: c = Utf16_Compare(left.str, right.str) < 0; break;
    case kOpLessEqual: c = Utf16_Compare(left.str, right.str) <= 0; break;
    case kOpGreater: c = Utf16_Compare(left.str, right.str) > 0; break;
    case kOpGreaterEqual: c = Utf16_Compare(left.str, right.str) >= 0; break;
    default: return false;
    }
    Value_SetReal(left, c ? 1.0 : 0.0);
    error = nullptr;
    return true;
}

}  // namespace

bool Code_ApplyBinaryOperator(const CCode& code, int32_t position, int32_t op, const RValue& right, RValue& left)
{
    const char* fastError;
    if (Value_IsString(left) && Value_IsString(right) && Text_Fast(op, right, left, fastError)) {
        if (fastError)
            return Operator_Fail(code, position, fastError);
        return true;
    }
    const RBinaryOperator* row = Binary_Find(op);
    if (!row)
        return Operator_Fail(code, position, "Internal error: unknown binary operator.");
    if (row->realsOnly && !(Value_IsReal(left) && Value_IsReal(right)))
        return Operator_Fail(code, position, row->wrongType);
    // Every handler reads both operands before it writes `left`, and writes it only on
    // success, so a failure leaves it as it was (also when both are the same value).
    const char* error = row->apply(right, left);
    if (error)
        return Operator_Fail(code, position, error == kWrongKinds ? row->wrongType : error);
    return true;
}

const char* Operator_Symbol(int32_t op)
{
    switch (op) {
    case kOpNot: return "!";
    case kOpBitNot: return "~";
    default: break;
    }
    const RBinaryOperator* row = Binary_Find(op);
    return row ? row->symbol : "?";
}
