#pragma once
// A priority queue of (value, priority) pairs in no order: every minimum, maximum and
// value search is one scan from index 0, and removal moves the last entry into the gap.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CDS_Priority {
public:
    int32_t Size() const { return i_numb; }
    bool Empty() const { return i_numb == 0; }
    void Clear();
    void Assign(const CDS_Priority* other);

    void Add(const RValue& value, const RValue& priority);
    // Act on the first entry whose value compares equal; nothing (real 0) when none.
    void Change(const RValue& value, const RValue& priority);
    RValue Find(const RValue& value) const;
    void Delete(const RValue& value);
    // Among equal priorities the lowest index wins. Real 0 on an empty queue.
    RValue FindMin() const;
    RValue DeleteMin();
    RValue FindMax() const;
    RValue DeleteMax();

    std::string WriteToString() const;
    [[nodiscard]] bool ReadFromString(std::string_view text);

private:
    int32_t IndexOf(const RValue& value) const;
    // The entry whose priority has the given sign against every other (-1 min, 1 max).
    int32_t Extreme(int sign) const;
    void RemoveAt(int32_t i);
    RValue TakeAt(int32_t i);

    int32_t i_numb = 0;
    std::vector<RValue> i_val;
    std::vector<RValue> i_priority;
};
