// Lays the folded tree out flat. Statements become instructions in order; every loop is
// laid with its condition at the bottom, so a turn takes one branch. A statement or
// expression with a real fast path has its general form in a cold part after the end of
// the code, which jumps back once done.
#include "script/Program.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "script/Assignment.h"
#include "script/BuiltinVariable.h"
#include "script/Function.h"
#include "script/Operator.h"
#include "script/VariableName.h"

const char* Program_Message(int32_t message)
{
    switch (message) {
    case kMessageExpression: return "Expression expected";
    case kMessageBoolean: return "Boolean expression expected";
    case kMessageCase: return "Case statement only allowed inside switch statement.";
    case kMessageDefault: return "Default statement only allowed inside switch statement.";
    case kMessageNotProgram: return "This is not a program.";
    case kMessageSubExpression: return "(Sub-)expression expected.";
    default: return "Statement expected.";
    }
}

namespace {

// The operator of a compound assignment that has a fast path: the bit operators have none.
int32_t Assign_Op(int32_t code)
{
    const int32_t op = Assignment_Operator(code);
    return op == kOpBitOr || op == kOpBitAnd || op == kOpBitXor ? 0 : op;
}

bool Is_Slot(const RToken& n) { return n.kind == kNodeOwnedVariable && n.pureRead == kPureSlot; }
// The index of the running call's argument that a variable reads, or -1.
int32_t Arg_Of(const RToken& n)
{
    if (n.kind != kNodeOwnedVariable || n.pureRead != kPureArgument)
        return -1;
    const int32_t k = n.ind - BuiltinVariable_Argument0Id;
    return k >= 0 && k < kFrameValues ? k : -1;
}
bool Is_RealConst(const RToken& n) { return n.kind == kNodeConstant && Value_IsReal(n.value); }

int32_t Compare_Index(int32_t op)
{
    switch (op) {
    case kOpLess: return 0;
    case kOpLessEqual: return 1;
    case kOpGreater: return 2;
    case kOpGreaterEqual: return 3;
    case kOpEqual:
    case kOpEqualSign: return 4;
    case kOpNotEqual: return 5;
    default: return -1;
    }
}

// What break and continue meet on their way out.
enum class EScope { Loop, Repeat, Switch, WithSingle, WithMany };

struct RScope {
    EScope kind;
    std::vector<int32_t> breaks;     // jumps to the end
    std::vector<int32_t> continues;  // jumps to the next turn
};

// A general form waiting for the cold part: the fast path's exits that lead to it, and
// where to go on after it.
struct RStub {
    std::vector<int32_t> fails;
    std::function<void()> general;
    int32_t resume;
};

class CProgramCompiler {
public:
    CProgramCompiler(int32_t locals) : m_locals(locals) {}

    std::unique_ptr<RFlatCode> Program(const RToken& root)
    {
        Emit({.op = kOpQuit, .pos = root.position});
        if (root.kind == kNodeBlock) {
            for (const RToken& child : root.items)
                Statement(child, 0);
        } else if (root.kind != kNodeEmptyProgram) {
            Emit({.op = kOpFail, .x = kMessageNotProgram, .pos = root.position});
        }
        Emit({.op = kOpEnd, .a = kRunNormal});
        return Finish();
    }

    std::unique_ptr<RFlatCode> Expression(const RToken& root)
    {
        m_pos = root.position;
        Result(root, 0);
        Emit({.op = kOpEnd, .a = kRunNormal});
        return Finish();
    }

private:
    int32_t Here() const { return static_cast<int32_t>(m_prog->code.size()); }

    int32_t Emit(RInstr i)
    {
        if (i.pos == 0)
            i.pos = m_pos;
        m_prog->code.push_back(i);
        return Here() - 1;
    }

    void Patch(const std::vector<int32_t>& at, int32_t target)
    {
        for (int32_t k : at)
            m_prog->code[static_cast<size_t>(k)].j = target;
    }

    std::unique_ptr<RFlatCode> Finish()
    {
        // A general form laid here may add general forms of its own (none of them has a
        // fast path, so this ends).
        for (size_t n = 0; n < m_stubs.size(); ++n) {
            const int32_t label = Here();
            for (int32_t k : m_stubs[n].fails)
                m_prog->code[static_cast<size_t>(k)].f = label;
            const bool pure = m_noPure;
            m_noPure = true;
            auto general = std::move(m_stubs[n].general);
            general();
            m_noPure = pure;
            Emit({.op = kOpJump, .j = m_stubs[n].resume});
        }
        m_prog->temps = m_temps;
        return std::move(m_prog);
    }

    // ---- reals

    // The fast path of a pure expression into F[0]; false, emitting nothing, when it has
    // none (then only the general form runs).
    bool Pure_Start(const RToken& node)
    {
        if (!node.pure || m_noPure)
            return false;
        const int32_t mark = Here();
        m_fails.clear();
        if (Real(node, 0))
            return true;
        m_prog->code.resize(static_cast<size_t>(mark));
        m_fails.clear();
        return false;
    }

    // The general form goes to the cold part; the fast path's exits lead there.
    void Stub_End(RStub stub)
    {
        stub.fails = std::move(m_fails);
        m_fails.clear();
        stub.resume = Here();
        m_stubs.push_back(std::move(stub));
    }

    void Fallible(RInstr i) { m_fails.push_back(Emit(i)); }

    bool Real(const RToken& node, int32_t r)
    {
        if (r >= kRealRegisters - 2)
            return false;
        switch (node.kind) {
        case kNodeConstant:
            if (!Value_IsReal(node.value))
                return false;
            Emit({.op = kOpRealConst, .a = r, .k = node.value.val});
            return true;
        case kNodeOwnedVariable:
            if (node.pureRead == kPureSlot)
                Fallible({.op = kOpRealSlot, .a = r, .b = node.slot});
            else if (const int32_t n = Arg_Of(node); n >= 0)
                Fallible({.op = kOpRealArg, .a = r, .b = n});
            else if (node.pureRead != kPureNone)
                Fallible({.op = kOpRealVar, .x = node.pureRead, .a = r, .b = node.ind});
            else
                return false;
            return true;
        case kNodeVariable: {
            const int32_t count = node.itemnumb() - 1;
            if (node.pureRead == kPureNone || count < 1 || count > 2)
                return false;
            for (int32_t k = 0; k < count; ++k)
                if (!Real(node.items[static_cast<size_t>(k + 1)], r + k))
                    return false;
            Fallible({.op = kOpRealElement, .x = node.pureRead, .a = r, .b = node.ind, .c = count});
            return true;
        }
        case kNodeUnary:
            if (!Real(node.items[0], r))
                return false;
            if (node.ind == kOpMinus)
                Emit({.op = kOpRealNeg, .a = r});
            else if (node.ind == kOpNot)
                Emit({.op = kOpRealNot, .a = r});
            return node.ind == kOpMinus || node.ind == kOpNot || node.ind == kOpPlus;
        case kNodeBinary:
            return Binary(node, r);
        default:
            return false;
        }
    }

    // The form of a real instruction that writes a value register instead, or 0.
    static uint16_t To_Value(uint16_t op)
    {
        switch (op) {
        case kOpAddSK: return kOpAddSKV;
        case kOpAddAK: return kOpAddAKV;
        case kOpSubSK: return kOpSubSKV;
        case kOpSubAK: return kOpSubAKV;
        case kOpMulSK: return kOpMulSKV;
        case kOpMulAK: return kOpMulAKV;
        case kOpRealVar: return kOpVarV;
        case kOpRealArg: return kOpArgV;
        default: return 0;
        }
    }

    // The operator's instruction of a form (0 RR, 1 RK, 2 SK, 3 RS, 4 AK, and for a sum, a
    // difference or a product 5 RA) and its operator.
    static RInstr Arith(int32_t op, int32_t form)
    {
        uint16_t base = kOpOpRR;
        switch (op) {
        case kOpPlus: base = kOpAddRR; break;
        case kOpMinus: base = kOpSubRR; break;
        case kOpMultiply: base = kOpMulRR; break;
        default: break;
        }
        return {.op = static_cast<uint16_t>(base + form), .x = static_cast<int16_t>(op)};
    }

    bool Binary(const RToken& node, int32_t r)
    {
        const RToken& left = node.items[0];
        const RToken& right = node.items[1];
        const int32_t op = node.ind;
        if (Is_Slot(left) && Is_RealConst(right)) {
            RInstr i = Arith(op, 2);
            i.a = r;
            i.b = left.slot;
            i.k = right.value.val;
            Fallible(i);
            return true;
        }
        if (const int32_t arg = Arg_Of(left); arg >= 0 && Is_RealConst(right)) {
            RInstr i = Arith(op, 4);
            i.a = r;
            i.b = arg;
            i.k = right.value.val;
            Fallible(i);
            return true;
        }
        if (!Real(left, r))
            return false;
        RInstr i;
        if (Is_RealConst(right)) {
            i = Arith(op, 1);
            i.k = right.value.val;
        } else if (Is_Slot(right)) {
            i = Arith(op, 3);
            i.c = right.slot;
        } else if (const int32_t arg = Arg_Of(right); arg >= 0 && Arith(op, 0).op != kOpOpRR) {
            // An argument on the right of a sum, difference or product is read in the
            // same step.
            i = Arith(op, 5);
            i.c = arg;
        } else {
            if (!Real(right, r + 1))
                return false;
            i = Arith(op, 0);
            i.c = r + 1;
        }
        i.a = r;
        i.b = r;
        Fallible(i);
        return true;
    }

    // ---- conditions

    // Branches to a target (patched later through the returned instruction's j) when the
    // condition is `onTrue`; the general form keeps the message of a condition not real.
    int32_t Condition(const RToken& node, bool onTrue, bool quitFirst, int16_t message)
    {
        const int16_t flags = static_cast<int16_t>((onTrue ? kBranchOnTrue : 0) | (quitFirst ? kBranchQuitFirst : 0));
        int32_t branch = -1;
        if (node.pure && !m_noPure) {
            const int32_t mark = Here();
            m_fails.clear();
            branch = Fused_Branch(node, flags);
            if (branch < 0) {
                m_prog->code.resize(static_cast<size_t>(mark));
                m_fails.clear();
                if (Real(node, 0))
                    branch = Emit({.op = kOpBrTrue, .x = flags, .a = 0});
            }
            if (branch < 0) {
                m_prog->code.resize(static_cast<size_t>(mark));
                m_fails.clear();
            }
        }
        const int32_t pos = m_pos;
        auto general = [this, &node, flags, message, pos](int32_t target) {
            const int32_t outer = m_pos;
            m_pos = pos;
            if (flags & kBranchQuitFirst)
                Emit({.op = kOpQuit});
            Expr(node, 0);
            const int32_t at = Emit({.op = kOpVBranch, .x = static_cast<int16_t>(flags & kBranchOnTrue),
                                     .a = m_locals, .c = message, .j = target, .node = &node});
            m_pos = outer;
            return at;
        };
        if (branch < 0)
            return general(0);
        // The general form branches to the same target, known once the cold part is laid.
        Stub_End({{}, [this, general, branch] { general(m_prog->code[static_cast<size_t>(branch)].j); }, 0});
        return branch;
    }

    // A comparison of reals with the branch in the same instruction; -1 when not one.
    int32_t Fused_Branch(const RToken& node, int16_t flags)
    {
        if (node.kind != kNodeBinary)
            return -1;
        const int32_t cmp = Compare_Index(node.ind);
        if (cmp < 0)
            return -1;
        const RToken& left = node.items[0];
        const RToken& right = node.items[1];
        const uint16_t base = static_cast<uint16_t>(kOpBrLtRR + 6 * cmp);
        const int32_t arg = Arg_Of(left);
        RInstr i{.x = flags};
        if (Is_Slot(left) && Is_RealConst(right)) {
            i.op = base + 2;
            i.b = left.slot;
            i.k = right.value.val;
        } else if (arg >= 0 && Is_RealConst(right)) {
            i.op = base + 4;
            i.b = arg;
            i.k = right.value.val;
        } else if (Is_Slot(left) && Is_Slot(right)) {
            i.op = base + 3;
            i.b = left.slot;
            i.c = right.slot;
        } else if (const int32_t second = Arg_Of(right); arg >= 0 && second >= 0) {
            // Two of the call's arguments, as in a max or a clamp, in one step with no
            // register between.
            i.op = base + 5;
            i.b = arg;
            i.c = second;
        } else {
            if (!Real(left, 0))
                return -1;
            if (Is_RealConst(right)) {
                i.op = base + 1;
                i.k = right.value.val;
            } else {
                if (!Real(right, 1))
                    return -1;
                i.op = base;
                i.c = 1;
            }
            i.b = 0;
        }
        const int32_t at = Emit(i);
        if (i.op >= base + 2)
            m_fails.push_back(at);
        return at;
    }

    void Branch_Target(int32_t branch, int32_t target) { m_prog->code[static_cast<size_t>(branch)].j = target; }

    // ---- statements

    // ---- general expressions, on value registers: the temps after the locals

    // Temp t as a slot. Whatever is emitted on it writes it before anything reads it, in
    // every path through the run (RFlatCode::temps): no instruction may read a temp that
    // the same run has not written first.
    int32_t Reg(int32_t t)
    {
        m_temps = std::max(m_temps, t + 1);
        return m_locals + t;
    }

    // The value of an expression into temp t, by its fast path where it has one.
    void Expr(const RToken& node, int32_t t)
    {
        const int32_t reg = Reg(t);
        const int32_t mark = Here();
        if (node.kind != kNodeConstant && !Is_Slot(node) && Pure_Start(node)) {
            // A local or an argument with a constant, a variable or an argument alone, is
            // worked out straight into the value register; anything else through the real one.
            RInstr& only = m_prog->code.back();
            if (const uint16_t into = To_Value(only.op); into != 0 && Here() == mark + 1 && only.a == 0) {
                only.op = into;
                only.a = reg;
            } else {
                Emit({.op = kOpVReal, .a = reg, .b = 0});
            }
            Stub_End({{}, [this, &node, t] { Expr(node, t); }, 0});
            return;
        }
        switch (node.kind) {
        case kNodeConstant:
            if (Value_IsReal(node.value))
                Emit({.op = kOpVRealK, .a = reg, .k = node.value.val});
            else
                Emit({.op = kOpVConst, .a = reg, .node = &node});
            break;
        case kNodeOwnedVariable:
            if (const int32_t n = Arg_Of(node); n >= 0)
                Emit({.op = kOpVArg, .a = reg, .b = n});
            else
                Emit({.op = node.slot >= 0 ? kOpVSlot : kOpVVar, .a = reg, .b = node.slot, .node = &node});
            break;
        case kNodeVariable:
            Operands(node, t);
            Emit({.op = kOpVIndexed, .a = reg, .node = &node});
            break;
        case kNodeUnary:
            Expr(node.items[0], t);
            Emit({.op = kOpVUnary, .a = reg, .node = &node});
            break;
        case kNodeBinary:
            Expr(node.items[0], t);
            if (node.items[1].kind == kNodeConstant) {
                Emit({.op = kOpVBinaryK, .a = reg, .node = &node});
                break;
            }
            Expr(node.items[1], t + 1);
            Emit({.op = kOpVBinary, .a = reg, .node = &node});
            break;
        case kNodeCall: {
            const int32_t argc = std::min<int32_t>(node.itemnumb(), kMaxCallArguments);
            Reg(t);
            for (int32_t k = 0; k < argc; ++k)
                Expr(node.items[static_cast<size_t>(k)], t + k);
            int32_t callee = -1;
            if (node.ind >= kScriptIdBase && node.ind < kExtensionIdBase) {
                callee = static_cast<int32_t>(m_prog->callees.size());
                m_prog->callees.emplace_back();
            }
            Emit({.op = kOpVCall, .a = reg, .b = argc, .c = callee, .node = &node});
            break;
        }
        default:
            Emit({.op = kOpFail, .x = kMessageSubExpression, .pos = node.position});
            break;
        }
    }

    // The owner (when computed) and the indices of a variable with an owner child into
    // temps t, t + 1 and t + 2, each checked as soon as it is known.
    void Operands(const RToken& node, int32_t t)
    {
        const RToken& owner = node.items[0];
        Reg(t + 2);
        if (!(Token_IsConstant(owner) && Value_IsReal(owner.value))) {
            Expr(owner, t);
            Emit({.op = kOpVOwner, .a = Reg(t), .node = &owner});
        }
        for (size_t k = 1; k < node.items.size() && k < 3; ++k) {
            Expr(node.items[k], t + static_cast<int32_t>(k));
            Emit({.op = kOpVIndex, .a = Reg(t + static_cast<int32_t>(k)), .node = &node.items[k]});
        }
    }

    // A value that becomes the statement's result.
    void Result(const RToken& value, int16_t scratch)
    {
        if (Pure_Start(value)) {
            Emit({.op = kOpSetResult, .x = scratch, .a = 0});
            Stub_End({{}, [this, &value, scratch] { Result(value, scratch); }, 0});
            return;
        }
        Expr(value, 0);
        Emit({.op = kOpVResult, .x = scratch, .a = Reg(0)});
    }

    void Statement(const RToken& node, int16_t scratch)
    {
        const int32_t outer = m_pos;
        m_pos = node.position;
        switch (node.kind) {
        case kNodeVar:
            break;
        case kNodeAssign:
            Assign(node, scratch);
            break;
        case kNodeCall:
            Expr(node, 0);
            Emit({.op = kOpVResult, .x = scratch, .a = Reg(0)});
            break;
        case kNodeBlock:
            for (const RToken& child : node.items)
                Statement(child, scratch);
            break;
        case kNodeIf: {
            const int32_t branch = Condition(node.items[0], false, false, kMessageExpression);
            Statement(node.items[1], scratch);
            m_pos = node.position;
            if (node.items.size() > 2) {
                const int32_t skip = Emit({.op = kOpJump});
                Branch_Target(branch, Here());
                Statement(node.items[2], scratch);
                m_prog->code[static_cast<size_t>(skip)].j = Here();
            } else {
                Branch_Target(branch, Here());
            }
            break;
        }
        case kNodeWhile:
            Loop(node, nullptr, node.items[0], node.items[1], nullptr, scratch, kMessageBoolean);
            break;
        case kNodeFor:
            Loop(node, &node.items[0], node.items[1], node.items[3], &node.items[2], scratch, kMessageExpression);
            break;
        case kNodeDo:
            DoUntil(node, scratch);
            break;
        case kNodeRepeat:
        case kNodeWith:
            Counted(node, scratch);
            break;
        case kNodeSwitch:
            Switch(node, scratch);
            break;
        case kNodeExit:
            Emit({.op = kOpEnd, .a = kRunExit});
            break;
        case kNodeBreak:
            Leave(true);
            break;
        case kNodeContinue:
            Leave(false);
            break;
        case kNodeReturn:
            Return(node, scratch);
            break;
        case kNodeCase:
            Emit({.op = kOpFail, .x = kMessageCase});
            break;
        case kNodeDefault:
            Emit({.op = kOpFail, .x = kMessageDefault});
            break;
        case kNodeGlobalVar:
            Emit({.op = kOpGlobalVar, .node = &node});
            break;
        default:
            Emit({.op = kOpFail, .x = kMessageStatement});
            break;
        }
        m_pos = outer;
    }

    void Return(const RToken& node, int16_t scratch)
    {
        const RToken& value = node.items[0];
        if (scratch == 0) {
            // The value and the end in one step; a general form comes back to the end.
            const int32_t mark = Here();
            if (Pure_Start(value)) {
                // A local or an argument alone is returned from where it is.
                RInstr& only = m_prog->code.back();
                if (Here() == mark + 1 && (only.op == kOpRealSlot || only.op == kOpRealArg))
                    only.op = only.op == kOpRealSlot ? kOpReturnSlot : kOpReturnArg;
                else
                    Emit({.op = kOpReturnReal, .a = 0});
                Stub_End({{}, [this, &value] { Result(value, 0); }, 0});
            } else {
                Expr(value, 0);
                Emit({.op = kOpVReturn, .a = Reg(0)});
            }
        } else {
            Result(value, scratch);
        }
        Emit({.op = kOpEnd, .a = kRunExit});
    }

    void Assign(const RToken& node, int16_t scratch)
    {
        const RToken& target = node.items[0];
        const RToken& value = node.items[1];
        const bool plain = node.ind == kTokAssign;
        const int32_t op = Assign_Op(node.ind);
        const int32_t pos = m_pos;
        RStub stub{{}, [this, &node, scratch, pos] {
                       const int32_t outer = m_pos;
                       m_pos = pos;
                       Assign_General(node, scratch);
                       m_pos = outer;
                   }, 0};
        if (target.kind == kNodeOwnedVariable && target.pureRead != kPureNone && target.pureRead != kPureArgument &&
            value.pure && (plain || op != 0)) {
            const bool slot = target.pureRead == kPureSlot;
            if ((op == kOpPlus || op == kOpMinus) && Is_RealConst(value)) {
                // A counter moved by a constant, the commonest assignment of all, in one
                // instruction; x - k is x + (-k) exactly.
                m_fails.clear();
                const double k = op == kOpPlus ? value.value.val : -value.value.val;
                if (slot)
                    Fallible({.op = kOpAddSetSlot, .x = scratch, .a = target.slot, .k = k});
                else
                    Fallible({.op = kOpAddSetVar, .x = scratch, .a = target.ind, .c = target.pureRead, .k = k});
                Stub_End(std::move(stub));
                return;
            }
            if (Pure_Start(value)) {
                if (slot && plain)
                    Emit({.op = kOpSetSlot, .x = scratch, .a = target.slot, .b = 0});
                else if (slot)
                    Fallible({.op = kOpOpSetSlot, .x = scratch, .a = target.slot, .b = 0, .c = op});
                else if (plain)
                    Fallible({.op = kOpSetVar, .x = scratch, .a = target.ind, .b = 0, .c = target.pureRead});
                else
                    Fallible({.op = kOpOpSetVar, .x = scratch, .a = target.ind, .b = 0, .c = target.pureRead, .j = op});
                Stub_End(std::move(stub));
                return;
            }
        }
        if (target.kind == kNodeVariable && target.pureRead != kPureNone && plain && value.pure) {
            const int32_t count = target.itemnumb() - 1;
            const int32_t mark = Here();
            m_fails.clear();
            bool ok = count >= 1 && count <= 2;
            for (int32_t k = 0; ok && k < count; ++k)
                ok = Real(target.items[static_cast<size_t>(k + 1)], k);
            ok = ok && Real(value, count);
            if (ok) {
                Fallible({.op = kOpSetElement, .x = scratch, .a = target.ind, .b = 0, .c = count, .j = target.pureRead});
                Stub_End(std::move(stub));
                return;
            }
            m_prog->code.resize(static_cast<size_t>(mark));
            m_fails.clear();
        }
        if (plain && Is_Slot(target)) {
            // A local takes any value with no check: only the value needs the general way.
            Expr(value, 0);
            Emit({.op = kOpVSetSlot, .x = scratch, .a = target.slot, .b = Reg(0)});
            return;
        }
        Assign_General(node, scratch);
    }

    // The target's owner and indices, then the value, then the write.
    void Assign_General(const RToken& node, int16_t scratch)
    {
        const RToken& target = node.items[0];
        Reg(3);
        if (target.kind == kNodeVariable)
            Operands(target, 0);
        Expr(node.items[1], 3);
        // A plain assignment to a user variable of self or global names its cell (b, read
        // c), which the value goes straight into when it exists.
        const bool cell = node.ind == kTokAssign && target.kind == kNodeOwnedVariable &&
                          (target.pureRead == kPureSelf || target.pureRead == kPureUnqualified ||
                           target.pureRead == kPureGlobal);
        // One to a user variable of another instance or of an object, with no indices, may
        // go to its cell (j).
        const bool owned = target.kind == kNodeVariable
                               ? target.items.size() == 1
                               : target.kind == kNodeOwnedVariable && target.slot < 0 && target.ind2 >= 0;
        const bool inCell = owned && target.ind >= kBuiltinVariableIdLimit;
        Emit({.op = kOpVAssign,
              .x = scratch,
              .a = Reg(0),
              .b = cell ? target.ind : 0,
              .c = cell ? target.pureRead : kPureNone,
              .j = inCell ? 1 : 0,
              .node = &node});
    }

    // while and for: the condition at the bottom, reached first by a jump.
    void Loop(const RToken& node, const RToken* init, const RToken& cond, const RToken& body, const RToken* step,
              int16_t scratch, int16_t message)
    {
        if (init)
            Statement(*init, kToScratch);
        m_pos = node.position;
        const int32_t enter = Emit({.op = kOpJump});
        const int32_t top = Here();
        m_scopes.push_back({EScope::Loop, {}, {}});
        Statement(body, scratch);
        RScope scope = std::move(m_scopes.back());
        m_scopes.pop_back();
        Patch(scope.continues, Here());
        if (step)
            Statement(*step, kToScratch);
        m_pos = node.position;
        m_prog->code[static_cast<size_t>(enter)].j = Here();
        Branch_Target(Condition(cond, true, true, message), top);
        Patch(scope.breaks, Here());
    }

    void DoUntil(const RToken& node, int16_t scratch)
    {
        const int32_t top = Emit({.op = kOpQuit});
        m_scopes.push_back({EScope::Loop, {}, {}});
        Statement(node.items[0], scratch);
        RScope scope = std::move(m_scopes.back());
        m_scopes.pop_back();
        Patch(scope.continues, Here());
        m_pos = node.position;
        Branch_Target(Condition(node.items[1], false, false, kMessageBoolean), top);
        Patch(scope.breaks, Here());
    }

    // repeat and with: an instruction that starts (or skips) the turns and one that ends
    // each; between them the innermost entry of the run's control stack is theirs.
    void Counted(const RToken& node, int16_t scratch)
    {
        const bool with = node.kind == kNodeWith;
        Expr(node.items[0], 0);
        const int32_t begin = Emit({.op = with ? kOpWithBegin : kOpRepeatBegin, .a = Reg(0), .node = &node});
        m_prog->control = true;
        const int32_t top = Here();
        // Whether a with has one instance or many is known only when it runs: break and
        // continue ask the with instruction (see Leave).
        m_scopes.push_back({with ? EScope::WithMany : EScope::Repeat, {}, {}});
        Statement(node.items[1], scratch);
        RScope scope = std::move(m_scopes.back());
        m_scopes.pop_back();
        m_pos = node.position;
        Patch(scope.continues, Here());
        Emit({.op = with ? kOpWithNext : kOpRepeatNext, .j = top});
        Patch(scope.breaks, Here());
        m_prog->code[static_cast<size_t>(begin)].j = Here();
    }

    // break (or continue): to the innermost scope that takes it, leaving each repeat and
    // with on the way; the run ends when none does.
    void Leave(bool isBreak)
    {
        for (size_t k = m_scopes.size(); k-- > 0;) {
            RScope& s = m_scopes[k];
            switch (s.kind) {
            case EScope::Switch:
                if (!isBreak)
                    continue;
                s.breaks.push_back(Emit({.op = kOpJump}));
                return;
            case EScope::Loop:
                (isBreak ? s.breaks : s.continues).push_back(Emit({.op = kOpJump}));
                return;
            case EScope::Repeat:
                if (isBreak)
                    Emit({.op = kOpPop});
                (isBreak ? s.breaks : s.continues).push_back(Emit({.op = kOpJump}));
                return;
            case EScope::WithSingle:
            case EScope::WithMany:
                if (!isBreak) {
                    // The next instance, or the end of a with of one.
                    s.continues.push_back(Emit({.op = kOpJump}));
                    return;
                }
                // A with of many instances takes the break; one of a single instance
                // passes it on. The Pop tells which: j is where a with of many goes.
                s.breaks.push_back(Emit({.op = kOpPop, .x = 1}));
                continue;
            }
        }
        Emit({.op = kOpEnd, .a = kRunNormal});
    }

    void Switch(const RToken& node, int16_t scratch)
    {
        const RToken& value = node.items[0];
        // The labels compared before the first default, in order.
        std::vector<size_t> labels;
        size_t defaultAt = 0;
        bool constants = true;
        for (size_t k = 1; k < node.items.size(); ++k) {
            const RToken& child = node.items[k];
            if (child.kind == kNodeDefault) {
                defaultAt = k;
                break;
            }
            if (child.kind != kNodeCase)
                continue;
            labels.push_back(k);
            constants = constants && child.items[0].kind == kNodeConstant;
        }
        std::vector<int32_t> caseJumps;  // by position in labels, then the default's
        int32_t tableJump = -1;
        std::vector<int32_t> fails;
        if (constants && Pure_Start(value)) {
            // A value that is not a real is compared by the general form just below.
            fails = std::move(m_fails);
            m_fails.clear();
            tableJump = Emit({.op = kOpSwitchReal, .a = 0, .b = static_cast<int32_t>(m_prog->tables.size())});
            m_prog->tables.emplace_back();
        }
        const int32_t generalAt = Here();
        for (int32_t f : fails)
            m_prog->code[static_cast<size_t>(f)].f = generalAt;
        {
            const bool pure = m_noPure;
            m_noPure = m_noPure || tableJump >= 0;  // its fast path has just failed
            Expr(value, 0);
            m_noPure = pure;
        }
        // The switch value stays in the first temp while the labels are worked out above it.
        for (size_t k : labels) {
            const RToken& label = node.items[k].items[0];
            if (label.kind == kNodeConstant) {
                caseJumps.push_back(Emit({.op = kOpCaseConst, .a = Reg(0), .node = &label}));
            } else {
                Expr(label, 1);
                caseJumps.push_back(Emit({.op = kOpCaseValue, .a = Reg(0), .b = Reg(1)}));
            }
        }
        const int32_t noneJump = Emit({.op = kOpJump});
        m_scopes.push_back({EScope::Switch, {}, {}});
        std::vector<int32_t> bodyOf(node.items.size(), -1);
        for (size_t k = 1; k < node.items.size(); ++k) {
            const RToken& child = node.items[k];
            if (child.kind == kNodeCase || child.kind == kNodeDefault)
                bodyOf[k] = Here();
            else
                Statement(child, scratch);
        }
        m_pos = node.position;
        RScope scope = std::move(m_scopes.back());
        m_scopes.pop_back();
        const int32_t end = Here();
        Patch(scope.breaks, end);
        for (size_t n = 0; n < labels.size(); ++n)
            m_prog->code[static_cast<size_t>(caseJumps[n])].j = bodyOf[labels[n]];
        const int32_t otherwise = defaultAt ? bodyOf[defaultAt] : end;
        m_prog->code[static_cast<size_t>(noneJump)].j = otherwise;
        if (tableJump >= 0) {
            RInstr& t = m_prog->code[static_cast<size_t>(tableJump)];
            t.j = otherwise;
            auto& table = m_prog->tables[static_cast<size_t>(t.b)];
            for (size_t n = 0; n < labels.size(); ++n) {
                const RToken& label = node.items[labels[n]].items[0];
                if (Value_IsReal(label.value))
                    table.push_back({label.value.val, bodyOf[labels[n]]});
            }
        }
    }

    int32_t m_locals;
    int32_t m_temps = 0;
    int32_t m_pos = 0;
    std::unique_ptr<RFlatCode> m_prog = std::make_unique<RFlatCode>();
    std::vector<RScope> m_scopes;
    std::vector<RStub> m_stubs;
    bool m_noPure = false;  // laying a general form: no fast paths
    std::vector<int32_t> m_fails;
};

}  // namespace

namespace {

// A read or write of a user variable of self or global: its value is all it reaches.
bool Read_OfUserVariable(int32_t read) { return read == kPureSelf || read == kPureUnqualified || read == kPureGlobal; }

// A user variable of self or global named with no owner child, as the general form of a
// plain read of one names it.
bool Node_OfUserVariable(const RToken* node)
{
    return node && node->ind >= kUserVariableIdBase &&
           (node->ind2 == kOwnerSelf || node->ind2 == kOwnerUnqualified || node->ind2 == kOwnerGlobal);
}

// A call of a function that keeps to its arguments and result (RFunction::f_pure).
bool Call_OfPureFunction(const RInstr& i)
{
    const int32_t id = i.node ? i.node->ind : -1;
    return id >= 0 && static_cast<size_t>(id) < FunctionTable.size() && FunctionTable[static_cast<size_t>(id)].f_pure;
}

// Whether an instruction keeps to its run's registers, slots and arguments and to user
// variables, or calls a script or a function that keeps to its arguments: the runs of a
// script made of these alone need no frame of their own, as none of them reaches the
// argument block, its count or the running name, nor runs code that could.
bool Instr_ArgumentsOnly(const RInstr& i)
{
    switch (i.op) {
    case kOpEnd: case kOpJump: case kOpQuit: case kOpFail:
    case kOpRealConst: case kOpRealSlot: case kOpRealArg: case kOpRealNeg: case kOpRealNot:
    case kOpAddRR: case kOpAddRK: case kOpAddSK: case kOpAddRS: case kOpAddAK: case kOpAddRA:
    case kOpSubRR: case kOpSubRK: case kOpSubSK: case kOpSubRS: case kOpSubAK: case kOpSubRA:
    case kOpMulRR: case kOpMulRK: case kOpMulSK: case kOpMulRS: case kOpMulAK: case kOpMulRA:
    case kOpOpRR: case kOpOpRK: case kOpOpSK: case kOpOpRS: case kOpOpAK:
    case kOpAddSKV: case kOpAddAKV: case kOpSubSKV: case kOpSubAKV: case kOpMulSKV: case kOpMulAKV:
    case kOpBrTrue:
    case kOpBrLtRR: case kOpBrLtRK: case kOpBrLtSK: case kOpBrLtSS: case kOpBrLtAK: case kOpBrLtAA:
    case kOpBrLeRR: case kOpBrLeRK: case kOpBrLeSK: case kOpBrLeSS: case kOpBrLeAK: case kOpBrLeAA:
    case kOpBrGtRR: case kOpBrGtRK: case kOpBrGtSK: case kOpBrGtSS: case kOpBrGtAK: case kOpBrGtAA:
    case kOpBrGeRR: case kOpBrGeRK: case kOpBrGeSK: case kOpBrGeSS: case kOpBrGeAK: case kOpBrGeAA:
    case kOpBrEqRR: case kOpBrEqRK: case kOpBrEqSK: case kOpBrEqSS: case kOpBrEqAK: case kOpBrEqAA:
    case kOpBrNeRR: case kOpBrNeRK: case kOpBrNeSK: case kOpBrNeSS: case kOpBrNeAK: case kOpBrNeAA:
    case kOpSetSlot: case kOpOpSetSlot: case kOpAddSetSlot: case kOpSetResult:
    case kOpReturnReal: case kOpReturnSlot: case kOpReturnArg: case kOpVReturn:
    case kOpVConst: case kOpVReal: case kOpVRealK: case kOpArgV: case kOpVArg: case kOpVSlot:
    case kOpVUnary: case kOpVBinary: case kOpVBinaryK: case kOpVSetSlot: case kOpVResult: case kOpVBranch:
        return true;
    case kOpRealVar: case kOpVarV:
        return Read_OfUserVariable(i.x);
    case kOpSetVar: case kOpOpSetVar: case kOpAddSetVar:
        return Read_OfUserVariable(i.c);
    case kOpVAssign: {
        // An assignment, plain or compound, to a local of the run or a user variable.
        const RToken& target = i.node->items[0];
        return target.kind == kNodeOwnedVariable && (Is_Slot(target) || Read_OfUserVariable(target.pureRead));
    }
    case kOpVVar:
        return Node_OfUserVariable(i.node);
    case kOpVCall:
        // A script sets up the arguments of its own call; a function may reach the block,
        // unless it keeps to its arguments.
        return i.c >= 0 || Call_OfPureFunction(i);
    default:
        return false;
    }
}

}  // namespace

std::unique_ptr<RFlatCode> Program_Compile(const RToken& root, bool expression, int32_t locals)
{
    CProgramCompiler compiler(locals);
    std::unique_ptr<RFlatCode> prog = expression ? compiler.Expression(root) : compiler.Program(root);
    prog->argumentsOnly = std::all_of(prog->code.begin(), prog->code.end(), Instr_ArgumentsOnly);
    return prog;
}
