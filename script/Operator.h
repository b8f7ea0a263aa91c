#pragma once
// The unary and binary operators of the language. The interpreter calls them for every
// operator node and compound assignment, the constant folder on constant operands; an
// error is recorded through Code_SetError at the given position.
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/Value.h"

class CCode;

// Operator codes, shared by the lexer's tokens and the tree's operator nodes.
constexpr int32_t kOpEqualSign = 101;  // "=" used as a comparison, the same as "=="
constexpr int32_t kOpAnd = 201;
constexpr int32_t kOpOr = 202;
constexpr int32_t kOpNot = 203;
constexpr int32_t kOpLess = 204;
constexpr int32_t kOpLessEqual = 205;
constexpr int32_t kOpEqual = 206;
constexpr int32_t kOpNotEqual = 207;
constexpr int32_t kOpGreaterEqual = 208;
constexpr int32_t kOpGreater = 209;
constexpr int32_t kOpPlus = 210;
constexpr int32_t kOpMinus = 211;
constexpr int32_t kOpMultiply = 212;
constexpr int32_t kOpDivide = 213;
constexpr int32_t kOpDiv = 214;
constexpr int32_t kOpMod = 215;
constexpr int32_t kOpXor = 216;
constexpr int32_t kOpBitOr = 217;
constexpr int32_t kOpBitAnd = 218;
constexpr int32_t kOpBitXor = 219;
constexpr int32_t kOpBitNot = 220;
constexpr int32_t kOpShiftLeft = 221;
constexpr int32_t kOpShiftRight = 222;

// Recorded when a number that must become an integer is NaN or outside the 64-bit range.
constexpr const char* kErrorNotInteger = "Number cannot be converted to an integer.";

// A repeated text longer than this many bytes is refused.
constexpr size_t kMaxRepeatedTextBytes = size_t{16} << 20;

// Changes `value` in place. On failure the error is recorded and `value` is unchanged.
[[nodiscard]] bool Code_ApplyUnaryOperator(const CCode& code, int32_t position, int32_t op, RValue& value);

// left := left op right. On failure the error is recorded and `left` is unchanged.
[[nodiscard]] bool Code_ApplyBinaryOperator(const CCode& code, int32_t position, int32_t op, const RValue& right, RValue& left);

// Reals compare their difference against this tolerance (held in extended precision so
// that no double difference equals it exactly).
constexpr long double kCompareTolerance = 1e-13L;

// The operators on two reals that cannot fail short of overflow, computed in place for
// the interpreter's hot paths; false when the operator or the kinds are not such a case
// (the general routine then does it, with its checks and texts).
// The two doubles next to the tolerance, below and above it. A difference d of two
// doubles is itself a double, so comparing it with the tolerance is comparing it with
// these: d < -tolerance exactly when d < -kToleranceBelow, and so on, with no extended
// arithmetic in the hot path.
constexpr double kToleranceNear = static_cast<double>(kCompareTolerance);
constexpr double Double_Next(double v, int64_t step)
{
    return std::bit_cast<double>(std::bit_cast<int64_t>(v) + step);
}
constexpr bool kToleranceNearAbove = static_cast<long double>(kToleranceNear) > kCompareTolerance;
constexpr double kToleranceAbove = kToleranceNearAbove ? kToleranceNear : Double_Next(kToleranceNear, 1);
constexpr double kToleranceBelow = kToleranceNearAbove ? Double_Next(kToleranceNear, -1) : kToleranceNear;
static_assert(static_cast<long double>(kToleranceBelow) < kCompareTolerance &&
              static_cast<long double>(kToleranceAbove) > kCompareTolerance &&
              Double_Next(kToleranceBelow, 1) == kToleranceAbove);

[[nodiscard]] inline bool Operator_RealFast(int32_t op, double l, double right, double& out)
{
    double result;
    switch (op) {
    case kOpPlus: result = l + right; break;
    case kOpMinus: result = l - right; break;
    case kOpMultiply: result = l * right; break;
    case kOpDivide:
        if (right == 0.0)
            return false;
        result = l / right;
        break;
    case kOpMod:
    case kOpDiv: {
        // The truncated quotient must fit a 64-bit integer, as the general routine asks.
        if (right == 0.0)
            return false;
        double q = std::trunc(l / right);
        if (!(q > -9.2e18 && q < 9.2e18))
            return false;
        result = op == kOpDiv ? q : l - q * right;
        break;
    }
    case kOpAnd: result = Value_IsTrue(l) && Value_IsTrue(right); break;
    case kOpOr: result = Value_IsTrue(l) || Value_IsTrue(right); break;
    case kOpLess: result = l - right < -kToleranceBelow; break;
    case kOpLessEqual: result = l - right < kToleranceAbove; break;
    case kOpGreater: result = l - right > kToleranceBelow; break;
    case kOpGreaterEqual: result = l - right > -kToleranceAbove; break;
    case kOpEqual:
    case kOpEqualSign: {
        const double d = l - right;
        result = -kToleranceAbove < d && d < kToleranceAbove;
        break;
    }
    case kOpNotEqual: {
        const double d = l - right;
        result = d < -kToleranceBelow || d > kToleranceBelow;
        break;
    }
    default: return false;
    }
    // An overflow from finite operands is the general routine's error to report.
    if (result - result != 0.0)
        return false;
    out = result;
    return true;
}

[[nodiscard]] inline bool Operator_RealFast(int32_t op, double right, RValue& left)
{
    return Operator_RealFast(op, left.val, right, left.val);
}

// The printable form of an operator code ("+", "div", ...), or "?" for an unknown one.
const char* Operator_Symbol(int32_t op);
