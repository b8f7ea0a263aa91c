/*
 * Runs the queue over one growing array with two advancing positions, so neither end shifts values
 * on an ordinary call. Dequeue only moves the read position and then lets Compact reclaim the
 * consumed front.
 */
#include "builtins/data_structures/containers/DsQueue.h"

#include <algorithm>

#include "builtins/data_structures/containers/DsText.h"

void CDS_Queue::Clear()
{
    i_first = 0;
    i_last = 0;
    i_val.clear();
}

void CDS_Queue::Assign(const CDS_Queue* other) { *this = other ? *other : CDS_Queue{}; }

void CDS_Queue::Enqueue(const RValue& value)
{
    DS_StoreAt(i_val, i_first, value);
    ++i_first;
}

RValue CDS_Queue::Dequeue()
{
    RValue value;
    if (i_last != i_first) {
        value = i_val[static_cast<size_t>(i_last)];
        ++i_last;
    }
    // The result is already a copy, since compaction may overwrite the slot it came from.
    Compact();
    return value;
}

// Once more than 16 slots are consumed and they outnumber the live half, the live
// values move down to slot 0. Slots above the new write position keep their copies.
void CDS_Queue::Compact()
{
    // With i_last 17 and i_first 33, 33 / 2 = 16 is below 17, so 16 values move and the positions
    // become 0 and 16. With i_first 34 nothing moves yet.
    if (i_last <= 16 || i_first / 2 >= i_last)
        return;
    // The ranges may overlap; a forward copy is correct because the destination starts below the
    // source.
    std::copy(i_val.begin() + i_last, i_val.begin() + i_first, i_val.begin());
    i_first -= i_last;
    i_last = 0;
}

RValue CDS_Queue::Head() const
{
    if (Empty())
        return RValue{};
    return i_val[static_cast<size_t>(i_last)];
}

RValue CDS_Queue::Tail() const
{
    if (Empty())
        return RValue{};
    return i_val[static_cast<size_t>(i_first) - 1];
}

std::string CDS_Queue::WriteToString() const
{
    CStream stream;
    stream.WriteInteger(kDsMarkerQueue);
    stream.WriteInteger(i_first);
    stream.WriteInteger(i_last);
    stream.WriteInteger(static_cast<int32_t>(i_val.size()));
    DS_WriteValues(stream, i_val, i_val.size());
    return DS_TextOf(stream);
}

bool CDS_Queue::ReadFromString(std::string_view text)
{
    return DS_ReadText(text, kDsMarkerQueue, [this](CStream& stream) {
        int32_t first = stream.ReadInteger();
        int32_t last = stream.ReadInteger();
        int32_t n;
        std::vector<RValue> values;
        // Enforces 0 <= last <= first <= n, so every live slot lies inside the array.
        if (!DS_ReadCount(stream, n, kDsValueMinBytes) || last < 0 || last > first || first > n)
            return false;
        if (!DS_ReadValues(stream, values, static_cast<size_t>(n)))
            return false;
        // Members change only after everything has been read, so a refused text leaves the queue
        // as it was.
        i_first = first;
        i_last = last;
        i_val = std::move(values);
        return true;
    });
}
