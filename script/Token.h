#pragma once
// One node of the compiled tree: names are already resolved to ids, constants already
// folded. Children are owned by their node. The interpreter runs the flat form made from
// it (script/Program.h), which points at its nodes for their constants and positions.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Ids.h"
#include "core/Value.h"

// Node kinds.
constexpr int32_t kNodeEmptyProgram = -2;
constexpr int32_t kNodeEmpty = -1;  // a statement that is only ";" (and a fresh node)
constexpr int32_t kNodeConstant = 5;
constexpr int32_t kNodeCall = 6;
constexpr int32_t kNodeVariable = 7;       // [0] owner, [1] first index, [2] second index
constexpr int32_t kNodeOwnedVariable = 8;  // constant owner in ind2, no index, no children
constexpr int32_t kNodeUnary = 1010;
constexpr int32_t kNodeBinary = 1011;
constexpr int32_t kNodeAssign = 101;
constexpr int32_t kNodeIf = 13;
constexpr int32_t kNodeWhile = 16;
constexpr int32_t kNodeDo = 17;
constexpr int32_t kNodeFor = 18;
constexpr int32_t kNodeRepeat = 20;
constexpr int32_t kNodeExit = 21;
constexpr int32_t kNodeBreak = 22;
constexpr int32_t kNodeContinue = 23;
constexpr int32_t kNodeWith = 24;
constexpr int32_t kNodeReturn = 25;
constexpr int32_t kNodeSwitch = 26;
constexpr int32_t kNodeCase = 27;
constexpr int32_t kNodeDefault = 28;
constexpr int32_t kNodeVar = 29;
constexpr int32_t kNodeGlobalVar = 30;
constexpr int32_t kNodeBlock = 1000;

// How a pure variable node is read.
constexpr int8_t kPureNone = 0;
constexpr int8_t kPureSlot = 1;          // a plain local's slot
constexpr int8_t kPureArgument = 2;      // argument0..15 of the running call
constexpr int8_t kPureSelf = 3;          // a user variable of self
constexpr int8_t kPureUnqualified = 4;   // self's, or the global one once declared globalvar
constexpr int8_t kPureGlobal = 5;        // a user variable of global

struct RToken {
    int32_t kind = kNodeEmpty;
    int32_t ind = 0;   // function id, variable id, operator or assignment code
    int32_t ind2 = 0;  // the owner of a kind 8 variable
    RValue value;      // the value of a constant
    std::vector<RToken> items;
    int32_t position = 0;  // 1-based, in UTF-16 code units of the code text
    int32_t slot = -1;     // a plain local variable's slot in its run, or -1
    // An expression of reals only read, never written or called: constants, plain locals,
    // the script's arguments, variables of self or global, and the operators on them that
    // fail only on a text or a bad number. The flat form computes it on real registers and
    // goes the general way only when a value read turns out not to be a real.
    bool pure = false;
    // How a pure variable is read (kPure...), resolved once when compiled.
    int8_t pureRead = 0;

    RToken() = default;
    RToken(int32_t kind_, int32_t position_) : kind(kind_), position(position_) {}
    RToken(RToken&&) noexcept = default;
    RToken& operator=(RToken&&) noexcept = default;
    RToken(const RToken&) = delete;
    RToken& operator=(const RToken&) = delete;
    // Frees the children without recursion, so no tree is too deep to free.
    ~RToken();

    int32_t itemnumb() const { return static_cast<int32_t>(items.size()); }
};

[[nodiscard]] inline bool Token_IsConstant(const RToken& t) { return t.kind == kNodeConstant; }
