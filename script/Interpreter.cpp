#include "script/Interpreter.h"

#include <cassert>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Numeric.h"
#include "core/VariableList.h"
#include "platform/QuitRequest.h"
#include "script/Assignment.h"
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

// The slots of plain locals and values for every run under way, each run's in one piece;
// a slot never written has the kind kSlotUnset. Every slot not in use is so, with no text:
// a run starts on its slots as they are and leaves them so at its end. The slots are in
// chunks that never move once made, so a run's slots stay where they are while it lasts,
// whatever runs inside it, and a call's result is written straight into its slot.
constexpr int32_t kSlotUnset = -1;
#ifndef NDEBUG
// In debug builds, a temp poisoned at a walk's hand-off (Temps_Poison): no value has this
// kind, and a value moved out of a temp that still has it stops the run.
constexpr int32_t kSlotPoison = -2;
#endif
constexpr size_t kSlotChunk = 4096;
struct RSlotChunk {
    std::unique_ptr<RValue[]> values;
    size_t size;
};
std::vector<RSlotChunk> g_slotChunks;
// The chunk in use and the first of its slots not in use (at most kSlotChunk). A run that
// fits takes its slots after that; one that does not runs in the next chunk, which is as
// big as the run needs (Run_InNextChunk).
RValue* g_slotChunk = nullptr;
size_t g_slotTop = kSlotChunk;

// The chunk after the one in use, made, or one big enough put before it, when it has no
// room for `count` slots.
RValue* Slots_NextChunk(size_t count)
{
    size_t next = 0;
    if (g_slotChunk) {
        while (g_slotChunks[next].values.get() != g_slotChunk)
            ++next;
        ++next;
    }
    if (next == g_slotChunks.size() || g_slotChunks[next].size < count) {
        const size_t size = std::max(kSlotChunk, count);
        RSlotChunk chunk{std::make_unique<RValue[]>(size), size};
        for (size_t k = 0; k < size; ++k)
            chunk.values[k].kind = kSlotUnset;
        g_slotChunks.insert(g_slotChunks.begin() + static_cast<std::ptrdiff_t>(next), std::move(chunk));
    }
    return g_slotChunks[next].values.get();
}

struct RExecContext {
    // The code run, and what Run_Start sets.
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    CVariableList* locals = nullptr;
    const CCode* code = nullptr;
    RValue* slots = nullptr;
    // The variable list of `varsOf`, the self it was last asked for: a with changes self,
    // and the list is asked for again only then.
    mutable CInstance* varsOf = nullptr;
    mutable CVariableList* vars = nullptr;
    // The walk whose instances the code runs for in turn (Code_ExecuteShowErrorEach): at
    // the code's end the run goes on with the walk's next instance. None once the walk
    // has handed its last.
    CCodeWalk* walk = nullptr;
};

// The user variables of self (none for no instance).
[[gnu::always_inline]] inline CVariableList* Self_Vars(const RExecContext& ctx)
{
    if (ctx.varsOf != ctx.self || !ctx.vars) [[unlikely]] {
        ctx.vars = CodeWorld_InstanceVariables(ctx.self);
        ctx.varsOf = ctx.self;
    }
    return ctx.vars;
}

RValue& Slot_Get(const RExecContext& ctx, int32_t slot) { return ctx.slots[slot]; }

// What every run of code starts with, written here alone: no error recorded, self and
// other, self's variables when the caller has them at hand (else they are asked for at
// their first use), the run's slots and no local list yet. A walk's next instance starts
// its run this way at the code's end, on the same slots.
[[gnu::always_inline]] inline void Run_Start(RExecContext& ctx, CInstance* self, CInstance* other,
                                             CVariableList* selfVars, RValue* slots)
{
    Code_ErrorFlag = false;
    ctx.self = self;
    ctx.other = other;
    ctx.varsOf = selfVars ? self : nullptr;
    ctx.vars = selfVars;
    ctx.slots = slots;
    ctx.locals = nullptr;
}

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

// A run's local list goes back to the pool, cleared.
[[gnu::noinline]] void Locals_Return(RExecContext& ctx)
{
    ctx.locals->Clear();
    g_localPool.emplace_back(ctx.locals);
    ctx.locals = nullptr;
}

// Most runs never make their local list, and pay only this test for it.
inline void Locals_Free(RExecContext& ctx)
{
    if (ctx.locals) [[unlikely]]
        Locals_Return(ctx);
}

// dst := src on the paths every statement takes: between two values with no text, as
// most are, only the kind and the real move, with no text's count to touch.
[[gnu::always_inline]] inline void Value_Put(RValue& dst, const RValue& src)
{
#ifndef NDEBUG
    assert(src.kind != kSlotPoison && "a temp read before it was written");
#endif
    if (src.str.empty() && dst.str.empty()) [[likely]] {
        dst.kind = src.kind;
        dst.val = src.val;
        return;
    }
    Value_Copy(dst, src);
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
        Value_Put(out, local);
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
        Value_Put(Slot_Get(ctx, slot), value);
        return true;
    }
    if (int32_t n = Argument_Index(ref.id, ref.owner); n >= 0 && ref.index == 0) {
        const RBuiltinVariable& entry = BuiltinVariables[static_cast<size_t>(ref.id)];
        if (!entry.settable || !entry.setter)
            return false;
        Value_Put(Code_Arguments[static_cast<size_t>(n)], value);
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
        Value_PutReal(out, 0);
        return kRunNormal;
    }
    std::string text = "Unknown variable " + Variable_GetName(ref.id);
    if (ref.index != 0)
        text += " or array index out of bounds";
    return Fail(ctx, position, text.c_str());
}

// A variable without an owner child that has no slot.
int32_t Code_ReadVariable(RExecContext& ctx, const RToken& node, RValue& slot)
{
    if (int32_t n = Argument_Index(node.ind, node.ind2); n >= 0 && BuiltinVariables[static_cast<size_t>(node.ind)].getter) {
        Value_Put(slot, std::as_const(Code_Arguments)[static_cast<size_t>(n)]);
        return kRunNormal;
    }
    const RVarRef ref{node.ind2, node.ind, 0};
    if (Owner_Read(ctx, ref, slot))
        return kRunNormal;
    return Missing_Variable(ctx, ref, node.position, slot);
}

// The list holding a user variable of self, of the unqualified owner or of global.
[[gnu::always_inline]] inline CVariableList* Pure_List(const RExecContext& ctx, int32_t read, int32_t id)
{
    if (read == kPureGlobal || (read == kPureUnqualified && GlobalVar_IsDeclared(id)))
        return &GlobalVariables;
    return Self_Vars(ctx);
}

// The plain cell of a user variable of self, of the unqualified owner or of global, read
// or written in place; none when its list does not have it, and for any other kind of
// read. `hint` as for CVariableList::FindPlain.
[[gnu::always_inline]] inline RValue* User_Cell(const RExecContext& ctx, int32_t read, int32_t id, int32_t& hint)
{
    if (read != kPureSelf && read != kPureUnqualified && read != kPureGlobal)
        return nullptr;
    CVariableList* list = Pure_List(ctx, read, id);
    return list ? list->FindPlain(id, hint) : nullptr;
}

// The cell a pure variable reads, none when missing; `hint` as for CVariableList::FindPlain.
inline const RValue* Pure_Cell(const RExecContext& ctx, int8_t read, int32_t id, int32_t slot, int32_t& hint)
{
    switch (read) {
    case kPureSlot:
        return &Slot_Get(ctx, slot);
    case kPureArgument: {
        const uint32_t n = static_cast<uint32_t>(id - BuiltinVariable_Argument0Id);
        return n < static_cast<uint32_t>(kFrameValues) ? &std::as_const(Code_Arguments)[n] : nullptr;
    }
    default:
        return User_Cell(ctx, read, id, hint);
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

// The flat index of an array cell whose index values are given.
inline bool Pure_FlatIndex(const double* values, int32_t count, int32_t& flat)
{
    int32_t i, j = 0;
    if (!Pure_Index(values[0], i) || (count > 1 && !Pure_Index(values[1], j)))
        return false;
    flat = count > 1 ? i * kArrayDimension + j : i;
    return true;
}

bool Switch_Matches(const RValue& a, const RValue& b)
{
    if (a.kind != b.kind)
        return false;
    return Value_IsReal(a) ? a.val == b.val : a.str == b.str;
}

int32_t Code_ExecGlobalVar(const RToken& node)
{
    for (const RToken& name : node.items)
        GlobalVar_Declare(name.ind);
    return kRunNormal;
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
        CInstance* inst = all ? CodeWorld_LiveInstanceAt(e.k) : CodeWorld_LiveObjectInstanceAt(e.object, e.k);
        if (!inst)
            continue;
        ctx.self = inst;
        ctx.other = e.self;
        return 1;
    }
    return 0;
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

// dst := src, where src is not needed afterwards: a real is copied, a text handed over.
[[gnu::always_inline]] inline void Value_Take(RValue& dst, RValue& src)
{
#ifndef NDEBUG
    assert(src.kind != kSlotPoison && "a temp read before it was written");
#endif
    if (Value_IsReal(src)) {
        Value_PutReal(dst, src.val);
    } else {
        std::swap(dst.kind, src.kind);
        std::swap(dst.val, src.val);
        dst.str.swap(src.str);
    }
}

// The arguments args[0..argc) move into the frame just pushed. Its values are the real 0
// with no text, so nothing there is let go of first; each argument is left owning nothing.
inline void Frame_Take(RCallFrame& frame, RValue* args, int32_t argc)
{
    for (int32_t k = 0; k < argc; ++k) {
        RValue& into = frame.values[k];
        into.kind = args[k].kind;
        into.val = args[k].val;
        into.str.swap(args[k].str);
    }
}

// An index value checked as an array index.
int32_t Index_Check(RExecContext& ctx, const RToken& node, const RValue& v, int32_t& out)
{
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

// The reference of a variable node whose computed owner and indices are in v[0..2].
RVarRef Ref_Of(const RToken& node, const RValue* v)
{
    RVarRef ref{0, node.ind, 0};
    if (node.kind == kNodeOwnedVariable) {
        ref.owner = node.ind2;
        return ref;
    }
    const RToken& owner = node.items[0];
    ref.owner = Token_IsConstant(owner) && Value_IsReal(owner.value) ? Real_RoundToInt32(owner.value.val)
                                                                    : static_cast<int32_t>(v[0].val);
    if (node.items.size() > 1) {
        ref.index = static_cast<int32_t>(v[1].val);
        if (node.items.size() > 2)
            ref.index = ref.index * kArrayDimension + static_cast<int32_t>(v[2].val);
    }
    return ref;
}

// `selfVars`, when given, is self's variable list, which the caller had at hand: the run
// does not ask the world for it.
bool Run_Program(CInstance* self, CInstance* other, const CCode& code, RValue& result, const RValue* args,
                 CVariableList* selfVars = nullptr);
// Run_Program in the next chunk of slots, for a run that the rest of the one in use cannot
// hold.
[[gnu::noinline]] bool Run_InNextChunk(CInstance* self, CInstance* other, const CCode& code, RValue& result,
                                       const RValue* args, CVariableList* selfVars);

// A call of script `index`, whose code is a compiled program, with the arguments in
// args[0..argc) and its result to go to args[0]: it enters that code from here as a call
// through Script_CallFrame and Code_Execute would, with nothing left to look up or check on
// the way. `entry` is what the call knows of that code (kEnter...).
[[gnu::noinline]] bool Script_Enter(const RExecContext& ctx, int32_t index, const CCode& code, RValue* args,
                                    int32_t argc, uint32_t entry)
{
    RValue& out = args[0];
    // A count that fits needs no check after the run.
    const bool checkCount = !(entry & kEnterCountFits);
    if (entry & kEnterFrameless) [[likely]] {
        // Nothing in the run reaches the argument block or an argument past those it is
        // given, so it reads them where they are. Its result waits aside until the run is
        // over, as `out` is where the first of them is.
        RValue result;
        const bool ran = Run_Program(ctx.self, ctx.other, code, result, args);
        if (ran) [[likely]]
            Value_Take(out, result);
        else
            Value_SetString(out, "ERROR");
        return Script_Ended(index, code, ran, checkCount, argc);
    }
    RCallFrame frame(argc);
    Frame_Take(frame, args, argc);
    RArgumentScope scope(frame, argc, index);
    Value_PutReal(out, 0);
    const bool ran = Run_Program(ctx.self, ctx.other, code, out, frame.values);
    if (!ran) [[unlikely]]
        Value_SetString(out, "ERROR");
    return Script_Ended(index, code, ran, checkCount, argc);
}

// Call `call` finds its script's code as it is now, when it can enter it directly (a
// compiled program; else none, and the call goes the general way, with each of its checks),
// and what its count of arguments means for it.
[[gnu::noinline]] void Callee_Resolve(RCallee& callee, const RInstr& call)
{
    const CScript* script = Script_Get(call.node->ind - kScriptIdBase);
    const CCode* code = script ? script->Code() : nullptr;
    if (!code || code->Kind() != kCodeProgram || !code->Compiled())
        code = nullptr;
    const int32_t argc = call.b;
    callee.code = code;
    callee.entry = 0;
    if (code && code->Program()->argumentsOnly && argc >= code->Args())
        callee.entry |= kEnterFrameless;
    if (code && (code->ArgsArray() ? argc >= code->Args() : argc == code->Args()))
        callee.entry |= kEnterCountFits;
    callee.generation = script_call::Generation;
}

// What call `call` of `prog` knows of the script it names when it can enter its code
// directly, with room to nest; null otherwise. What it found is kept for the call's next
// run while no script's code changes.
inline const RCallee* Script_Callee(const RFlatCode& prog, const RInstr& call)
{
    // A call never has more arguments than a frame holds.
    static_assert(kMaxCallArguments <= kFrameValues);
    if (call.c < 0)
        return nullptr;
    RCallee& callee = prog.callees[static_cast<size_t>(call.c)];
    if (callee.generation != script_call::Generation) [[unlikely]]
        Callee_Resolve(callee, call);
    return callee.code && g_depth < kMaxRunNesting ? &callee : nullptr;
}

// A call, not of a script entered directly, whose arguments are in args[0..argc).
[[gnu::noinline]] bool Call_Other(RExecContext& ctx, const RToken& node, RValue* args, int32_t argc, RValue& out)
{
    const int32_t id = node.ind;
    if (id >= 0 && static_cast<size_t>(id) < FunctionTable.size()) {
        const RFunction& f = FunctionTable[static_cast<size_t>(id)];
        if (f.f_pure && f.f_routine) {
            // It reads only its arguments, which stay where they are; its result waits
            // aside, as `out` is the first of them.
            RValue result;
            f.f_routine(ctx.self, ctx.other, argc, args, result);
            Value_Take(out, result);
            return true;
        }
    }
    CScript* script = nullptr;
    if (id >= kExtensionIdBase) {
        if (!g_extensionCall) {
            Fail(ctx, node.position, "Unknown extension function.");
            return false;
        }
    } else if (id >= kScriptIdBase) {
        script = Script_Get(id - kScriptIdBase);
        if (!script) {
            Fail(ctx, node.position, "Unknown script.");
            return false;
        }
    } else if (id < 0 || static_cast<size_t>(id) >= FunctionTable.size() ||
               !FunctionTable[static_cast<size_t>(id)].f_routine) {
        Fail(ctx, node.position, "Unknown function.");
        return false;
    }
    // The frame clears at its end only the values this call wrote.
    RCallFrame frame(argc);
    Frame_Take(frame, args, argc);
    if (id >= kExtensionIdBase)
        return g_extensionCall(id - kExtensionIdBase, ctx.self, ctx.other, out, frame.values, argc);
    if (script)
        return Script_CallFrame(*script, id - kScriptIdBase, ctx.self, ctx.other, out, true, frame, argc);
    // The handler gets a fresh result, the real 0, that nothing else refers to.
    Value_PutReal(out, 0);
    FunctionTable[static_cast<size_t>(id)].f_routine(ctx.self, ctx.other, argc, frame.values, out);
    return true;
}

// Call `call` of `prog`, whose arguments are in args[0..argc) and whose result goes to
// `out`, which is args[0]: the arguments move into the frame the callee sees.
inline bool Call_Run(RExecContext& ctx, const RFlatCode& prog, const RInstr& call, RValue* args, int32_t argc,
                     RValue& out)
{
    // A run starts only with both instances, and a with moves to found ones only, so a
    // script entered here has them too.
    assert(ctx.self && ctx.other);
    if (const RCallee* callee = Script_Callee(prog, call)) [[likely]]
        return Script_Enter(ctx, call.node->ind - kScriptIdBase, *callee->code, args, argc, callee->entry);
    return Call_Other(ctx, *call.node, args, argc, out);
}

// The built-in variable of self that the target names with no index, as `x` in `x += 1`
// does, and that has a getter and a setter (not an argument, which the frame holds);
// none for any other target. Owner_Read and Owner_Write would come to its getter and
// setter by way of the owner: the compound assignment goes to them at once.
inline const RBuiltinVariable* Self_Builtin(const RToken& target, const RVarRef& ref)
{
    if (target.kind != kNodeOwnedVariable || target.slot >= 0 || ref.index != 0 ||
        (ref.owner != kOwnerSelf && ref.owner != kOwnerUnqualified))
        return nullptr;
    if (ref.id < 0 || ref.id >= kBuiltinVariableIdLimit || static_cast<size_t>(ref.id) >= BuiltinVariables.size() ||
        Argument_Index(ref.id, ref.owner) >= 0)
        return nullptr;
    const RBuiltinVariable& entry = BuiltinVariables[static_cast<size_t>(ref.id)];
    return entry.getter && entry.setter && entry.settable ? &entry : nullptr;
}

// out := out op value for the compound assignment node; false on an error.
inline bool Assign_Operate(RExecContext& ctx, const RToken& node, const RValue& value, RValue& out)
{
    const int32_t op = Assignment_Operator(node.ind);
    const bool fast = Value_IsReal(out) && Value_IsReal(value) && Operator_RealFast(op, value.val, out);
    return fast || Code_ApplyBinaryOperator(*ctx.code, node.position, op, value, out);
}

// The compound assignment `value` to Self_Builtin's variable: read, operator, write, with
// the general way's errors. Out of line, so that it does not move the interpreter's loop
// about and slow code that never comes here.
[[gnu::noinline]] bool Assign_SelfBuiltin(RExecContext& ctx, const RToken& node, const RBuiltinVariable& entry, const RVarRef& ref,
                        const RValue& value, RValue& out)
{
    if (!entry.getter(ctx.self, 0, out) && Missing_Variable(ctx, ref, node.position, out) != kRunNormal)
        return false;
    if (!Assign_Operate(ctx, node, value, out))
        return false;
    if (!entry.setter(ctx.self, 0, out)) {
        Fail(ctx, node.position, "Cannot assign to the variable");
        return false;
    }
    return true;
}

// The one instance whose variables a read and a write through `owner` both reach: the
// instance with that id, or the only instance of that object; none for any other owner,
// for an object with more or fewer instances (a write reaches every one of them), or one
// that has gone.
inline CInstance* Owner_One(int32_t owner)
{
    if (owner >= kUserVariableIdBase)
        return CodeWorld_FindInstance(owner);
    if (owner < 0 || CodeWorld_ObjectInstanceCount(owner) != 1)
        return nullptr;
    return CodeWorld_LiveObjectInstanceAt(owner, 0);
}

// An assignment to a user variable of another instance without indices (`other.n += 1`,
// `tally.total = n`), whose owner is in v[0] (or a constant) and value in v[3], done in
// the variable's own cell when the owner reaches one instance that has it: the read and
// the write the general way would each find the instance and the variable again. 1 when
// done, 0 when the general way must do it, -1 on an error (recorded); `out` becomes the
// value written. `hint` as for CVariableList::FindPlain.
[[gnu::noinline]] int32_t Assign_InCell(RExecContext& ctx, const RToken& node, RValue* v, int32_t& hint, RValue& out)
{
    const RToken& target = node.items[0];
    const RVarRef ref = Ref_Of(target, v);
    CInstance* one = Owner_One(ref.owner);
    CVariableList* list = one ? CodeWorld_InstanceVariables(one) : nullptr;
    RValue* cell = list ? list->FindPlain(ref.id, hint) : nullptr;
    if (!cell)
        return 0;
    if (node.ind == kTokAssign) {
        Value_Take(out, v[3]);
    } else {
        Value_Put(out, *cell);
        if (!Assign_Operate(ctx, node, v[3], out))
            return -1;
    }
    Value_Put(*cell, out);
    return 1;
}

// An assignment whose target operands are in v[0..2] and value in v[3]; `out` becomes
// the value written.
bool Assign_Run(RExecContext& ctx, const RToken& node, RValue* v, RValue& out)
{
    const RToken& target = node.items[0];
    const RVarRef ref = Ref_Of(target, v);
    if (node.ind == kTokAssign) {
        Value_Take(out, v[3]);
    } else {
        // Out of the slots first: reading the variable may run code that moves them.
        RValue value;
        Value_Take(value, v[3]);
        if (const RBuiltinVariable* entry = Self_Builtin(target, ref)) [[likely]]
            return Assign_SelfBuiltin(ctx, node, *entry, ref, value, out);
        if (!Owner_Read(ctx, ref, out, target.slot) && Missing_Variable(ctx, ref, node.position, out) != kRunNormal)
            return false;
        if (!Assign_Operate(ctx, node, value, out))
            return false;
    }
    if (!Owner_Write(ctx, ref, out, target.slot)) {
        Fail(ctx, node.position, "Cannot assign to the variable");
        return false;
    }
    return true;
}

// A run's slots, `count` from `first`, left unset with no text, as every slot not in use is.
// Most slots end holding a real: only those with a text have one to let go of.
[[gnu::always_inline]] inline void Slots_Clear(RValue* first, size_t count)
{
    for (RValue* v = first; v != first + count; ++v) {
        v->kind = kSlotUnset;
        if (!v->str.empty())
            v->str.clear();
    }
}

// The slots of a program's plain locals, which come before its temps. A temp is always
// written before it is read within a run, so only the locals' slots must be unset again for
// the next instance of a walk, whose run must find them so; the temps are cleared when the
// walk ends, as at the end of any run.
inline size_t Program_LocalSlots(const RExecContext& ctx, const RFlatCode& prog)
{
    return static_cast<size_t>(ctx.code->LocalSlots() - prog.temps);
}

// At the end of a run for a walk's instance, what it leaves that the next instance's run
// must not find: its control entries, its locals' slots, its local list. A program with no
// loop, no with, no plain local and no `var` leaves none, and its walk does not come here.
[[gnu::noinline]] void Walk_Tidy(RExecContext& ctx, const RFlatCode& prog, size_t controlBase)
{
    if (prog.control && g_control.size() != controlBase)
        g_control.resize(controlBase);
    Slots_Clear(ctx.slots, Program_LocalSlots(ctx, prog));
    Locals_Free(ctx);
}

// In debug builds the temps a walk's next instance inherits are poisoned, so that code
// that breaks the rule that a temp is written before it is read (see RFlatCode::temps)
// shows at once instead of reading what the last instance left.
inline void Temps_Poison([[maybe_unused]] RExecContext& ctx, [[maybe_unused]] const RFlatCode& prog)
{
#ifndef NDEBUG
    RValue* const temps = ctx.slots + Program_LocalSlots(ctx, prog);
    for (int32_t t = 0; t < prog.temps; ++t) {
        temps[t].kind = kSlotPoison;
        temps[t].str.clear();
    }
#endif
}

// Runs the flat form. Expressions in it come as real instructions, or as their tree node
// evaluated the general way where they are not reals only; statements never recurse.
// `A` is the running call's arguments: the same frame for the whole run, as every call made
// on the way puts its caller's state back.
int32_t Program_Exec(RExecContext& ctx, const RFlatCode& prog, RValue& result, const RValue* const A)
{
    static const void* const kLabels[] = {
#define BV_PROGRAM_LABEL(name) &&L_##name,
        BV_PROGRAM_OPS(BV_PROGRAM_LABEL)
#undef BV_PROGRAM_LABEL
    };
    const RInstr* const base = prog.code.data();
    const RInstr* ip = base;
    // Only code with a repeat or a with puts anything on the control stack.
    const size_t controlBase = prog.control ? g_control.size() : 0;
    double F[kRealRegisters];
    // A real result is kept here until the run ends or something else writes the result.
    double resReal = 0;
    bool resPending = false;
    RValue value;        // a value read, an assignment's value
    RValue* const S = ctx.slots;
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
// Value k of the running call's arguments, read only.
#define BV_ARGUMENT(k) A[k]
#define BV_FLUSH                              \
    if (resPending) {                         \
        Value_PutReal(result, resReal);       \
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
// An operator on a value that must be a real (a slot, an argument) and the constant k; the
// real v goes where `store` puts it (a real register, a value register).
#define BV_ARITH_VK(label, operand, expr, store) \
    label : {                                  \
        const RValue& s = (operand);           \
        if (s.kind != kValueReal)              \
            BV_FAST_FAIL;                      \
        const double l = s.val, r = ip->k;     \
        const double v = (expr);               \
        if (v - v != 0.0)                      \
            BV_FAST_FAIL;                      \
        store;                                 \
        BV_STEP;                               \
    }
// A return of a value that must be a real (a slot, an argument).
#define BV_RETURN_VALUE(label, operand)        \
    label : {                                  \
        const RValue& v = (operand);           \
        if (v.kind != kValueReal)              \
            BV_FAST_FAIL;                      \
        resReal = v.val;                       \
        resPending = true;                     \
        code = kRunExit;                       \
        goto done;                             \
    }
// A register and a value that must be a real, into a register.
#define BV_ARITH_RV(label, operand, expr)      \
    label : {                                  \
        const RValue& s = (operand);           \
        if (s.kind != kValueReal)              \
            BV_FAST_FAIL;                      \
        const double l = F[ip->b], r = s.val;  \
        const double v = (expr);               \
        if (v - v != 0.0)                      \
            BV_FAST_FAIL;                      \
        F[ip->a] = v;                          \
        BV_STEP;                               \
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
    BV_ARITH_VK(L_##name##SK, S[ip->b], expr, F[ip->a] = v) \
    BV_ARITH_VK(L_##name##AK, BV_ARGUMENT(ip->b), expr, F[ip->a] = v) \
    BV_ARITH_VK(L_##name##SKV, S[ip->b], expr, Value_PutReal(S[ip->a], v)) \
    BV_ARITH_VK(L_##name##AKV, BV_ARGUMENT(ip->b), expr, Value_PutReal(S[ip->a], v)) \
    BV_ARITH_RV(L_##name##RS, S[ip->c], expr)  \
    BV_ARITH_RV(L_##name##RA, BV_ARGUMENT(ip->c), expr)
// A comparison of a value that must be a real and the constant k, with its branch.
#define BV_COMPARE_VK(label, operand, fn)                             \
    label : {                                                         \
        const RValue& s = (operand);                                  \
        if (s.kind != kValueReal)                                     \
            BV_FAST_FAIL;                                             \
        BV_BRANCH(fn(s.val, ip->k))                                   \
    }
#define BV_COMPARE(name, fn)                                          \
    L_Br##name##RR : BV_BRANCH(fn(F[ip->b], F[ip->c]))                \
    L_Br##name##RK : BV_BRANCH(fn(F[ip->b], ip->k))                   \
    BV_COMPARE_VK(L_Br##name##SK, S[ip->b], fn)                        \
    BV_COMPARE_VK(L_Br##name##AK, BV_ARGUMENT(ip->b), fn)              \
    L_Br##name##SS : {                                                \
        const RValue& s = S[ip->b];                                   \
        const RValue& t = S[ip->c];                                   \
        if (s.kind != kValueReal || t.kind != kValueReal)             \
            BV_FAST_FAIL;                                             \
        BV_BRANCH(fn(s.val, t.val))                                   \
    }                                                                 \
    L_Br##name##AA : {                                                \
        const RValue& s = BV_ARGUMENT(ip->b);                         \
        const RValue& t = BV_ARGUMENT(ip->c);                         \
        if (s.kind != kValueReal || t.kind != kValueReal)             \
            BV_FAST_FAIL;                                             \
        BV_BRANCH(fn(s.val, t.val))                                   \
    }

    try {
        BV_NEXT;
    L_End:
        code = ip->a;
        // A run for a walk's instance goes on from the code's start with the walk's next
        // instance, started as any run starts; its result is dropped, as the walk's caller
        // drops it. The hand-off is here, not in a call of its own, as it comes once per
        // instance.
        if (ctx.walk) [[unlikely]] {
            if (prog.control || Program_LocalSlots(ctx, prog) != 0 || ctx.locals) [[unlikely]]
                Walk_Tidy(ctx, prog, controlBase);
            Temps_Poison(ctx, prog);
            if (CInstance* next = ctx.walk->Next(ctx.vars)) {
                Run_Start(ctx, next, next, ctx.vars, ctx.slots);
                resPending = false;
                ip = base;
                BV_NEXT;
            }
            ctx.walk = nullptr;
        }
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
    // One search for both forms: a second copy of it would not stay in line.
    L_RealVar:
    L_VarV : {
        const RValue* v = Pure_Cell(ctx, static_cast<int8_t>(ip->x), ip->b, -1, ip->hint);
        if (!v || v->kind != kValueReal)
            BV_FAST_FAIL;
        if (ip->op == kOpVarV)
            Value_PutReal(S[ip->a], v->val);
        else
            F[ip->a] = v->val;
        BV_STEP;
    }
    L_RealArg : {
        const RValue& v = BV_ARGUMENT(ip->b);
        if (v.kind != kValueReal)
            BV_FAST_FAIL;
        F[ip->a] = v.val;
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
    L_OpAK : {
        const RValue& s = BV_ARGUMENT(ip->b);
        if (s.kind != kValueReal || !Operator_RealFast(ip->x, s.val, ip->k, F[ip->a]))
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
        Value_PutReal(S[ip->a], F[ip->b]);
        BV_RESULT_REAL(F[ip->b]);
        BV_STEP;
    L_SetVar : {
        RValue* cell = User_Cell(ctx, ip->c, ip->a, ip->hint);
        if (!cell)
            BV_FAST_FAIL;
        Value_PutReal(*cell, F[ip->b]);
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
        RValue* cell = User_Cell(ctx, ip->c, ip->a, ip->hint);
        if (!cell || cell->kind != kValueReal)
            BV_FAST_FAIL;
        double v;
        // A counter's `+=`, the commonest, is added here rather than through the table.
        if (ip->j == kOpPlus) {
            v = cell->val + F[ip->b];
            if (v - v != 0.0)
                BV_FAST_FAIL;
        } else if (!Operator_RealFast(ip->j, cell->val, F[ip->b], v)) {
            BV_FAST_FAIL;
        }
        cell->val = v;
        BV_RESULT_REAL(v);
        BV_STEP;
    }
    L_AddSetVar : {
        RValue* cell = User_Cell(ctx, ip->c, ip->a, ip->hint);
        if (!cell || cell->kind != kValueReal)
            BV_FAST_FAIL;
        const double v = cell->val + ip->k;
        if (v - v != 0.0)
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
        if (ip->x & kToScratch) {
            list->SetVar(ip->a, flat, RValue{kValueReal, F[ip->b + ip->c], {}});
            BV_STEP;
        }
        resPending = false;
        Value_PutReal(result, F[ip->b + ip->c]);
        list->SetVar(ip->a, flat, result);
        BV_STEP;
    }
    L_ReturnReal:
        resReal = F[ip->a];
        resPending = true;
        code = kRunExit;
        goto done;
    BV_RETURN_VALUE(L_ReturnSlot, S[ip->b])
    BV_RETURN_VALUE(L_ReturnArg, BV_ARGUMENT(ip->b))
    L_VReturn:
        resPending = false;
        Value_Take(result, S[ip->a]);
        code = kRunExit;
        goto done;
    L_SetResult:
        // A statement whose result goes to scratch (a for's initial or step statement) has
        // nothing left to do: nothing reads that result.
        if (!(ip->x & kToScratch)) {
            resReal = F[ip->a];
            resPending = true;
        }
        BV_STEP;
    L_VConst:
        Value_Put(S[ip->a], ip->node->value);
        BV_STEP;
    L_VReal:
        Value_PutReal(S[ip->a], F[ip->b]);
        BV_STEP;
    L_VRealK:
        Value_PutReal(S[ip->a], ip->k);
        BV_STEP;
    L_ArgV : {
        const RValue& v = BV_ARGUMENT(ip->b);
        if (v.kind != kValueReal)
            BV_FAST_FAIL;
        Value_PutReal(S[ip->a], v.val);
        BV_STEP;
    }
    L_VArg:
        Value_Put(S[ip->a], BV_ARGUMENT(ip->b));
        BV_STEP;
    L_VSlot : {
        const RValue& local = S[ip->b];
        if (local.kind != kSlotUnset) {
            Value_Put(S[ip->a], local);
            BV_STEP;
        }
        const RVarRef ref{kOwnerLocal, ip->node->ind, 0};
        if (Missing_Variable(ctx, ref, ip->node->position, S[ip->a]) != kRunNormal)
            goto error;
        BV_STEP;
    }
    L_VVar : {
        const int32_t r = Code_ReadVariable(ctx, *ip->node, value);
        if (r != kRunNormal)
            goto error;
        Value_Take(S[ip->a], value);
        BV_STEP;
    }
    L_VOwner : {
        RValue& v = S[ip->a];
        if (!Value_IsReal(v)) {
            Fail(ctx, ip->node->position, "Wrong type of variable index");
            goto error;
        }
        Value_PutReal(v, Real_RoundToInt32(v.val));
        BV_STEP;
    }
    L_VIndex : {
        int32_t i = 0;
        if (Index_Check(ctx, *ip->node, S[ip->a], i) != kRunNormal)
            goto error;
        Value_PutReal(S[ip->a], i);
        BV_STEP;
    }
    L_VIndexed : {
        const RVarRef ref = Ref_Of(*ip->node, S + ip->a);
        if (!Owner_Read(ctx, ref, value) && Missing_Variable(ctx, ref, ip->node->position, value) != kRunNormal)
            goto error;
        Value_Take(S[ip->a], value);
        BV_STEP;
    }
    L_VUnary : {
        const RToken& node = *ip->node;
        if (!Code_ApplyUnaryOperator(*ctx.code, node.items[0].position, node.ind, S[ip->a]))
            goto error;
        BV_STEP;
    }
    L_VBinary : {
        const RToken& node = *ip->node;
        RValue& l = S[ip->a];
        const RValue& r = S[ip->a + 1];
        if (Value_IsReal(l) && Value_IsReal(r)) {
            // The sum of two reals, the commonest case, needs no operator table.
            if (node.ind == kOpPlus) {
                if (const double v = l.val + r.val; v - v == 0.0) {
                    l.val = v;
                    BV_STEP;
                }
            } else if (Operator_RealFast(node.ind, r.val, l)) {
                BV_STEP;
            }
        }
        if (!Code_ApplyBinaryOperator(*ctx.code, node.items[1].position, node.ind, r, l))
            goto error;
        BV_STEP;
    }
    L_VBinaryK : {
        const RToken& node = *ip->node;
        RValue& l = S[ip->a];
        const RValue& r = node.items[1].value;
        if (Value_IsReal(l) && Value_IsReal(r) && Operator_RealFast(node.ind, r.val, l)) {
            BV_STEP;
        }
        if (!Code_ApplyBinaryOperator(*ctx.code, node.items[1].position, node.ind, r, l))
            goto error;
        BV_STEP;
    }
    L_VCall:
        // The arguments leave their slots for the callee's frame first, so the result can
        // take the first one's place.
        if (!Call_Run(ctx, prog, *ip, S + ip->a, ip->b, S[ip->a]))
            goto error;
        BV_STEP;
    L_VAssign : {
        if (ip->c != kPureNone) {
            if (RValue* cell = User_Cell(ctx, ip->c, ip->b, ip->hint)) {
                RValue& v = S[ip->a + 3];
                if (ip->x & kToScratch) {
                    Value_Take(*cell, v);
                } else {
                    Value_Put(*cell, v);
                    resPending = false;
                    Value_Take(result, v);
                }
                BV_STEP;
            }
        }
        if (ip->j) {
            const int32_t done = Assign_InCell(ctx, *ip->node, S + ip->a, ip->hint, value);
            if (done < 0)
                goto error;
            if (done > 0) {
                if (!(ip->x & kToScratch)) {
                    resPending = false;
                    Value_Take(result, value);
                }
                BV_STEP;
            }
        }
        if (!Assign_Run(ctx, *ip->node, S + ip->a, value))
            goto error;
        if (!(ip->x & kToScratch)) {
            resPending = false;
            Value_Take(result, value);
        }
        BV_STEP;
    }
    L_VSetSlot : {
        RValue& v = S[ip->b];
        if (Value_IsReal(v)) {
            Value_PutReal(S[ip->a], v.val);
            BV_RESULT_REAL(v.val);
        } else if (ip->x & kToScratch) {
            Value_Take(S[ip->a], v);
        } else {
            Value_Put(S[ip->a], v);
            resPending = false;
            Value_Take(result, v);
        }
        BV_STEP;
    }
    L_VResult:
        if (!(ip->x & kToScratch)) {
            resPending = false;
            Value_Take(result, S[ip->a]);
        }
        BV_STEP;
    L_VBranch : {
        const RValue& v = S[ip->a];
        if (!Value_IsReal(v)) {
            Fail(ctx, ip->node->position, Program_Message(ip->c));
            goto error;
        }
        ip = (Value_IsTrue(v.val) == static_cast<bool>(ip->x & kBranchOnTrue)) ? base + ip->j : ip + 1;
        BV_NEXT;
    }
    L_RepeatBegin : {
        const RToken& node = *ip->node;
        const RValue& count = S[ip->a];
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
        const RValue& target = S[ip->a];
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
    L_CaseConst:
        if (Switch_Matches(S[ip->a], ip->node->value)) {
            ip = base + ip->j;
            BV_NEXT;
        }
        BV_STEP;
    L_CaseValue:
        if (Switch_Matches(S[ip->a], S[ip->b])) {
            ip = base + ip->j;
            BV_NEXT;
        }
        BV_STEP;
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
    if (prog.control && g_control.size() != controlBase) [[unlikely]]
        g_control.resize(controlBase);
    return code;
#undef BV_NEXT
#undef BV_STEP
#undef BV_FAST_FAIL
#undef BV_ARGUMENT
#undef BV_FLUSH
#undef BV_RESULT_REAL
#undef BV_BRANCH
#undef BV_ARITH
#undef BV_ARITH_VK
#undef BV_ARITH_RV
#undef BV_RETURN_VALUE
#undef BV_COMPARE_VK
#undef BV_COMPARE
}

// Counts the nesting of runs for as long as one lasts.
struct RDepthGuard {
    RDepthGuard() { ++g_depth; }
    ~RDepthGuard() { --g_depth; }
};

// The run of compiled program or expression code in `ctx`, once nothing refuses it and
// its depth is counted, on its `slots` slots for locals and values from ctx.slots.
[[gnu::always_inline]] inline bool Run_Context(RExecContext& ctx, const CCode& code, RValue& result,
                                               const RValue* args, size_t slots)
{
    int32_t r = kRunError;
    try {
        r = Program_Exec(ctx, *code.Program(), result, args);
    } catch (const std::bad_alloc&) {
        Code_SetError(code, code.Token().position, kErrorOutOfMemory);
    } catch (const std::length_error&) {
        Code_SetError(code, code.Token().position, kErrorOutOfMemory);
    }
    Slots_Clear(ctx.slots, slots);
    Locals_Free(ctx);
    return r != kRunError;
}

// The run of compiled program or expression code, once nothing refuses it, on its slots
// for locals and values, `slots` of them from `first`.
[[gnu::always_inline]] inline bool Run_Slots(CInstance* self, CInstance* other, const CCode& code, RValue& result,
                                             const RValue* args, RValue* first, size_t slots, CVariableList* selfVars)
{
    RDepthGuard guard;
    RExecContext ctx{.code = &code};
    Run_Start(ctx, self, other, selfVars, first);
    return Run_Context(ctx, code, result, args, slots);
}

// The run of compiled program or expression code on the next slots of the chunk in use.
// The arguments are handed in by the caller, which has them at hand, rather than read back
// from the state it has just written.
[[gnu::always_inline]] inline bool Run_Program(CInstance* self, CInstance* other, const CCode& code, RValue& result,
                                               const RValue* args, CVariableList* selfVars)
{
    const size_t slots = static_cast<size_t>(code.LocalSlots());
    const size_t top = g_slotTop;
    // A full chunk is left for the next one even by code that takes no slots: before the
    // first run no chunk is in use (and its top is the end), and there is then nothing to
    // point into. That first run leaves its chunk in use, empty, for every run after it.
    if (kSlotChunk - top <= slots) [[unlikely]]
        return Run_InNextChunk(self, other, code, result, args, selfVars);
    g_slotTop = top + slots;
    const bool ran = Run_Slots(self, other, code, result, args, g_slotChunk + top, slots, selfVars);
    g_slotTop = top;
    return ran;
}

bool Run_InNextChunk(CInstance* self, CInstance* other, const CCode& code, RValue& result, const RValue* args,
                     CVariableList* selfVars)
{
    const size_t slots = static_cast<size_t>(code.LocalSlots());
    RValue* const chunk = g_slotChunk;
    const size_t top = g_slotTop;
    g_slotChunk = Slots_NextChunk(slots);
    // A run bigger than a chunk fills its own: the runs inside it take the next one.
    g_slotTop = std::min(slots, kSlotChunk);
    const bool ran = Run_Slots(self, other, code, result, args, g_slotChunk, slots, selfVars);
    if (!chunk) {
        // The outermost run: the first chunk stays in use, so that the runs after it take
        // their slots there without coming here.
        g_slotChunk = g_slotChunks.front().values.get();
        g_slotTop = 0;
        return ran;
    }
    g_slotChunk = chunk;
    g_slotTop = top;
    return ran;
}

// The reason a run cannot start, recorded as its error: code not compiled, no instance,
// or runs nested too deep. False when the run may start.
bool Run_Refused(CInstance* self, CInstance* other, const CCode& code)
{
    if (!code.Compiled())
        Code_SetError(code, 1, "Internal Error: Executing non-compiled code.");
    else if (!self || !other)
        Code_SetError(code, 1, "Internal Error: Executing code for nil instance.");
    else if (g_depth >= kMaxRunNesting)
        Code_SetError(code, 1, kErrorRunTooDeep);
    else
        return false;
    return true;
}

// The run behind the three entries, written once so that each has it in place: a
// constant's value handed over, the checks, then the run with its slots for locals. A
// constant or a refusal is no run, but leaves no earlier error recorded either, as a run
// would not.
inline bool Run_Entry(CInstance* self, CInstance* other, const CCode& code, RValue& result,
                      CVariableList* selfVars = nullptr)
{
    if (code.Compiled() && code.Kind() == kCodeConstant) {
        Code_ClearError();
        result = code.Value();
        return true;
    }
    if (!code.Compiled() || !self || !other || g_depth >= kMaxRunNesting) [[unlikely]] {
        Code_ClearError();
        if (Run_Refused(self, other, code))
            return false;
    }
    return Run_Program(self, other, code, result, argument_state::Current->frame, selfVars);
}

// A run that failed shows its error as a non-fatal action error and clears the flag.
[[gnu::noinline]] bool Run_ShowError()
{
    Code_ReportActionError(Code_ErrorMessage, false);
    Code_ClearError();
    return false;
}

}  // namespace

bool Code_Run(CInstance* self, CInstance* other, const CCode& code, RValue& result)
{
    return Run_Entry(self, other, code, result);
}

bool Code_ExecuteShowError(CInstance* self, CInstance* other, const CCode& code, RValue& result)
{
    if (Run_Entry(self, other, code, result))
        return true;
    return Run_ShowError();
}

bool Code_ExecuteShowErrorWith(CInstance* self, CVariableList& selfVariables, const CCode& code, RValue& result)
{
    if (Run_Entry(self, self, code, result, &selfVariables))
        return true;
    return Run_ShowError();
}

void Code_ExecuteShowErrorEach(const CCode& code, CCodeWalk& walk)
{
    RValue result;
    CVariableList* vars = nullptr;
    const size_t slots = static_cast<size_t>(code.LocalSlots());
    // Only where the chunk in use has room: the first run of all, or one past the chunk's
    // end, goes the single way, which makes or moves to the next chunk.
    if (!code.Compiled() || code.Kind() == kCodeConstant || g_depth >= kMaxRunNesting || !g_slotChunk ||
        kSlotChunk - g_slotTop <= slots) {
        while (CInstance* self = walk.Next(vars))
            (void)Code_ExecuteShowErrorWith(self, *vars, code, result);
        return;
    }
    // The runs share one piece of slots, each leaving it as it found it.
    const size_t top = g_slotTop;
    RValue* const first = g_slotChunk + top;
    g_slotTop = top + slots;
    const RValue* const args = argument_state::Current->frame;
    CInstance* self = walk.Next(vars);
    while (self) {
        bool ran = false;
        bool ended = false;
        {
            RDepthGuard guard;
            RExecContext ctx{.code = &code, .walk = &walk};
            Run_Start(ctx, self, self, vars, first);
            ran = Run_Context(ctx, code, result, args, slots);
            ended = !ctx.walk;
        }
        if (ended)
            break;
        // A run that failed, or was ended by the system's request to quit, did not go on
        // to the next instance itself.
        if (!ran)
            (void)Run_ShowError();
        self = walk.Next(vars);
    }
    g_slotTop = top;
}

bool Code_Execute(CInstance* self, CInstance* other, const CCode& code, RValue& result)
{
    if (Run_Entry(self, other, code, result))
        return true;
    Value_SetString(result, "ERROR");
    return false;
}

void Code_SetExtensionCaller(TExtensionCall call) { g_extensionCall = call; }
TExtensionCall Code_ExtensionCaller() { return g_extensionCall; }

int32_t Code_RunDepth() { return g_depth; }
