#pragma once
// What the sprite and background lists do alike beyond the slot array itself.
#include <utility>

#include "core/ResourceList.h"
#include "platform/QuitRequest.h"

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

// Loads a new object and puts it in a slot in range (made when empty; the slot keeps its
// name). A failed load leaves the slot's object as it was, so nothing is lost to a bad file.
template <typename T, typename Load> bool ResourceList_ReplaceLoaded(CResourceList<T>& list, int ind, Load load)
{
    if (ind < 0 || ind >= list.Count())
        return false;
    T fresh;
    if (!load(fresh))
        return false;
    *list.Ensure(ind) = std::move(fresh);
    return true;
}

template <typename T> void ResourceList_InitTextures(CResourceList<T>& list)
{
    // A quit request leaves the rest without textures: the game will not be drawn.
    for (int i = 0; i < list.Count() && !platform::Quit_Requested(); ++i)
        if (T* item = list.Get(i))
            item->InitTexture();
}
