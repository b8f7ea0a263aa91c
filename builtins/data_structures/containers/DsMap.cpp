/*
 * Keeps map entries in a pool and their order in a separate vector of slot numbers sorted by key,
 * so adding or deleting shifts small integers and not whole entries. Lookups search that order by
 * halving, and lists of freed slots let the pool be reused. Equal keys may sit side by side,
 * oldest first. Each pool slot is either in i_order or in i_free, and i_numb matches the length of
 * i_order.
 */
#include "builtins/data_structures/containers/DsMap.h"

#include <cstddef>

#include "builtins/data_structures/containers/DsText.h"
#include "builtins/data_structures/containers/DsValue.h"

void CDS_Map::Clear()
{
    i_numb = 0;
    i_order.clear();
    i_pool.clear();
    i_free.clear();
}

void CDS_Map::Assign(const CDS_Map* other) { *this = other ? *other : CDS_Map{}; }

int32_t CDS_Map::FirstAtOrAbove(const RValue& key, int32_t lo, int32_t hi) const
{
    // Halves the range while it is wide, then scans the rest. For key 13 among 0 to 19 the range
    // goes 0-19, 10-19, 10-14, and the scan finds 13. The middle stays in the range when it isn't
    // below the key, as it may be the answer.
    while (hi - lo >= 8) {
        int32_t mid = lo + (hi - lo) / 2;
        if (DS_CompareValues(KeyOf(mid), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int32_t i = lo; i <= hi; ++i)
        if (DS_CompareValues(KeyOf(i), key) >= 0)
            return i;
    return -1;
}

int32_t CDS_Map::LastAtOrBelow(const RValue& key, int32_t lo, int32_t hi) const
{
    // Since mid rounds down, lo = mid would stop making progress on a range of two; ending the
    // loop at a gap below 8 avoids that.
    while (hi - lo >= 8) {
        int32_t mid = lo + (hi - lo) / 2;
        if (DS_CompareValues(KeyOf(mid), key) > 0)
            hi = mid - 1;
        else
            lo = mid;
    }
    for (int32_t i = hi; i >= lo; --i)
        if (DS_CompareValues(KeyOf(i), key) <= 0)
            return i;
    return -1;
}

int32_t CDS_Map::FindEqual(const RValue& key) const
{
    // Among equal keys this picks the first, so Find, Replace and Delete act on the oldest one. An
    // empty map passes hi = -1 and gets -1 back.
    int32_t p = FirstAtOrAbove(key, 0, i_numb - 1);
    if (p >= 0 && DS_CompareValues(KeyOf(p), key) == 0)
        return p;
    return -1;
}

RValue CDS_Map::KeyAt(int32_t i) const
{
    // The neighbour searches rely on this test, as they may ask for position -1 or i_numb.
    if (i < 0 || i >= i_numb)
        return RValue{};
    return KeyOf(i);
}

uint32_t CDS_Map::TakeSlot()
{
    if (!i_free.empty()) {
        uint32_t slot = i_free.back();
        i_free.pop_back();
        return slot;
    }
    i_pool.emplace_back();
    return static_cast<uint32_t>(i_pool.size() - 1);
}

void CDS_Map::Add(const RValue& key, const RValue& value)
{
    // A new entry goes after its equals: adding 5 to keys 2, 5, 5 gives position 3. When no key is
    // at or below the new one, -1 + 1 puts it at the front.
    const size_t at = static_cast<size_t>(LastAtOrBelow(key, 0, i_numb - 1) + 1);
    const uint32_t slot = TakeSlot();
    i_pool[slot].key = key;
    i_pool[slot].val = value;
    i_order.insert(i_order.begin() + static_cast<std::ptrdiff_t>(at), slot);
    ++i_numb;
}

void CDS_Map::Replace(const RValue& key, const RValue& value)
{
    int32_t p = FindEqual(key);
    if (p >= 0)
        ValueOf(p) = value;
}

void CDS_Map::Delete(const RValue& key)
{
    int32_t p = FindEqual(key);
    if (p < 0)
        return;
    const uint32_t slot = i_order[static_cast<size_t>(p)];
    i_pool[slot] = REntry{};  // the texts go now, not when the slot is taken again
    // The slot number stays valid for the other entries because the pool itself is not compacted.
    i_free.push_back(slot);
    i_order.erase(i_order.begin() + p);
    --i_numb;
}

bool CDS_Map::Exists(const RValue& key) const { return FindEqual(key) >= 0; }

RValue CDS_Map::Find(const RValue& key) const
{
    int32_t p = FindEqual(key);
    return p >= 0 ? i_pool[i_order[static_cast<size_t>(p)]].val : RValue{};
}

RValue CDS_Map::FindPrevious(const RValue& key) const
{
    int32_t p = FirstAtOrAbove(key, 0, i_numb - 1);
    // No key at or above means all are smaller, so the last one is the previous. Position 0 turns
    // into -1 and gives real 0.
    return KeyAt(p < 0 ? i_numb - 1 : p - 1);
}

// When all keys are greater the search gives -1, and the next key is the one at 0.
RValue CDS_Map::FindNext(const RValue& key) const { return KeyAt(LastAtOrBelow(key, 0, i_numb - 1) + 1); }

RValue CDS_Map::FindFirst() const { return KeyAt(0); }

RValue CDS_Map::FindLast() const { return KeyAt(i_numb - 1); }

std::string CDS_Map::WriteToString() const
{
    CStream stream;
    stream.WriteInteger(kDsMarkerMap);
    stream.WriteInteger(i_numb);
    // All keys come first and then all values, both in key order, so a pair is matched by
    // position.
    for (uint32_t slot : i_order)
        DS_WriteValue(stream, i_pool[slot].key);
    for (uint32_t slot : i_order)
        DS_WriteValue(stream, i_pool[slot].val);
    return DS_TextOf(stream);
}

bool CDS_Map::ReadFromString(std::string_view text)
{
    int32_t numb = 0;
    std::vector<RValue> keys, values;
    // Reads into locals, so the map is cleared only once the whole text has been accepted.
    if (!DS_ReadPairs(text, kDsMarkerMap, numb, keys, values))
        return false;
    Clear();
    i_numb = numb;
    i_pool.resize(static_cast<size_t>(numb));
    i_order.resize(static_cast<size_t>(numb));
    for (size_t i = 0; i < static_cast<size_t>(numb); ++i) {
        i_pool[i].key = std::move(keys[i]);
        i_pool[i].val = std::move(values[i]);
        // Position i gets slot i, so the pool has no free slots right after a read.
        i_order[i] = static_cast<uint32_t>(i);
    }
    return true;
}
