#pragma once
// Files for tests of any layer: a temporary folder and reading a file back. Nothing here
// links more than the C++ library, so the tests of the lowest layers use it too.
#include <string>

namespace bvtest {

// A fresh folder that is removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

std::string ReadTextFile(const std::string& path);

}  // namespace bvtest
