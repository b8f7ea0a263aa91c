#pragma once
// Exact, case-sensitive name -> index maps of the name tables, searchable with a
// string_view without building a string.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct RNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using NameIndexMap = std::unordered_map<std::string, int32_t, RNameHash, std::equal_to<>>;

// The index stored for `name`, or -1.
inline int32_t NameMap_Find(const NameIndexMap& map, std::string_view name)
{
    auto it = map.find(name);
    return it == map.end() ? -1 : it->second;
}

// A name service of another table (scripts, resources): the index of the first entry
// with exactly that name, or -1.
using TNameFinder = int32_t (*)(std::string_view name);
