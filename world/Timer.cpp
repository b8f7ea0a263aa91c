#include "world/Timer.h"

#include "platform/Clock.h"
#include "platform/QuitRequest.h"
#include "platform/Window.h"

namespace {

// The last millisecond or two of a wait is spun, so the step rhythm does not depend on
// how late the system wakes the thread.
constexpr int64_t kSleepFrom = 2000;
constexpr int64_t kSpinMargin = 1000;

RTimerClock RealClock()
{
    RTimerClock clock;
    clock.Now = platform::Clock_Microseconds;
    clock.Sleep = platform::Clock_SleepMicroseconds;
    clock.Pump = platform::Events_Pump;
    return clock;
}

RTimerClock g_clock = RealClock();
int64_t g_start = 0;

}  // namespace

void Timer_SetClock(const RTimerClock& clock)
{
    const RTimerClock real = RealClock();
    g_clock.Now = clock.Now ? clock.Now : real.Now;
    g_clock.Sleep = clock.Sleep ? clock.Sleep : real.Sleep;
    g_clock.Pump = clock.Pump ? clock.Pump : real.Pump;
}

void Timer_ResetClock() { g_clock = RealClock(); }

void Timer_Init() { g_start = g_clock.Now(); }

int64_t Timer_Microseconds() { return g_clock.Now() - g_start; }

void Timer_WaitMicroseconds(int64_t duration)
{
    if (duration <= 0)
        return;
    const int64_t start = Timer_Microseconds();
    const int64_t end = start + duration;
    if (duration >= kSleepFrom)
        g_clock.Sleep((duration - kSpinMargin) / 1000 * 1000);
    // A quit request ends the wait (the sleep above has ended early for it).
    for (;;) {
        const int64_t now = Timer_Microseconds();
        if (now >= end || now < start || platform::Quit_Requested())
            break;
        g_clock.Pump();
    }
}
