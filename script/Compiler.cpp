/*
 * Turns a code text into the form the interpreter runs. CCode::Compile drives the phases: tokens
 * become a tree, the tree is optimised, locals get slots, pure expressions are marked, and the
 * tree is then flattened unless it folded to one constant. The two passes defined here write their
 * results into the nodes (slot, pure, pureRead), and the purity pass reads the slots, so their
 * order is fixed. The argument counters are shared globals, reset at the start of a compile and
 * read at its end.
 */
#include "script/Compiler.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "script/BuiltinVariable.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/Lexer.h"
#include "script/Operator.h"
#include "script/Parser.h"
#include "script/Program.h"
#include "script/VariableName.h"

CCode::CCode(std::string text, bool isexp) : i_kind(isexp ? kCodeExpression : kCodeProgram), i_str(std::move(text)) {}
CCode::CCode(CCode&&) noexcept = default;
CCode& CCode::operator=(CCode&&) noexcept = default;
CCode::~CCode() = default;

bool CCode::Compile()
{
    if (i_compiled) {
        // Code_SetError keeps the first error, so an older one must be lowered before this one can
        // be recorded.
        Code_ClearError();
        Code_SetError(*this, 1, "Internal Error: Recompiling compiled code.");
        return false;
    }
    // The highest argument number starts at -1, so i_Args becomes 0 when none is named and 4 when
    // argument3 is the highest.
    Code_ArgumentHighest = -1;
    Code_ArgumentArrayUsed = false;

    RToken root;
    {
        // Both token lists end with this block, so their memory is given back before the tree
        // passes run.
        RTokenList1 lexed;
        RTokenList2 classified;
        if (!Code_Tokenize(*this, lexed) || !Code_ClassifyTokens(*this, lexed, classified))
            return false;
        bool parsed = i_kind == kCodeProgram ? Code_ParseProgram(*this, classified, root)
                                             : Code_ParseExpression(*this, classified, root);
        if (!parsed)
            return false;
    }
    if (!Code_OptimizeTree(*this, root))
        return false;

    // Slots come before purity, because Pure_Variable tells a slot local by its slot number. Both
    // passes must finish before the flat form is made from the tree.
    i_localSlots = Code_AssignLocalSlots(root);
    Code_MarkPure(root);
    *i_token = std::move(root);
    if (i_kind == kCodeExpression && Token_IsConstant(*i_token)) {
        i_value = i_token->value;
        i_kind = kCodeConstant;
    } else {
        // Made from the tree in its final place, not from root, since the flat form points at the
        // nodes.
        i_program = Program_Compile(*i_token, i_kind == kCodeExpression, i_localSlots);
        // The kept values follow the locals: 3 locals and 2 temps give a run 5 slots.
        i_localSlots += i_program->temps;
    }
    i_compiled = true;
    i_Args = Code_ArgumentHighest + 1;
    i_ArgArray = Code_ArgumentArrayUsed;
    return true;
}

namespace {

constexpr double kLocalOwner = kOwnerLocal;

// Ids of plain locals and of locals used with an index, and whether any owner is computed.
struct RLocalUse {
    std::vector<int32_t> plain;
    std::vector<int32_t> indexed;
    bool dynamicOwner = false;
};

// Sorts uses of locals into two lists by node kind: an owned variable has its owner in ind2, while
// a general variable has it as its first child. An id may land in both lists, and more than once.
void Locals_Collect(const RToken& node, RLocalUse& use)
{
    if (node.kind == kNodeOwnedVariable && node.ind2 == kOwnerLocal)
        use.plain.push_back(node.ind);
    if (node.kind == kNodeVariable) {
        const RToken& owner = node.items[0];
        if (!Token_IsConstant(owner))
            use.dynamicOwner = true;
        else if (Value_IsReal(owner.value) && owner.value.val == kLocalOwner)
            use.indexed.push_back(node.ind);
    }
    for (const RToken& child : node.items)
        Locals_Collect(child, use);
}

void Locals_Number(RToken& node, const std::vector<int32_t>& ids)
{
    if (node.kind == kNodeOwnedVariable && node.ind2 == kOwnerLocal) {
        // The search needs ids ascending; the place found is the slot. A local that is not in ids
        // keeps the slot value it had.
        auto it = std::lower_bound(ids.begin(), ids.end(), node.ind);
        if (it != ids.end() && *it == node.ind)
            node.slot = static_cast<int32_t>(it - ids.begin());
    }
    for (RToken& child : node.items)
        Locals_Number(child, ids);
}

void Ids_Sort(std::vector<int32_t>& ids)
{
    std::sort(ids.begin(), ids.end());
    // Duplicates must go, as set_difference counts repeats: an id twice in plain and once in
    // indexed would otherwise survive.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

int32_t Code_AssignLocalSlots(RToken& root)
{
    RLocalUse use;
    Locals_Collect(root, use);
    if (use.dynamicOwner || use.plain.empty())
        return 0;
    Ids_Sort(use.plain);
    Ids_Sort(use.indexed);
    std::vector<int32_t> ids;
    // Plain uses of 7, 3, 7, 5 and an indexed use of 5 leave 3 and 7, which get slots 0 and 1.
    // Local 5 gets none, so its plain and indexed uses go on naming the same variable.
    std::set_difference(use.plain.begin(), use.plain.end(), use.indexed.begin(), use.indexed.end(),
                        std::back_inserter(ids));
    Locals_Number(root, ids);
    return static_cast<int32_t>(ids.size());
}

namespace {

bool Pure_Operator(int32_t kind, int32_t op)
{
    // Plus and minus exist in both forms, so the node kind decides which list applies.
    if (kind == kNodeUnary)
        return op == kOpNot || op == kOpPlus || op == kOpMinus;
    switch (op) {
    case kOpPlus: case kOpMinus: case kOpMultiply: case kOpDivide: case kOpMod: case kOpDiv:
    case kOpAnd: case kOpOr: case kOpLess: case kOpLessEqual: case kOpGreater: case kOpGreaterEqual:
    case kOpEqual: case kOpEqualSign: case kOpNotEqual:
        return true;
    default:
        return false;
    }
}

// A variable read with no effect: a plain local's slot, an argument, or a user variable
// of self, of the unqualified owner or of global, without an index.
int8_t Pure_Variable(const RToken& node)
{
    if (node.kind != kNodeOwnedVariable)
        return kPureNone;
    if (node.slot >= 0)
        return kPureSlot;
    const int32_t first = BuiltinVariable_Argument0Id;
    // The range test holds only if the sixteen argument ids are consecutive, so both ends are
    // compared first: with argument0 at 100, argument15 must be 115.
    if (first >= 0 && BuiltinVariable_Argument15Id == first + 15 && node.ind >= first && node.ind < first + 16) {
        const bool readable = BuiltinVariables[static_cast<size_t>(node.ind)].getter != nullptr;
        const bool owner = node.ind2 == kOwnerSelf || node.ind2 == kOwnerUnqualified || node.ind2 == kOwnerOther;
        return readable && owner ? kPureArgument : kPureNone;
    }
    // Other built-in variables are left out here, whatever their owner.
    if (node.ind < kUserVariableIdBase)
        return kPureNone;
    switch (node.ind2) {
    case kOwnerSelf: return kPureSelf;
    case kOwnerUnqualified: return kPureUnqualified;
    case kOwnerGlobal: return kPureGlobal;
    default: return kPureNone;
    }
}

// An array cell of a user variable of self, of the unqualified owner or of global.
int8_t Pure_Element(const RToken& node)
{
    const RToken& owner = node.items[0];
    // At least two children are needed: the owner and one index.
    if (node.kind != kNodeVariable || node.items.size() < 2 || !Token_IsConstant(owner) ||
        !Value_IsReal(owner.value) || node.ind < kUserVariableIdBase)
        return kPureNone;
    const double o = owner.value.val;
    if (o == kOwnerSelf)
        return kPureSelf;
    if (o == kOwnerUnqualified)
        return kPureUnqualified;
    if (o == kOwnerGlobal)
        return kPureGlobal;
    return kPureNone;
}

bool Pure_Mark(RToken& node)
{
    bool children = true;
    // The recursive call stands left of && so that each child is marked even after an impure one;
    // the other order would skip the remaining siblings.
    for (RToken& child : node.items)
        children = Pure_Mark(child) && children;
    switch (node.kind) {
    case kNodeConstant:
        // A string constant is impure, since a pure expression is computed as one real.
        node.pure = Value_IsReal(node.value);
        break;
    case kNodeOwnedVariable:
        node.pureRead = Pure_Variable(node);
        node.pure = node.pureRead != kPureNone;
        break;
    case kNodeVariable: {
        // The owner child is a constant; the indices must be pure.
        bool indices = true;
        for (size_t k = 1; k < node.items.size(); ++k)
            indices = indices && node.items[k].pure;
        node.pureRead = indices ? Pure_Element(node) : kPureNone;
        node.pure = node.pureRead != kPureNone;
        break;
    }
    case kNodeUnary:
    case kNodeBinary:
        node.pure = children && Pure_Operator(node.kind, node.ind);
        break;
    default:
        // Other node kinds are impure even when all their children are pure, but those children
        // keep their own marks.
        node.pure = false;
        break;
    }
    return node.pure;
}

}  // namespace

void Code_MarkPure(RToken& root)
{
    Pure_Mark(root);
}
