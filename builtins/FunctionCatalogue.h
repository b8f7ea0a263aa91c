#pragma once
// The name and argument count of every built-in function, in id order, and the areas that
// own them, written once: in builtins/FunctionCatalogue.inc. A built-in's id is its
// position in the function table, and compiled games address built-ins by id, so this list
// is what keeps every id in its place. The areas' tables name their handlers' built-ins by
// the ids below (BI::draw_text), never by text, so a name the list lacks does not compile,
// and the registration checks that every id of an area has its one handler from that area.
#include <array>
#include <cstddef>
#include <cstdint>

// The id of each built-in, named after it.
enum class BI : int32_t {
#define BV_AREA(area, folder)
#define BV_AREA_MORE(area)
#define BV_BUILTIN(name, argnumb) name,
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
};

// The areas, in the order of their first ranges; each has its folder, builtins/<folder>/.
enum class BuiltinArea : int32_t {
#define BV_AREA(area, folder) area,
#define BV_AREA_MORE(area)
#define BV_BUILTIN(name, argnumb)
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
};

constexpr int32_t kBuiltinAreaCount = 0
#define BV_AREA(area, folder) +1
#define BV_AREA_MORE(area)
#define BV_BUILTIN(name, argnumb)
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
    ;

struct RFunctionName {
    const char* name;
    int32_t argnumb;  // -1: any count from 0 to 16
};

constexpr int32_t kFunctionCatalogueCount = 0
#define BV_AREA(area, folder)
#define BV_AREA_MORE(area)
#define BV_BUILTIN(name, argnumb) +1
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
    ;
extern const RFunctionName kFunctionCatalogue[kFunctionCatalogueCount];

// The catalogue position of a name, or -1.
int32_t FunctionCatalogue_Find(const char* name);

// The name of an area as the catalogue writes it, and its folder (under builtins/).
const char* BuiltinArea_Name(BuiltinArea area);
const char* BuiltinArea_Folder(BuiltinArea area);

// ---- The areas' ranges, made from the catalogue's lines ------------------------------------

// One line of the catalogue as the ranges see it: a built-in, or the start of a range of an
// area (BV_AREA, BV_AREA_MORE).
struct RCatalogueLine {
    bool starts = false;
    BuiltinArea area{};
};

// Ids first .. end - 1, owned by one area.
struct RBuiltinRange {
    BuiltinArea area{};
    int32_t first = 0;
    int32_t end = 0;
};

template <size_t N> constexpr size_t Catalogue_RangeCount(const RCatalogueLine (&lines)[N])
{
    size_t n = 0;
    for (const RCatalogueLine& line : lines)
        n += line.starts ? 1 : 0;
    return n;
}

// The ranges in id order. A range ends where the next one starts, the last with the catalogue.
template <size_t R, size_t N> constexpr std::array<RBuiltinRange, R> Catalogue_Ranges(const RCatalogueLine (&lines)[N])
{
    std::array<RBuiltinRange, R> ranges{};
    int32_t id = 0;
    size_t r = 0;
    for (const RCatalogueLine& line : lines) {
        if (!line.starts) {
            ++id;
            if (r > 0)
                ranges[r - 1].end = id;
        } else if (r < R) {
            ranges[r++] = {line.area, id, id};
        }
    }
    return ranges;
}

// Whether the lines make ranges an area can own: the first line starts one, and none is empty.
template <size_t N> constexpr bool Catalogue_RangesWellFormed(const RCatalogueLine (&lines)[N])
{
    if (N == 0 || !lines[0].starts)
        return false;
    for (size_t k = 0; k + 1 < N; ++k)
        if (lines[k].starts && lines[k + 1].starts)
            return false;
    return !lines[N - 1].starts;
}

inline constexpr RCatalogueLine kCatalogueLines[] = {
#define BV_AREA(area, folder) {true, BuiltinArea::area},
#define BV_AREA_MORE(area) {true, BuiltinArea::area},
#define BV_BUILTIN(name, argnumb) {false, BuiltinArea{}},
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
};
static_assert(Catalogue_RangesWellFormed(kCatalogueLines),
              "the catalogue starts with a BV_AREA line, and every BV_AREA or BV_AREA_MORE has built-ins after it");

inline constexpr auto kBuiltinRanges = Catalogue_Ranges<Catalogue_RangeCount(kCatalogueLines)>(kCatalogueLines);

// The area whose range holds an id (an id outside the catalogue: the first area).
constexpr BuiltinArea BuiltinArea_Of(int32_t id)
{
    for (const RBuiltinRange& range : kBuiltinRanges)
        if (id >= range.first && id < range.end)
            return range.area;
    return BuiltinArea{};
}

// The first range of an area: where it starts and where that range ends.
constexpr RBuiltinRange BuiltinArea_FirstRange(BuiltinArea area)
{
    for (const RBuiltinRange& range : kBuiltinRanges)
        if (range.area == area)
            return range;
    return {};
}
constexpr int32_t BuiltinArea_First(BuiltinArea area) { return BuiltinArea_FirstRange(area).first; }

// How many ids the area owns, over all its ranges.
constexpr int32_t BuiltinArea_Count(BuiltinArea area)
{
    int32_t n = 0;
    for (const RBuiltinRange& range : kBuiltinRanges)
        if (range.area == area)
            n += range.end - range.first;
    return n;
}
