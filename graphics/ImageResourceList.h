#pragma once
// What the sprite and background lists do alike beyond the slot array itself.
#include "runtime/ResourceList.h"

// The object of a slot in range, made when the slot is empty (the slot keeps its name);
// null outside the range.
template <typename T> T* ResourceList_SlotObject(CResourceList<T>& list, int ind)
{
    if (ind < 0 || ind >= list.Count())
        return nullptr;
    if (!list.Get(ind)) {
        // The list makes an object for an empty slot only by assigning into it.
        const int scratch = list.Add();
        list.Assign(ind, scratch);
        list.RemoveLast();
    }
    return list.Get(ind);
}

// Appends a new slot and loads it; a failed load gives the slot back and -1.
template <typename T, typename Load> int ResourceList_AddLoaded(CResourceList<T>& list, Load load)
{
    const int ind = list.Add();
    if (!load(*list.Get(ind))) {
        list.RemoveLast();
        return -1;
    }
    return ind;
}

template <typename T> void ResourceList_InitTextures(CResourceList<T>& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (T* item = list.Get(i))
            item->InitTexture();
}
