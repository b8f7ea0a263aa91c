/*
 * Keeps an ordered list in a vector together with a count, and the count decides what belongs to
 * the list. Slots past i_numb may hold leftovers, so loops and bounds tests use i_numb and not the
 * vector's size. Edits shift elements to close or open a gap and then adjust the count.
 */
#include "builtins/data_structures/containers/DsList.h"

#include <algorithm>
#include <utility>

#include "builtins/data_structures/containers/DsText.h"
#include "builtins/data_structures/containers/DsValue.h"
#include "builtins/Random.h"

void CDS_List::Clear()
{
    i_numb = 0;
    i_val.clear();
}

void CDS_List::Assign(const CDS_List* other) { *this = other ? *other : CDS_List{}; }

void CDS_List::Add(const RValue& value)
{
    DS_StoreAt(i_val, i_numb, value);
    ++i_numb;
}

void CDS_List::Insert(int32_t ind, const RValue& value)
{
    if (ind < 0 || ind > i_numb)
        return;
    // The move needs slot i_numb to exist, so growth comes first. Inserting at 1 in a, b, c moves
    // c to 3 and b to 2, then overwrites slot 1.
    DS_GrowFor(i_val, i_numb);
    std::move_backward(i_val.begin() + ind, i_val.begin() + i_numb, i_val.begin() + i_numb + 1);
    i_val[static_cast<size_t>(ind)] = value;
    ++i_numb;
}

void CDS_List::Replace(int32_t ind, const RValue& value)
{
    if (Inside(ind))
        i_val[static_cast<size_t>(ind)] = value;
}

void CDS_List::Delete(int32_t ind)
{
    if (!Inside(ind))
        return;
    // The vector isn't shortened; the old last slot just falls outside the count.
    std::move(i_val.begin() + ind + 1, i_val.begin() + i_numb, i_val.begin() + ind);
    --i_numb;
}

int32_t CDS_List::Find(const RValue& value) const
{
    for (int32_t i = 0; i < i_numb; ++i)
        if (DS_CompareValues(i_val[static_cast<size_t>(i)], value) == 0)
            return i;
    return -1;
}

RValue CDS_List::GetValue(int32_t ind) const
{
    if (!Inside(ind))
        return RValue{};
    return i_val[static_cast<size_t>(ind)];
}

void CDS_List::Sort(bool ascend)
{
    for (int32_t i = 1; i < i_numb; ++i) {
        for (int32_t k = i; k >= 1; --k) {
            RValue& left = i_val[static_cast<size_t>(k) - 1];
            RValue& right = i_val[static_cast<size_t>(k)];
            // Descending order swaps on equal as well as on smaller, which is why equal values end
            // up reversed. A fully reversed list of n distinct values costs n(n - 1)/2 swaps.
            if ((DS_CompareValues(left, right) > 0) != ascend)
                break;
            std::swap(left, right);
        }
    }
}

void CDS_List::Shuffle()
{
    // An empty list makes no swaps and so no draws.
    int64_t swaps = 8 * static_cast<int64_t>(i_numb);
    for (int64_t s = 0; s < swaps; ++s) {
        int32_t a = Random_Below(i_numb);
        int32_t b = Random_Below(i_numb);
        std::swap(i_val[static_cast<size_t>(a)], i_val[static_cast<size_t>(b)]);
    }
}

std::string CDS_List::WriteToString() const { return DS_WriteCounted(kDsMarkerList, i_numb, i_val); }

bool CDS_List::ReadFromString(std::string_view text) { return DS_ReadCounted(text, kDsMarkerList, i_numb, i_val); }
