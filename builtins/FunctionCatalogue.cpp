#include "builtins/FunctionCatalogue.h"

#include <cstring>

const RFunctionName kFunctionCatalogue[kFunctionCatalogueCount] = {
#define BV_BUILTIN(name, argnumb) {#name, argnumb},
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
};

int32_t FunctionCatalogue_Find(const char* name)
{
    for (int32_t i = 0; i < kFunctionCatalogueCount; ++i) {
        if (std::strcmp(kFunctionCatalogue[i].name, name) == 0)
            return i;
    }
    return -1;
}
