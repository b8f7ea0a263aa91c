/*
 * Grows and shrinks a stack by moving i_numb over an array that pushes extend and pops never
 * shorten. The text form holds just the i_numb live values.
 */
#include "builtins/data_structures/containers/DsStack.h"

#include "builtins/data_structures/containers/DsText.h"

void CDS_Stack::Clear()
{
    i_numb = 0;
    i_val.clear();
}

void CDS_Stack::Assign(const CDS_Stack* other) { *this = other ? *other : CDS_Stack{}; }

void CDS_Stack::Push(const RValue& value)
{
    DS_StoreAt(i_val, i_numb, value);
    ++i_numb;
}

RValue CDS_Stack::Pop()
{
    if (i_numb == 0)
        return RValue{};
    // The count drops first, so it then indexes the old top, whose slot stays until a push
    // overwrites it.
    --i_numb;
    return i_val[static_cast<size_t>(i_numb)];
}

RValue CDS_Stack::Top() const
{
    if (i_numb == 0)
        return RValue{};
    return i_val[static_cast<size_t>(i_numb) - 1];
}

std::string CDS_Stack::WriteToString() const { return DS_WriteCounted(kDsMarkerStack, i_numb, i_val); }

bool CDS_Stack::ReadFromString(std::string_view text) { return DS_ReadCounted(text, kDsMarkerStack, i_numb, i_val); }
