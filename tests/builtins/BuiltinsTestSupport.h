#pragma once
// Calls built-ins the way game code does: by name through the function table, with the
// 16-entry argument array and a fresh real 0 result. Each test starts from a fresh
// table of every built-in, empty handle tables, seed 0 and no error; errors are
// recorded without being shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Value.h"

namespace bvtest {

class BuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

RValue R(double number);
RValue S(const std::string& text);

// Resolves `name`, checks that the argument count is one the table accepts, and runs
// the handler. A missing name or a wrong count is a test failure and gives real 0.
RValue Call(const std::string& name, const std::vector<RValue>& args = {});
// Runs the handler of function id `id` with any argument count.
RValue CallId(int32_t id, const std::vector<RValue>& args = {});

// The text of the last reported error without the running action's prefix, or ""
// when none; and forgetting it for the next error.
std::string LastError();
void ClearError();

// Little-endian hexadecimal of the stream fields, built independently of the stream.
std::string HexInt(int32_t value);
std::string HexReal(double value);
std::string HexString(const std::string& text);
std::string HexValue(const RValue& value);

// The random source as an independent model: the integers below n it will give next.
class RandomModel {
public:
    explicit RandomModel(uint32_t seed) : m_seed(seed) {}
    int32_t Below(int32_t n);

private:
    uint32_t m_seed;
};

}  // namespace bvtest
