#include "builtins/Placeholder.h"

#include "builtins/BuiltinKit.h"
#include "builtins/FunctionCatalogue.h"
#include "script/ErrorReport.h"

namespace {

// A stand-in holds each id until its area's handler takes it; a whole registration leaves
// none (the runner refuses to start otherwise), so one answers only where a test registers
// an area on its own. A handler gets no word of which function it was called as, so the
// one stand-in cannot name it.
BUILTIN_ROUTINE(Placeholder_Call)
{
    Code_ReportActionError(Placeholder_Message(), false);
}

}  // namespace

void Placeholder_RegisterNext()
{
    int32_t id = static_cast<int32_t>(FunctionTable.size());
    if (id >= kFunctionCatalogueCount)
        return;
    const RFunctionName& entry = kFunctionCatalogue[id];
    Function_Register(entry.name, Placeholder_Call, entry.argnumb);
}

bool Placeholder_Is(int32_t id)
{
    if (id < 0 || id >= static_cast<int32_t>(FunctionTable.size()))
        return false;
    return FunctionTable[static_cast<size_t>(id)].f_routine == Placeholder_Call;
}

std::string Placeholder_Message()
{
    return "This function is not available in this runner.";
}
