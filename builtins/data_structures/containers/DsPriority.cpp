/*
 * Keeps each entry as one index into two parallel arrays, value and priority, with i_numb the
 * count in use and later slots spare. Adding appends, while lookups by value and by extreme
 * priority are linear scans that hand an index, or -1, to the caller. The two Delete calls for
 * minimum and maximum run the same search as their Find counterparts and then pass the index to
 * TakeAt.
 */
#include "builtins/data_structures/containers/DsPriority.h"

#include "builtins/data_structures/containers/DsText.h"
#include "builtins/data_structures/containers/DsValue.h"

void CDS_Priority::Clear()
{
    i_numb = 0;
    i_val.clear();
    i_priority.clear();
}

void CDS_Priority::Assign(const CDS_Priority* other) { *this = other ? *other : CDS_Priority{}; }

void CDS_Priority::Add(const RValue& value, const RValue& priority)
{
    DS_StoreAt(i_val, i_numb, value);
    // Both stores use the same index before the count rises, which is what pairs a value with its
    // priority.
    DS_StoreAt(i_priority, i_numb, priority);
    ++i_numb;
}

int32_t CDS_Priority::IndexOf(const RValue& value) const
{
    for (int32_t i = 0; i < i_numb; ++i)
        if (DS_CompareValues(i_val[static_cast<size_t>(i)], value) == 0)
            return i;
    return -1;
}

void CDS_Priority::Change(const RValue& value, const RValue& priority)
{
    int32_t i = IndexOf(value);
    if (i >= 0)
        i_priority[static_cast<size_t>(i)] = priority;
}

RValue CDS_Priority::Find(const RValue& value) const
{
    int32_t i = IndexOf(value);
    return i >= 0 ? i_priority[static_cast<size_t>(i)] : RValue{};
}

void CDS_Priority::RemoveAt(int32_t i)
{
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B, and
    // C now wins a tie with B.
    size_t last = static_cast<size_t>(i_numb) - 1;
    if (static_cast<size_t>(i) != last) {
        i_val[static_cast<size_t>(i)] = i_val[last];
        i_priority[static_cast<size_t>(i)] = i_priority[last];
    }
    // The vacated slot keeps its old contents, which no scan reaches past i_numb.
    --i_numb;
}

void CDS_Priority::Delete(const RValue& value)
{
    int32_t i = IndexOf(value);
    if (i >= 0)
        RemoveAt(i);
}

int32_t CDS_Priority::Extreme(int sign) const
{
    if (i_numb == 0)
        return -1;
    int32_t kept = 0;
    for (int32_t i = 1; i < i_numb; ++i) {
        int c = DS_CompareValues(i_priority[static_cast<size_t>(i)], i_priority[static_cast<size_t>(kept)]);
        // Strict comparisons leave the earlier index in place on a tie.
        if ((sign < 0 && c < 0) || (sign > 0 && c > 0))
            kept = i;
    }
    return kept;
}

RValue CDS_Priority::TakeAt(int32_t i)
{
    if (i < 0)
        return RValue{};
    // Copied first, because RemoveAt overwrites slot i unless it is the last.
    RValue value = i_val[static_cast<size_t>(i)];
    RemoveAt(i);
    return value;
}

RValue CDS_Priority::FindMin() const
{
    int32_t i = Extreme(-1);
    return i >= 0 ? i_val[static_cast<size_t>(i)] : RValue{};
}

RValue CDS_Priority::FindMax() const
{
    int32_t i = Extreme(1);
    return i >= 0 ? i_val[static_cast<size_t>(i)] : RValue{};
}

RValue CDS_Priority::DeleteMin() { return TakeAt(Extreme(-1)); }

RValue CDS_Priority::DeleteMax() { return TakeAt(Extreme(1)); }

std::string CDS_Priority::WriteToString() const
{
    // Priorities go before values, and ReadFromString must name the arrays in the same order.
    return DS_WritePairs(kDsMarkerPriority, i_numb, i_priority, i_val);
}

bool CDS_Priority::ReadFromString(std::string_view text)
{
    return DS_ReadPairs(text, kDsMarkerPriority, i_numb, i_priority, i_val);
}
