/*
 * Loads optional components from shared libraries when they are first asked for and hands out the
 * table of calls each one returns. Module_Calls looks in a map guarded by a mutex and goes to
 * Module_Load for a new name, which tries the program's folder before the build folder. A
 * component that cannot be loaded gives null and one line on stderr saying what the game goes
 * without.
 */
#include "platform/Module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;

using Entry = const void* (*)(int version);

std::map<std::string, const void*>& Loaded()
{
    static std::map<std::string, const void*> loaded;
    return loaded;
}

bool File_IsRegular(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What a game goes without when a module is missing, said in the line that reports it, so
// that whoever shipped the game knows which file to put beside it.
struct RModuleUse {
    const char* name;
    const char* without;
};
const RModuleUse kModuleUses[] = {
    {"midi", "MIDI sounds and music play nothing"},
    {"gui", "the debugger does not show, and dialogs, pop-up menus and printing answer as cancelled"},
    {"movie", "video splash screens show nothing"},
    {"web", "web-page splash screens show nothing"},
    {"codecs", "PNG, JPEG, GIF and TIFF pictures loaded while the game plays are not read"},
};

const void* Module_Load(const std::string& name)
{
    const std::string file = "bv_" + name + ".so";
    // Later failures overwrite this text, so the report names the last file that was tried and
    // refused.
    std::string reason = "not found in " + Module_ProgramFolder() + " nor " + Module_BuildFolder();
    for (const std::string& folder : {Module_ProgramFolder(), Module_BuildFolder()}) {
        if (folder.empty())
            continue;
        const std::string path = folder + "/" + file;
        if (!File_IsRegular(path))
            continue;
        // Its own symbols stay its own: nothing of one module is bound to another's.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            reason = error ? error : path + " does not load";
            continue;
        }
        // The entry point is named after the module, so "movie" needs bv_module_movie. It returns
        // null when asked for a version other than its own.
        if (auto entry = reinterpret_cast<Entry>(dlsym(library, ("bv_module_" + name).c_str()))) {
            if (const void* calls = entry(kModuleVersion))
                return calls;
            reason = path + " is of another version";
        } else {
            reason = path + " has no entry";
        }
        // Reached when the library is refused. After a success it stays open, because the returned
        // table lies inside it.
        dlclose(library);
    }
    std::fprintf(stderr, "brontavel: %s, the %s component, is not available (%s): %s\n", file.c_str(), name.c_str(),
                 reason.c_str(), Module_Without(name).c_str());
    return nullptr;
}

}  // namespace

std::string Module_Without(const std::string& name)
{
    for (const RModuleUse& use : kModuleUses)
        if (name == use.name)
            return use.without;
    return "what needs it goes without";
}

std::string Module_ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string path(buffer, size_t(n));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string Module_BuildFolder()
{
#ifdef BV_MODULE_DIR
    return BV_MODULE_DIR;
#else
    return "";
#endif
}

const void* Module_Calls(const std::string& name)
{
    const std::lock_guard lock(g_mutex);
    // The null entry stays in the map after a failed load, so the search and its report happen
    // once per name. The lock is held while loading, which makes a second thread wait for the
    // finished result.
    auto [at, added] = Loaded().try_emplace(name, nullptr);
    if (added)
        at->second = Module_Load(name);
    return at->second;
}

}  // namespace platform
