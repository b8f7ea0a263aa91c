#pragma once
// A live room of real instances with the runner's whole built-in variable table, for
// reading and writing the variables through game code and through their ids.
#include <gtest/gtest.h>

#include <string>

#include "core/Value.h"
#include "world/Room.h"

namespace vartest {

class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An instance in the live room, of no object by default.
    CInstance* Add(double x = 0, double y = 0, int32_t object = -1);
    // A new object whose event (kind, number) is one code action; its index.
    static int32_t AddObjectWithCode(int32_t kind, int32_t number, const std::string& code);
    // Compiles the objects and builds the event lists.
    static void Prepare();
    // A sprite of `frames` opaque frames of w x h with its origin, appended to the list.
    static int AddSprite(int w, int h, int xorig = 0, int yorig = 0, int frames = 1);

    // Compiles and runs `text` for `self` (an instance outside the room by default); "" when it ran, else "error: " + the reason.
    std::string Run(const std::string& text, CInstance* self = nullptr);
    // The variable's value as a real, or as its text; fails the test when it cannot be read.
    double Real(const std::string& name, CInstance* self = nullptr, int32_t index = 0);
    std::string Text(const std::string& name, CInstance* self = nullptr, int32_t index = 0);
    // A write through the table, as the interpreter makes it.
    bool Set(const std::string& name, const RValue& value, CInstance* self = nullptr, int32_t index = 0);
    bool Set(const std::string& name, double value, CInstance* self = nullptr, int32_t index = 0)
    {
        return Set(name, Value_Real(value), self, index);
    }

    CRoom room;
    // The self of code that names no instance; not in the room's lists.
    CInstance outsider;
};

// The id of a registered name; fails the test when it is missing.
int32_t VarId(const std::string& name);

}  // namespace vartest
