#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace platform {

bool File_ReadAll(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return static_cast<bool>(in) || size == 0;
}

bool File_WriteAll(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return !out.fail();
}

bool File_WriteAtomic(const std::string& path, const void* data, size_t size)
{
    std::string temp = path + ".tmp" + std::to_string(getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool File_AppendLine(const std::string& path, const std::string& line)
{
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f)
        return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) >= 0;
    return std::fclose(f) == 0 && ok;
}

bool File_Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Directory_Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Directory_CreateNew(const std::string& path, unsigned mode)
{
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool Directory_CreateAll(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    return Directory_Exists(path);
}

static bool IsInside(const fs::path& folder, const fs::path& root)
{
    auto f = folder.begin(), r = root.begin();
    for (; r != root.end(); ++r, ++f) {
        if (r->empty())  // a trailing separator
            continue;
        if (f == folder.end() || *f != *r)
            return false;
    }
    return true;
}

static void DeleteEntries(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        fs::file_status st = it->symlink_status(kind);
        if (!kind && fs::is_directory(st))
            DeleteEntries(it->path());
        else
            fs::remove(it->path(), kind);
    }
    fs::remove(folder, ec);  // fails harmlessly when something could not be removed
}

void Directory_DeleteTree(const std::string& folder, const std::string& root)
{
    if (folder.empty() || root.empty())
        return;
    fs::path f = fs::path(folder).lexically_normal(), r = fs::path(root).lexically_normal();
    if (!IsInside(f, r))
        return;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(f, ec);
    if (ec || !fs::is_directory(st))
        return;
    DeleteEntries(f);
}

std::string Program_Path()
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string Program_Directory() { return Path_Directory(Program_Path()); }

std::string Directory_Current()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string(".") : p.string();
}

std::optional<std::string> Env_Get(const char* name)
{
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return std::string(v);
}

std::string Path_Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string Path_FileName(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Path_PlainName(const std::string& name)
{
    std::string plain = Path_FileName(name);
    const bool drive = plain.size() >= 2 && plain[1] == ':' &&
                       ((plain[0] >= 'A' && plain[0] <= 'Z') || (plain[0] >= 'a' && plain[0] <= 'z'));
    if (drive)
        plain.erase(0, 2);
    if (plain == "." || plain == "..")
        plain.clear();
    return plain;
}

std::string Path_Directory(const std::string& path)
{
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string Path_StripExtension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

}  // namespace platform
