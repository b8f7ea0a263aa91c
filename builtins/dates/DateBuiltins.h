#pragma once
// The date and time built-ins. None reports an error: invalid input gives 0.
#include <cstdint>

// Registers them at their ids and reads the user's date and time formats.
[[nodiscard]] bool Builtins_RegisterDates();
