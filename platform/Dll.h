#pragma once
// Shared objects that games name, and calls into their functions by a signature that is
// known only at run time: each argument a double or a pointer to a zero-terminated text,
// the result a double or a text pointer.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Loads the shared object at `path` (a path with a folder, never searched for); nullptr
// when it cannot be loaded, with the reason in `error`. A file that SharedObject_IsWhole
// would refuse is refused before the loader sees it.
void* Library_Open(const std::string& path, std::string& error);
void Library_Close(void* library);
// The address of an exported symbol by its exact name; nullptr when there is none.
void* Library_Find(void* library, const std::string& name);

// What the ELF header of a shared object this process can load says of it: its class
// (1: 32-bit words, 2: 64-bit), its byte order (1: little-endian, 2: big-endian) and its
// machine number (0 on a machine this build has no number for: the loader alone then
// refuses another machine's file).
struct SharedObjectKind {
    uint8_t elfClass = 0;
    uint8_t byteOrder = 0;
    uint16_t machine = 0;
};
SharedObjectKind SharedObject_ThisMachine();

// Whether the `size` bytes at `data`, the whole of the file called `name`, are a shared
// object the loader can map whole: an ELF header of this machine's kind and of a shared
// object, its program headers and every segment's bytes inside the file. False with the
// reason in `error`, which names the file. Library_Open makes this check on the file.
[[nodiscard]] bool SharedObject_IsWhole(const uint8_t* data, size_t size, const std::string& name, std::string& error);

enum class ForeignType : uint8_t { Real, Text };

struct ForeignArgument {
    ForeignType type = ForeignType::Real;
    double real = 0;
    const char* text = nullptr;
};

struct ForeignResult {
    double real = 0;
    const char* text = nullptr;
};

constexpr int kForeignMaxArguments = 16;

// Calls the function at `address` with exactly these argument types and this result
// type. `calleePops` asks for the convention in which the callee removes its arguments,
// where the machine has one apart from the C convention; elsewhere both are the same
// call. False when the signature cannot be prepared (more than 16 arguments).
[[nodiscard]] bool Foreign_Call(void* address, bool calleePops, ForeignType resultType,
                                const ForeignArgument* arguments, int count, ForeignResult& result);

}  // namespace platform
