#pragma once
// What every ds_* handler shares: the handle check, the handlers that are the same
// for every kind, and the registration tables.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "builtins/BuiltinKit.h"
#include "builtins/Registration.h"
#include "builtins/data_structures/containers/DsError.h"
#include "builtins/data_structures/containers/DsHandles.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "script/Function.h"


// The container a handle argument names; reports the missing structure and gives
// nullptr for a handle out of range or a free slot.
template <class T> T* DS_Find(const RValue& handle)
{
    T* container = DS_TableOf<T>().Get(Real_Round(handle.val));
    if (!container)
        DS_ReportError(kDsErrorMissing);
    return container;
}

// A handler of one container: the first argument is checked, then `F` runs on it.
template <class T> using TDsOperation = void (*)(T& container, RValue* args, RValue& result);

template <class T, TDsOperation<T> F> void DS_On(CInstance*, CInstance*, int32_t, RValue* args, RValue& result)
{
    if (T* container = DS_Find<T>(args[0]))
        F(*container, args, result);
}

// A handler of two containers of one kind (copies, grid to grid): both are checked.
template <class T> using TDsPairOperation = void (*)(T& target, const T& source, RValue* args, RValue& result);

template <class T, TDsPairOperation<T> F> void DS_OnPair(CInstance*, CInstance*, int32_t, RValue* args, RValue& result)
{
    T* target = DS_Find<T>(args[0]);
    if (!target)
        return;
    if (const T* source = DS_Find<T>(args[1]))
        F(*target, *source, args, result);
}

// The handlers that are the same for every kind.
template <class T> void DS_Create(CInstance*, CInstance*, int32_t, RValue*, RValue& result)
{
    Value_SetReal(result, DS_TableOf<T>().Add(std::make_unique<T>()));
}

template <class T> void DS_Destroy(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    if (DS_Find<T>(args[0]))
        DS_TableOf<T>().Free(Real_Round(args[0].val));
}

template <class T> void DS_ClearOp(T& c, RValue*, RValue&) { c.Clear(); }
template <class T> void DS_CopyOp(T& c, const T& source, RValue*, RValue&) { c.Assign(&source); }
template <class T> void DS_SizeOp(T& c, RValue*, RValue& result) { Value_SetReal(result, c.Size()); }
template <class T> void DS_EmptyOp(T& c, RValue*, RValue& result) { Value_SetReal(result, c.Empty() ? 1 : 0); }
template <class T> void DS_WriteOp(T& c, RValue*, RValue& result) { Value_SetString(result, c.WriteToString()); }
// A text of another kind, or a damaged one, leaves the container as it was, silently.
template <class T> void DS_ReadOp(T& c, RValue* args, RValue&) { (void)c.ReadFromString(args[1].str); }

template <class T> constexpr TRoutine kDsClear = DS_On<T, DS_ClearOp<T>>;
template <class T> constexpr TRoutine kDsCopy = DS_OnPair<T, DS_CopyOp<T>>;
template <class T> constexpr TRoutine kDsSize = DS_On<T, DS_SizeOp<T>>;
template <class T> constexpr TRoutine kDsEmpty = DS_On<T, DS_EmptyOp<T>>;
template <class T> constexpr TRoutine kDsWrite = DS_On<T, DS_WriteOp<T>>;
template <class T> constexpr TRoutine kDsRead = DS_On<T, DS_ReadOp<T>>;

// The blocks of the registration, in their order.
extern const RHandlerGroup kDsStackGroup;
extern const RHandlerGroup kDsQueueGroup;
extern const RHandlerGroup kDsListGroup;
extern const RHandlerGroup kDsMapGroup;
extern const RHandlerGroup kDsPriorityGroup;
extern const RHandlerGroup kDsGridGroup;
