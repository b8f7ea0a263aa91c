/*
 * Both functions handle all three fields in one order, whatever the kind, so they must be changed
 * together.
 */
#include "core/Value.h"

#include "core/CStream.h"

void Value_SaveToStream(const RValue& value, CStream& stream)
{
    stream.WriteInteger(value.kind);
    stream.WriteReal(value.val);
    stream.WriteString(value.str);
}

void Value_LoadFromStream(RValue& value, CStream& stream)
{
    value.kind = stream.ReadInteger();
    value.val = stream.ReadReal();
    value.str = CText(stream.ReadString());
}
