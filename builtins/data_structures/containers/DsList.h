#pragma once
// A list of values in order, with positional edits, search, sort and shuffle.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CDS_List {
public:
    int32_t Size() const { return i_numb; }
    bool Empty() const { return i_numb == 0; }
    void Clear();
    void Assign(const CDS_List* other);

    void Add(const RValue& value);
    // Positions outside 0 .. Size (Insert) or 0 .. Size - 1 (the others) do nothing.
    void Insert(int32_t ind, const RValue& value);
    void Replace(int32_t ind, const RValue& value);
    void Delete(int32_t ind);
    // The lowest index whose value compares equal, else -1.
    int32_t Find(const RValue& value) const;
    // Real 0 outside the list.
    RValue GetValue(int32_t ind) const;

    // Insertion sort by adjacent swaps: ascending keeps equal values in order,
    // descending reverses them.
    void Sort(bool ascend);
    // 8 x Size swaps of two positions drawn from the shared random source.
    void Shuffle();

    std::string WriteToString() const;
    [[nodiscard]] bool ReadFromString(std::string_view text);

private:
    bool Inside(int32_t ind) const { return ind >= 0 && ind < i_numb; }

    int32_t i_numb = 0;
    std::vector<RValue> i_val;
};
