#pragma once
// What the sprite and background lists do alike beyond the slot array itself.
#include "core/ResourceList.h"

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
