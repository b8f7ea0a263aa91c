/*
 * Puts one list of backgrounds behind plain functions, so callers work with slot indices and never
 * see the list. Simple calls pass straight through, while loads from files hand a shared helper a
 * small function that fills one background and reports whether it succeeded.
 */
#include "graphics/Background.h"
#include "graphics/ImageResourceList.h"

namespace {

CResourceList<CBackground>& Items()
{
    // Built on the first call, so it is ready even when used during the start-up of other static
    // objects.
    static CResourceList<CBackground> items("background");
    return items;
}

}  // namespace

void Background_ClearAll() { Items().ClearAll(); }
bool Background_LoadAll(CStream& stream) { return Items().LoadAll(stream); }
// A separate step after Background_LoadAll, because loading a background from a stream makes no
// texture.
void Background_InitTextures() { ResourceList_InitTextures(Items()); }
int Background_Count() { return Items().Count(); }
int Background_Held() { return Items().Held(); }
bool Background_Exists(int ind) { return Items().Exists(ind); }
CBackground* Background_Get(int ind) { return Items().Get(ind); }
std::string Background_GetName(int ind) { return Items().GetName(ind); }
int Background_Find(const std::string& name) { return Items().Find(name); }

int Background_Add(const std::string& fname, bool removeback, bool smooth)
{
    return ResourceList_AddLoaded(Items(), [&](CBackground& b) { return b.LoadFromFile(fname, removeback, smooth); });
}

int Background_AddBackground(const std::string& fname)
{
    return ResourceList_AddLoaded(Items(), [&](CBackground& b) { return b.LoadFromBackgroundFile(fname); });
}

int Background_AddEmpty() { return Items().Add(); }

bool Background_Replace(int ind, const std::string& fname, bool removeback, bool smooth)
{
    // LoadFromFile clears its target before reading, so the old background survives a failure only
    // when the load runs on another object.
    return ResourceList_ReplaceLoaded(Items(), ind, [&](CBackground& b) { return b.LoadFromFile(fname, removeback, smooth); });
}

bool Background_ReplaceBackground(int ind, const std::string& fname)
{
    return ResourceList_ReplaceLoaded(Items(), ind, [&](CBackground& b) { return b.LoadFromBackgroundFile(fname); });
}

bool Background_Delete(int ind) { return Items().Delete(ind); }
int Background_Duplicate(int ind) { return Items().Duplicate(ind); }
bool Background_Assign(int ind, int source) { return Items().Assign(ind, source); }

int Background_Append(std::unique_ptr<CBackground> background, const std::string& name)
{
    // The list takes ownership; the caller's pointer has already been given up.
    return Items().Append(std::move(background), name);
}
