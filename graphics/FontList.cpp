/*
 * Keeps the program's fonts in one indexed resource list and offers free functions to load, look
 * up, create, replace and delete them. Creation and replacement both pick a slot first and then
 * let the CFont in it build its own cells, from an installed face or from a sprite.
 */
#include "graphics/Font.h"
#include "graphics/ImageResourceList.h"

#include <functional>

namespace {

// The list is a local static, so it is built on first use and does not depend on the
// initialisation order of other source files.
CResourceList<CFont>& Fonts()
{
    static CResourceList<CFont> items("font");
    return items;
}

int AddMade(const std::function<void(CFont&)>& make)
{
    // The font is built in place after its slot exists, so the index comes back even when building
    // leaves the font empty, as CreateFromSprite does for a missing sprite.
    const int ind = Fonts().Add();
    make(*Fonts().Get(ind));
    return ind;
}

}  // namespace

void Font_ClearAll() { Fonts().ClearAll(); }
bool Font_LoadAll(CStream& stream) { return Fonts().LoadAll(stream); }
void Font_InitTextures() { ResourceList_InitTextures(Fonts()); }

int Font_Count() { return Fonts().Count(); }
bool Font_Exists(int ind) { return Fonts().Exists(ind); }
CFont* Font_Get(int ind) { return Fonts().Exists(ind) ? Fonts().Get(ind) : nullptr; }
std::string Font_GetName(int ind) { return Fonts().GetName(ind); }
int Font_Find(const std::string& name) { return Fonts().Find(name); }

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
    CFont* f = Fonts().Ensure(ind);
    if (!f)
        return false;
    *f = CFont();
    f->CreateFont(name, size, bold, italic, first, last);
    return true;
}

bool Font_ReplaceSprite(int ind, int sprite, int first, bool prop, int sep)
{
    CFont* f = Fonts().Ensure(ind);
    if (!f)
        return false;
    *f = CFont();
    f->CreateFromSprite(sprite, first, prop, sep);
    return true;
}

bool Font_Delete(int ind) { return Fonts().Delete(ind); }

int Font_Append(std::unique_ptr<CFont> font, const std::string& name) { return Fonts().Append(std::move(font), name); }
