/*
 * Defines the ordering the containers search by, the in-place change of a stored value, and its
 * stream form. Comparison splits by kind first, and just the case of two reals uses the shared
 * precision.
 */
#include "builtins/data_structures/containers/DsValue.h"

#include <algorithm>
#include <cmath>

#include "core/CStream.h"
#include "core/Utf16.h"

void DS_SetPrecision(double precision) { DS_Precision = std::fabs(precision); }

namespace {

int DS_CompareReals(double a, double b)
{
    double tolerance = DS_Precision;
    // Two values near 1000000 get a tolerance of about 0.000001, while those near or below 1 get
    // the floor of 1e-12.
    if (tolerance == 0.0)  // exact comparisons still forgive the last bits of rounding
        tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

}  // namespace

int DS_CompareValues(const RValue& a, const RValue& b)
{
    bool aReal = Value_IsReal(a), bReal = Value_IsReal(b);
    if (aReal && bReal)
        return DS_CompareReals(a.val, b.val);
    if (!aReal && !bReal)
        return Utf16_Compare(a.str, b.str);
    return aReal ? -1 : 1;
}

void DS_ApplyOperation(int32_t op, RValue& target, const RValue& given)
{
    bool sameKind = target.kind == given.kind;
    if (op == kDsOpAdd && sameKind) {
        if (Value_IsReal(target))
            target.val += given.val;
        else
            target.str.append(given.str);  // append copes with given being target
        return;
    }
    if (op == kDsOpMultiply) {
        // With a string on either side, multiplying leaves the target untouched.
        if (sameKind && Value_IsReal(target))
            target.val *= given.val;
        return;
    }
    if (op != kDsOpSet && op != kDsOpAdd)
        return;
    // The field not selected keeps its content: 5 set to "a" still carries the number 5, which is
    // also written to the stream.
    target.kind = given.kind;
    if (Value_IsReal(given))
        target.val = given.val;
    else
        target.str = given.str;
}

void DS_WriteValue(CStream& stream, const RValue& value) { Value_SaveToStream(value, stream); }

bool DS_ReadValue(CStream& stream, RValue& value)
{
    Value_LoadFromStream(value, stream);
    return Value_IsReal(value) || Value_IsString(value);
}
