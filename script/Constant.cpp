/*
 * Loads and saves the game's constants as pairs of texts, and turns each pair into an entry of the
 * constant table. A value text is compiled as an expression and run for a temporary instance, and
 * the result is added under the trimmed, checked name. Entries are added one by one in list order,
 * and the first failure ends the work.
 */
#include "script/Constant.h"

#include "core/CStream.h"
#include "core/Text.h"
#include "platform/Message.h"
#include "script/Code.h"
#include "script/ConstantTable.h"
#include "script/Interpreter.h"

namespace {
constexpr int32_t kConstantsVersion = 800;
}

bool Constant_LoadAll(CStream& s)
{
    // Cleared before any check, so a wrong version or count leaves an empty list.
    GameConstants.clear();
    if (s.ReadInteger() != kConstantsVersion)
        return false;
    int32_t n = s.ReadInteger();
    // Refuses a count the rest of the stream cannot hold before memory is taken for it: 80 bytes
    // left allow at most 10 constants.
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

namespace {

TInstanceMaker& g_makeInstance = g_constants.makeInstance;
TInstanceFreer& g_freeInstance = g_constants.freeInstance;

bool Char_IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; }

}  // namespace

void Constant_SetInstanceMaker(TInstanceMaker make, TInstanceFreer release)
{
    g_makeInstance = make;
    g_freeInstance = release;
}

bool Code_IsValidIdentifier(std::string_view name)
{
    // Only ASCII counts: "_a1" passes, while "1a" and a name with an accented letter fail.
    if (name.empty() || !Char_IsLetter(name[0]))
        return false;
    for (char ch : name.substr(1))
        if (!Char_IsLetter(ch) && !(ch >= '0' && ch <= '9'))
            return false;
    return true;
}

bool Constant_Evaluate(const std::string& text, RValue& value)
{
    CCode code(text, true);
    if (!code.Compile())
        return false;
    CInstance* temp = g_makeInstance ? g_makeInstance() : nullptr;
    Value_SetReal(value, 0);
    bool ok = Code_Execute(temp, temp, code, value);
    // Released whether or not the run succeeded.
    if (temp && g_freeInstance)
        g_freeInstance(temp);
    return ok;
}

bool Constant_AddUser(const std::string& name, const std::string& valueText)
{
    std::string trimmed = Text_TrimBlanks(name);
    if (!Code_IsValidIdentifier(trimmed)) {
        platform::MessageBox_Show("Error", "Constant name " + trimmed + "  is not valid.");
        return false;
    }
    RValue value;
    if (!Constant_Evaluate(valueText, value)) {
        platform::MessageBox_Show("Error", "Value for constant " + trimmed + "  is not valid.");
        return false;
    }
    // Added only after its text has been evaluated, so a constant cannot see itself.
    Constant_Add(trimmed, value);
    return true;
}

bool Constant_AddGameConstants()
{
    for (const RGameConstant& c : GameConstants)
        if (!Constant_AddUser(c.name, c.value))
            return false;
    return true;
}
