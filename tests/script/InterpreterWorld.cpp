/*
 * Builds a small in-memory world in which compiled script text can run: a list of heap-allocated
 * instances is shown to the interpreter through a set of callbacks, built-in variables and
 * built-in functions. SetUp resets the shared state and registers all names before a test compiles
 * anything; Run and Eval then compile text, execute it on a chosen instance and turn the outcome
 * into a string to compare. The room list, the id counter and Notes are shared by the built-in
 * routines and the test helpers.
 */
#include "tests/script/InterpreterWorld.h"

#include <array>
#include <cstdio>
#include <utility>

#include "core/Settings.h"
#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/CodeWorld.h"
#include "script/Constant.h"
#include "script/ConstantTable.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "script/ScriptReset.h"
#include "script/Variable.h"
#include "script/VariableName.h"

namespace interptest {

std::string Notes;

namespace {

// The instances are held by pointer so that their addresses stay put when the vector grows; raw
// pointers given to tests and the interpreter hold until the list is cleared.
std::vector<std::unique_ptr<RFakeInstance>> g_room;
int32_t g_nextId = 100001;
const int32_t kParents[] = {-1, 0, -1};
const char* const kObjectNames[] = {"parent", "child", "other_obj"};

// Climbs from object towards its root, and an object counts as its own descendant. For (1, 0) the
// first step compares 1, the second kParents[1] = 0, which matches; for (0, 1) the chain ends at
// -1 and the answer is false. The guard bounds the climb at ten steps should the table ever
// contain a cycle.
bool Object_IsOrDescends(int32_t object, int32_t ancestor)
{
    for (int guard = 0; object >= 0 && guard < 10; ++guard, object = kParents[object])
        if (object == ancestor)
            return true;
    return false;
}

std::vector<RFakeInstance*> Object_Instances(int32_t object)
{
    std::vector<RFakeInstance*> out;
    if (object < 0 || object > 2)
        return out;
    // Per-object order: the object's own instances, then those of its children.
    for (int32_t o = 0; o < 3; ++o)
        if (Object_IsOrDescends(o, object))
            for (auto& inst : g_room)
                if (inst->object == o)
                    out.push_back(inst.get());
    return out;
}

RCodeWorld FakeWorld()
{
    RCodeWorld w;
    w.RoomLive = [] { return true; };
    w.InstanceCount = [] { return static_cast<int32_t>(g_room.size()); };
    w.InstanceAt = [](int32_t k) { return AsInstance(g_room[static_cast<size_t>(k)].get()); };
    // Count and access each rebuild the list, so positions follow the current room. With one
    // parent and one child, position 1 of object 0 is the child; after another parent is created,
    // position 1 is that new parent.
    w.ObjectInstanceCount = [](int32_t o) { return static_cast<int32_t>(Object_Instances(o).size()); };
    w.ObjectInstanceAt = [](int32_t o, int32_t k) { return AsInstance(Object_Instances(o)[static_cast<size_t>(k)]); };
    w.InstanceId = [](const CInstance* i) { return AsFake(const_cast<CInstance*>(i))->id; };
    // Destroying or deactivating only sets a flag and the entry stays in g_room, so positions and
    // pointers survive while code is running. Callers have to ask here to skip such instances.
    w.InstanceGone = [](const CInstance* i) {
        RFakeInstance* f = AsFake(const_cast<CInstance*>(i));
        return f->marked || f->deactivated;
    };
    w.InstanceVariables = [](CInstance* i) { return &AsFake(i)->vars; };
    return w;
}

// The text accumulates over calls: note(1, 'a') followed by note(2) leaves "1 'a' 2". The result
// is the argument count.
void Routine_Note(CInstance*, CInstance*, int32_t argc, RValue* args, RValue& result)
{
    for (int32_t k = 0; k < argc; ++k) {
        if (!Notes.empty())
            Notes += ' ';
        Notes += Value_ToText(args[k]);
    }
    Value_SetReal(result, argc);
}

void Routine_Create(CInstance*, CInstance*, int32_t, RValue* args, RValue& result)
{
    auto inst = std::make_unique<RFakeInstance>();
    inst->id = g_nextId++;
    inst->object = static_cast<int32_t>(args[0].val);
    // The id is read before the push, because moving inst leaves it null.
    Value_SetReal(result, inst->id);
    g_room.push_back(std::move(inst));
}

void Routine_Destroy(CInstance* self, CInstance*, int32_t, RValue*, RValue&) { AsFake(self)->marked = true; }
void Routine_Deactivate(CInstance* self, CInstance*, int32_t, RValue*, RValue&) { AsFake(self)->deactivated = true; }
void Routine_Add(CInstance*, CInstance*, int32_t, RValue* args, RValue& result) { Value_SetReal(result, args[0].val + args[1].val); }

bool Get_X(CInstance* i, int32_t, RValue& v) { Value_SetReal(v, AsFake(i)->x); return true; }
bool Set_X(CInstance* i, int32_t, const RValue& v) { AsFake(i)->x = v.val; return true; }
bool Get_Id(CInstance* i, int32_t, RValue& v) { Value_SetReal(v, AsFake(i)->id); return true; }
bool Get_Argument(CInstance*, int32_t index, RValue& v)
{
    if (index >= 16)
        return false;
    v = Code_Arguments[static_cast<size_t>(index)];
    return true;
}
bool Set_Argument(CInstance*, int32_t index, const RValue& v)
{
    if (index >= 16)
        return false;
    Code_Arguments[static_cast<size_t>(index)] = v;
    return true;
}
// The slot is a template parameter because a getter receives an array index but not the name it
// was registered under.
template <int N> bool Get_ArgN(CInstance*, int32_t, RValue& v)
{
    v = Code_Arguments[N];
    return true;
}
template <int N> bool Set_ArgN(CInstance*, int32_t, const RValue& v)
{
    Code_Arguments[N] = v;
    return true;
}
// Expands 0 to 15 into one function per slot, so that entry k of the table serves the name
// "argument" + k in SetUp.
template <size_t... N> constexpr std::array<TVarGetter, 16> Getters(std::index_sequence<N...>) { return {Get_ArgN<N>...}; }
template <size_t... N> constexpr std::array<TVarSetter, 16> Setters(std::index_sequence<N...>) { return {Set_ArgN<N>...}; }
constexpr auto kArgGetters = Getters(std::make_index_sequence<16>{});
constexpr auto kArgSetters = Setters(std::make_index_sequence<16>{});

bool Get_ArgumentCount(CInstance*, int32_t, RValue& v) { Value_SetReal(v, Code_ArgumentCount); return true; }

int32_t Object_Find(std::string_view name)
{
    for (int32_t k = 0; k < 3; ++k)
        if (name == kObjectNames[k])
            return k;
    return -1;
}

}  // namespace

// Only the pointer type changes. The result must never be dereferenced as a CInstance; it has to
// come back through AsFake first.
CInstance* AsInstance(RFakeInstance* fake) { return reinterpret_cast<CInstance*>(fake); }
RFakeInstance* AsFake(CInstance* instance) { return reinterpret_cast<RFakeInstance*>(instance); }

// Texts are quoted so that '5' and 5 stay distinct. Fifteen significant digits hide rounding
// noise: 0.1 + 0.2 prints as 0.3.
std::string Value_ToText(const RValue& v)
{
    if (Value_IsString(v))
        return "'" + v.str + "'";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v.val);
    return buf;
}

void WorldTest::SetUp()
{
    // The reset comes first so that it cannot undo the registrations below.
    Script_ResetAll();
    Game_Settings = RGameSettings{};
    Notes.clear();
    g_room.clear();
    g_nextId = 100001;
    Constant_AddBuiltins();
    CodeWorld_Install(FakeWorld());
    Constant_SetResourceFinder(EResourceKind::Object, Object_Find);
    Constant_SetResourceFinder(EResourceKind::Script, [](std::string_view n) { return Script_Find(n); });

    BuiltinVariable_Register("x", Get_X, Set_X, true);
    BuiltinVariable_Register("id", Get_Id, nullptr, false);
    for (int k = 0; k < 16; ++k)
        BuiltinVariable_Register("argument" + std::to_string(k), kArgGetters[k], kArgSetters[k], true);
    BuiltinVariable_Register("argument", Get_Argument, Set_Argument, true);
    BuiltinVariable_Register("argument_count", Get_ArgumentCount, nullptr, false);

    Function_Register("note", Routine_Note, kAnyArgumentCount);
    // Routine_Create and Routine_Add index args without looking at the count they are passed, so
    // they depend on the counts registered here.
    Function_Register("make", Routine_Create, 1);
    Function_Register("destroy", Routine_Destroy, 0);
    Function_Register("deactivate", Routine_Deactivate, 0);
    Function_Register("add", Routine_Add, 2);
}

void WorldTest::TearDown()
{
    Constant_SetResourceFinder(EResourceKind::Object, nullptr);
    Constant_SetResourceFinder(EResourceKind::Script, nullptr);
    Script_ResetAll();
    g_room.clear();
    Game_Settings = RGameSettings{};
}

// The room owns the instance; the returned pointer is valid until TearDown. Ids come from the same
// counter as those of make().
RFakeInstance* WorldTest::Add(int32_t object, double x)
{
    auto inst = std::make_unique<RFakeInstance>();
    inst->id = g_nextId++;
    inst->object = object;
    inst->x = x;
    g_room.push_back(std::move(inst));
    return g_room.back().get();
}

void WorldTest::AddScript(const std::string& name, const std::string& text)
{
    // The script already has its slot and name while its own text is compiled.
    Scripts.Append(std::make_unique<CScript>(text), name);
    // A failed ASSERT leaves only this helper, not the calling test, which carries on.
    ASSERT_TRUE(Scripts.Get(Scripts.Count() - 1)->Compile()) << Code_ErrorMessage;
}

namespace {

std::string Code_RunText(CCode& code, RFakeInstance* self, RFakeInstance* other)
{
    if (!code.Compile())
        return "compile error: " + Code_ErrorMessage;
    RValue result;
    if (!Code_Run(AsInstance(self), AsInstance(other), code, result))
        return "error: " + Code_ErrorMessage;
    return Value_ToText(result);
}

}  // namespace

std::string WorldTest::Run(const std::string& text, RFakeInstance* self, RFakeInstance* other)
{
    // In an empty room this adds an instance of object 0, which also uses up an id and changes the
    // instance count.
    if (!self)
        self = g_room.empty() ? Add(0) : g_room.front().get();
    CCode code(text, false);
    return Code_RunText(code, self, other ? other : self);
}

std::string WorldTest::Eval(const std::string& text, RFakeInstance* self)
{
    if (!self)
        self = g_room.empty() ? Add(0) : g_room.front().get();
    CCode code(text, true);
    return Code_RunText(code, self, self);
}

std::string WorldTest::Var(RFakeInstance* owner, const std::string& name, int32_t index)
{
    // Asking for an unknown name registers it as a user variable. A stored text 'missing' stays
    // distinguishable from an absent value because it is printed with quotes.
    int32_t id = UserVariable_FindOrAdd(name);
    const RValue* v = owner ? owner->vars.Find(id, index) : GlobalVariables.Find(id, index);
    return v ? Value_ToText(*v) : "missing";
}

}  // namespace interptest
