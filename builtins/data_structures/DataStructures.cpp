#include "builtins/data_structures/DataStructures.h"

#include "builtins/data_structures/DataStructuresCommon.h"
#include "builtins/data_structures/containers/DsValue.h"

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
    g_dataStructures = RDsState{};
    DS_Precision = kDsDefaultPrecision;
}
