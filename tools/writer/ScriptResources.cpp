/*
 * Writes the extension packages, constants and scripts of a game. Scripts are kept as plain name
 * and code pairs, so a temporary resource list is built to save them in the shared list format.
 */
#include "tools/writer/ScriptResources.h"

#include "core/CStream.h"
#include "core/ResourceList.h"
#include "script/Script.h"

void Writer_WriteExtensionPackages(const ScriptResources& r, CStream& s)
{
    s.WriteInteger(kExtensionVersion);
    s.WriteInteger(static_cast<int32_t>(r.extensions.size()));
    // Each package gets its own seed, counting up from here: the first uses 0x0E47, the second
    // 0x0E48.
    uint32_t seed = 0x0E47;
    for (const RExtensionPackageDescription& d : r.extensions)
        d.package.SaveToExeStream(s, d.data, seed++);
}

void Writer_WriteConstants(const ScriptResources& r, CStream& s) { Constant_SaveAll(r.constants, s); }

void Writer_WriteScripts(const ScriptResources& r, CStream& s)
{
    CResourceList<CScript> list("script");
    // An unnamed script is appended as a null entry, so the scripts after it keep their indices.
    for (const RScriptDescription& d : r.scripts)
        list.Append(d.name.empty() ? nullptr : std::make_unique<CScript>(d.code), d.name);
    list.SaveAll(s);
}
