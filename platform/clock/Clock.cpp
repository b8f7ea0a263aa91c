/*
 * Reads monotonic time in microseconds; a sleep of zero or less returns at once.
 */
#include "platform/Clock.h"

#include "platform/QuitRequest.h"

#include <time.h>

namespace platform {

int64_t Clock_Microseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying, so a 32-bit time_t cannot overflow.
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void Clock_SleepMicroseconds(int64_t us)
{
    if (us > 0)
        (void)Quit_SleepMicroseconds(us);
}

}  // namespace platform
