#pragma once
// The names the compiler replaces by values: resource names first (through the finders
// their owners install), then the constant table, searched from its last entry so that
// a later constant hides an earlier one of the same name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "script/NameMap.h"

// The resource kinds whose names are constants, in the order they are tried.
enum class EResourceKind : int32_t { Object, Sprite, Sound, Background, Path, Font, TimeLine, Script, Room, Trigger };
constexpr int32_t kResourceKindCount = 10;

struct RConstantEntry {
    std::string name;
    RValue value;
};

// The table, its index and the finders in one object; a reset of the language assigns a
// fresh one.
struct RConstantTableState {
    std::vector<RConstantEntry> ConstantTable;
    NameIndexMap latestByName;  // name -> the last entry of that name
    TNameFinder resourceFinders[kResourceKindCount] = {};
};
inline RConstantTableState g_constantTable;
inline std::vector<RConstantEntry>& ConstantTable = g_constantTable.ConstantTable;

void Constant_Add(std::string_view name, const RValue& value);
void Constant_AddReal(std::string_view name, double number);

// The value of a resource name (its index) or of the latest constant of that name.
[[nodiscard]] bool Constant_Resolve(std::string_view name, RValue& value);

// Installs the find-by-name of one resource kind (nullptr removes it).
void Constant_SetResourceFinder(EResourceKind kind, TNameFinder find);

// Empties the constant table; the installed finders stay.
void Constant_ResetTable();
