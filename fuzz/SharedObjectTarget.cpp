// A library file that a game's extension names, as the check before loading sees it: any
// bytes at all. The check must refuse what the loader could not map whole, without
// reading outside the file, and give its reason exactly when it refuses.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Dll.h"

static int SharedObjectTarget_TestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const bool whole = platform::SharedObject_IsWhole(data, size, "fuzzed.so", error);
    if (whole != error.empty()) {
        std::fprintf(stderr, "the check's answer and its reason disagree: %s\n", error.c_str());
        std::abort();
    }
    // What is taken is of this machine, read here from the header's bytes themselves.
    const platform::SharedObjectKind ours = platform::SharedObject_ThisMachine();
    if (whole) {
        const bool little = ours.byteOrder == 1;
        const bool header = size >= 20 && data[0] == 0x7F && data[1] == 'E' && data[2] == 'L' && data[3] == 'F' &&
                            data[4] == ours.elfClass && data[5] == ours.byteOrder;
        const uint16_t machine = !header  ? 0
                                 : little ? uint16_t(data[18] | data[19] << 8)
                                          : uint16_t(data[18] << 8 | data[19]);
        if (!header || (ours.machine != 0 && machine != ours.machine)) {
            std::fprintf(stderr, "a file of another kind was taken\n");
            std::abort();
        }
    }
    return 0;
}

BV_FUZZ_TARGET(shared_object, nullptr, SharedObjectTarget_TestOneInput);
