#pragma once
// The loop's microsecond clock and the wait between steps. The clock, the sleep and the
// message pump the wait uses come through one replaceable table, so tests drive the
// loop on a clock of their own and never really wait.
#include <cstdint>

struct RTimerClock {
    // Microseconds on a monotonic clock from an arbitrary start.
    int64_t (*Now)() = nullptr;
    void (*Sleep)(int64_t microseconds) = nullptr;
    // Empties the window message queue while the wait spins.
    void (*Pump)() = nullptr;
};

// Replaces the clock; fields left empty take the real clock's.
void Timer_SetClock(const RTimerClock& clock);
// Back to the real clock, the high-resolution counter of the platform.
void Timer_ResetClock();

// The start from which Timer_Microseconds counts is now.
void Timer_Init();
// Microseconds since Timer_Init.
int64_t Timer_Microseconds();
// Sleeps the bulk of a wait of 2000 microseconds or more, then pumps the window
// messages until the end time (or until the clock is seen going back).
void Timer_WaitMicroseconds(int64_t duration);
