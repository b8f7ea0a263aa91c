#include "graphics/Font.h"
#include "graphics/ImageResourceList.h"

#include <functional>

namespace {

CResourceList<CFont>& Items()
{
    static CResourceList<CFont> items("font");
    return items;
}

int AddMade(const std::function<void(CFont&)>& make)
{
    const int ind = Items().Add();
    make(*Items().Get(ind));
    return ind;
}

}  // namespace

void Font_ClearAll() { Items().ClearAll(); }
bool Font_LoadAll(CStream& stream) { return Items().LoadAll(stream); }
void Font_InitTextures() { ResourceList_InitTextures(Items()); }

int Font_Count() { return Items().Count(); }
bool Font_Exists(int ind) { return Items().Exists(ind); }
CFont* Font_Get(int ind) { return Items().Exists(ind) ? Items().Get(ind) : nullptr; }
std::string Font_GetName(int ind) { return Items().GetName(ind); }
int Font_Find(const std::string& name) { return Items().Find(name); }

int Font_Add(const std::string& name, int size, bool bold, bool italic, int first, int last)
{
    return AddMade([&](CFont& f) { f.CreateFont(name, size, bold, italic, first, last); });
}

int Font_AddSprite(int sprite, int first, bool prop, int sep)
{
    return AddMade([&](CFont& f) { f.CreateFromSprite(sprite, first, prop, sep); });
}

bool Font_Replace(int ind, const std::string& name, int size, bool bold, bool italic, int first, int last)
{
    CFont* f = Items().Ensure(ind);
    if (!f)
        return false;
    *f = CFont();
    f->CreateFont(name, size, bold, italic, first, last);
    return true;
}

bool Font_ReplaceSprite(int ind, int sprite, int first, bool prop, int sep)
{
    CFont* f = Items().Ensure(ind);
    if (!f)
        return false;
    *f = CFont();
    f->CreateFromSprite(sprite, first, prop, sep);
    return true;
}

bool Font_Delete(int ind) { return Items().Delete(ind); }

int Font_Append(std::unique_ptr<CFont> font, const std::string& name) { return Items().Append(std::move(font), name); }
