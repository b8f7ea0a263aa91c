#include "builtins/DsError.h"

#include <string>

#include "script/CodeError.h"

// The recorder keeps the first error of a run; later ones leave it as it is.
void DS_ReportError(std::string_view text)
{
    if (Code_ErrorFlag)
        return;
    Code_ErrorFlag = true;
    Code_ErrorMessage = std::string(text);
}
