#include "core/SecureMode.h"

#include <charconv>

#include "platform/PathTranslate.h"
#include "platform/Registry.h"

bool Run_SecureMode = false;

namespace {

constexpr const char* kPreferencesKey = "\\Software\\Brontavel\\Version 8.1\\Preferences";

// The tool stores its switches as integers, true when not 0. A switch stored in another
// kind by hand still counts by what it plainly says: a text by the number it holds (any
// other non-empty text is on), bytes when any of them is set.
bool Flag_IsOn(const platform::RegistryValue& v)
{
    switch (v.kind) {
    case platform::RegistryValue::Integer: return v.integer != 0;
    case platform::RegistryValue::String: {
        long long n = 0;
        const char* end = v.text.data() + v.text.size();
        auto [p, ec] = std::from_chars(v.text.data(), end, n);
        if (ec == std::errc() && p == end)
            return n != 0;
        return !v.text.empty();
    }
    case platform::RegistryValue::Binary:
        for (uint8_t b : v.bytes)
            if (b != 0)
                return true;
        return false;
    }
    return false;
}

}  // namespace

void SecureMode_Read()
{
    using platform::RegistryRoot;
    Run_SecureMode = false;
    auto warning = platform::Registry_Read(RegistryRoot::CurrentUser, kPreferencesKey, "Warning");
    if (!warning)
        return;
    Run_SecureMode = Flag_IsOn(*warning);
    if (!Run_SecureMode)
        return;  // "BrontavelRunning" can only narrow it
    if (auto running = platform::Registry_Read(RegistryRoot::CurrentUser, kPreferencesKey, "BrontavelRunning"))
        Run_SecureMode = Flag_IsOn(*running);
}

std::string SecureMode_WriteRefusal(const std::string& fname)
{
    if (!Run_SecureMode)
        return std::string();
    // A plain name is written in the working folder, unless it is a link that leads out:
    // what counts is where the write would land.
    if (!platform::Path_HasFolder(fname) &&
        platform::Path_ResolvesInside(platform::Path_FromGame(fname, std::string()), std::string()))
        return std::string();
    return "In secure mode you cannot write file " + fname;
}
