#pragma once
// The stored form of the lists whose slots carry no name array of their own (triggers,
// included files): I 800, I count, then per slot a compressed stream holding the record.
#include <cstdint>
#include <functional>

#include "core/CStream.h"
#include "core/ResourceList.h"

// Reads the slots one by one; false for a wrong tag, an impossible count or a slot that
// `readSlot` refuses (reading stops there).
[[nodiscard]] inline bool SlotList_Read(CStream& s, const std::function<bool(CStream& slot)>& readSlot)
{
    if (s.ReadInteger() != kResourceListVersion)
        return false;
    int32_t n = s.ReadInteger();
    // Every slot takes at least its 4-byte size.
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / 4)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<CStream> slot = s.ReadStreamC();
        if (!readSlot(*slot))
            return false;
    }
    return true;
}

inline void SlotList_Write(CStream& s, size_t count, const std::function<void(size_t i, CStream& slot)>& writeSlot)
{
    s.WriteInteger(kResourceListVersion);
    s.WriteInteger(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        CStream slot;
        writeSlot(i, slot);
        s.WriteStreamC(slot);
    }
}
