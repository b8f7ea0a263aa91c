#include "builtins/DsHandles.h"

CDS_HandleTable<CDS_Stack> DS_Stacks;
CDS_HandleTable<CDS_Queue> DS_Queues;
CDS_HandleTable<CDS_List> DS_Lists;
CDS_HandleTable<CDS_Map> DS_Maps;
CDS_HandleTable<CDS_Priority> DS_Priorities;
CDS_HandleTable<CDS_Grid> DS_Grids;
