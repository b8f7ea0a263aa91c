#pragma once
// A first-in first-out queue. i_first is where the next value goes, i_last the oldest
// value; the values are the slots i_last .. i_first - 1. Consumed slots are reclaimed
// by compaction after a dequeue, and the text form keeps every slot.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CDS_Queue {
public:
    int32_t Size() const { return i_first - i_last; }
    bool Empty() const { return i_first == i_last; }
    void Clear();
    // Copies both positions and the whole array, so the copy writes the same text.
    void Assign(const CDS_Queue* other);

    void Enqueue(const RValue& value);
    // The oldest value, removed; real 0 on an empty queue. Compacts afterwards.
    RValue Dequeue();
    RValue Head() const;
    RValue Tail() const;

    std::string WriteToString() const;
    [[nodiscard]] bool ReadFromString(std::string_view text);

    int32_t WritePosition() const { return i_first; }
    int32_t ReadPosition() const { return i_last; }
    int32_t Capacity() const { return static_cast<int32_t>(i_val.size()); }

private:
    void Compact();

    int32_t i_first = 0;
    int32_t i_last = 0;
    std::vector<RValue> i_val;
};
