#pragma once
// The fuzz targets are one program, bv_fuzz, which runs the target it is started as: the
// build links bv_fuzz_<name> to it for every target. Each target's file adds itself to
// the program's table with BV_FUZZ_TARGET.
#include <cstddef>
#include <cstdint>

namespace bvfuzz {

struct Target {
    const char* name;
    // Once, before the first input; none for a target that needs nothing set up.
    void (*initialise)();
    int (*testOneInput)(const uint8_t* data, size_t size);
};

// Adds a target to the table as the program starts, and does nothing more: the table is
// plain data, so nothing of it is undone at exit.
struct Registration {
    Registration(const char* name, void (*initialise)(), int (*testOneInput)(const uint8_t*, size_t));
};

}  // namespace bvfuzz

// BV_FUZZ_TARGET(name, initialise or nullptr, test-one-input): the target bv_fuzz_<name>.
#define BV_FUZZ_TARGET(name, initialise, testOneInput) \
    static const bvfuzz::Registration g_fuzzTarget_##name{#name, initialise, testOneInput}
