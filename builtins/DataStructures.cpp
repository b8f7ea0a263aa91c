/*
 * Registers the data structure built-ins one family at a time. The reset puts the six shared
 * tables and the shared precision back together, so a precision chosen by game code does not
 * outlive it.
 */
#include "builtins/DataStructures.h"

#include "builtins/DataStructuresCommon.h"
#include "builtins/DsValue.h"

namespace {

void DS_SetPrecisionBuiltin(CInstance*, CInstance*, int32_t, RValue* args, RValue&) { DS_SetPrecision(args[0].val); }

}  // namespace

void Builtins_RegisterDataStructures()
{
    Function_Register("ds_set_precision", DS_SetPrecisionBuiltin, 1);
    DS_RegisterStackBuiltins();
    DS_RegisterQueueBuiltins();
    DS_RegisterListBuiltins();
    DS_RegisterMapBuiltins();
    DS_RegisterPriorityBuiltins();
    DS_RegisterGridBuiltins();
}

void DS_ResetAll()
{
    DS_Stacks.Reset();
    DS_Queues.Reset();
    DS_Lists.Reset();
    DS_Maps.Reset();
    DS_Priorities.Reset();
    DS_Grids.Reset();
    DS_Precision = kDsDefaultPrecision;
}
