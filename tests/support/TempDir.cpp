/*
 * Makes a temporary folder that lives as long as its object, and reads whole files back unchanged.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace bvtest {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "bvtest-XXXXXX").string();
    // Fills in the X's in place; on failure the path stays empty and the destructor removes
    // nothing.
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : "";
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
}

std::string TempDir::File(const std::string& name) const { return (fs::path(m_path) / name).string(); }

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace bvtest
