#pragma once
// The six handle tables: a container's handle is its slot index. The count of slots
// never falls; a destroyed container leaves a free slot that the next create of the
// same kind takes, lowest first.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "builtins/data_structures/containers/DsGrid.h"
#include "builtins/data_structures/containers/DsList.h"
#include "builtins/data_structures/containers/DsMap.h"
#include "builtins/data_structures/containers/DsPriority.h"
#include "builtins/data_structures/containers/DsQueue.h"
#include "builtins/data_structures/containers/DsStack.h"

// Containers of one kind alive at once: past it a create gives -1.
inline constexpr size_t kDsHandleBound = size_t(1) << 20;

template <class T> class CDS_HandleTable {
public:
    // Stores the container in the lowest free slot, or a new one at the end; its handle,
    // or -1 when every slot of the bound is taken. The free slots are kept lowest first,
    // so that a create costs the same however many containers exist.
    int32_t Add(std::unique_ptr<T> item)
    {
        if (!m_free.empty()) {
            const size_t i = m_free.top();
            m_free.pop();
            m_slots[i] = std::move(item);
            return static_cast<int32_t>(i);
        }
        if (m_slots.size() >= kDsHandleBound)
            return -1;
        m_slots.push_back(std::move(item));
        return static_cast<int32_t>(m_slots.size() - 1);
    }
    // The container of a handle, or nullptr for a handle out of range or a free slot.
    T* Get(int64_t handle) const
    {
        if (handle < 0 || handle >= static_cast<int64_t>(m_slots.size()))
            return nullptr;
        return m_slots[static_cast<size_t>(handle)].get();
    }
    void Free(int64_t handle)
    {
        if (!Get(handle))
            return;
        m_slots[static_cast<size_t>(handle)].reset();
        m_free.push(static_cast<size_t>(handle));
    }
    int32_t Count() const { return static_cast<int32_t>(m_slots.size()); }
    void Reset()
    {
        m_slots.clear();
        m_free = {};
    }

private:
    std::vector<std::unique_ptr<T>> m_slots;
    // Every free slot once: a slot goes in when its container is freed and out when a
    // create takes it.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> m_free;
};

// The data structures' tables in one object; DS_ResetAll assigns a fresh one (and the
// precision goes back to its default).
struct RDsState {
    CDS_HandleTable<CDS_Stack> DS_Stacks;
    CDS_HandleTable<CDS_Queue> DS_Queues;
    CDS_HandleTable<CDS_List> DS_Lists;
    CDS_HandleTable<CDS_Map> DS_Maps;
    CDS_HandleTable<CDS_Priority> DS_Priorities;
    CDS_HandleTable<CDS_Grid> DS_Grids;
};
inline RDsState g_dataStructures;
inline CDS_HandleTable<CDS_Stack>& DS_Stacks = g_dataStructures.DS_Stacks;
inline CDS_HandleTable<CDS_Queue>& DS_Queues = g_dataStructures.DS_Queues;
inline CDS_HandleTable<CDS_List>& DS_Lists = g_dataStructures.DS_Lists;
inline CDS_HandleTable<CDS_Map>& DS_Maps = g_dataStructures.DS_Maps;
inline CDS_HandleTable<CDS_Priority>& DS_Priorities = g_dataStructures.DS_Priorities;
inline CDS_HandleTable<CDS_Grid>& DS_Grids = g_dataStructures.DS_Grids;

// The table of each kind, for code that is written once for all kinds.
template <class T> CDS_HandleTable<T>& DS_TableOf();
template <> inline CDS_HandleTable<CDS_Stack>& DS_TableOf<CDS_Stack>() { return DS_Stacks; }
template <> inline CDS_HandleTable<CDS_Queue>& DS_TableOf<CDS_Queue>() { return DS_Queues; }
template <> inline CDS_HandleTable<CDS_List>& DS_TableOf<CDS_List>() { return DS_Lists; }
template <> inline CDS_HandleTable<CDS_Map>& DS_TableOf<CDS_Map>() { return DS_Maps; }
template <> inline CDS_HandleTable<CDS_Priority>& DS_TableOf<CDS_Priority>() { return DS_Priorities; }
template <> inline CDS_HandleTable<CDS_Grid>& DS_TableOf<CDS_Grid>() { return DS_Grids; }
