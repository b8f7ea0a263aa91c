#include "tools/writer/ScriptResources.h"

#include "core/CStream.h"
#include "core/ResourceList.h"
#include "script/Script.h"

namespace {
constexpr int32_t kExtensionVersion = 700;
}

void Writer_WriteExtensionPackages(const ScriptResources&, CStream& s)
{
    s.WriteInteger(kExtensionVersion);
    s.WriteInteger(0);
}

void Writer_WriteConstants(const ScriptResources& r, CStream& s) { Constant_SaveAll(r.constants, s); }

void Writer_WriteScripts(const ScriptResources& r, CStream& s)
{
    CResourceList<CScript> list("script");
    for (const RScriptDescription& d : r.scripts)
        list.Append(d.name.empty() ? nullptr : std::make_unique<CScript>(d.code), d.name);
    list.SaveAll(s);
}
