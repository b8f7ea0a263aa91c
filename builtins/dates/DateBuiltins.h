#pragma once
// The 47 date and time built-ins. None reports an error: invalid input gives 0.
#include <cstdint>

// Registers them in their fixed order (they follow clipboard_get_text) and reads the
// user's date and time formats.
[[nodiscard]] bool Builtins_RegisterDates();
constexpr int32_t kDateBuiltinCount = 47;
