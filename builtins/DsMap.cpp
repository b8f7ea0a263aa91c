/*
 * Keeps keys and values in two parallel arrays sorted by key. Only the first i_numb slots are
 * live. Lookups find a position by halving the range and then scanning, and the neighbour searches
 * turn that position into a key.
 */
#include "builtins/DsMap.h"

#include <algorithm>

#include "builtins/DsText.h"
#include "builtins/DsValue.h"

void CDS_Map::Clear()
{
    i_numb = 0;
    i_key.clear();
    i_val.clear();
}

// A null source empties the map.
void CDS_Map::Assign(const CDS_Map* other) { *this = other ? *other : CDS_Map{}; }

int32_t CDS_Map::FirstAtOrAbove(const RValue& key, int32_t lo, int32_t hi) const
{
    // The middle key stays in range when it may be the answer. An empty map arrives with hi at -1
    // and gives -1.
    while (hi - lo >= 8) {
        int32_t mid = lo + (hi - lo) / 2;
        if (DS_CompareValues(i_key[static_cast<size_t>(mid)], key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int32_t i = lo; i <= hi; ++i)
        if (DS_CompareValues(i_key[static_cast<size_t>(i)], key) >= 0)
            return i;
    return -1;
}

int32_t CDS_Map::LastAtOrBelow(const RValue& key, int32_t lo, int32_t hi) const
{
    // Since lo can stay at mid, halving down to one element could loop forever; stopping below 8
    // avoids that.
    while (hi - lo >= 8) {
        int32_t mid = lo + (hi - lo) / 2;
        if (DS_CompareValues(i_key[static_cast<size_t>(mid)], key) > 0)
            hi = mid - 1;
        else
            lo = mid;
    }
    for (int32_t i = hi; i >= lo; --i)
        if (DS_CompareValues(i_key[static_cast<size_t>(i)], key) <= 0)
            return i;
    return -1;
}

int32_t CDS_Map::FindEqual(const RValue& key) const
{
    // Among equal keys this finds the first one.
    int32_t p = FirstAtOrAbove(key, 0, i_numb - 1);
    if (p >= 0 && DS_CompareValues(i_key[static_cast<size_t>(p)], key) == 0)
        return p;
    return -1;
}

RValue CDS_Map::KeyAt(int32_t i) const
{
    if (i < 0 || i >= i_numb)
        return RValue{};
    return i_key[static_cast<size_t>(i)];
}

void CDS_Map::Add(const RValue& key, const RValue& value)
{
    // Both arrays need a spare slot before the shift below.
    DS_GrowFor(i_key, i_numb);
    DS_GrowFor(i_val, i_numb);
    // A new key goes behind its equals; -1 becomes position 0.
    int32_t at = LastAtOrBelow(key, 0, i_numb - 1) + 1;
    std::move_backward(i_key.begin() + at, i_key.begin() + i_numb, i_key.begin() + i_numb + 1);
    std::move_backward(i_val.begin() + at, i_val.begin() + i_numb, i_val.begin() + i_numb + 1);
    i_key[static_cast<size_t>(at)] = key;
    i_val[static_cast<size_t>(at)] = value;
    ++i_numb;
}

void CDS_Map::Replace(const RValue& key, const RValue& value)
{
    int32_t p = FindEqual(key);
    if (p >= 0)
        i_val[static_cast<size_t>(p)] = value;
}

void CDS_Map::Delete(const RValue& key)
{
    int32_t p = FindEqual(key);
    if (p < 0)
        return;
    // Closing the gap keeps the order.
    std::move(i_key.begin() + p + 1, i_key.begin() + i_numb, i_key.begin() + p);
    std::move(i_val.begin() + p + 1, i_val.begin() + i_numb, i_val.begin() + p);
    --i_numb;
}

bool CDS_Map::Exists(const RValue& key) const { return FindEqual(key) >= 0; }

RValue CDS_Map::Find(const RValue& key) const
{
    int32_t p = FindEqual(key);
    return p >= 0 ? i_val[static_cast<size_t>(p)] : RValue{};
}

RValue CDS_Map::FindPrevious(const RValue& key) const
{
    int32_t p = FirstAtOrAbove(key, 0, i_numb - 1);
    // With keys 1, 3, 5, asking for 4 gives 3, 9 gives 5, and 1 gives an empty value.
    return KeyAt(p < 0 ? i_numb - 1 : p - 1);
}

// With the same keys, 4 gives 5, and 5 gives an empty value.
RValue CDS_Map::FindNext(const RValue& key) const { return KeyAt(LastAtOrBelow(key, 0, i_numb - 1) + 1); }

RValue CDS_Map::FindFirst() const { return KeyAt(0); }

RValue CDS_Map::FindLast() const { return KeyAt(i_numb - 1); }

std::string CDS_Map::WriteToString() const { return DS_WritePairs(kDsMarkerMap, i_numb, i_key, i_val); }

bool CDS_Map::ReadFromString(std::string_view text) { return DS_ReadPairs(text, kDsMarkerMap, i_numb, i_key, i_val); }
