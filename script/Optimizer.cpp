// The tree pass of a compile: locals, the fast form of variables with a constant owner,
// and folding of operations whose operands are constants.
#include <vector>

#include "core/Numeric.h"
#include "script/Code.h"
#include "script/Compiler.h"
#include "script/CodeError.h"
#include "script/Operator.h"
#include "script/VariableName.h"

namespace {

// Rewrites the tree in place, children first, so one fold feeds the next: in (1 + 2) * 3 the sum
// becomes the constant 3 before the product is visited, which then becomes 9. The same walk
// gathers var declarations in text order.
class COptimizer {
public:
    explicit COptimizer(const CCode& code) : m_code(code) {}

    // Children before their parent, in child order, stopping at the first error.
    void Visit(RToken& node, int32_t depth)
    {
        // The parser's own nesting limit does not bound this tree: 1+1+1+... is parsed in a loop,
        // yet each operator adds a level on the left side, so the recursion is checked again here.
        if (depth > kMaxNesting) {
            Code_SetError(m_code, node.position, kErrorTooDeep);
            return;
        }
        for (RToken& child : node.items) {
            Visit(child, depth + 1);
            if (Code_ErrorFlag)
                return;
        }
        switch (node.kind) {
        case kNodeVar:
            for (const RToken& name : node.items)
                Declare(name.ind);
            break;
        case kNodeVariable:
            Variable(node);
            break;
        case kNodeUnary:
            Unary(node);
            break;
        case kNodeBinary:
            Binary(node);
            break;
        default:
            break;
        }
    }

private:
    // A var declaration covers every use after it in the text, up to the end of the code.
    void Declare(int32_t id)
    {
        // Builtin variables have ids below the base, so they come out negative and are not
        // recorded.
        int64_t k = static_cast<int64_t>(id) - kUserVariableIdBase;
        if (k < 0)
            return;
        if (static_cast<size_t>(k) >= m_declared.size())
            m_declared.resize(static_cast<size_t>(k) + 1, false);
        m_declared[static_cast<size_t>(k)] = true;
    }

    bool IsDeclared(int32_t id) const
    {
        int64_t k = static_cast<int64_t>(id) - kUserVariableIdBase;
        return k >= 0 && static_cast<size_t>(k) < m_declared.size() && m_declared[static_cast<size_t>(k)];
    }

    void Variable(RToken& node)
    {
        RToken& owner = node.items[0];
        if (!Token_IsConstant(owner))
            return;
        // Done before the index test below, so that an indexed use such as a[2] after var a gets
        // the local owner too.
        if (Value_IsReal(owner.value) && owner.value.val == kOwnerUnqualified && IsDeclared(node.ind))
            Value_SetReal(owner.value, kOwnerLocal);
        if (node.items.size() > 1)
            return;  // variables with an index keep their owner child
        if (!Value_IsReal(owner.value)) {
            Code_SetError(m_code, owner.position, "Left hand side must be a real value.");
            return;
        }
        int64_t rounded;
        if (!Real_ToInt64(owner.value.val, rounded)) {
            Code_SetError(m_code, owner.position, kErrorNotInteger);
            return;
        }
        node.kind = kNodeOwnedVariable;
        // Keeps the low 32 bits, so a constant owner of 4294967301 is stored as 5.
        node.ind2 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rounded)));
        node.items.clear();
    }

    void Unary(RToken& node)
    {
        RToken& operand = node.items[0];
        if (!Token_IsConstant(operand))
            return;
        RValue value = operand.value;
        if (!Code_ApplyUnaryOperator(m_code, operand.position, node.ind, value))
            return;
        Constant_Become(node, std::move(value));
    }

    void Binary(RToken& node)
    {
        RToken& left = node.items[0];
        RToken& right = node.items[1];
        if (!Token_IsConstant(left) || !Token_IsConstant(right))
            return;
        // The operator overwrites its left argument, so it gets a copy and a failed fold leaves
        // the node's children intact.
        RValue result = left.value;
        if (!Code_ApplyBinaryOperator(m_code, right.position, node.ind, right.value, result))
            return;
        Constant_Become(node, std::move(result));
    }

    // Passing by value keeps the result alive when the children are cleared. The node's position
    // stays, so later errors still point at the same place.
    static void Constant_Become(RToken& node, RValue value)
    {
        node.kind = kNodeConstant;
        node.ind = 0;
        node.value = std::move(value);
        node.items.clear();
    }

    const CCode& m_code;
    std::vector<bool> m_declared;  // by user variable index
};

}  // namespace

bool Code_OptimizeTree(const CCode& code, RToken& root)
{
    // Visit stops on this shared flag, so an error left from an earlier step would end the walk
    // early.
    Code_ClearError();
    COptimizer(code).Visit(root, 1);
    return !Code_ErrorFlag;
}
