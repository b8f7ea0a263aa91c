#include "platform/Process.h"

#include <sys/resource.h>

void platform::Process_SetPriorityClass(int priority)
{
    // Niceness from idle (19) to the most a process may ask for (-20); going below the
    // current value needs a right the user may not have, and then nothing changes.
    int nice = 0;
    switch (priority) {
    case -3: nice = 19; break;
    case -2: nice = 10; break;
    case -1: nice = 5; break;
    case 1: nice = -5; break;
    case 2: nice = -10; break;
    case 3: nice = -20; break;
    default: nice = 0; break;
    }
    (void)setpriority(PRIO_PROCESS, 0, nice);
}
