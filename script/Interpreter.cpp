#include "script/Interpreter.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/Numeric.h"
#include "core/VariableList.h"
#include "platform/QuitRequest.h"
#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/CodeWorld.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Operator.h"
#include "script/Program.h"
#include "script/Script.h"
#include "script/Token.h"
#include "script/Variable.h"
#include "script/VariableName.h"

namespace {

TExtensionCall g_extensionCall = nullptr;
int32_t g_depth = 0;

// Local lists are reused from run to run, so a run that writes locals allocates nothing
// once the pool has warmed up.
std::vector<std::unique_ptr<CVariableList>> g_localPool;

// The slots of plain locals for every run under way, each run's at its own base; a slot
// never written has the kind kSlotUnset.
std::vector<RValue> g_slots;
size_t g_slotTop = 0;
constexpr int32_t kSlotUnset = -1;

struct RExecContext {
    CInstance* self;
    CInstance* other;
    CVariableList* locals;
    const CCode* code;
    size_t slotBase;
};

RValue& Slot_Get(const RExecContext& ctx, int32_t slot) { return g_slots[ctx.slotBase + static_cast<size_t>(slot)]; }

struct RVarRef {
    int32_t owner;
    int32_t id;
    int32_t index;
};

// A request of the system to end the program stops a run as an exit does, and every run
// around it at its next loop turn, until the message pump hears of it; a script called
// after it returns at once. One load and branch at each back-edge and program start
// (never inside an expression, where only success or an error may come back).
inline bool Run_QuitRequested() { return platform::Quit_Requested(); }

int32_t Fail(const RExecContext& ctx, int32_t position, const char* message)
{
    Code_SetError(*ctx.code, position, message);
    return kRunError;
}

int32_t Code_EvalExpression(RExecContext& ctx, const RToken& node, RValue& slot);
int32_t Code_ExecStatement(RExecContext& ctx, const RToken& node, RValue& slot);

CVariableList& Locals_Get(RExecContext& ctx)
{
    if (!ctx.locals) {
        if (g_localPool.empty()) {
            ctx.locals = new CVariableList();
        } else {
            ctx.locals = g_localPool.back().release();
            g_localPool.pop_back();
        }
    }
    return *ctx.locals;
}

void Locals_Free(RExecContext& ctx)
{
    if (!ctx.locals)
        return;
    ctx.locals->Clear();
    g_localPool.emplace_back(ctx.locals);
    ctx.locals = nullptr;
}

int32_t Code_EvalIndex(RExecContext& ctx, const RToken& node, int32_t& out)
{
    RValue v;
    if (Code_EvalExpression(ctx, node, v) != kRunNormal)
        return kRunError;
    if (!Value_IsReal(v))
        return Fail(ctx, node.position, "Wrong type of array index");
    int64_t r = 0;
    if (!Real_ToInt64(v.val, r))
        return Fail(ctx, node.position, kErrorNotInteger);
    if (r < 0)
        return Fail(ctx, node.position, "Negative array index");
    if (r >= kArrayDimension)
        return Fail(ctx, node.position, "Array index >= 32000");
    out = static_cast<int32_t>(r);
    return kRunNormal;
}

int32_t Code_EvalVariableRef(RExecContext& ctx, const RToken& node, RVarRef& ref)
{
    ref.id = node.ind;
    ref.index = 0;
    if (node.kind == kNodeOwnedVariable) {
        ref.owner = node.ind2;
        return kRunNormal;
    }
    const RToken& ownerNode = node.items[0];
    if (Token_IsConstant(ownerNode) && Value_IsReal(ownerNode.value)) {
        ref.owner = Real_RoundToInt32(ownerNode.value.val);
    } else {
        RValue owner;
        if (Code_EvalExpression(ctx, ownerNode, owner) != kRunNormal)
            return kRunError;
        if (!Value_IsReal(owner))
            return Fail(ctx, ownerNode.position, "Wrong type of variable index");
        ref.owner = Real_RoundToInt32(owner.val);
    }
    if (node.items.size() > 1) {
        int32_t i = 0;
        if (Code_EvalIndex(ctx, node.items[1], i) != kRunNormal)
            return kRunError;
        ref.index = i;
        if (node.items.size() > 2) {
            int32_t j = 0;
            if (Code_EvalIndex(ctx, node.items[2], j) != kRunNormal)
                return kRunError;
            ref.index = i * kArrayDimension + j;
        }
    }
    return kRunNormal;
}

// argument0..argument15 are the running call's frame: read and written there directly,
// with no instance or getter involved, when they are registered in their order. -1 for
// any other variable, and for owners that name other instances than self or other.
inline int32_t Argument_Index(int32_t id, int32_t owner)
{
    const int32_t first = BuiltinVariable_Argument0Id;
    if (first < 0 || BuiltinVariable_Argument15Id != first + kFrameValues - 1)
        return -1;
    const uint32_t n = static_cast<uint32_t>(id - first);
    if (n >= static_cast<uint32_t>(kFrameValues))
        return -1;
    if (owner != kOwnerSelf && owner != kOwnerUnqualified && owner != kOwnerOther)
        return -1;
    return static_cast<int32_t>(n);
}

// The variable by owner; false when it is missing.
bool Owner_Read(RExecContext& ctx, const RVarRef& ref, RValue& out, int32_t slot = -1)
{
    if (slot >= 0) {
        const RValue& local = Slot_Get(ctx, slot);
        if (local.kind == kSlotUnset)
            return false;
        Value_Copy(out, local);
        return true;
    }
    switch (ref.owner) {
    case kOwnerSelf:
        return Instance_GetVariable(ctx.self, ref.id, ref.index, out);
    case kOwnerLocal:
        return ctx.locals && ctx.locals->GetVar(ref.id, ref.index, out);
    case kOwnerUnqualified:
        if (GlobalVar_IsDeclared(ref.id))
            return GlobalVariable_Get(ref.id, ref.index, out);
        return Instance_GetVariable(ctx.self, ref.id, ref.index, out);
    case kOwnerOther:
        return Instance_GetVariable(ctx.other, ref.id, ref.index, out);
    case kOwnerGlobal:
        return GlobalVariable_Get(ref.id, ref.index, out);
    case kOwnerNoone:
        return false;
    default:
        return ObjectVariable_Get(ref.owner, ref.id, ref.index, out);
    }
}

bool Owner_Write(RExecContext& ctx, const RVarRef& ref, const RValue& value, int32_t slot = -1)
{
    if (slot >= 0) {
        Value_Copy(Slot_Get(ctx, slot), value);
        return true;
    }
    if (int32_t n = Argument_Index(ref.id, ref.owner); n >= 0 && ref.index == 0) {
        const RBuiltinVariable& entry = BuiltinVariables[static_cast<size_t>(ref.id)];
        if (!entry.settable || !entry.setter)
            return false;
        Value_Copy(Code_Arguments[static_cast<size_t>(n)], value);
        return true;
    }
    switch (ref.owner) {
    case kOwnerSelf:
        return Instance_SetVariable(ctx.self, ref.id, ref.index, value);
    case kOwnerLocal:
        Locals_Get(ctx).SetVar(ref.id, ref.index, value);
        return true;
    case kOwnerUnqualified:
        if (GlobalVar_IsDeclared(ref.id)) {
            GlobalVariable_Set(ref.id, ref.index, value);
            return true;
        }
        return Instance_SetVariable(ctx.self, ref.id, ref.index, value);
    case kOwnerGlobal:
        GlobalVariable_Set(ref.id, ref.index, value);
        return true;
    case kOwnerNoone:
        return false;
    case kOwnerOther:
        return Instance_SetVariable(ctx.other, ref.id, ref.index, value);
    default:
        return ObjectVariable_Set(ref.owner, ref.id, ref.index, value);
    }
}

int32_t Missing_Variable(RExecContext& ctx, const RVarRef& ref, int32_t position, RValue& out)
{
    if (Variable_UninitializedAsZero()) {
        Value_SetReal(out, 0);
        return kRunNormal;
    }
    std::string text = "Unknown variable " + Variable_GetName(ref.id);
    if (ref.index != 0)
        text += " or array index out of bounds";
    return Fail(ctx, position, text.c_str());
}

int32_t Code_ReadVariable(RExecContext& ctx, const RToken& node, RValue& slot)
{
    if (node.slot >= 0) {
        const RValue& local = Slot_Get(ctx, node.slot);
        if (local.kind != kSlotUnset) {
            Value_Copy(slot, local);
            return kRunNormal;
        }
    }
    if (node.kind == kNodeOwnedVariable) {
        if (int32_t n = Argument_Index(node.ind, node.ind2);
            n >= 0 && BuiltinVariables[static_cast<size_t>(node.ind)].getter) {
            Value_Copy(slot, Code_Arguments[static_cast<size_t>(n)]);
            return kRunNormal;
        }
    }
    RVarRef ref;
    if (Code_EvalVariableRef(ctx, node, ref) != kRunNormal)
        return kRunError;
    if (Owner_Read(ctx, ref, slot))
        return kRunNormal;
    return Missing_Variable(ctx, ref, node.position, slot);
}

int32_t Code_ExecCall(RExecContext& ctx, const RToken& node, RValue& slot)
{
    // The arguments are evaluated straight into the frame the callee sees.
    RCallFrame frame;
    RValue* args = frame.values;
    int32_t argc = std::min<int32_t>(node.itemnumb(), kMaxCallArguments);
    for (int32_t k = 0; k < argc; ++k)
        if (Code_EvalExpression(ctx, node.items[static_cast<size_t>(k)], args[k]) != kRunNormal)
            return kRunError;
    int32_t id = node.ind;
    if (id >= kExtensionIdBase) {
        if (!g_extensionCall)
            return Fail(ctx, node.position, "Unknown extension function.");
        return g_extensionCall(id - kExtensionIdBase, ctx.self, ctx.other, slot, args, argc) ? kRunNormal : kRunError;
    }
    if (id >= kScriptIdBase) {
        if (!Script_Exists(id - kScriptIdBase))
            return Fail(ctx, node.position, "Unknown script.");
        return Script_CallFrame(id - kScriptIdBase, ctx.self, ctx.other, slot, true, args, argc) ? kRunNormal
                                                                                                 : kRunError;
    }
    if (id < 0 || static_cast<size_t>(id) >= FunctionTable.size() || !FunctionTable[static_cast<size_t>(id)].f_routine)
        return Fail(ctx, node.position, "Unknown function.");
    // The handler gets a fresh result: the slot itself, made the real 0. Nothing else
    // refers to it while the handler runs (the arguments are in their own frame).
    Value_SetReal(slot, 0);
    FunctionTable[static_cast<size_t>(id)].f_routine(ctx.self, ctx.other, argc, args, slot);
    return kRunNormal;
}

// The cell a pure variable reads, none when missing.
inline const RValue* Pure_Cell(const RExecContext& ctx, int8_t read, int32_t id, int32_t slot)
{
    switch (read) {
    case kPureSlot:
        return &Slot_Get(ctx, slot);
    case kPureArgument: {
        const uint32_t n = static_cast<uint32_t>(id - BuiltinVariable_Argument0Id);
        return n < static_cast<uint32_t>(kFrameValues) ? &Code_Arguments[n] : nullptr;
    }
    case kPureUnqualified:
        if (GlobalVar_IsDeclared(id))
            return GlobalVariables.Find(id, 0);
        [[fallthrough]];
    case kPureSelf: {
        const CVariableList* list = CodeWorld_InstanceVariables(ctx.self);
        return list ? list->Find(id, 0) : nullptr;
    }
    case kPureGlobal:
        return GlobalVariables.Find(id, 0);
    default:
        return nullptr;
    }
}

// A rounded array index in 0..31999; false for anything else (the general way reports it).
inline bool Pure_Index(double v, int32_t& out)
{
    int64_t r;
    if (!Real_ToInt64(v, r) || r < 0 || r >= kArrayDimension)
        return false;
    out = static_cast<int32_t>(r);
    return true;
}

// The list holding a user variable of self, of the unqualified owner or of global.
inline CVariableList* Pure_List(const RExecContext& ctx, int8_t read, int32_t id)
{
    if (read == kPureGlobal || (read == kPureUnqualified && GlobalVar_IsDeclared(id)))
        return &GlobalVariables;
    return CodeWorld_InstanceVariables(ctx.self);
}

// The flat index of an array cell whose index values are given.
inline bool Pure_FlatIndex(const double* values, int32_t count, int32_t& flat)
{
    int32_t i, j = 0;
    if (!Pure_Index(values[0], i) || (count > 1 && !Pure_Index(values[1], j)))
        return false;
    flat = count > 1 ? i * kArrayDimension + j : i;
    return true;
}

inline const RValue* Pure_Cell(const RExecContext& ctx, const RToken& node)
{
    return Pure_Cell(ctx, node.pureRead, node.ind, node.slot);
}

// Runs the flat form of a pure expression; false as Eval_Real below.
bool Pure_Run(const RExecContext& ctx, const std::vector<RPureOp>& ops, double& out)
{
    double stack[kPureStackDepth + 1];
    int32_t top = -1;
    for (const RPureOp& o : ops) {
        switch (o.code) {
        case kPureOpConst:
            stack[++top] = o.k;
            break;
        case kPureOpSlot: {
            const RValue& v = Slot_Get(ctx, o.slot);
            if (v.kind != kValueReal)
                return false;
            stack[++top] = v.val;
            break;
        }
        case kPureOpVariable: {
            const RValue* v = Pure_Cell(ctx, o.read, o.arg, -1);
            if (!v || v->kind != kValueReal)
                return false;
            stack[++top] = v->val;
            break;
        }
        case kPureOpUnary: {
            const double v = stack[top];
            stack[top] = o.arg == kOpNot ? (v < 0.5 ? 1.0 : 0.0) : o.arg == kOpMinus ? -v : v;
            break;
        }
        case kPureOpBinary: {
            const double r = stack[top--];
            if (!Operator_RealFast(o.arg, stack[top], r, stack[top]))
                return false;
            break;
        }
        case kPureOpBinaryConst:
            if (!Operator_RealFast(o.arg, stack[top], o.k, stack[top]))
                return false;
            break;
        case kPureOpSlotConst: {
            const RValue& v = Slot_Get(ctx, o.slot);
            if (v.kind != kValueReal || !Operator_RealFast(o.arg, v.val, o.k, stack[++top]))
                return false;
            break;
        }
        case kPureOpVariableConst: {
            const RValue* v = Pure_Cell(ctx, o.read, o.slot, -1);
            if (!v || v->kind != kValueReal || !Operator_RealFast(o.arg, v->val, o.k, stack[++top]))
                return false;
            break;
        }
        case kPureOpElement: {
            top -= o.slot - 1;
            int32_t flat;
            const CVariableList* list = Pure_List(ctx, o.read, o.arg);
            if (!list || !Pure_FlatIndex(&stack[top], o.slot, flat))
                return false;
            const RValue* v = list->Find(o.arg, flat);
            if (!v || v->kind != kValueReal)
                return false;
            stack[top] = v->val;
            break;
        }
        default: {
            const RValue& v = Slot_Get(ctx, o.slot);
            if (v.kind != kValueReal || !Operator_RealFast(o.arg, stack[top], v.val, stack[top]))
                return false;
            break;
        }
        }
    }
    out = stack[0];
    return true;
}

// The number a pure expression (RToken::pure) comes to. False, having changed nothing
// and reported nothing, when a value read is not a real or an operator would fail: the
// general evaluation then does it again, with its checks and error texts.
bool Eval_Real(const RExecContext& ctx, const RToken& node, double& out)
{
    if (node.program)
        return Pure_Run(ctx, *node.program, out);
    switch (node.kind) {
    case kNodeConstant:
        out = node.value.val;
        return true;
    case kNodeOwnedVariable: {
        const RValue* cell = Pure_Cell(ctx, node);
        if (!cell || cell->kind != kValueReal)
            return false;
        out = cell->val;
        return true;
    }
    case kNodeVariable: {
        double index[2] = {0, 0};
        const int32_t count = static_cast<int32_t>(node.items.size()) - 1;
        for (int32_t k = 0; k < count && k < 2; ++k)
            if (!Eval_Real(ctx, node.items[static_cast<size_t>(k + 1)], index[k]))
                return false;
        int32_t flat;
        const CVariableList* list = Pure_List(ctx, node.pureRead, node.ind);
        if (!list || !Pure_FlatIndex(index, count, flat))
            return false;
        const RValue* v = list->Find(node.ind, flat);
        if (!v || v->kind != kValueReal)
            return false;
        out = v->val;
        return true;
    }
    case kNodeUnary: {
        double v;
        if (!Eval_Real(ctx, node.items[0], v))
            return false;
        out = node.ind == kOpNot ? (v < 0.5 ? 1.0 : 0.0) : node.ind == kOpMinus ? -v : v;
        return true;
    }
    case kNodeBinary: {
        double l, r;
        return Eval_Real(ctx, node.items[0], l) && Eval_Real(ctx, node.items[1], r) &&
               Operator_RealFast(node.ind, l, r, out);
    }
    default:
        return false;
    }
}

int32_t Code_EvalExpression(RExecContext& ctx, const RToken& node, RValue& slot)
{
    if (node.pure) {
        double v;
        if (Eval_Real(ctx, node, v)) {
            Value_SetReal(slot, v);
            return kRunNormal;
        }
    }
    switch (node.kind) {
    case kNodeConstant:
        Value_Copy(slot, node.value);
        return kRunNormal;
    case kNodeOwnedVariable:
    case kNodeVariable:
        return Code_ReadVariable(ctx, node, slot);
    case kNodeCall:
        return Code_ExecCall(ctx, node, slot);
    case kNodeUnary:
        if (Code_EvalExpression(ctx, node.items[0], slot) != kRunNormal)
            return kRunError;
        return Code_ApplyUnaryOperator(*ctx.code, node.items[0].position, node.ind, slot) ? kRunNormal : kRunError;
    case kNodeBinary: {
        if (Code_EvalExpression(ctx, node.items[0], slot) != kRunNormal)
            return kRunError;
        const RToken& rightNode = node.items[1];
        if (Value_IsReal(slot)) {
            // Reals on both sides take the inline path; a constant right operand is read in place.
            if (rightNode.kind == kNodeConstant) {
                if (Value_IsReal(rightNode.value) && Operator_RealFast(node.ind, rightNode.value.val, slot))
                    return kRunNormal;
            }
        }
        RValue right;
        if (Code_EvalExpression(ctx, rightNode, right) != kRunNormal)
            return kRunError;
        if (Value_IsReal(slot) && Value_IsReal(right) && Operator_RealFast(node.ind, right.val, slot))
            return kRunNormal;
        return Code_ApplyBinaryOperator(*ctx.code, node.items[1].position, node.ind, right, slot) ? kRunNormal
                                                                                                 : kRunError;
    }
    default:
        return Fail(ctx, node.position, "(Sub-)expression expected.");
    }
}

// The compound assignment codes and the operators they apply.
int32_t Assign_Operator(int32_t code)
{
    switch (code) {
    case 102: return kOpPlus;
    case 103: return kOpMinus;
    case 104: return kOpMultiply;
    case 105: return kOpDivide;
    case 114: return kOpBitOr;
    case 115: return kOpBitAnd;
    case 116: return kOpBitXor;
    default: return 0;
    }
}

// The cell an assignment to a pure variable writes in place: a local's slot (set or not),
// or the plain value of a user variable that its list already has; none otherwise.
RValue* Assign_Cell(const RExecContext& ctx, const RToken& target)
{
    switch (target.pureRead) {
    case kPureSlot:
        return &Slot_Get(ctx, target.slot);
    case kPureUnqualified:
        if (GlobalVar_IsDeclared(target.ind))
            return GlobalVariables.FindPlain(target.ind);
        [[fallthrough]];
    case kPureSelf: {
        CVariableList* list = CodeWorld_InstanceVariables(ctx.self);
        return list ? list->FindPlain(target.ind) : nullptr;
    }
    case kPureGlobal:
        return GlobalVariables.FindPlain(target.ind);
    default:
        return nullptr;
    }
}

int32_t Code_ExecAssign(RExecContext& ctx, const RToken& node, RValue& slot)
{
    // A plain local or a user variable of self or global that exists, given a pure value,
    // is changed in place: no reference, no copy of a value.
    const RToken& target = node.items[0];
    if (target.kind == kNodeOwnedVariable && target.pureRead != kPureNone && target.pureRead != kPureArgument &&
        node.items[1].pure) {
        RValue* cell = Assign_Cell(ctx, target);
        double v;
        if (cell && Eval_Real(ctx, node.items[1], v)) {
            if (node.ind == 101) {
                Value_SetReal(*cell, v);
                Value_SetReal(slot, v);
                return kRunNormal;
            }
            double result;
            if (cell->kind == kValueReal && Operator_RealFast(Assign_Operator(node.ind), cell->val, v, result)) {
                cell->val = result;
                Value_SetReal(slot, result);
                return kRunNormal;
            }
        }
    }
    // An array cell of a user variable given a pure value with `=`: written straight into
    // its list (made or grown there as any write does).
    if (target.kind == kNodeVariable && target.pureRead != kPureNone && node.ind == 101 && node.items[1].pure) {
        double index[2] = {0, 0};
        const int32_t count = static_cast<int32_t>(target.items.size()) - 1;
        bool ok = count <= 2;
        for (int32_t k = 0; ok && k < count; ++k)
            ok = Eval_Real(ctx, target.items[static_cast<size_t>(k + 1)], index[k]);
        int32_t flat;
        double v;
        CVariableList* list = ok ? Pure_List(ctx, target.pureRead, target.ind) : nullptr;
        if (list && Pure_FlatIndex(index, count, flat) && Eval_Real(ctx, node.items[1], v)) {
            Value_SetReal(slot, v);
            list->SetVar(target.ind, flat, slot);
            return kRunNormal;
        }
    }
    RVarRef ref;
    if (Code_EvalVariableRef(ctx, node.items[0], ref) != kRunNormal)
        return kRunError;
    if (node.ind == 101) {
        if (Code_EvalExpression(ctx, node.items[1], slot) != kRunNormal)
            return kRunError;
    } else {
        RValue value;
        if (Code_EvalExpression(ctx, node.items[1], value) != kRunNormal)
            return kRunError;
        if (!Owner_Read(ctx, ref, slot, node.items[0].slot) &&
            Missing_Variable(ctx, ref, node.position, slot) != kRunNormal)
            return kRunError;
        int32_t op = Assign_Operator(node.ind);
        bool fast = Value_IsReal(slot) && Value_IsReal(value) && Operator_RealFast(op, value.val, slot);
        if (!fast && !Code_ApplyBinaryOperator(*ctx.code, node.position, op, value, slot))
            return kRunError;
    }
    if (!Owner_Write(ctx, ref, slot, node.items[0].slot))
        return Fail(ctx, node.position, "Cannot assign to the variable");
    return kRunNormal;
}

// A condition: 1 true, 0 false, -1 error (recorded with `wrongType` for a text).
int32_t Condition_Eval(RExecContext& ctx, const RToken& node, const char* wrongType)
{
    if (node.pure) {
        double v;
        if (Eval_Real(ctx, node, v))
            return Value_IsTrue(v) ? 1 : 0;
    }
    RValue v;
    if (Code_EvalExpression(ctx, node, v) != kRunNormal)
        return -1;
    if (!Value_IsReal(v)) {
        Fail(ctx, node.position, wrongType);
        return -1;
    }
    return Value_IsTrue(v.val) ? 1 : 0;
}

int32_t Code_ExecBlock(RExecContext& ctx, const RToken& node, RValue& slot)
{
    for (const RToken& child : node.items) {
        int32_t r = Code_ExecStatement(ctx, child, slot);
        if (r != kRunNormal)
            return r;
    }
    return kRunNormal;
}

int32_t Code_ExecIf(RExecContext& ctx, const RToken& node, RValue& slot)
{
    int32_t c = Condition_Eval(ctx, node.items[0], "Expression expected");
    if (c < 0)
        return kRunError;
    if (c)
        return Code_ExecStatement(ctx, node.items[1], slot);
    return node.items.size() > 2 ? Code_ExecStatement(ctx, node.items[2], slot) : kRunNormal;
}

// What a loop does with its body's code: true goes on; `out` is the loop's code otherwise.
bool Loop_Continues(int32_t r, int32_t& out)
{
    if (r == kRunNormal || r == kRunContinue)
        return true;
    out = r == kRunBreak ? kRunNormal : r;
    return false;
}

int32_t Code_ExecWhile(RExecContext& ctx, const RToken& node, RValue& slot)
{
    int32_t out = kRunNormal;
    for (;;) {
        if (Run_QuitRequested()) [[unlikely]]
            return kRunExit;
        int32_t c = Condition_Eval(ctx, node.items[0], "Boolean expression expected");
        if (c < 0)
            return kRunError;
        if (!c)
            return kRunNormal;
        if (!Loop_Continues(Code_ExecStatement(ctx, node.items[1], slot), out))
            return out;
    }
}

int32_t Code_ExecDoUntil(RExecContext& ctx, const RToken& node, RValue& slot)
{
    int32_t out = kRunNormal;
    for (;;) {
        if (Run_QuitRequested()) [[unlikely]]
            return kRunExit;
        if (!Loop_Continues(Code_ExecStatement(ctx, node.items[0], slot), out))
            return out;
        int32_t c = Condition_Eval(ctx, node.items[1], "Boolean expression expected");
        if (c < 0)
            return kRunError;
        if (c)
            return kRunNormal;
    }
}

int32_t Code_ExecFor(RExecContext& ctx, const RToken& node, RValue& slot)
{
    RValue own;  // the initial and step statements leave the result slot alone
    int32_t r = Code_ExecStatement(ctx, node.items[0], own);
    if (r != kRunNormal)
        return r;
    int32_t out = kRunNormal;
    for (;;) {
        if (Run_QuitRequested()) [[unlikely]]
            return kRunExit;
        int32_t c = Condition_Eval(ctx, node.items[1], "Expression expected");
        if (c < 0)
            return kRunError;
        if (!c)
            return kRunNormal;
        if (!Loop_Continues(Code_ExecStatement(ctx, node.items[3], slot), out))
            return out;
        r = Code_ExecStatement(ctx, node.items[2], own);
        if (r != kRunNormal)
            return r;
    }
}

int32_t Code_ExecRepeat(RExecContext& ctx, const RToken& node, RValue& slot)
{
    RValue count;
    if (Code_EvalExpression(ctx, node.items[0], count) != kRunNormal)
        return kRunError;
    if (!Value_IsReal(count))
        return Fail(ctx, node.items[0].position, "Repeat count must be a number");
    int32_t n = Real_RoundToInt32(count.val);
    int32_t out = kRunNormal;
    for (int32_t k = 0; k < n; ++k) {
        if (Run_QuitRequested()) [[unlikely]]
            return kRunExit;
        if (!Loop_Continues(Code_ExecStatement(ctx, node.items[1], slot), out))
            return out;
    }
    return kRunNormal;
}

int32_t Code_ExecWithBody(RExecContext& ctx, const RToken& body, CInstance* instance, RValue& slot)
{
    CInstance* oldSelf = ctx.self;
    CInstance* oldOther = ctx.other;
    ctx.other = ctx.self;
    ctx.self = instance;
    int32_t r = Code_ExecStatement(ctx, body, slot);
    ctx.self = oldSelf;
    ctx.other = oldOther;
    return r;
}

int32_t With_Single(RExecContext& ctx, const RToken& body, CInstance* instance, RValue& slot)
{
    if (!instance)
        return kRunNormal;
    int32_t r = Code_ExecWithBody(ctx, body, instance, slot);
    return r == kRunContinue ? kRunNormal : r;
}

// Over all (object -3) or an object's instances: the count is taken at the start and
// each instance fetched by position from the live list on every turn, so the body may
// create, destroy or deactivate instances without leaving a stale one behind.
int32_t With_Many(RExecContext& ctx, const RToken& body, int32_t object, RValue& slot)
{
    bool all = object == kOwnerAll;
    int32_t n = all ? CodeWorld_InstanceCount() : CodeWorld_ObjectInstanceCount(object);
    int32_t out = kRunNormal;
    for (int32_t k = 0; k < n; ++k) {
        if (Run_QuitRequested()) [[unlikely]]
            return kRunExit;
        CInstance* inst = all ? CodeWorld_InstanceAt(k) : CodeWorld_ObjectInstanceAt(object, k);
        if (!inst || CodeWorld_InstanceGone(inst))
            continue;
        if (!Loop_Continues(Code_ExecWithBody(ctx, body, inst, slot), out))
            return out;
    }
    return kRunNormal;
}

int32_t Code_ExecWith(RExecContext& ctx, const RToken& node, RValue& slot)
{
    RValue target;
    if (Code_EvalExpression(ctx, node.items[0], target) != kRunNormal)
        return kRunError;
    if (!Value_IsReal(target))
        return Fail(ctx, node.items[0].position, "Object id expected");
    int32_t t = Real_RoundToInt32(target.val);
    const RToken& body = node.items[1];
    switch (t) {
    case kOwnerLocal:
        return Fail(ctx, node.position, "Cannot use local in with statement.");
    case kOwnerGlobal:
        return Fail(ctx, node.position, "Cannot use global in with statement.");
    case kOwnerNoone:
        return kRunNormal;
    case kOwnerSelf:
    case kOwnerUnqualified:
        return With_Single(ctx, body, ctx.self, slot);
    case kOwnerOther:
        return With_Single(ctx, body, ctx.other, slot);
    default:
        if (t >= kUserVariableIdBase)
            return With_Single(ctx, body, CodeWorld_FindInstance(t), slot);
        return With_Many(ctx, body, t, slot);
    }
}

bool Switch_Matches(const RValue& a, const RValue& b)
{
    if (a.kind != b.kind)
        return false;
    return Value_IsReal(a) ? a.val == b.val : a.str == b.str;
}

int32_t Code_ExecSwitch(RExecContext& ctx, const RToken& node, RValue& slot)
{
    RValue value;
    if (Code_EvalExpression(ctx, node.items[0], value) != kRunNormal)
        return kRunError;
    size_t start = 0;
    RValue label;
    for (size_t k = 1; k < node.items.size(); ++k) {
        const RToken& child = node.items[k];
        if (child.kind == kNodeDefault) {
            start = k;
            break;
        }
        if (child.kind != kNodeCase)
            continue;
        // A constant label is compared as it stands: evaluating it would only copy it.
        const RToken& labelNode = child.items[0];
        const RValue* compared = &labelNode.value;
        if (labelNode.kind != kNodeConstant) {
            if (Code_EvalExpression(ctx, labelNode, label) != kRunNormal)
                return kRunError;
            compared = &label;
        }
        if (Switch_Matches(value, *compared)) {
            start = k;
            break;
        }
    }
    if (start == 0)
        return kRunNormal;
    for (size_t k = start; k < node.items.size(); ++k) {
        const RToken& child = node.items[k];
        if (child.kind == kNodeCase || child.kind == kNodeDefault)
            continue;
        int32_t r = Code_ExecStatement(ctx, child, slot);
        if (r != kRunNormal)
            return r == kRunBreak ? kRunNormal : r;
    }
    return kRunNormal;
}

int32_t Code_ExecGlobalVar(const RToken& node)
{
    for (const RToken& name : node.items)
        GlobalVar_Declare(name.ind);
    return kRunNormal;
}

int32_t Code_ExecStatementOfKind(RExecContext& ctx, const RToken& node, RValue& slot)
{
    switch (node.kind) {
    case kNodeAssign:
        return Code_ExecAssign(ctx, node, slot);
    case kNodeCall:
        return Code_ExecCall(ctx, node, slot);
    case kNodeBlock:
        return Code_ExecBlock(ctx, node, slot);
    case kNodeIf:
        return Code_ExecIf(ctx, node, slot);
    case kNodeWhile:
        return Code_ExecWhile(ctx, node, slot);
    case kNodeDo:
        return Code_ExecDoUntil(ctx, node, slot);
    case kNodeFor:
        return Code_ExecFor(ctx, node, slot);
    case kNodeRepeat:
        return Code_ExecRepeat(ctx, node, slot);
    case kNodeExit:
        return kRunExit;
    case kNodeBreak:
        return kRunBreak;
    case kNodeContinue:
        return kRunContinue;
    case kNodeReturn:
        return Code_EvalExpression(ctx, node.items[0], slot) == kRunNormal ? kRunExit : kRunError;
    case kNodeWith:
        return Code_ExecWith(ctx, node, slot);
    case kNodeSwitch:
        return Code_ExecSwitch(ctx, node, slot);
    case kNodeCase:
        return Fail(ctx, node.position, "Case statement only allowed inside switch statement.");
    case kNodeDefault:
        return Fail(ctx, node.position, "Default statement only allowed inside switch statement.");
    case kNodeVar:
        return kRunNormal;
    case kNodeGlobalVar:
        return Code_ExecGlobalVar(node);
    default:
        return Fail(ctx, node.position, "Statement expected.");
    }
}

// Memory that cannot be had while a statement runs (a value past its bound, or the
// system's refusal) is that statement's run-time error, never the end of the game. The
// innermost statement catches it, so the error has its position.
int32_t Code_ExecStatement(RExecContext& ctx, const RToken& node, RValue& slot)
{
    try {
        return Code_ExecStatementOfKind(ctx, node, slot);
    } catch (const std::bad_alloc&) {
        return Fail(ctx, node.position, kErrorOutOfMemory);
    } catch (const std::length_error&) {
        return Fail(ctx, node.position, kErrorOutOfMemory);
    }
}

int32_t Code_ExecProgram(RExecContext& ctx, const RToken& root, RValue& slot)
{
    if (Run_QuitRequested()) [[unlikely]]
        return kRunExit;
    if (root.kind == kNodeEmptyProgram)
        return kRunNormal;
    if (root.kind == kNodeBlock)
        return Code_ExecBlock(ctx, root, slot);
    return Fail(ctx, root.position, "This is not a program.");
}

// ---- the flat form

// A repeat or with under way: its count and turn, and for a with the instance pair it
// saved and the object it goes over.
struct RControl {
    CInstance* self;
    CInstance* other;
    int32_t kind;  // kControl...
    int32_t n;
    int32_t k;
    int32_t object;
};
constexpr int32_t kControlRepeat = 0;
constexpr int32_t kControlWithOne = 1;
constexpr int32_t kControlWithMany = 2;

// Every run's entries, each run's above those of the runs around it.
std::vector<RControl> g_control;

// The next instance of a with over many from turn k + 1 on: 1 found (now self, the saved
// self as other), 0 none left, -1 the system asked the program to end.
int32_t With_Advance(RExecContext& ctx, RControl& e)
{
    const bool all = e.object == kOwnerAll;
    while (++e.k < e.n) {
        if (Run_QuitRequested()) [[unlikely]]
            return -1;
        CInstance* inst = all ? CodeWorld_InstanceAt(e.k) : CodeWorld_ObjectInstanceAt(e.object, e.k);
        if (!inst || CodeWorld_InstanceGone(inst))
            continue;
        ctx.self = inst;
        ctx.other = e.self;
        return 1;
    }
    return 0;
}

// The cell an assignment to a pure user variable writes in place, when its list has it.
inline RValue* Assign_CellOf(const RExecContext& ctx, int32_t read, int32_t id)
{
    switch (read) {
    case kPureUnqualified:
        if (GlobalVar_IsDeclared(id))
            return GlobalVariables.FindPlain(id);
        [[fallthrough]];
    case kPureSelf: {
        CVariableList* list = CodeWorld_InstanceVariables(ctx.self);
        return list ? list->FindPlain(id) : nullptr;
    }
    case kPureGlobal:
        return GlobalVariables.FindPlain(id);
    default:
        return nullptr;
    }
}

// The comparisons of reals, as the operators compute them.
inline bool Real_Lt(double l, double r) { return l - r < -kToleranceBelow; }
inline bool Real_Le(double l, double r) { return l - r < kToleranceAbove; }
inline bool Real_Gt(double l, double r) { return l - r > kToleranceBelow; }
inline bool Real_Ge(double l, double r) { return l - r > -kToleranceAbove; }
inline bool Real_Eq(double l, double r)
{
    const double d = l - r;
    return -kToleranceAbove < d && d < kToleranceAbove;
}
inline bool Real_Ne(double l, double r)
{
    const double d = l - r;
    return d < -kToleranceBelow || d > kToleranceBelow;
}

// Runs the flat form. Expressions in it come as real instructions, or as their tree node
// evaluated the general way where they are not reals only; statements never recurse.
int32_t Program_Exec(RExecContext& ctx, const RFlatCode& prog, RValue& result)
{
    static const void* const kLabels[] = {
#define BV_PROGRAM_LABEL(name) &&L_##name,
        BV_PROGRAM_OPS(BV_PROGRAM_LABEL)
#undef BV_PROGRAM_LABEL
    };
    const RInstr* const base = prog.code.data();
    const RInstr* ip = base;
    const size_t controlBase = g_control.size();
    double F[kRealRegisters];
    // A real result is kept here until the run ends or something else writes the result.
    double resReal = 0;
    bool resPending = false;
    RValue scratch;      // the result of the initial and step statements of a for
    RValue switchValue;  // a switch's value until its case is chosen
    RValue* S = g_slots.data() + ctx.slotBase;
    int32_t code = kRunNormal;

#define BV_NEXT goto* kLabels[ip->op]
#define BV_STEP \
    ++ip;       \
    BV_NEXT
#define BV_FAST_FAIL       \
    {                      \
        ip = base + ip->f; \
        BV_NEXT;           \
    }
#define BV_RELOAD (S = g_slots.data() + ctx.slotBase)
#define BV_FLUSH                              \
    if (resPending) {                         \
        Value_SetReal(result, resReal);       \
        resPending = false;                   \
    }
#define BV_RESULT_REAL(v)             \
    if (!(ip->x & kToScratch)) {      \
        resReal = (v);                \
        resPending = true;            \
    }
#define BV_BRANCH(cond)                                                                      \
    {                                                                                        \
        if ((ip->x & kBranchQuitFirst) && Run_QuitRequested()) [[unlikely]]                  \
            goto quit;                                                                       \
        ip = (static_cast<bool>(cond) == static_cast<bool>(ip->x & kBranchOnTrue)) ? base + ip->j : ip + 1; \
        BV_NEXT;                                                                             \
    }
#define BV_ARITH(name, expr)                   \
    L_##name##RR : {                           \
        const double l = F[ip->b], r = F[ip->c]; \
        const double v = (expr);               \
        if (v - v != 0.0)                      \
            BV_FAST_FAIL;                      \
        F[ip->a] = v;                          \
        BV_STEP;                               \
    }                                          \
    L_##name##RK : {                           \
        const double l = F[ip->b], r = ip->k;  \
        const double v = (expr);               \
        if (v - v != 0.0)                      \
            BV_FAST_FAIL;                      \
        F[ip->a] = v;                          \
        BV_STEP;                               \
    }                                          \
    L_##name##SK : {                           \
        const RValue& s = S[ip->b];            \
        if (s.kind != kValueReal)              \
            BV_FAST_FAIL;                      \
        const double l = s.val, r = ip->k;     \
        const double v = (expr);               \
        if (v - v != 0.0)                      \
            BV_FAST_FAIL;                      \
        F[ip->a] = v;                          \
        BV_STEP;                               \
    }                                          \
    L_##name##RS : {                           \
        const RValue& s = S[ip->c];            \
        if (s.kind != kValueReal)              \
            BV_FAST_FAIL;                      \
        const double l = F[ip->b], r = s.val;  \
        const double v = (expr);               \
        if (v - v != 0.0)                      \
            BV_FAST_FAIL;                      \
        F[ip->a] = v;                          \
        BV_STEP;                               \
    }
#define BV_COMPARE(name, fn)                                          \
    L_Br##name##RR : BV_BRANCH(fn(F[ip->b], F[ip->c]))                \
    L_Br##name##RK : BV_BRANCH(fn(F[ip->b], ip->k))                   \
    L_Br##name##SK : {                                                \
        const RValue& s = S[ip->b];                                   \
        if (s.kind != kValueReal)                                     \
            BV_FAST_FAIL;                                             \
        BV_BRANCH(fn(s.val, ip->k))                                   \
    }                                                                 \
    L_Br##name##SS : {                                                \
        const RValue& s = S[ip->b];                                   \
        const RValue& t = S[ip->c];                                   \
        if (s.kind != kValueReal || t.kind != kValueReal)             \
            BV_FAST_FAIL;                                             \
        BV_BRANCH(fn(s.val, t.val))                                   \
    }

    try {
        BV_NEXT;
    L_End:
        code = ip->a;
        goto done;
    L_Jump:
        ip = base + ip->j;
        BV_NEXT;
    L_Quit:
        if (Run_QuitRequested()) [[unlikely]]
            goto quit;
        BV_STEP;
    L_Fail:
        Fail(ctx, ip->pos, Program_Message(ip->x));
        goto error;
    L_RealConst:
        F[ip->a] = ip->k;
        BV_STEP;
    L_RealSlot : {
        const RValue& s = S[ip->b];
        if (s.kind != kValueReal)
            BV_FAST_FAIL;
        F[ip->a] = s.val;
        BV_STEP;
    }
    L_RealVar : {
        const RValue* v = Pure_Cell(ctx, static_cast<int8_t>(ip->x), ip->b, -1);
        if (!v || v->kind != kValueReal)
            BV_FAST_FAIL;
        F[ip->a] = v->val;
        BV_STEP;
    }
    L_RealElement : {
        int32_t flat;
        const CVariableList* list = Pure_List(ctx, static_cast<int8_t>(ip->x), ip->b);
        if (!list || !Pure_FlatIndex(&F[ip->a], ip->c, flat))
            BV_FAST_FAIL;
        const RValue* v = list->Find(ip->b, flat);
        if (!v || v->kind != kValueReal)
            BV_FAST_FAIL;
        F[ip->a] = v->val;
        BV_STEP;
    }
    L_RealNeg:
        F[ip->a] = -F[ip->a];
        BV_STEP;
    L_RealNot:
        F[ip->a] = F[ip->a] < 0.5 ? 1.0 : 0.0;
        BV_STEP;
        BV_ARITH(Add, l + r)
        BV_ARITH(Sub, l - r)
        BV_ARITH(Mul, l * r)
    L_OpRR:
        if (!Operator_RealFast(ip->x, F[ip->b], F[ip->c], F[ip->a]))
            BV_FAST_FAIL;
        BV_STEP;
    L_OpRK:
        if (!Operator_RealFast(ip->x, F[ip->b], ip->k, F[ip->a]))
            BV_FAST_FAIL;
        BV_STEP;
    L_OpSK : {
        const RValue& s = S[ip->b];
        if (s.kind != kValueReal || !Operator_RealFast(ip->x, s.val, ip->k, F[ip->a]))
            BV_FAST_FAIL;
        BV_STEP;
    }
    L_OpRS : {
        const RValue& s = S[ip->c];
        if (s.kind != kValueReal || !Operator_RealFast(ip->x, F[ip->b], s.val, F[ip->a]))
            BV_FAST_FAIL;
        BV_STEP;
    }
    L_BrTrue:
        BV_BRANCH(Value_IsTrue(F[ip->a]))
        BV_COMPARE(Lt, Real_Lt)
        BV_COMPARE(Le, Real_Le)
        BV_COMPARE(Gt, Real_Gt)
        BV_COMPARE(Ge, Real_Ge)
        BV_COMPARE(Eq, Real_Eq)
        BV_COMPARE(Ne, Real_Ne)
    L_SetSlot:
        Value_SetReal(S[ip->a], F[ip->b]);
        BV_RESULT_REAL(F[ip->b]);
        BV_STEP;
    L_SetVar : {
        RValue* cell = Assign_CellOf(ctx, ip->c, ip->a);
        if (!cell)
            BV_FAST_FAIL;
        Value_SetReal(*cell, F[ip->b]);
        BV_RESULT_REAL(F[ip->b]);
        BV_STEP;
    }
    L_OpSetSlot : {
        RValue& cell = S[ip->a];
        double v;
        if (cell.kind != kValueReal || !Operator_RealFast(ip->c, cell.val, F[ip->b], v))
            BV_FAST_FAIL;
        cell.val = v;
        BV_RESULT_REAL(v);
        BV_STEP;
    }
    L_AddSetSlot : {
        RValue& cell = S[ip->a];
        if (cell.kind != kValueReal)
            BV_FAST_FAIL;
        const double v = cell.val + ip->k;
        if (v - v != 0.0)
            BV_FAST_FAIL;
        cell.val = v;
        BV_RESULT_REAL(v);
        BV_STEP;
    }
    L_OpSetVar : {
        RValue* cell = Assign_CellOf(ctx, ip->c, ip->a);
        double v;
        if (!cell || cell->kind != kValueReal || !Operator_RealFast(ip->j, cell->val, F[ip->b], v))
            BV_FAST_FAIL;
        cell->val = v;
        BV_RESULT_REAL(v);
        BV_STEP;
    }
    L_SetElement : {
        int32_t flat;
        CVariableList* list = Pure_List(ctx, static_cast<int8_t>(ip->j), ip->a);
        if (!list || !Pure_FlatIndex(&F[ip->b], ip->c, flat))
            BV_FAST_FAIL;
        RValue* into = &scratch;
        if (!(ip->x & kToScratch)) {
            resPending = false;
            into = &result;
        }
        Value_SetReal(*into, F[ip->b + ip->c]);
        list->SetVar(ip->a, flat, *into);
        BV_STEP;
    }
    L_SetResult:
        if (ip->x & kToScratch)
            Value_SetReal(scratch, F[ip->a]);
        else {
            resReal = F[ip->a];
            resPending = true;
        }
        BV_STEP;
    L_Statement : {
        RValue* into = &scratch;
        if (!(ip->x & kToScratch)) {
            BV_FLUSH;
            into = &result;
        }
        const int32_t r = Code_ExecStatement(ctx, *ip->node, *into);
        BV_RELOAD;
        if (r == kRunError)
            goto error;
        BV_STEP;
    }
    L_Condition : {
        if ((ip->x & kBranchQuitFirst) && Run_QuitRequested()) [[unlikely]]
            goto quit;
        const int32_t c = Condition_Eval(ctx, *ip->node, Program_Message(ip->c));
        BV_RELOAD;
        if (c < 0)
            goto error;
        ip = ((c != 0) == static_cast<bool>(ip->x & kBranchOnTrue)) ? base + ip->j : ip + 1;
        BV_NEXT;
    }
    L_Evaluate : {
        RValue* into = &scratch;
        if (!(ip->x & kToScratch)) {
            BV_FLUSH;
            into = &result;
        }
        const int32_t r = Code_EvalExpression(ctx, ip->node ? *ip->node : ctx.code->Token(), *into);
        BV_RELOAD;
        if (r != kRunNormal)
            goto error;
        BV_STEP;
    }
    L_RepeatBegin : {
        const RToken& node = *ip->node;
        RValue count;
        const int32_t r = Code_EvalExpression(ctx, node.items[0], count);
        BV_RELOAD;
        if (r != kRunNormal)
            goto error;
        if (!Value_IsReal(count)) {
            Fail(ctx, node.items[0].position, "Repeat count must be a number");
            goto error;
        }
        const int32_t n = Real_RoundToInt32(count.val);
        if (n <= 0) {
            ip = base + ip->j;
            BV_NEXT;
        }
        if (Run_QuitRequested()) [[unlikely]]
            goto quit;
        g_control.push_back({ctx.self, ctx.other, kControlRepeat, n, 0, 0});
        BV_STEP;
    }
    L_RepeatNext : {
        RControl& e = g_control.back();
        if (++e.k < e.n) {
            if (Run_QuitRequested()) [[unlikely]]
                goto quit;
            ip = base + ip->j;
            BV_NEXT;
        }
        g_control.pop_back();
        BV_STEP;
    }
    L_WithBegin : {
        const RToken& node = *ip->node;
        RValue target;
        const int32_t r = Code_EvalExpression(ctx, node.items[0], target);
        BV_RELOAD;
        if (r != kRunNormal)
            goto error;
        if (!Value_IsReal(target)) {
            Fail(ctx, node.items[0].position, "Object id expected");
            goto error;
        }
        const int32_t t = Real_RoundToInt32(target.val);
        CInstance* one = nullptr;
        switch (t) {
        case kOwnerLocal:
            Fail(ctx, node.position, "Cannot use local in with statement.");
            goto error;
        case kOwnerGlobal:
            Fail(ctx, node.position, "Cannot use global in with statement.");
            goto error;
        case kOwnerNoone:
            ip = base + ip->j;
            BV_NEXT;
        case kOwnerSelf:
        case kOwnerUnqualified:
            one = ctx.self;
            break;
        case kOwnerOther:
            one = ctx.other;
            break;
        default:
            if (t >= kUserVariableIdBase) {
                one = CodeWorld_FindInstance(t);
                break;
            }
            {
                const int32_t n = t == kOwnerAll ? CodeWorld_InstanceCount() : CodeWorld_ObjectInstanceCount(t);
                g_control.push_back({ctx.self, ctx.other, kControlWithMany, n, -1, t});
                const int32_t found = With_Advance(ctx, g_control.back());
                if (found < 0)
                    goto quit;
                if (found == 0) {
                    g_control.pop_back();
                    ip = base + ip->j;
                    BV_NEXT;
                }
                BV_STEP;
            }
        }
        if (!one) {
            ip = base + ip->j;
            BV_NEXT;
        }
        g_control.push_back({ctx.self, ctx.other, kControlWithOne, 0, 0, 0});
        ctx.other = ctx.self;
        ctx.self = one;
        BV_STEP;
    }
    L_WithNext : {
        RControl& e = g_control.back();
        ctx.self = e.self;
        ctx.other = e.other;
        if (e.kind == kControlWithMany) {
            const int32_t found = With_Advance(ctx, e);
            if (found < 0)
                goto quit;
            if (found > 0) {
                ip = base + ip->j;
                BV_NEXT;
            }
        }
        g_control.pop_back();
        BV_STEP;
    }
    L_Pop : {
        const RControl e = g_control.back();
        g_control.pop_back();
        if (e.kind != kControlRepeat) {
            ctx.self = e.self;
            ctx.other = e.other;
        }
        if (ip->x == 1 && e.kind == kControlWithMany) {
            ip = base + ip->j;
            BV_NEXT;
        }
        BV_STEP;
    }
    L_SwitchReal : {
        const double v = F[ip->a];
        for (const RSwitchCase& c : prog.tables[static_cast<size_t>(ip->b)])
            if (c.label == v) {
                ip = base + c.target;
                BV_NEXT;
            }
        ip = base + ip->j;
        BV_NEXT;
    }
    L_SwitchValue : {
        const int32_t r = Code_EvalExpression(ctx, *ip->node, switchValue);
        BV_RELOAD;
        if (r != kRunNormal)
            goto error;
        BV_STEP;
    }
    L_CaseConst:
        if (Switch_Matches(switchValue, ip->node->value)) {
            ip = base + ip->j;
            BV_NEXT;
        }
        BV_STEP;
    L_CaseValue : {
        RValue label;
        const int32_t r = Code_EvalExpression(ctx, *ip->node, label);
        BV_RELOAD;
        if (r != kRunNormal)
            goto error;
        if (Switch_Matches(switchValue, label)) {
            ip = base + ip->j;
            BV_NEXT;
        }
        BV_STEP;
    }
    L_GlobalVar:
        Code_ExecGlobalVar(*ip->node);
        BV_STEP;
    } catch (const std::bad_alloc&) {
        Fail(ctx, ip->pos, kErrorOutOfMemory);
        goto error;
    } catch (const std::length_error&) {
        Fail(ctx, ip->pos, kErrorOutOfMemory);
        goto error;
    }
quit:
    code = kRunExit;
    goto done;
error:
    code = kRunError;
done:
    BV_FLUSH;
    g_control.resize(controlBase);
    return code;
#undef BV_NEXT
#undef BV_STEP
#undef BV_FAST_FAIL
#undef BV_RELOAD
#undef BV_FLUSH
#undef BV_RESULT_REAL
#undef BV_BRANCH
#undef BV_ARITH
#undef BV_COMPARE
}

// Counts the nesting of runs for as long as one lasts.
struct RDepthGuard {
    RDepthGuard() { ++g_depth; }
    ~RDepthGuard() { --g_depth; }
};

}  // namespace

bool Code_Run(CInstance* self, CInstance* other, const CCode& code, RValue& result)
{
    Code_ClearError();
    if (!code.Compiled()) {
        Code_SetError(code, 1, "Internal Error: Executing non-compiled code.");
        return false;
    }
    if (code.Kind() == kCodeConstant) {
        result = code.Value();
        return true;
    }
    if (!self || !other) {
        Code_SetError(code, 1, "Internal Error: Executing code for nil instance.");
        return false;
    }
    if (g_depth >= kMaxRunNesting) {
        Code_SetError(code, 1, kErrorRunTooDeep);
        return false;
    }
    RDepthGuard guard;
    RExecContext ctx{self, other, nullptr, &code, g_slotTop};
    size_t slots = static_cast<size_t>(code.LocalSlots());
    g_slotTop += slots;
    if (g_slots.size() < g_slotTop)
        g_slots.resize(g_slotTop + 16);
    for (size_t k = ctx.slotBase; k < g_slotTop; ++k)
        g_slots[k].kind = kSlotUnset;
    int32_t r = kRunError;
    try {
        r = code.Program() ? Program_Exec(ctx, *code.Program(), result)
            : code.Kind() == kCodeExpression ? Code_EvalExpression(ctx, code.Token(), result)
                                             : Code_ExecProgram(ctx, code.Token(), result);
    } catch (const std::bad_alloc&) {
        Code_SetError(code, code.Token().position, kErrorOutOfMemory);
    } catch (const std::length_error&) {
        Code_SetError(code, code.Token().position, kErrorOutOfMemory);
    }
    for (size_t k = ctx.slotBase; k < g_slotTop; ++k)
        g_slots[k].str.clear();
    g_slotTop = ctx.slotBase;
    Locals_Free(ctx);
    return r != kRunError;
}

bool Code_ExecuteShowError(CInstance* self, CInstance* other, const CCode& code, RValue& result)
{
    if (Code_Run(self, other, code, result))
        return true;
    Code_ReportActionError(Code_ErrorMessage, false);
    Code_ClearError();
    return false;
}

bool Code_Execute(CInstance* self, CInstance* other, const CCode& code, RValue& result)
{
    if (Code_Run(self, other, code, result))
        return true;
    Value_SetString(result, "ERROR");
    return false;
}

void Code_SetExtensionCaller(TExtensionCall call) { g_extensionCall = call; }
TExtensionCall Code_ExtensionCaller() { return g_extensionCall; }

int32_t Code_RunDepth() { return g_depth; }
