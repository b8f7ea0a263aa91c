// ds_map_* and ds_priority_*.
#include "builtins/data_structures/DataStructuresCommon.h"

namespace {

// Add doesn't look for an existing key: adding a key twice keeps both entries. Map_Replace changes
// an entry that is there and does nothing when the key is absent.
void Map_Add(CDS_Map& m, RValue* args, RValue&) { m.Add(args[1], args[2]); }
void Map_Replace(CDS_Map& m, RValue* args, RValue&) { m.Replace(args[1], args[2]); }
void Map_Delete(CDS_Map& m, RValue* args, RValue&) { m.Delete(args[1]); }
// The answer goes back to the script as real 1 or 0.
void Map_Exists(CDS_Map& m, RValue* args, RValue& result) { Value_SetReal(result, m.Exists(args[1]) ? 1 : 0); }
// A missing key gives real 0, the same as a stored 0; Map_Exists tells the two apart.
void Map_FindValue(CDS_Map& m, RValue* args, RValue& result) { result = m.Find(args[1]); }
// This and Map_FindNext return keys, not values, and the key asked about need not be in the map.
// With keys 1, 3 and 5, asking about 4 gives 3 as the previous key and 5 as the next.
void Map_FindPrevious(CDS_Map& m, RValue* args, RValue& result) { result = m.FindPrevious(args[1]); }
void Map_FindNext(CDS_Map& m, RValue* args, RValue& result) { result = m.FindNext(args[1]); }
// On an empty map this and Map_FindLast give real 0, which could also be a key, so a script that
// walks the map should test for emptiness or count its steps.
void Map_FindFirst(CDS_Map& m, RValue*, RValue& result) { result = m.FindFirst(); }
void Map_FindLast(CDS_Map& m, RValue*, RValue& result) { result = m.FindLast(); }

// Every row names CDS_Map, since the type selects the handle table the container lives in.
const RBuiltinHandler kMapBuiltins[] = {
    {BI::ds_map_create, DS_Create<CDS_Map>},
    {BI::ds_map_destroy, DS_Destroy<CDS_Map>},
    {BI::ds_map_clear, kDsClear<CDS_Map>},
    {BI::ds_map_copy, kDsCopy<CDS_Map>},
    {BI::ds_map_size, kDsSize<CDS_Map>},
    {BI::ds_map_empty, kDsEmpty<CDS_Map>},
    {BI::ds_map_add, DS_On<CDS_Map, Map_Add>},
    {BI::ds_map_replace, DS_On<CDS_Map, Map_Replace>},
    {BI::ds_map_delete, DS_On<CDS_Map, Map_Delete>},
    {BI::ds_map_exists, DS_On<CDS_Map, Map_Exists>},
    {BI::ds_map_find_value, DS_On<CDS_Map, Map_FindValue>},
    {BI::ds_map_find_previous, DS_On<CDS_Map, Map_FindPrevious>},
    {BI::ds_map_find_next, DS_On<CDS_Map, Map_FindNext>},
    {BI::ds_map_find_first, DS_On<CDS_Map, Map_FindFirst>},
    {BI::ds_map_find_last, DS_On<CDS_Map, Map_FindLast>},
    {BI::ds_map_write, kDsWrite<CDS_Map>},
    {BI::ds_map_read, kDsRead<CDS_Map>},
};

// Add and Change pass both arguments on in the order the script gave them, so the parameter order
// of CDS_Priority has to stay in step with that of the built-ins.
void Priority_Add(CDS_Priority& p, RValue* args, RValue&) { p.Add(args[1], args[2]); }
void Priority_Change(CDS_Priority& p, RValue* args, RValue&) { p.Change(args[1], args[2]); }
void Priority_Find(CDS_Priority& p, RValue* args, RValue& result) { result = p.Find(args[1]); }
void Priority_Delete(CDS_Priority& p, RValue* args, RValue&) { p.Delete(args[1]); }
// DeleteMin and DeleteMax hand a value back to the script as they remove it, whereas
// Priority_Delete sets no result.
void Priority_DeleteMin(CDS_Priority& p, RValue*, RValue& result) { result = p.DeleteMin(); }
void Priority_FindMin(CDS_Priority& p, RValue*, RValue& result) { result = p.FindMin(); }
void Priority_DeleteMax(CDS_Priority& p, RValue*, RValue& result) { result = p.DeleteMax(); }
void Priority_FindMax(CDS_Priority& p, RValue*, RValue& result) { result = p.FindMax(); }

const RBuiltinHandler kPriorityBuiltins[] = {
    {BI::ds_priority_create, DS_Create<CDS_Priority>},
    {BI::ds_priority_destroy, DS_Destroy<CDS_Priority>},
    {BI::ds_priority_clear, kDsClear<CDS_Priority>},
    {BI::ds_priority_copy, kDsCopy<CDS_Priority>},
    {BI::ds_priority_size, kDsSize<CDS_Priority>},
    {BI::ds_priority_empty, kDsEmpty<CDS_Priority>},
    {BI::ds_priority_add, DS_On<CDS_Priority, Priority_Add>},
    {BI::ds_priority_change_priority, DS_On<CDS_Priority, Priority_Change>},
    {BI::ds_priority_find_priority, DS_On<CDS_Priority, Priority_Find>},
    {BI::ds_priority_delete_value, DS_On<CDS_Priority, Priority_Delete>},
    {BI::ds_priority_delete_min, DS_On<CDS_Priority, Priority_DeleteMin>},
    {BI::ds_priority_find_min, DS_On<CDS_Priority, Priority_FindMin>},
    {BI::ds_priority_delete_max, DS_On<CDS_Priority, Priority_DeleteMax>},
    {BI::ds_priority_find_max, DS_On<CDS_Priority, Priority_FindMax>},
    {BI::ds_priority_write, kDsWrite<CDS_Priority>},
    {BI::ds_priority_read, kDsRead<CDS_Priority>},
};

}  // namespace

const RHandlerGroup kDsMapGroup{kMapBuiltins};
const RHandlerGroup kDsPriorityGroup{kPriorityBuiltins};
