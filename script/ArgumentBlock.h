#pragma once
// Keeps the argument block of the running script (its 16 argument values, their count
// and the running name) while other code runs with arguments of its own: extension
// functions, and texts that game code has executed. The keeper pushes a call frame of
// its own, so the caller's block comes back untouched when the keeper goes, whatever
// the run did.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Value.h"
#include "script/Script.h"

class CArgumentBlockKeeper {
public:
    CArgumentBlockKeeper() = default;
    CArgumentBlockKeeper(const CArgumentBlockKeeper&) = delete;
    CArgumentBlockKeeper& operator=(const CArgumentBlockKeeper&) = delete;

    // The first `argc` (at most 16) arguments become `args`, the others the real 0.
    // The count and the name stay as they are.
    void SetValues(const RValue* args, int32_t argc);
    // As SetValues, and the count becomes `argc` and the running name `name`.
    void SetCall(const std::string& name, const RValue* args, int32_t argc);

private:
    // Writes through the argument block, which shows the keeper's frame by then, so the
    // frame clears only those values when it goes.
    void Fill(const RValue* args, int32_t argc);

    // Declared in this order so that the scope ends before its frame is popped.
    RCallFrame m_frame{0};
    std::optional<RArgumentScope> m_scope;
};
