#pragma once
// Small ELF files shaped as shared objects, for the tests and fuzz seeds of the check made
// before a library is loaded (platform/Dll.h): the header, the program headers right after
// it, then each segment's bytes in turn. Nothing in them is code; they are only ever
// checked, never loaded.
#include <cstdint>
#include <vector>

#include "platform/Dll.h"

struct RSharedObjectSegment {
    uint32_t type = 1;          // PT_LOAD
    uint64_t fileBytes = 16;    // written after the program headers, filled with this segment's number
    uint64_t memoryBytes = 16;  // more than fileBytes: zeroes in memory beyond the file's bytes
};

struct RSharedObjectRecipe {
    // Of this machine unless a test asks for another.
    platform::SharedObjectKind kind = platform::SharedObject_ThisMachine();
    uint16_t type = 3;  // ET_DYN
    std::vector<RSharedObjectSegment> segments{RSharedObjectSegment{}};
};

// The file's bytes, laid out in the recipe's class and byte order.
std::vector<uint8_t> SharedObject_Write(const RSharedObjectRecipe& recipe);
