#pragma once
// The name and argument count of every built-in function, in id order, written once: in
// builtins/FunctionCatalogue.inc. A built-in's id is its position in the function table,
// and compiled games address built-ins by id, so this list is what keeps every id in its
// place. The areas' tables name their handlers' built-ins by the ids below (BI::draw_text),
// never by text, so a name the list lacks does not compile, and the registration checks
// that every id of an area has its one handler.
#include <cstdint>

// The id of each built-in, named after it.
enum class BI : int32_t {
#define BV_BUILTIN(name, argnumb) name,
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
};

struct RFunctionName {
    const char* name;
    int32_t argnumb;  // -1: any count from 0 to 16
};

constexpr int32_t kFunctionCatalogueCount = 0
#define BV_BUILTIN(name, argnumb) +1
#include "builtins/FunctionCatalogue.inc"
#undef BV_BUILTIN
    ;
extern const RFunctionName kFunctionCatalogue[kFunctionCatalogueCount];

// The catalogue position of a name, or -1.
int32_t FunctionCatalogue_Find(const char* name);
