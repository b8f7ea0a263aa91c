/*
 * Resolves a name to a value, asking the resource finders first and then the constant table
 * through an index by name.
 */
#include "script/ConstantTable.h"

namespace {

NameIndexMap& g_latestByName = g_constantTable.latestByName;
TNameFinder (&g_resourceFinders)[kResourceKindCount] = g_constantTable.resourceFinders;

}  // namespace

void Constant_Add(std::string_view name, const RValue& value)
{
    int32_t index = static_cast<int32_t>(ConstantTable.size());
    ConstantTable.push_back(RConstantEntry{std::string(name), value});
    // Replaces the index of an older entry, which itself stays in the table: after adding A, B, A,
    // the name A leads to entry 2.
    g_latestByName.insert_or_assign(ConstantTable.back().name, index);
}

void Constant_AddReal(std::string_view name, double number) { Constant_Add(name, Value_Real(number)); }

bool Constant_Resolve(std::string_view name, RValue& value)
{
    for (TNameFinder find : g_resourceFinders) {
        if (!find)
            continue;
        int32_t index = find(name);
        // Index 0 is a valid resource, so only a negative result passes to the next finder.
        if (index >= 0) {
            value = Value_Real(index);
            return true;
        }
    }
    int32_t entry = NameMap_Find(g_latestByName, name);
    if (entry < 0)
        return false;
    value = ConstantTable[static_cast<size_t>(entry)].value;
    return true;
}

void Constant_SetResourceFinder(EResourceKind kind, TNameFinder find)
{
    g_resourceFinders[static_cast<int32_t>(kind)] = find;
}

void Constant_ResetTable()
{
    // Cleared together, because the map holds positions in the table.
    ConstantTable.clear();
    g_latestByName.clear();
}
