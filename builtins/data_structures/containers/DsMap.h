#pragma once
// A map of keys to values, keys ascending. Equal keys may stand more than once: adding
// never replaces, and the searches find the first.
//
// The entries live in a pool that never moves them; the order is an array of pool
// indices. Adding or deleting shifts only those small indices, so a large map takes an
// edit for the price of a search and a short move, and the order (and every search over
// it) is exactly that of two parallel sorted arrays.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CDS_Map {
public:
    int32_t Size() const { return i_numb; }
    bool Empty() const { return i_numb == 0; }
    void Clear();
    void Assign(const CDS_Map* other);

    // The new entry stands after every key that is not above it.
    void Add(const RValue& key, const RValue& value);
    // Act on the first entry with an equal key; nothing when there is none.
    void Replace(const RValue& key, const RValue& value);
    void Delete(const RValue& key);
    bool Exists(const RValue& key) const;
    RValue Find(const RValue& key) const;
    // The greatest key below / the smallest key above `key`, which need not be present.
    RValue FindPrevious(const RValue& key) const;
    RValue FindNext(const RValue& key) const;
    RValue FindFirst() const;
    RValue FindLast() const;

    std::string WriteToString() const;
    [[nodiscard]] bool ReadFromString(std::string_view text);

    // The searches over lo .. hi: halving down to at most 8 keys, then a scan; -1 when none.
    int32_t FirstAtOrAbove(const RValue& key, int32_t lo, int32_t hi) const;
    int32_t LastAtOrBelow(const RValue& key, int32_t lo, int32_t hi) const;

private:
    struct REntry {
        RValue key;
        RValue val;
    };

    // The first equal key, or -1.
    int32_t FindEqual(const RValue& key) const;
    const RValue& KeyOf(int32_t i) const { return i_pool[i_order[static_cast<size_t>(i)]].key; }
    RValue& ValueOf(int32_t i) { return i_pool[i_order[static_cast<size_t>(i)]].val; }
    RValue KeyAt(int32_t i) const;
    // A pool slot for a new entry: a freed one, or a new one at the end.
    uint32_t TakeSlot();

    int32_t i_numb = 0;
    std::vector<uint32_t> i_order;  // i_numb pool indices, keys ascending
    std::vector<REntry> i_pool;
    std::vector<uint32_t> i_free;  // pool slots that hold no entry
};
