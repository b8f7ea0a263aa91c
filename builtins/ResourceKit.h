#pragma once
// What the resource built-ins share: arguments read as rounded integers, flags from 0.5
// up and texts, the non-fatal error of a resource that is missing, and the handlers'
// one form.
#include <cstdint>
#include <string>

#include "core/Numeric.h"
#include "core/Value.h"
#include "script/ErrorReport.h"

inline int32_t Res_Int(const RValue& v) { return Real_RoundToInt32(v.val); }
[[nodiscard]] inline bool Res_Flag(const RValue& v) { return v.val >= 0.5; }
inline void Res_Error(const std::string& text) { Code_ReportActionError(text, false); }

#define RESOURCE_ROUTINE(name) \
    void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, [[maybe_unused]] int32_t argc, \
              [[maybe_unused]] RValue* a, [[maybe_unused]] RValue& r)
