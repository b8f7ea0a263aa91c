#include "world/Retired.h"

#include <vector>

namespace {
std::vector<std::shared_ptr<void>> g_retired;
}

void Retired_KeepShared(std::shared_ptr<void> item) { g_retired.push_back(std::move(item)); }

void Retired_FreeAll()
{
    // Freeing may retire nothing more, but take the list first all the same.
    std::vector<std::shared_ptr<void>> items = std::move(g_retired);
    g_retired.clear();
    items.clear();
}

int Retired_Count() { return static_cast<int>(g_retired.size()); }
