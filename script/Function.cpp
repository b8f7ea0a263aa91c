/*
 * Turns a callable's name into a numeric id, and an id back into a name or an argument count.
 * Registration fills a table and a name map together, while scripts and extension functions are
 * asked for through installed callbacks. Adding a base to a callback's index keeps the three id
 * ranges apart, so later queries pick their source from the id alone.
 */
#include "script/Function.h"

#include "script/NameMap.h"
#include "script/ShortName.h"

namespace {

using RFinder = RFunctionFinder;
NameIndexMap& g_builtinIndex = g_functions.builtinIndex;
RFinder& g_scripts = g_functions.scripts;
RFinder& g_extensions = g_functions.extensions;

bool Finder_Lookup(const RFinder& finder, std::string_view name, int32_t base, int32_t& id)
{
    if (!finder.find)
        return false;
    int32_t index = finder.find(name);
    if (index < 0)
        return false;
    // Extension index 7 becomes 500007; on the failing paths above, id keeps the caller's value.
    id = base + index;
    return true;
}

std::string Finder_Name(const RFinder& finder, int32_t index)
{
    return finder.nameOf ? finder.nameOf(index) : std::string();
}

}  // namespace

int32_t Function_Register(std::string_view name, TRoutine routine, int32_t argnumb)
{
    int32_t id = static_cast<int32_t>(FunctionTable.size());
    FunctionTable.push_back(RFunction{ShortName_Make(name), routine, argnumb});
    // Keyed by the stored name, as ShortName_Make returned it, not by the raw argument.
    g_builtinIndex.emplace(FunctionTable.back().f_name, id);  // keeps the first of a name
    return id;
}

bool Function_Resolve(std::string_view name, int32_t& id)
{
    if (Finder_Lookup(g_scripts, name, kScriptIdBase, id))
        return true;
    if (Finder_Lookup(g_extensions, name, kExtensionIdBase, id))
        return true;
    int32_t index = NameMap_Find(g_builtinIndex, name);
    if (index < 0)
        return false;
    id = index;
    return true;
}

int32_t Function_ArgCount(int32_t id)
{
    // The highest base is tested first, since an extension id such as 500007 would also pass the
    // script test below.
    if (id >= kExtensionIdBase)
        return g_extensions.argCount ? g_extensions.argCount(id - kExtensionIdBase) : kUnknownArgumentCount;
    if (id >= kScriptIdBase)
        return kAnyArgumentCount;
    if (id >= 0 && id < static_cast<int32_t>(FunctionTable.size()))
        return FunctionTable[static_cast<size_t>(id)].f_argnumb;
    return kUnknownArgumentCount;
}

std::string Function_GetName(int32_t id)
{
    std::string name;
    if (id >= kExtensionIdBase)
        name = Finder_Name(g_extensions, id - kExtensionIdBase);
    else if (id >= kScriptIdBase)
        name = Finder_Name(g_scripts, id - kScriptIdBase);
    else if (id >= 0 && id < static_cast<int32_t>(FunctionTable.size()))
        name = FunctionTable[static_cast<size_t>(id)].f_name;
    return name.empty() ? "<unknown function>" : name;
}

void Function_SetScriptFinder(TNameFinder find, TNameOfIndex nameOf) { g_scripts = RFinder{find, nameOf, nullptr}; }

void Function_SetExtensionFinder(TNameFinder find, TNameOfIndex nameOf, TArgCountOfIndex argCount)
{
    g_extensions = RFinder{find, nameOf, argCount};
}

void Function_ResetTable()
{
    // Table and index are emptied together, as the index holds positions in the table; the next
    // registration gets id 0 again.
    FunctionTable.clear();
    g_builtinIndex.clear();
}
