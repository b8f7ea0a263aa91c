#include "builtins/FunctionCatalogue.h"

#include <cstring>

const RFunctionName kFunctionCatalogue[kFunctionCatalogueCount] = {
#define BV_AREA(area, folder)
#define BV_AREA_MORE(area)
#define BV_BUILTIN(name, argnumb) {#name, argnumb},
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
};

int32_t FunctionCatalogue_Find(const char* name)
{
    for (int32_t i = 0; i < kFunctionCatalogueCount; ++i) {
        if (std::strcmp(kFunctionCatalogue[i].name, name) == 0)
            return i;
    }
    return -1;
}

namespace {

struct RAreaNames {
    const char* name;
    const char* folder;
};

constexpr RAreaNames kAreaNames[kBuiltinAreaCount] = {
#define BV_AREA(area, folder) {#area, folder},
#define BV_AREA_MORE(area)
#define BV_BUILTIN(name, argnumb)
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA
};

const RAreaNames& AreaNames(BuiltinArea area)
{
    static constexpr RAreaNames kNone{"?", "?"};
    const auto k = static_cast<int32_t>(area);
    return k >= 0 && k < kBuiltinAreaCount ? kAreaNames[k] : kNone;
}

}  // namespace

const char* BuiltinArea_Name(BuiltinArea area) { return AreaNames(area).name; }
const char* BuiltinArea_Folder(BuiltinArea area) { return AreaNames(area).folder; }
