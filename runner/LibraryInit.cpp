/*
 * Keeps a list of code texts in a stream as version, count, then strings; loading and saving must
 * agree on that order.
 */
#include "runner/LibraryInit.h"

#include "core/CStream.h"

std::vector<std::string> LibraryInitCode;

namespace {
constexpr int32_t kLibraryInitVersion = 500;
}

bool LibraryInit_LoadAll(CStream& s)
{
    // Emptied first, so a refused version or count leaves no earlier texts behind.
    LibraryInitCode.clear();
    if (s.ReadInteger() != kLibraryInitVersion)
        return false;
    int32_t n = s.ReadInteger();
    // Bounds the resize below: with 40 bytes left, a count of 11 is refused.
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / 4)
        return false;
    LibraryInitCode.resize(static_cast<size_t>(n));
    for (auto& code : LibraryInitCode)
        code = s.ReadString();
    return true;
}

void LibraryInit_SaveAll(const std::vector<std::string>& code, CStream& s)
{
    s.WriteInteger(kLibraryInitVersion);
    s.WriteInteger(static_cast<int32_t>(code.size()));
    for (const auto& c : code)
        s.WriteString(c);
}

void LibraryInit_ClearAll() { LibraryInitCode.clear(); }
