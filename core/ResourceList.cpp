/*
 * Reads and writes list sections without objects, in the layout CResourceList uses.
 */
#include "core/ResourceList.h"

bool ResourceList_ReadEmpty(CStream& stream)
{
    if (stream.ReadInteger() != kResourceListVersion)
        return false;
    int32_t n = stream.ReadInteger();
    // Each slot needs a 4-byte size, so 40 bytes left allow 10 slots.
    if (n < 0 || static_cast<size_t>(n) > stream.Remaining() / 4)
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (stream.ReadStreamC()->ReadBoolean())
            return false;
    return true;
}

void ResourceList_WriteEmpty(CStream& stream)
{
    stream.WriteInteger(kResourceListVersion);
    stream.WriteInteger(0);
}
