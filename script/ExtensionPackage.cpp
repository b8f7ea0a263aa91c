#include "script/ExtensionPackage.h"

#include "core/CStream.h"

namespace {
constexpr int32_t kExtensionVersion = 700;
}

// This build reads no packages yet: only a section without packages is accepted.
bool ExtensionPackage_LoadAll(CStream& stream)
{
    return stream.ReadInteger() == kExtensionVersion && stream.ReadInteger() == 0;
}

void ExtensionPackage_ClearAll() {}
