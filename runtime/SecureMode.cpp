/*
 * Derives the secure-mode flag from two preferences of the current user: the first turns it on,
 * and the second, when present, can only turn it off again.
 */
#include "runtime/SecureMode.h"

#include "platform/Registry.h"

bool Run_SecureMode = false;

namespace {

constexpr const char* kPreferencesKey = "\\Software\\Brontavel\\Version 8.1\\Preferences";

// Returns whether the value exists, and leaves out untouched if not. Text is false only when empty
// or "0"; binary data is judged by its first byte.
bool ReadFlag(const char* name, bool& out)
{
    auto v = platform::Registry_Read(platform::RegistryRoot::CurrentUser, kPreferencesKey, name);
    if (!v)
        return false;
    switch (v->kind) {
    case platform::RegistryValue::Integer: out = v->integer != 0; break;
    case platform::RegistryValue::String: out = !v->text.empty() && v->text != "0"; break;
    case platform::RegistryValue::Binary: out = !v->bytes.empty() && v->bytes[0] != 0; break;
    }
    return true;
}

}  // namespace

void SecureMode_Read()
{
    Run_SecureMode = false;
    bool warning = false, running = false;
    if (!ReadFlag("Warning", warning))
        return;
    Run_SecureMode = warning;
    if (ReadFlag("BrontavelRunning", running))
        Run_SecureMode = warning && running;
}
