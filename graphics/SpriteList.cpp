/*
 * Keeps the sprites in one resource list and offers it to callers as free functions on integer
 * indices. Queries, copies and deletion go straight to the list. The adding and replacing
 * functions hand a shared helper a lambda that fills the sprite from a file, so the loaders and
 * the index handling stay apart.
 */
#include "graphics/ImageResourceList.h"
#include "graphics/Sprite.h"

namespace {

// The list is built on the first call, so it is ready whenever another function here asks for it.
CResourceList<CSprite>& Sprites()
{
    static CResourceList<CSprite> items("sprite");
    return items;
}

}  // namespace

void Sprite_ClearAll() { Sprites().ClearAll(); }
bool Sprite_LoadAll(CStream& stream) { return Sprites().LoadAll(stream); }

void Sprite_InitTextures() { ResourceList_InitTextures(Sprites()); }

int Sprite_Count() { return Sprites().Count(); }
int Sprite_Held() { return Sprites().Held(); }
bool Sprite_Exists(int ind) { return Sprites().Exists(ind); }
CSprite* Sprite_Get(int ind) { return Sprites().Get(ind); }
std::string Sprite_GetName(int ind) { return Sprites().GetName(ind); }
int Sprite_Find(const std::string& name) { return Sprites().Find(name); }

int Sprite_Add(const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo)
{
    return ResourceList_AddLoaded(Sprites(), [&](CSprite& s) {
        return s.LoadFromFile(fname, imgnumb, removeback, smooth, xo, yo);
    });
}

int Sprite_AddSprite(const std::string& fname)
{
    return ResourceList_AddLoaded(Sprites(), [&](CSprite& s) { return s.LoadFromSpriteFile(fname); });
}

// No loader runs here, unlike in the two adding functions above.
int Sprite_AddEmpty() { return Sprites().Add(); }

bool Sprite_Replace(int ind, const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo)
{
    return ResourceList_ReplaceLoaded(Sprites(), ind, [&](CSprite& s) {
        return s.LoadFromFile(fname, imgnumb, removeback, smooth, xo, yo);
    });
}

bool Sprite_ReplaceSprite(int ind, const std::string& fname)
{
    return ResourceList_ReplaceLoaded(Sprites(), ind, [&](CSprite& s) { return s.LoadFromSpriteFile(fname); });
}

bool Sprite_Delete(int ind) { return Sprites().Delete(ind); }
int Sprite_Duplicate(int ind) { return Sprites().Duplicate(ind); }
bool Sprite_Assign(int ind, int source) { return Sprites().Assign(ind, source); }

// The caller gives up ownership: the pointer is taken by value and moved on into the list.
int Sprite_Append(std::unique_ptr<CSprite> sprite, const std::string& name)
{
    return Sprites().Append(std::move(sprite), name);
}
