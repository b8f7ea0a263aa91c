#include "platform/Process.h"

#include <malloc.h>

void platform::Memory_SetUp()
{
    // A software rasteriser allocates a frame's storage as it bins the frame and frees it
    // when the frame is drawn. Given back to the system at once, that storage is faulted
    // in again, page by page, the next frame, which costs a busy 3-D frame more than its
    // drawing; the heap keeps that much spare at its top instead.
    (void)mallopt(M_TOP_PAD, 16 << 20);
    // Setting one of these stops the heap from raising its own bounds as it sees large
    // blocks freed, so they are set together. Blocks of up to 32 MB (a picture's pixels, a
    // field's inflate room, a game file) come from the heap and are used again by the
    // next, instead of each being new pages from the system that are faulted in and
    // cleared; the heap gives its top back once 64 MB of it are free.
    (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
    (void)mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Each thread that allocates would otherwise get a heap of its own, each one holding
    // 64 MB of address space: with the software rasteriser's threads (one or more for each core)
    // that is gigabytes, and under a bound on the address space the driver then finds
    // none left for its first program. Its threads allocate little; two heaps serve them.
    (void)mallopt(M_ARENA_MAX, 2);
}
