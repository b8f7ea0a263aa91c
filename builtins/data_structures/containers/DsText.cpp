/*
 * Supplies the array growth and text encoding that the containers share. Writers put marker, count
 * and values into a stream and turn it into text. Readers go through DS_ReadText, check the count
 * before sizing an array, fill local arrays, and move them to the caller's only at the end.
 */
#include "builtins/data_structures/containers/DsText.h"

#include "builtins/data_structures/containers/DsValue.h"

void DS_GrowFor(std::vector<RValue>& values, int32_t p)
{
    // Growth depends on the position: p = 0 on an empty array gives 16 slots, p = 16 then gives
    // 32. A negative p changes nothing.
    if (p >= 0 && static_cast<size_t>(p) >= values.size())
        values.resize(static_cast<size_t>(p) + 16);
}

void DS_StoreAt(std::vector<RValue>& values, int32_t p, const RValue& value)
{
    DS_GrowFor(values, p);
    values[static_cast<size_t>(p)] = value;
}

void DS_WriteValues(CStream& stream, const std::vector<RValue>& values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        DS_WriteValue(stream, values[i]);
}

bool DS_ReadCount(CStream& stream, int32_t& count, size_t perItem)
{
    count = stream.ReadInteger();
    // Dividing the remaining bytes avoids a product that could overflow: 40 bytes left at 16 per
    // item admit at most 2.
    return count >= 0 && static_cast<size_t>(count) <= stream.Remaining() / perItem;
}

bool DS_ReadValues(CStream& stream, std::vector<RValue>& values, size_t count)
{
    // The array is sized before any value is read, so the count must have passed DS_ReadCount.
    // After a false return it is partly filled and has to be dropped.
    values.assign(count, RValue{});
    for (RValue& value : values)
        if (!DS_ReadValue(stream, value))
            return false;
    return true;
}

std::string DS_WriteCounted(int32_t marker, int32_t numb, const std::vector<RValue>& values)
{
    CStream stream;
    stream.WriteInteger(marker);
    stream.WriteInteger(numb);
    DS_WriteValues(stream, values, static_cast<size_t>(numb));
    return DS_TextOf(stream);
}

bool DS_ReadCounted(std::string_view text, int32_t marker, int32_t& numb, std::vector<RValue>& values)
{
    return DS_ReadText(text, marker, [&](CStream& stream) {
        int32_t n;
        std::vector<RValue> read;
        // The short circuit matters: DS_ReadValues must not run with a count that was refused.
        if (!DS_ReadCount(stream, n, kDsValueMinBytes) || !DS_ReadValues(stream, read, static_cast<size_t>(n)))
            return false;
        numb = n;
        values = std::move(read);
        return true;
    });
}

std::string DS_WritePairs(int32_t marker, int32_t numb, const std::vector<RValue>& first,
                          const std::vector<RValue>& second)
{
    CStream stream;
    stream.WriteInteger(marker);
    stream.WriteInteger(numb);
    DS_WriteValues(stream, first, static_cast<size_t>(numb));
    DS_WriteValues(stream, second, static_cast<size_t>(numb));
    return DS_TextOf(stream);
}

bool DS_ReadPairs(std::string_view text, int32_t marker, int32_t& numb, std::vector<RValue>& first,
                  std::vector<RValue>& second)
{
    return DS_ReadText(text, marker, [&](CStream& stream) {
        int32_t n;
        std::vector<RValue> a, b;
        // Each pair takes two values, hence 32 bytes: 100 bytes left allow 3 pairs at most.
        if (!DS_ReadCount(stream, n, 2 * kDsValueMinBytes) || !DS_ReadValues(stream, a, static_cast<size_t>(n)) ||
            !DS_ReadValues(stream, b, static_cast<size_t>(n)))
            return false;
        numb = n;
        first = std::move(a);
        second = std::move(b);
        return true;
    });
}
