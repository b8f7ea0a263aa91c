#include "builtins/data_structures/containers/DsError.h"

#include <string>

#include "script/ErrorReport.h"

// A non-fatal error of the running action: shown and logged, and the run goes on.
void DS_ReportError(std::string_view text) { Code_ReportActionError(std::string(text), false); }
