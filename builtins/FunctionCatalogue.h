#pragma once
// The name and argument count of every built-in function, in id order. A built-in's id
// is its position in the function table, and compiled games address built-ins by id, so
// this list is what keeps every id in its place while the areas are filled in one by one:
// the registration checks itself against it, and a function whose area is not built yet
// is registered under its name with a stand-in handler.
#include <cstdint>

struct RFunctionName {
    const char* name;
    int32_t argnumb;  // -1: any count from 0 to 16
};

constexpr int32_t kFunctionCatalogueCount = 1277;
extern const RFunctionName kFunctionCatalogue[kFunctionCatalogueCount];

// The catalogue position of a name, or -1.
int32_t FunctionCatalogue_Find(const char* name);
