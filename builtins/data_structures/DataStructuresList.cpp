// ds_list_*.
#include "builtins/data_structures/DataStructuresCommon.h"

namespace {

void List_Add(CDS_List& l, RValue* args, RValue&) { l.Add(args[1]); }
// The position comes before the value. CDS_List::Insert accepts the position just past the end, so
// a list of 3 takes an insert at 3 as an append and ignores one at 4.
void List_Insert(CDS_List& l, RValue* args, RValue&) { l.Insert(Arg_Int(args[1]), args[2]); }
void List_Replace(CDS_List& l, RValue* args, RValue&) { l.Replace(Arg_Int(args[1]), args[2]); }
void List_Delete(CDS_List& l, RValue* args, RValue&) { l.Delete(Arg_Int(args[1])); }
// A value that isn't in the list gives -1, which can't be mistaken for an index.
void List_FindIndex(CDS_List& l, RValue* args, RValue& result) { Value_SetReal(result, l.Find(args[1])); }
// A position outside the list gives real 0, the same as a stored 0.
void List_FindValue(CDS_List& l, RValue* args, RValue& result) { result = l.GetValue(Arg_Int(args[1])); }
void List_Sort(CDS_List& l, RValue* args, RValue&) { l.Sort(Value_IsTrue(args[1].val)); }
// Shuffling draws 16 numbers per element from the shared random source, so it also shifts the
// random numbers a script gets afterwards.
void List_Shuffle(CDS_List& l, RValue*, RValue&) { l.Shuffle(); }

// A new list operation needs a row here as well as its handler above.
const RBuiltinHandler kListBuiltins[] = {
    {BI::ds_list_create, DS_Create<CDS_List>},
    {BI::ds_list_destroy, DS_Destroy<CDS_List>},
    {BI::ds_list_clear, kDsClear<CDS_List>},
    {BI::ds_list_copy, kDsCopy<CDS_List>},
    {BI::ds_list_size, kDsSize<CDS_List>},
    {BI::ds_list_empty, kDsEmpty<CDS_List>},
    {BI::ds_list_add, DS_On<CDS_List, List_Add>},
    {BI::ds_list_insert, DS_On<CDS_List, List_Insert>},
    {BI::ds_list_replace, DS_On<CDS_List, List_Replace>},
    {BI::ds_list_delete, DS_On<CDS_List, List_Delete>},
    {BI::ds_list_find_index, DS_On<CDS_List, List_FindIndex>},
    {BI::ds_list_find_value, DS_On<CDS_List, List_FindValue>},
    {BI::ds_list_sort, DS_On<CDS_List, List_Sort>},
    {BI::ds_list_shuffle, DS_On<CDS_List, List_Shuffle>},
    {BI::ds_list_write, kDsWrite<CDS_List>},
    {BI::ds_list_read, kDsRead<CDS_List>},
};

}  // namespace

const RHandlerGroup kDsListGroup{kListBuiltins};
