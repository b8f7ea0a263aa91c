#pragma once
// One action of an event: a call of a function (built-in, script or extension) with up
// to eight arguments, or a piece of code. Function names become ids when the action is
// read; code and argument texts become compiled code when the game is prepared.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Value.h"

class CCode;
class CStream;

// What an action is.
enum : int32_t {
    kActionNormal = 0,
    kActionBeginBlock = 1,
    kActionEndBlock = 2,
    kActionElse = 3,
    kActionExit = 4,
    kActionRepeat = 5,
    kActionVariable = 6,
    kActionCode = 7,
};

// What running an action does.
enum : int32_t {
    kActionExecuteNothing = 0,
    kActionExecuteFunction = 1,
    kActionExecuteCode = 2,
};

// Argument kinds that matter to the compilation; every other kind is an expression.
enum : int32_t {
    kArgumentExpression = 0,
    kArgumentString = 1,
    kArgumentEither = 2,  // an expression when it starts with a quote, else a text
    kArgumentText = 15,
};

class CAction {
public:
    static constexpr int32_t kVersion = 440;
    static constexpr int kMaxArguments = 8;

    explicit CAction(int32_t kind = kActionNormal);
    ~CAction();
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    // A code action holding the text as its first argument.
    static std::unique_ptr<CAction> CreateCode(const std::string& text);

    // Empties the argument texts and compiled arguments; no function.
    void Clear();
    // The action record. False for a wrong tag or an argument count above eight.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Variable and code actions become code, code is compiled, arguments become
    // constants or compiled expressions, and the texts are dropped. A failure has been
    // reported as a fatal action error.
    [[nodiscard]] bool Compile();

    // The argument is a value fixed at load, not an expression.
    bool ArgumentIsConstant(int i) const { return i >= 0 && i < kMaxArguments && !act_argcode[i]; }

    int32_t act_libid = 0;
    int32_t act_id = 0;
    int32_t act_kind = kActionNormal;
    bool act_userelative = false;
    bool act_isquestion = false;
    bool act_useapplyto = false;
    int32_t act_exetype = kActionExecuteNothing;
    int32_t act_functionid = -1;
    std::string act_functionname;  // as stored; kept for messages and the writer
    std::string act_codestring;
    std::unique_ptr<CCode> act_codecode;
    int32_t act_argumentcount = 0;
    std::array<int32_t, kMaxArguments> act_argtype{};
    int32_t act_who = -1;
    bool act_relative = false;
    std::array<std::string, kMaxArguments> act_argstring;
    std::array<RValue, kMaxArguments> act_argvalue;
    std::array<std::unique_ptr<CCode>, kMaxArguments> act_argcode;
    bool act_isnot = false;

private:
    [[nodiscard]] bool CompileArgument(int i);
};

// The function id of a stored function name: a script, then an extension function,
// then a built-in of exactly that name; -1 when none.
int32_t Action_ResolveFunction(const std::string& name);
