#include "builtins/Registration.h"

#include <algorithm>
#include <vector>

#include "builtins/Placeholder.h"

bool Builtins_RegisterArea(int32_t first, int32_t end, std::initializer_list<RHandlerGroup> groups)
{
    bool ok = first >= 0 && first <= end && end <= kFunctionCatalogueCount;
    end = std::clamp(end, 0, kFunctionCatalogueCount);
    first = std::clamp(first, 0, end);
    std::vector<TRoutine> routines(static_cast<size_t>(end - first), nullptr);
    for (const RHandlerGroup& group : groups) {
        for (const RBuiltinHandler& handler : group) {
            const int32_t id = static_cast<int32_t>(handler.id);
            if (id < first || id >= end || routines[static_cast<size_t>(id - first)]) {
                ok = false;
                continue;
            }
            routines[static_cast<size_t>(id - first)] = handler.routine;
        }
    }
    for (int32_t id = first; id < end; ++id) {
        const RFunctionName& entry = kFunctionCatalogue[id];
        if (TRoutine routine = routines[static_cast<size_t>(id - first)])
            Function_Register(entry.name, routine, entry.argnumb);
        else
            Placeholder_RegisterNext();
    }
    return ok;
}
