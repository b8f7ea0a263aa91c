#include "builtins/Registration.h"

#include <vector>

#include "builtins/Placeholder.h"

namespace {

std::string g_faults;

}  // namespace

std::string Registration_NameOf(std::span<const RFunctionName> names, int32_t id)
{
    // Indexes without a bounds check, so the caller must have tested the id, as
    // Registration_CheckArea does.
    return std::string(names[static_cast<size_t>(id)].name) + " (id " + std::to_string(id) + ")";
}

std::string Registration_FolderOf(BuiltinArea area) { return std::string("builtins/") + BuiltinArea_Folder(area) + "/"; }

std::string Registration_CheckArea(std::span<const RFunctionName> names, std::span<const RBuiltinRange> ranges,
                                   BuiltinArea area, std::initializer_list<RHandlerGroup> groups)
{
    const auto count = static_cast<int32_t>(names.size());
    // Ranges are half-open: with first 10 and end 20, id 19 matches and 20 does not. An area may
    // own several ranges.
    auto areaOf = [&](int32_t id) {
        for (const RBuiltinRange& range : ranges)
            if (id >= range.first && id < range.end)
                return range.area;
        return BuiltinArea{};
    };
    const std::string folder = Registration_FolderOf(area);
    std::string faults;
    std::vector<int> taken(names.size(), 0);
    for (const RHandlerGroup& group : groups) {
        for (const RBuiltinHandler& handler : group) {
            const auto id = static_cast<int32_t>(handler.id);
            if (id < 0 || id >= count) {
                faults += "A handler in " + folder + " names id " + std::to_string(id) +
                          ", which the catalogue does not hold.\n";
            } else if (areaOf(id) != area) {
                // Reached only for ids inside the catalogue, which makes the name lookup valid.
                faults += Registration_NameOf(names, id) + " has its handler in " + folder +
                          ", but its catalogue line lies in the range of " + Registration_FolderOf(areaOf(id)) +
                          ": a new built-in goes at the catalogue's end, after a line BV_AREA_MORE(" +
                          BuiltinArea_Name(area) + ").\n";
            } else if (++taken[static_cast<size_t>(id)] == 2) {
                // Testing for exactly 2 reports an id once, even when three handlers claim it.
                faults += Registration_NameOf(names, id) + " has two handlers in " + folder + ".\n";
            }
        }
    }
    return faults;
}

bool Builtins_RegisterArea(BuiltinArea area, std::initializer_list<RHandlerGroup> groups)
{
    // Must run before the placing loop, which indexes the table by id. Each pass adds one entry,
    // so the loop ends at the catalogue's size.
    while (static_cast<int32_t>(FunctionTable.size()) < kFunctionCatalogueCount)
        Placeholder_RegisterNext();
    const std::string faults = Registration_CheckArea(kFunctionCatalogue, kBuiltinRanges, area, groups);
    for (const RHandlerGroup& group : groups) {
        for (const RBuiltinHandler& handler : group) {
            const auto id = static_cast<int32_t>(handler.id);
            // Skips the misfits reported above. Duplicates pass, and the last one stays.
            if (id >= 0 && id < kFunctionCatalogueCount && BuiltinArea_Of(id) == area) {
                // Only the routine and purity change; name and argument count remain from the
                // catalogue.
                FunctionTable[static_cast<size_t>(id)].f_routine = handler.routine;
                FunctionTable[static_cast<size_t>(id)].f_pure = handler.pure;
            }
        }
    }
    g_faults += faults;
    return faults.empty();
}

void Registration_AddFault(const std::string& line) { g_faults += line + "\n"; }
const std::string& Registration_Faults() { return g_faults; }
void Registration_ClearFaults() { g_faults.clear(); }
