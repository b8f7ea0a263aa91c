#pragma once
// What the resource built-ins share: arguments read as rounded integers, flags from 0.5
// up and texts, and the non-fatal error of a resource that is missing.
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "script/ErrorReport.h"

inline int32_t Res_Int(const RValue& v) { return Real_RoundToInt32(v.val); }
[[nodiscard]] inline bool Res_Flag(const RValue& v) { return v.val >= 0.5; }
inline void Res_Error(const std::string& text) { Code_ReportActionError(text, false); }
