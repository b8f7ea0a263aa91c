// The registry built-ins on the registry store: the game's own key under the current
// user, or a key of the game's choosing under the chosen root.
#include "builtins/BuiltinKit.h"
#include "builtins/files/FileBuiltins.h"
#include "core/Numeric.h"
#include "core/SecureMode.h"
#include "platform/Registry.h"
#include "script/ErrorReport.h"
#include "world/RunState.h"

namespace {

using platform::RegistryRoot;

// Shared by the routines ending in Ext, and kept from call to call until F_SetRoot or
// Registry_ResetRoot changes it.
RegistryRoot Registry_Root = RegistryRoot::CurrentUser;

// Built afresh at each call, so it follows Run_GameId: with 7 the key ends in "\7".
std::string Registry_GameKey() { return "\\Software\\Brontavel\\" + std::to_string(Run_GameId); }

// A store that cannot be written makes a write do nothing; the game is not told.
void Registry_PutString(RegistryRoot root, const std::string& key, const RValue& name, const RValue& text)
{
    (void)platform::Registry_WriteString(root, key, name.str, text.str);
}
void Registry_PutReal(RegistryRoot root, const std::string& key, const RValue& name, const RValue& x)
{
    (void)platform::Registry_WriteReal(root, key, name.str, x.val);
}
// When the store yields no value the game gets "", the same as for a stored empty string;
// Registry_Has tells the two apart.
void Registry_GetString(RegistryRoot root, const std::string& key, const RValue& name, RValue& r)
{
    Value_SetString(r, platform::Registry_ReadString(root, key, name.str).value_or(std::string()));
}
// As with strings, no value reads as 0, just like a stored 0.
void Registry_GetReal(RegistryRoot root, const std::string& key, const RValue& name, RValue& r)
{
    Value_SetReal(r, platform::Registry_ReadReal(root, key, name.str).value_or(0.0));
}
// Asking whether a value is there never makes its key.
void Registry_Has(RegistryRoot root, const std::string& key, const RValue& name, RValue& r)
{
    Value_SetReal(r, platform::Registry_ValueExists(root, key, name.str) ? 1 : 0);
}

// True means the write must be dropped and the error, naming the key, has already been reported.
// Outside secure mode it returns false and reports nothing.
bool Registry_RefusedInSecureMode(const std::string& key)
{
    if (!Run_SecureMode)
        return false;
    Code_ReportActionError("In Secure mode you cannot write registry entries in " + key, false);
    return true;
}

// The game's own key stays under this root whatever F_SetRoot chose.
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

// These five take the value's name first, since the key is implied. Secure mode is not consulted
// here: it limits only writes to keys the game names itself.
BUILTIN_ROUTINE(Reg_WriteString) { Registry_PutString(kUser, Registry_GameKey(), a[0], a[1]); }
BUILTIN_ROUTINE(Reg_WriteReal) { Registry_PutReal(kUser, Registry_GameKey(), a[0], a[1]); }
BUILTIN_ROUTINE(Reg_ReadString) { Registry_GetString(kUser, Registry_GameKey(), a[0], r); }
BUILTIN_ROUTINE(Reg_ReadReal) { Registry_GetReal(kUser, Registry_GameKey(), a[0], r); }
BUILTIN_ROUTINE(F_Exists) { Registry_Has(kUser, Registry_GameKey(), a[0], r); }

// Arguments are key, name, value. The check comes first, so a refused write does not reach the
// store.
BUILTIN_ROUTINE(F_WriteStringExt)
{
    if (!Registry_RefusedInSecureMode(a[0].str))
        Registry_PutString(Registry_Root, a[0].str, a[1], a[2]);
}
BUILTIN_ROUTINE(F_WriteRealExt)
{
    if (!Registry_RefusedInSecureMode(a[0].str))
        Registry_PutReal(Registry_Root, a[0].str, a[1], a[2]);
}
// Reads and existence checks go ahead in secure mode too, as only writes are refused.
BUILTIN_ROUTINE(F_ReadStringExt) { Registry_GetString(Registry_Root, a[0].str, a[1], r); }
BUILTIN_ROUTINE(F_ReadRealExt) { Registry_GetReal(Registry_Root, a[0].str, a[1], r); }
BUILTIN_ROUTINE(F_ExistsExt) { Registry_Has(Registry_Root, a[0].str, a[1], r); }

// The number is rounded to an integer first. Anything but 1, 2 or 3, so also 0, -1 or 4, selects
// the current user without an error. Only later Ext calls are affected.
BUILTIN_ROUTINE(F_SetRoot)
{
    switch (Real_Round(a[0].val)) {
    case 1: Registry_Root = RegistryRoot::LocalMachine; break;
    case 2: Registry_Root = RegistryRoot::ClassesRoot; break;
    case 3: Registry_Root = RegistryRoot::Users; break;
    default: Registry_Root = RegistryRoot::CurrentUser; break;
    }
}

}  // namespace

// Pairs each built-in's id with its routine; a routine missing from this table is not offered
// through it.
const RBuiltinHandler kRegistryHandlers[] = {
    {BI::registry_write_string, Reg_WriteString},
    {BI::registry_write_real, Reg_WriteReal},
    {BI::registry_read_string, Reg_ReadString},
    {BI::registry_read_real, Reg_ReadReal},
    {BI::registry_exists, F_Exists},
    {BI::registry_write_string_ext, F_WriteStringExt},
    {BI::registry_write_real_ext, F_WriteRealExt},
    {BI::registry_read_string_ext, F_ReadStringExt},
    {BI::registry_read_real_ext, F_ReadRealExt},
    {BI::registry_exists_ext, F_ExistsExt},
    {BI::registry_set_root, F_SetRoot},
};
// Taken from the table's own size, so it follows when a row is added or removed.
const int32_t kRegistryHandlerCount = static_cast<int32_t>(sizeof kRegistryHandlers / sizeof kRegistryHandlers[0]);

// The root is a static that outlives a single run of a game, so without this call the last choice
// would carry over.
void Registry_ResetRoot() { Registry_Root = RegistryRoot::CurrentUser; }
