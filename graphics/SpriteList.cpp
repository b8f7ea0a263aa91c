#include "graphics/ImageResourceList.h"
#include "graphics/Sprite.h"

namespace {

CResourceList<CSprite>& Items()
{
    static CResourceList<CSprite> items("sprite");
    return items;
}

}  // namespace

void Sprite_ClearAll() { Items().ClearAll(); }
bool Sprite_LoadAll(CStream& stream) { return Items().LoadAll(stream); }

void Sprite_InitTextures() { ResourceList_InitTextures(Items()); }

int Sprite_Count() { return Items().Count(); }
bool Sprite_Exists(int ind) { return Items().Exists(ind); }
CSprite* Sprite_Get(int ind) { return Items().Get(ind); }
std::string Sprite_GetName(int ind) { return Items().GetName(ind); }
int Sprite_Find(const std::string& name) { return Items().Find(name); }

int Sprite_Add(const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo)
{
    return ResourceList_AddLoaded(Items(), [&](CSprite& s) {
        return s.LoadFromFile(fname, imgnumb, removeback, smooth, xo, yo);
    });
}

int Sprite_AddSprite(const std::string& fname)
{
    return ResourceList_AddLoaded(Items(), [&](CSprite& s) { return s.LoadFromSpriteFile(fname); });
}

int Sprite_AddEmpty() { return Items().Add(); }

bool Sprite_Replace(int ind, const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo)
{
    return ResourceList_ReplaceLoaded(Items(), ind, [&](CSprite& s) {
        return s.LoadFromFile(fname, imgnumb, removeback, smooth, xo, yo);
    });
}

bool Sprite_ReplaceSprite(int ind, const std::string& fname)
{
    return ResourceList_ReplaceLoaded(Items(), ind, [&](CSprite& s) { return s.LoadFromSpriteFile(fname); });
}

bool Sprite_Delete(int ind) { return Items().Delete(ind); }
int Sprite_Duplicate(int ind) { return Items().Duplicate(ind); }
bool Sprite_Assign(int ind, int source) { return Items().Assign(ind, source); }

int Sprite_Append(std::unique_ptr<CSprite> sprite, const std::string& name)
{
    return Items().Append(std::move(sprite), name);
}
