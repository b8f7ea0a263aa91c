#pragma once
// A stack of values: index 0 is the bottom (oldest), i_numb - 1 the top.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CDS_Stack {
public:
    int32_t Size() const { return i_numb; }
    bool Empty() const { return i_numb == 0; }
    void Clear();
    // Copies the other's count and its whole array; no stack clears.
    void Assign(const CDS_Stack* other);

    void Push(const RValue& value);
    // The top value, removed; real 0 on an empty stack.
    RValue Pop();
    RValue Top() const;

    std::string WriteToString() const;
    // False, and no change, for a text that is not a whole stack text.
    [[nodiscard]] bool ReadFromString(std::string_view text);

private:
    int32_t i_numb = 0;
    std::vector<RValue> i_val;  // its length is the capacity
};
