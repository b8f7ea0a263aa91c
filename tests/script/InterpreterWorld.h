#pragma once
// A synthetic world for the interpreter tests: objects with parents, a live room whose
// instances are small stand-ins, built-in variables x and id, the argument variables,
// and a few built-in functions that create, destroy and deactivate instances or note
// what they were called with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "core/VariableList.h"

class CInstance;

namespace interptest {

struct RFakeInstance {
    int32_t id = 0;
    int32_t object = 0;
    bool marked = false;
    bool deactivated = false;
    double x = 0;
    CVariableList vars;
};

CInstance* AsInstance(RFakeInstance* fake);
RFakeInstance* AsFake(CInstance* instance);

// Objects 0 "parent", 1 "child" (parent 0), 2 "other_obj"; scripts by name and text.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RFakeInstance* Add(int32_t object, double x = 0);
    // Adds a script slot (before code using it is compiled).
    void AddScript(const std::string& name, const std::string& text);

    // Compiles and runs `text` as a program for `self` (the first instance by default);
    // "error: " + the recorded message on failure, else the result as text.
    std::string Run(const std::string& text, RFakeInstance* self = nullptr, RFakeInstance* other = nullptr);
    std::string Eval(const std::string& text, RFakeInstance* self = nullptr);
    // A variable of an instance (or of the globals with nullptr), as text; "missing".
    std::string Var(RFakeInstance* owner, const std::string& name, int32_t index = 0);
    std::string Global(const std::string& name, int32_t index = 0) { return Var(nullptr, name, index); }
};

std::string Value_ToText(const RValue& v);
// What the note() built-in was called with, in order, separated by blanks.
extern std::string Notes;

}  // namespace interptest
