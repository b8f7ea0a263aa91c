#pragma once
// Keeps the argument block of the running script (its 16 argument values, their count
// and the running name) while other code runs with arguments of its own: extension
// functions, and texts that game code has executed. The block is put back when the
// keeper goes, whatever the run did.
#include <array>
#include <cstdint>
#include <string>

#include "core/Value.h"

class CArgumentBlockKeeper {
public:
    CArgumentBlockKeeper();
    ~CArgumentBlockKeeper();
    CArgumentBlockKeeper(const CArgumentBlockKeeper&) = delete;
    CArgumentBlockKeeper& operator=(const CArgumentBlockKeeper&) = delete;

    // The first `argc` (at most 16) arguments become `args`, the others the real 0.
    // The count and the name stay as they are.
    void SetValues(const RValue* args, int32_t argc);
    // As SetValues, and the count becomes `argc` and the running name `name`.
    void SetCall(const std::string& name, const RValue* args, int32_t argc);

private:
    std::array<RValue, 16> m_values;
    int32_t m_count;
    std::string m_name;
};
