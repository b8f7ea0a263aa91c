// ds_stack_* and ds_queue_*.
#include "builtins/data_structures/DataStructuresCommon.h"

namespace {

// The container arrives as a parameter of its own, and the pushed value is read from args[1]. The
// third parameter is left unnamed because a push sets no result.
void Stack_Push(CDS_Stack& s, RValue* args, RValue&) { s.Push(args[1]); }
// Pop both removes the value and hands it back, while Stack_Top below only passes on what Top
// returns. Neither checks for an empty stack here, so that case is left to CDS_Stack.
void Stack_Pop(CDS_Stack& s, RValue*, RValue& result) { result = s.Pop(); }
void Stack_Top(CDS_Stack& s, RValue*, RValue& result) { result = s.Top(); }

// The type argument has to match the family of the id. Each container type has its own handle
// table, so handle 0 of a stack and handle 0 of a queue are different containers.
const RBuiltinHandler kStackBuiltins[] = {
    {BI::ds_stack_create, DS_Create<CDS_Stack>},
    {BI::ds_stack_destroy, DS_Destroy<CDS_Stack>},
    {BI::ds_stack_clear, kDsClear<CDS_Stack>},
    {BI::ds_stack_copy, kDsCopy<CDS_Stack>},
    {BI::ds_stack_size, kDsSize<CDS_Stack>},
    {BI::ds_stack_empty, kDsEmpty<CDS_Stack>},
    {BI::ds_stack_push, DS_On<CDS_Stack, Stack_Push>},
    {BI::ds_stack_pop, DS_On<CDS_Stack, Stack_Pop>},
    {BI::ds_stack_top, DS_On<CDS_Stack, Stack_Top>},
    {BI::ds_stack_write, kDsWrite<CDS_Stack>},
    {BI::ds_stack_read, kDsRead<CDS_Stack>},
};

void Queue_Enqueue(CDS_Queue& q, RValue* args, RValue&) { q.Enqueue(args[1]); }
void Queue_Dequeue(CDS_Queue& q, RValue*, RValue& result) { result = q.Dequeue(); }
void Queue_Head(CDS_Queue& q, RValue*, RValue& result) { result = q.Head(); }
void Queue_Tail(CDS_Queue& q, RValue*, RValue& result) { result = q.Tail(); }

// Operations written once for all kinds take only the type. The four that are special to queues
// pass a handler from above through DS_On.
const RBuiltinHandler kQueueBuiltins[] = {
    {BI::ds_queue_create, DS_Create<CDS_Queue>},
    {BI::ds_queue_destroy, DS_Destroy<CDS_Queue>},
    {BI::ds_queue_clear, kDsClear<CDS_Queue>},
    {BI::ds_queue_copy, kDsCopy<CDS_Queue>},
    {BI::ds_queue_size, kDsSize<CDS_Queue>},
    {BI::ds_queue_empty, kDsEmpty<CDS_Queue>},
    {BI::ds_queue_enqueue, DS_On<CDS_Queue, Queue_Enqueue>},
    {BI::ds_queue_dequeue, DS_On<CDS_Queue, Queue_Dequeue>},
    {BI::ds_queue_head, DS_On<CDS_Queue, Queue_Head>},
    {BI::ds_queue_tail, DS_On<CDS_Queue, Queue_Tail>},
    {BI::ds_queue_write, kDsWrite<CDS_Queue>},
    {BI::ds_queue_read, kDsRead<CDS_Queue>},
};

}  // namespace

const RHandlerGroup kDsStackGroup{kStackBuiltins};
const RHandlerGroup kDsQueueGroup{kQueueBuiltins};
