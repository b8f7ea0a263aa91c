#include "tools/writer/ScriptResources.h"

#include "runtime/CStream.h"
#include "runtime/ResourceList.h"

namespace {
constexpr int32_t kExtensionVersion = 700;
}

void Writer_WriteExtensionPackages(const ScriptResources&, CStream& s)
{
    s.WriteInteger(kExtensionVersion);
    s.WriteInteger(0);
}

void Writer_WriteConstants(const ScriptResources& r, CStream& s) { Constant_SaveAll(r.constants, s); }

void Writer_WriteScripts(const ScriptResources&, CStream& s) { ResourceList_WriteEmpty(s); }
