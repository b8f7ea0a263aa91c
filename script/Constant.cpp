#include "script/Constant.h"

#include "runtime/CStream.h"

std::vector<RGameConstant> GameConstants;

namespace {
constexpr int32_t kConstantsVersion = 800;
}

bool Constant_LoadAll(CStream& s)
{
    GameConstants.clear();
    if (s.ReadInteger() != kConstantsVersion)
        return false;
    int32_t n = s.ReadInteger();
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / 8)
        return false;
    GameConstants.resize(static_cast<size_t>(n));
    for (auto& c : GameConstants) {
        c.name = s.ReadString();
        c.value = s.ReadString();
    }
    return true;
}

void Constant_SaveAll(const std::vector<RGameConstant>& constants, CStream& s)
{
    s.WriteInteger(kConstantsVersion);
    s.WriteInteger(static_cast<int32_t>(constants.size()));
    for (const auto& c : constants) {
        s.WriteString(c.name);
        s.WriteString(c.value);
    }
}

void Constant_ClearAll() { GameConstants.clear(); }
