#include "builtins/Placeholder.h"

#include <array>
#include <utility>

#include "builtins/FunctionCatalogue.h"
#include "script/ErrorReport.h"

namespace {

void Placeholder_Report(int32_t id) { Code_ReportActionError(Placeholder_Message(Function_GetName(id)), false); }

// A handler gets no word of which function it was called as, so each id has its own
// stand-in that knows its id and so the name to report.
template <int32_t Id>
void Placeholder_Call(CInstance*, CInstance*, int32_t, RValue*, RValue&)
{
    Placeholder_Report(Id);
}

template <int32_t... Ids>
constexpr std::array<TRoutine, sizeof...(Ids)> Placeholder_MakeTable(std::integer_sequence<int32_t, Ids...>)
{
    return {&Placeholder_Call<Ids>...};
}

constexpr std::array<TRoutine, kFunctionCatalogueCount> kStandIns =
    Placeholder_MakeTable(std::make_integer_sequence<int32_t, kFunctionCatalogueCount>{});

}  // namespace

TRoutine Placeholder_Routine(int32_t id)
{
    if (id < 0 || id >= kFunctionCatalogueCount)
        return nullptr;
    return kStandIns[static_cast<size_t>(id)];
}

void Placeholder_RegisterNext()
{
    int32_t id = static_cast<int32_t>(FunctionTable.size());
    if (id >= kFunctionCatalogueCount)
        return;
    const RFunctionName& entry = kFunctionCatalogue[id];
    Function_Register(entry.name, Placeholder_Routine(id), entry.argnumb);
}

bool Placeholder_Is(int32_t id)
{
    if (id < 0 || id >= static_cast<int32_t>(FunctionTable.size()))
        return false;
    TRoutine routine = FunctionTable[static_cast<size_t>(id)].f_routine;
    return routine != nullptr && routine == Placeholder_Routine(id);
}

std::string Placeholder_Message(const std::string& name)
{
    return "Function " + name + " is not available in this runner.";
}
