#pragma once
// Shared objects that games name, and calls into their functions by a signature that is
// known only at run time: each argument a double or a pointer to a zero-terminated text,
// the result a double or a text pointer.
#include <cstdint>
#include <string>

namespace platform {

// Loads the shared object at `path` (a path with a folder, never searched for); nullptr
// when it cannot be loaded, with the system's reason in `error`.
void* Library_Open(const std::string& path, std::string& error);
void Library_Close(void* library);
// The address of an exported symbol by its exact name; nullptr when there is none.
void* Library_Find(void* library, const std::string& name);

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
