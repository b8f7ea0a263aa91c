#pragma once
// Definitions game code takes away while they may be running: an object deleted from
// its own event, an event or a time-line moment whose actions are cleared by one of
// them. They are kept, out of every list, until the next step begins, when no event can
// be running, so that nothing that runs points at freed memory.
#include <memory>
#include <utility>

void Retired_KeepShared(std::shared_ptr<void> item);
template <typename T> void Retired_Keep(std::unique_ptr<T> item)
{
    if (item)
        Retired_KeepShared(std::shared_ptr<T>(std::move(item)));
}
// Frees everything kept (the start of a step, a reset).
void Retired_FreeAll();
// How many are kept (tests).
int Retired_Count();
