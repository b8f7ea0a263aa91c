/*
 * Turns a tree into text by walking it recursively from the given node. Tree_ToText makes a
 * printer for one call, Node chooses the form by node kind, and the helpers append to one shared
 * output string, going back through Node for children. As text is only ever appended, its order is
 * the order of the walk: a head comes first, then its position if asked for, then its children.
 */
#include "script/TreePrinter.h"

#include <charconv>

#include "script/Assignment.h"
#include "script/Function.h"
#include "script/Operator.h"
#include "script/VariableName.h"

namespace {

struct RStatementName {
    int32_t kind;
    const char* name;
};

// Statements printed as (name children...), or as the bare name without children.
constexpr RStatementName kStatementNames[] = {
    {kNodeIf, "if"},         {kNodeWhile, "while"},   {kNodeDo, "do"},       {kNodeFor, "for"},
    {kNodeRepeat, "repeat"}, {kNodeExit, "exit"},     {kNodeBreak, "break"}, {kNodeContinue, "continue"},
    {kNodeWith, "with"},     {kNodeReturn, "return"}, {kNodeSwitch, "switch"}, {kNodeCase, "case"},
    {kNodeDefault, "default"},
};

class CPrinter {
public:
    explicit CPrinter(bool positions) : m_positions(positions) {}

    void Node(const RToken& t)
    {
        switch (t.kind) {
        case kNodeEmptyProgram: Head("<empty>", t); return;
        case kNodeEmpty: Head(";", t); return;
        case kNodeConstant: Constant(t); return;
        case kNodeCall: Call(t); return;
        case kNodeVariable: Variable(t); return;
        case kNodeOwnedVariable:
            m_out += Variable_GetName(t.ind) + "@" + std::to_string(t.ind2);
            Position(t);
            return;
        case kNodeUnary:
        case kNodeBinary: List(Operator_Symbol(t.ind), t); return;
        case kNodeAssign: List(Assignment_Symbol(t.ind), t); return;
        case kNodeVar:
        case kNodeGlobalVar: Declaration(t); return;
        case kNodeBlock: Block(t); return;
        default: break;
        }
        // Kinds without a case above are looked up by a plain search. An if node with three
        // children prints as (if c t e), a break node without children as just break.
        for (const RStatementName& s : kStatementNames)
            if (s.kind == t.kind) {
                if (t.items.empty())
                    Head(s.name, t);
                else
                    List(s.name, t);
                return;
            }
        // Texts here are appended, not joined with a literal in front: gcc 12 at -O3 reports
        // a false overlap in the joined form's insert.
        std::string unknown = "?";
        // A kind found nowhere still prints with its number and children, so the tree stays
        // readable: kind 99 with the constant 5 below it gives (?99 5).
        unknown += std::to_string(t.kind);
        List(unknown.c_str(), t);
    }

    // Moves the text out, so a printer serves for one tree.
    std::string Take() { return std::move(m_out); }

private:
    void Position(const RToken& t)
    {
        if (m_positions)
            m_out.append(":").append(std::to_string(t.position));
    }
    void Head(const char* name, const RToken& t)
    {
        m_out += name;
        Position(t);
    }

    void Constant(const RToken& t)
    {
        if (Value_IsString(t.value))
            m_out += "'" + t.value.str + "'";
        else
            m_out += Real_ToShortText(t.value.val);
        Position(t);
    }

    void Separated(const RToken& t, size_t from, const char* separator)
    {
        // The separator goes between children only. Starting at 1 skips a variable's owner: the
        // children owner, 1, 2 print as "1, 2".
        for (size_t k = from; k < t.items.size(); ++k) {
            if (k > from)
                m_out += separator;
            Node(t.items[k]);
        }
    }

    void Call(const RToken& t)
    {
        // The position belongs to the name, so it stands before the parenthesis, as in f:3(1:5).
        Head(Function_GetName(t.ind).c_str(), t);
        m_out += "(";
        Separated(t, 0, ", ");
        m_out += ")";
    }

    // The unqualified owner is left out; any other owner is printed before a dot.
    void Variable(const RToken& t)
    {
        // A variable node must have its owner as first child; it is read here without a test.
        const RToken& owner = t.items[0];
        bool unqualified = owner.kind == kNodeConstant && Value_IsReal(owner.value) && owner.value.val == kOwnerUnqualified;
        if (!unqualified) {
            Node(owner);
            m_out += ".";
        }
        Head(Variable_GetName(t.ind).c_str(), t);
        if (t.items.size() > 1) {
            m_out += "[";
            Separated(t, 1, ", ");
            m_out += "]";
        }
    }

    void List(const char* head, const RToken& t)
    {
        m_out += "(";
        Head(head, t);
        for (const RToken& child : t.items) {
            m_out += " ";
            Node(child);
        }
        m_out += ")";
    }

    void Declaration(const RToken& t)
    {
        m_out += "(";
        Head(t.kind == kNodeVar ? "var" : "globalvar", t);
        for (const RToken& name : t.items)
            m_out.append(" ").append(Variable_GetName(name.ind));
        m_out += ")";
    }

    void Block(const RToken& t)
    {
        m_out += "{";
        // The space keeps the position apart from the first statement: {:1 exit:2}, but {:1} for
        // an empty block.
        if (m_positions)
            m_out.append(":").append(std::to_string(t.position)).append(t.items.empty() ? "" : " ");
        Separated(t, 0, " ");
        m_out += "}";
    }

    bool m_positions;
    std::string m_out;
};

}  // namespace

std::string Real_ToShortText(double value)
{
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough and
    // the error code needs no test. No terminator is written; the end comes from result.ptr. The
    // shorter notation wins, so 100000 gives 1e+05.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Tree_ToText(const RToken& node, bool positions)
{
    CPrinter printer(positions);
    printer.Node(node);
    return printer.Take();
}
