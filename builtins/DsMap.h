#pragma once
// A map of keys to values kept as two parallel arrays, keys ascending. Equal keys may
// stand more than once: adding never replaces, and the searches find the first.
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
    // The first equal key, or -1.
    int32_t FindEqual(const RValue& key) const;
    RValue KeyAt(int32_t i) const;

    int32_t i_numb = 0;
    std::vector<RValue> i_key;
    std::vector<RValue> i_val;
};
