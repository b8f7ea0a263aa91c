#include "platform/PathTranslate.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsSlash(char c) { return c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameFolded(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool EntryExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Adds the components of `text` to `parts`, resolving "." and ".." as it goes. The base
// folder is a real path, where "\\" is an ordinary character, so it splits on "/" only.
void AppendComponents(std::vector<std::string>& parts, const std::string& text, bool (*separator)(char))
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t cut = start;
        while (cut < text.size() && !separator(text[cut]))
            ++cut;
        std::string part = text.substr(start, cut - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = cut + 1;
    }
}

std::string JoinFromRoot(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return "/";
    std::string path;
    for (const auto& p : parts)
        path += "/" + p;
    return path;
}

// The entry of `folder` whose name matches `part` without regard to case; "" when none.
std::string FindFolded(const std::string& folder, const std::string& part)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::string();
    std::string best;
    while (const dirent* e = ::readdir(dir)) {
        std::string entry = e->d_name;
        if (SameFolded(entry, part) && (best.empty() || entry < best))
            best = entry;
    }
    ::closedir(dir);
    return best;
}

// Walks the components from the root, replacing each missing one by its match in any
// case; once one is missing in every case, the rest cannot exist and stays as written.
std::string ResolveCase(const std::vector<std::string>& parts)
{
    std::string path;
    bool looking = true;
    for (const auto& part : parts) {
        std::string folder = path.empty() ? "/" : path;
        std::string name = part;
        if (looking && !EntryExists(path + "/" + part)) {
            std::string match = FindFolded(folder, part);
            if (match.empty())
                looking = false;
            else
                name = match;
        }
        path += "/" + name;
    }
    return path.empty() ? "/" : path;
}

// A name relative to a working folder that is gone leads nowhere: one line says so, with
// the name as the game gave it and the system's reason.
void WorkingFolder_ReportMissing(const std::string& name)
{
    const int reason = errno;
    std::fprintf(stderr, "Cannot use %s: the working folder cannot be found (%s)\n", name.c_str(),
                 std::strerror(reason));
    std::fflush(stderr);
}

}  // namespace

std::string Path_FromGame(const std::string& name, const std::string& baseFolder)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return std::string();
    std::string rest = name;
    // "C:x" is a name of its own here: with no current folder per drive, a drive letter
    // means only the root it starts.
    bool drive = name.size() >= 3 && name[1] == ':' && IsDriveLetter(name[0]) && IsSeparator(name[2]);
    if (drive)
        rest = name.substr(2);
    std::vector<std::string> parts;
    if (rest.empty() || !IsSeparator(rest[0])) {
        std::string base = baseFolder;
        if (base.empty() || base[0] != '/') {
            const std::string here = Directory_Current();
            if (here.empty()) {
                WorkingFolder_ReportMissing(name);
                return std::string();
            }
            base = Path_Join(here, base);
        }
        AppendComponents(parts, base, IsSlash);
    }
    AppendComponents(parts, rest, IsSeparator);
    std::string exact = JoinFromRoot(parts);
    if (EntryExists(exact))
        return exact;
    return ResolveCase(parts);
}

namespace {

std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string result = real;
    free(real);
    return result;
}

}  // namespace

std::string Path_Resolve(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::string();
    std::string p = path;
    if (path[0] != '/') {
        const std::string here = Directory_Current();
        if (here.empty())
            return std::string();
        p = Path_Join(here, path);
    }
    // As many links as the system itself follows on one name.
    for (int hops = 0; hops < 40; ++hops) {
        std::string real = RealPath(p);
        if (!real.empty())
            return real;
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        const size_t slash = p.rfind('/');
        const std::string leaf = p.substr(slash + 1);
        if (leaf.empty() || leaf == "." || leaf == "..")
            return std::string();
        std::string folder = RealPath(slash == 0 ? "/" : p.substr(0, slash));
        if (folder.empty())
            return std::string();
        std::string full = (folder == "/" ? "" : folder) + "/" + leaf;
        struct stat st {};
        if (lstat(full.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return full;
        // A link to nothing: what is made through it is made where it points.
        char target[PATH_MAX];
        const ssize_t n = readlink(full.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return std::string();
        target[n] = 0;
        p = target[0] == '/' ? std::string(target) : folder + "/" + target;
    }
    return std::string();
}

bool Path_ResolvesInside(const std::string& path, const std::string& folder)
{
    const std::string p = Path_Resolve(path);
    std::string f = RealPath(folder.empty() ? "." : folder);
    if (p.empty() || f.empty())
        return false;
    if (f.back() != '/')
        f += '/';
    return p == f.substr(0, f.size() - 1) || p.compare(0, f.size(), f) == 0;
}

bool Path_HasFolder(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

}  // namespace platform
