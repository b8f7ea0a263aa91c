/*
 * Joins the six container groups and a one-entry precision table into one registration, and can
 * return the shared state to its start.
 */
#include "builtins/data_structures/DataStructures.h"

#include "builtins/data_structures/DataStructuresCommon.h"
#include "builtins/data_structures/containers/DsValue.h"

namespace {

void DS_SetPrecisionBuiltin(CInstance*, CInstance*, int32_t, RValue* args, RValue&) { DS_SetPrecision(args[0].val); }

const RBuiltinHandler kDsPrecisionHandlers[] = {{BI::ds_set_precision, DS_SetPrecisionBuiltin}};

}  // namespace

bool Builtins_RegisterDataStructures()
{
    return Builtins_RegisterArea(BuiltinArea::DataStructures,
                                 {kDsPrecisionHandlers, kDsStackGroup, kDsQueueGroup, kDsListGroup, kDsMapGroup,
                                  kDsPriorityGroup, kDsGridGroup});
}

void DS_ResetAll()
{
    // The precision lives outside g_dataStructures, so new tables alone would keep the last
    // setting.
    g_dataStructures = RDsState{};
    DS_Precision = kDsDefaultPrecision;
}
