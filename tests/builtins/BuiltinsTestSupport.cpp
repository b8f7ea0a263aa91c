/*
 * Gives built-in tests their shared fixture, call helpers and expected-value builders. SetUp fills
 * the function table, which Call searches by name and CallId indexes directly; both copy the
 * arguments into a fixed block and hand the handler a fresh result. Errors raised on the way stay
 * in global state until ClearError, so a test that expects several must clear between them. The
 * Hex helpers and RandomModel work out bytes and draws without calling the code under test.
 */
#include "tests/builtins/BuiltinsTestSupport.h"

#include <cstring>

#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "core/Settings.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"

namespace bvtest {

namespace {
bool g_savedDisplayErrors = true;
}

void BuiltinsTest::SetUp()
{
    // Errors are recorded, not shown, and never end the run.
    g_savedDisplayErrors = Game_Settings.DisplayErrors;
    Game_Settings.DisplayErrors = false;
    Builtins_ResetAll();
    ClearError();
    Builtins_RegisterAll();
}

void BuiltinsTest::TearDown()
{
    Builtins_ResetAll();
    ClearError();
    Function_ResetTable();
    // Restored last, so the resets above still run with error display off.
    Game_Settings.DisplayErrors = g_savedDisplayErrors;
}

RValue R(double number) { return Value_Real(number); }
RValue S(const std::string& text) { return Value_String(text); }

RValue Call(const std::string& name, const std::vector<RValue>& args)
{
    RValue result;
    int32_t id;
    if (!Function_Resolve(name, id)) {
        ADD_FAILURE() << "no built-in " << name;
        return result;
    }
    const RFunction& f = FunctionTable[static_cast<size_t>(id)];
    if (f.f_argnumb != kAnyArgumentCount && f.f_argnumb != static_cast<int32_t>(args.size())) {
        ADD_FAILURE() << name << " takes " << f.f_argnumb << " arguments, not " << args.size();
        return result;
    }
    RValue block[kMaxCallArguments];
    for (size_t i = 0; i < args.size(); ++i)
        block[i] = args[i];
    f.f_routine(nullptr, nullptr, static_cast<int32_t>(args.size()), block, result);
    return result;
}

RValue CallId(int32_t id, const std::vector<RValue>& args)
{
    RValue result;
    RValue block[kMaxCallArguments];
    for (size_t i = 0; i < args.size() && i < kMaxCallArguments; ++i)
        block[i] = args[i];
    // A negative id turns into a huge size_t, so at() throws for it just as for an id past the
    // end.
    FunctionTable.at(static_cast<size_t>(id)).f_routine(nullptr, nullptr, static_cast<int32_t>(args.size()), block, result);
    return result;
}

std::string LastError()
{
    if (!Code_ErrorOccurred)
        return std::string();
    // The reporter puts the running action, event and object before the text.
    size_t body = Code_ErrorLast.find("\r\n\r\n");
    return body == std::string::npos ? Code_ErrorLast : Code_ErrorLast.substr(body + 4);
}

void ClearError()
{
    Code_ClearError();
    Code_ErrorMessage.clear();
    ErrorReport_Reset();
    ErrorReport_SetHeadlessIgnore(true);
}

namespace {

std::string HexBytes(const void* data, size_t n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        // High nibble first within each byte: 0x2A gives "2A".
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

}  // namespace

std::string HexInt(int32_t value)
{
    uint32_t u = static_cast<uint32_t>(value);
    // Shifts, not a memory copy, fix the byte order whatever the host's is: 1 gives "01000000".
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return HexBytes(b, 4);
}

std::string HexReal(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(bits >> (8 * i));
    return HexBytes(b, 8);
}

std::string HexString(const std::string& text)
{
    // The length counts bytes: "ab" gives "02000000" and then "6162".
    return HexInt(static_cast<int32_t>(text.size())) + HexBytes(text.data(), text.size());
}

std::string HexValue(const RValue& value) { return HexInt(value.kind) + HexReal(value.val) + HexString(value.str); }

int32_t RandomModel::Below(int32_t n)
{
    // Unsigned arithmetic wraps modulo 2^32, which is part of the sequence.
    m_seed = m_seed * 134775813u + 1u;
    // Scales the seed to 0..n-1 through the high half of a 64-bit product: seed 0x80000000 with n
    // = 10 gives 5.
    return static_cast<int32_t>((static_cast<uint64_t>(m_seed) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace bvtest
