#pragma once
// The high-resolution clock and sleeping.
#include <cstdint>

namespace platform {

// Microseconds on a monotonic clock from an arbitrary start.
int64_t Clock_Microseconds();
// Ends early once the system has asked the program to end (platform/QuitRequest.h), so
// that no wait outlasts the request.
void Clock_SleepMicroseconds(int64_t us);

}  // namespace platform
