/*
 * Turns classified tokens into a tree by recursive descent, for a whole program or for a single
 * expression. Token indices travel through the return values, while nodes are built in the
 * caller's out parameter. Statements call down into expressions, which descend through the binary
 * levels to postfix chains and primaries; parentheses, arguments and indices climb back to the
 * loosest level. Errors go to the shared error flag, not into the returned index, so each caller
 * tests the flag before it goes on, and after a failure the tree is only partly built.
 */
#include "script/Parser.h"

#include <initializer_list>

#include "script/Code.h"
#include "script/CodeError.h"
#include "script/Function.h"
#include "script/Operator.h"
#include "script/VariableName.h"

namespace {

// The binary levels from the loosest to the tightest; each is left-associative.
constexpr int kBinaryLevels = 6;
// Bit operators bind tighter than comparisons, so a & 1 == 0 means (a & 1) == 0. The code of "="
// is also the assignment token's, so inside an expression it compares.
const std::initializer_list<int32_t> kLevelOperators[kBinaryLevels] = {
    {kOpAnd, kOpOr, kOpXor},
    {kOpEqualSign, kOpEqual, kOpNotEqual, kOpLess, kOpLessEqual, kOpGreater, kOpGreaterEqual},
    {kOpBitOr, kOpBitAnd, kOpBitXor},
    {kOpShiftLeft, kOpShiftRight},
    {kOpPlus, kOpMinus},
    {kOpMultiply, kOpDivide, kOpDiv, kOpMod},
};

bool Level_Has(int level, int32_t symbol)
{
    for (int32_t op : kLevelOperators[level])
        if (op == symbol)
            return true;
    return false;
}

bool IsAssignmentSymbol(int32_t s)
{
    // Two ranges, 101 to 105 and 114 to 116, because the codes between them are punctuation.
    return (s >= kTokAssign && s <= kTokDivideAssign) || (s >= kTokOrAssign && s <= kTokXorAssign);
}

bool IsUnarySymbol(int32_t s) { return s == kOpNot || s == kOpMinus || s == kOpPlus || s == kOpBitNot; }

RToken Node_Constant(const RValue& value, int32_t position)
{
    RToken t(kNodeConstant, position);
    t.value = value;
    return t;
}

// Each routine takes the index of its first token and returns the index after its last.
// After an error they return at once; the caller checks Code_ErrorFlag.
class CParser {
public:
    // Only references are kept, so the code and the token list must outlive the parser. The
    // stand-by end token takes the last token's position, or 1 for an empty list, so that errors
    // past the end still have a place.
    CParser(const CCode& code, const RTokenList2& tokens) : m_code(code), m_tokens(tokens)
    {
        m_end.symbol = kTokEndOfCode;
        m_end.position = tokens.empty() ? 1 : tokens.back().position;
    }

    // Code without outer braces is gathered into a block of its own, so both forms give a block as
    // root.
    void Program(RToken& root)
    {
        if (Sym(0) == kTokEndOfCode) {
            root = RToken(kNodeEmptyProgram, Tok(0).position);
        } else if (Sym(0) == kTokBegin) {
            // No semicolons are skipped after the braces of the whole program.
            size_t i = Block(0, root);
            // A closing brace that comes before the last token is an error at the first token left
            // over, as in { a = 1 } b = 2.
            if (!Failed() && Sym(i) != kTokEndOfCode)
                Fail(i, "Program ends before end of the code.");
        } else {
            root = RToken(kNodeBlock, Tok(0).position);
            size_t i = 0;
            while (!Failed() && Sym(i) != kTokEndOfCode)
                i = StatementInto(i, root);
        }
    }

    void Expression(RToken& root)
    {
        // An empty expression is the constant 0 and not an error.
        if (Sym(0) == kTokEndOfCode)
            root = Node_Constant(Value_Real(0.0), Tok(0).position);
        else
            Expr(0, root);  // tokens after the expression are ignored
    }

private:
    // Counts the nesting of statements and primaries so that deep code fails cleanly.
    class CDepth {
    public:
        // The destructor takes the level back on every early return, so the count stays right
        // after errors too.
        explicit CDepth(CParser& p) : m_p(p) { ++m_p.m_depth; }
        ~CDepth() { --m_p.m_depth; }
        bool TooDeep() const { return m_p.m_depth > kMaxNesting; }

    private:
        CParser& m_p;
    };

    // Any index past the list yields the end token, so looking ahead by one or two tokens needs no
    // bounds check.
    const RToken2& Tok(size_t i) const { return i < m_tokens.size() ? m_tokens[i] : m_end; }
    int32_t Sym(size_t i) const { return Tok(i).symbol; }
    static bool Failed() { return Code_ErrorFlag; }
    // Returns the index so that a routine can record the error and leave in one statement.
    size_t Fail(size_t i, const char* text)
    {
        Code_SetError(m_code, Tok(i).position, text);
        return i;
    }

    size_t Expr(size_t i, RToken& out) { return Binary(0, i, out); }

    // Reads one operand from the next tighter level, then folds in further operators of its own
    // level from the left. For 1 - 2 - 3, out is first 1, then (1 - 2), then ((1 - 2) - 3). All
    // nodes of such a chain take the position of its first operand.
    size_t Binary(int level, size_t i, RToken& out)
    {
        // Past the tightest row of the table there are only operands left, which ends the
        // recursion.
        if (level == kBinaryLevels)
            return Postfix(i, out);
        size_t start = i;
        i = Binary(level + 1, i, out);
        while (!Failed() && Level_Has(level, Sym(i))) {
            RToken node(kNodeBinary, Tok(start).position);
            node.ind = Sym(i);
            RToken right;
            i = Binary(level + 1, i + 1, right);
            if (Failed())
                return i;
            // The tree so far becomes the left child before out is replaced by the new node.
            node.items.push_back(std::move(out));
            node.items.push_back(std::move(right));
            out = std::move(node);
        }
        return i;
    }

    // A primary followed by any number of ".name" parts, each owned by what came before.
    size_t Postfix(size_t i, RToken& out)
    {
        // In a.b.c the node for c owns the node for b as its first child, which in turn owns a.
        // Indices are read by Variable, so a[1].b works the same way.
        i = Primary(i, out);
        while (!Failed() && Sym(i) == kTokDot) {
            if (Sym(i + 1) != kTokVariable)
                return Fail(i + 1, "Variable name expected.");
            // Moved to a local first, because Variable writes its result to the same out.
            RToken owner = std::move(out);
            i = Variable(i + 1, out, &owner);
        }
        return i;
    }

    size_t Primary(size_t i, RToken& out)
    {
        // Nested parentheses, arguments, indices and chains of unary operators all recurse through
        // here, so this one counter limits them.
        CDepth depth(*this);
        if (depth.TooDeep())
            return Fail(i, kErrorTooDeep);
        const RToken2& t = Tok(i);
        switch (t.symbol) {
        case kTokConstant:
            out = Node_Constant(t.val, t.position);
            return i + 1;
        case kTokCall:
            return ParseCall(i, out);
        case kTokVariable:
            return Variable(i, out, nullptr);
        case kTokOpen:
            // Parentheses leave no node of their own; the inner expression is stored directly in
            // out.
            i = Expr(i + 1, out);
            if (Failed())
                return i;
            if (Sym(i) != kTokClose)
                return Fail(i, "Symbol ) expected.");
            return i + 1;
        default:
            break;
        }
        if (!IsUnarySymbol(t.symbol))
            return Fail(i, "Unexpected symbol in expression.");
        out = RToken(kNodeUnary, t.position);
        out.ind = t.symbol;
        out.items.emplace_back();
        // The operand is a postfix chain and not a full expression, so -a.b negates a.b, while -a
        // * b is (-a) * b.
        return Postfix(i + 1, out.items[0]);
    }

    struct RListForm {
        int32_t close;            // the token that ends the list
        const char* missingClose; // the end of the code came first
        const char* badSeparator; // an item followed by neither "," nor the close
        // Counts every child of the node, including those present before the list starts.
        size_t maxChildren;       // 0 for no limit
        const char* tooMany;
    };

    // Expressions separated by commas up to the close token, appended to the node's
    // children; a comma right before the close is accepted. Returns the close's index.
    size_t List(size_t i, RToken& node, const RListForm& form)
    {
        for (;;) {
            // Tested before an item is read, which allows an empty list as well as a trailing
            // comma: f(1,) has one argument.
            if (Sym(i) == form.close)
                return i;
            if (Sym(i) == kTokEndOfCode)
                return Fail(i, form.missingClose);
            // Comes after the close test, so a[1,2,] is accepted while a[1,2,3] fails at the 3.
            if (form.maxChildren && node.items.size() == form.maxChildren)
                return Fail(i, form.tooMany);
            i = ExprInto(i, node);
            if (Failed())
                return i;
            if (Sym(i) == kTokComma)
                ++i;
            else if (Sym(i) != form.close)
                return Fail(i, Sym(i) == kTokEndOfCode ? form.missingClose : form.badSeparator);
        }
    }

    // A variable with its owner (the constant -6 when unqualified) and up to two indices.
    size_t Variable(size_t i, RToken& out, RToken* owner)
    {
        const RToken2& t = Tok(i);
        RToken node(kNodeVariable, t.position);
        node.ind = t.ind;
        // The owner is child 0 and the indices follow it; the optimizer relies on this order.
        node.items.push_back(owner ? std::move(*owner) : Node_Constant(Value_Real(kOwnerUnqualified), t.position));
        ++i;
        if (Sym(i) == kTokOpenBracket) {
            // The limit of 3 is the owner plus two indices.
            const RListForm indices{kTokCloseBracket, "Symbol ] expected.", "Symbol , or ] expected.", 3,
                                    "Only 1- and 2-dimensional arrays are supported."};
            i = List(i + 1, node, indices);
            if (Failed())
                return i;
            ++i;  // the "]"
        }
        out = std::move(node);
        return i;
    }

    size_t ParseCall(size_t i, RToken& out)
    {
        if (Sym(i) != kTokCall)
            return Fail(i, "Function name expected.");
        if (Sym(i + 1) != kTokOpen)
            return Fail(i + 1, "Symbol ( expected.");
        RToken node(kNodeCall, Tok(i).position);
        node.ind = Tok(i).ind;
        const RListForm arguments{kTokClose, "Symbol ) expected.", "Symbol , or ) expected.", 0, nullptr};
        size_t j = List(i + 2, node, arguments);
        if (Failed())
            return j;
        int32_t count = node.itemnumb();
        // A negative count from the function table means that only the general maximum applies.
        // The error is placed at the closing parenthesis.
        int32_t wanted = Function_ArgCount(node.ind);
        if (count > kMaxCallArguments || (wanted >= 0 && count != wanted))
            return Fail(j, "Wrong number of arguments to function or script.");
        out = std::move(node);
        return j + 1;
    }

    // A statement and every ";" after it.
    size_t ParseStatement(size_t i, RToken& out)
    {
        CDepth depth(*this);
        if (depth.TooDeep())
            return Fail(i, kErrorTooDeep);
        i = StatementBody(i, out);
        // Taking the semicolons here is what lets if (x) a = 1; else b = 2 work: the ";" is gone
        // when the if looks for its else. None is required, so statements may also follow each
        // other directly.
        while (!Failed() && Sym(i) == kTokSemicolon)
            ++i;
        return i;
    }

    size_t StatementInto(size_t i, RToken& parent)
    {
        // The child is parsed in place inside the parent's vector. The reference holds because
        // nothing is added to this parent until the child is finished.
        parent.items.emplace_back();
        return ParseStatement(i, parent.items.back());
    }

    size_t ExprInto(size_t i, RToken& parent)
    {
        parent.items.emplace_back();
        return Expr(i, parent.items.back());
    }

    // "{" or "begin", statements, "}" or "end".
    size_t Block(size_t i, RToken& out)
    {
        out = RToken(kNodeBlock, Tok(i + 1).position);
        ++i;
        while (!Failed() && Sym(i) != kTokEnd) {
            if (Sym(i) == kTokEndOfCode)
                return Fail(i, "Symbol } expected.");
            i = StatementInto(i, out);
        }
        return Failed() ? i : i + 1;
    }

    size_t Skip(size_t i, int32_t optional) const { return Sym(i) == optional ? i + 1 : i; }

    // A statement that begins with a keyword takes the position of the token after it.
    size_t Keyword(size_t i, RToken& out, int32_t kind)
    {
        // Replaces the whole node, children included, so it has to run before the first child is
        // appended. In ExprInto(Keyword(...), out) it does, since arguments are evaluated before
        // the call.
        out = RToken(kind, Tok(i + 1).position);
        return i + 1;
    }

    size_t StatementBody(size_t i, RToken& out)
    {
        int32_t s = Sym(i);
        switch (s) {
        case kTokCall:
            return ParseCall(i, out);
        case kTokBegin:
            return Block(i, out);
        case kTokIf:
            // The children are the condition, the statement and, if present, the else statement,
            // so a node with two children has no else.
            i = ExprInto(Keyword(i, out, kNodeIf), out);
            if (!Failed())
                i = StatementInto(Skip(i, kTokThen), out);
            // With nested ifs the inner one gets here first, so an else belongs to the nearest if.
            if (!Failed() && Sym(i) == kTokElse)
                i = StatementInto(i + 1, out);
            return i;
        case kTokWhile:
        case kTokWith:
            i = ExprInto(Keyword(i, out, s == kTokWhile ? kNodeWhile : kNodeWith), out);
            return Failed() ? i : StatementInto(Skip(i, kTokDo), out);
        case kTokDo:
            // Here the body is child 0 and the condition child 1, the reverse of while.
            i = StatementInto(Keyword(i, out, kNodeDo), out);
            if (Failed())
                return i;
            if (Sym(i) != kTokUntil)
                return Fail(i, "Keyword until expected.");
            return ExprInto(i + 1, out);
        case kTokFor:
            return For(i, out);
        case kTokRepeat:
            i = ExprInto(Keyword(i, out, kNodeRepeat), out);
            return Failed() ? i : StatementInto(i, out);
        case kTokExit:
        case kTokBreak:
        case kTokContinue:
            out = RToken(s == kTokExit ? kNodeExit : s == kTokBreak ? kNodeBreak : kNodeContinue, Tok(i).position);
            return i + 1;
        case kTokReturn:
            // The value is mandatory: return directly followed by ";" fails in Primary.
            return ExprInto(Keyword(i, out, kNodeReturn), out);
        case kTokSwitch:
            return Switch(i, out);
        case kTokCase:
            // A label is a statement of its own that ends at the colon. The statements after it
            // become its siblings, not its children.
            i = ExprInto(Keyword(i, out, kNodeCase), out);
            if (Failed())
                return i;
            return Sym(i) == kTokColon ? i + 1 : Fail(i, "Symbol : expected.");
        case kTokDefault:
            i = Keyword(i, out, kNodeDefault);
            return Sym(i) == kTokColon ? i + 1 : Fail(i, "Symbol : expected.");
        case kTokVar:
        case kTokGlobalVar:
            return Declaration(i, out, s == kTokVar ? kNodeVar : kNodeGlobalVar);
        case kTokSemicolon:
            out = RToken(kNodeEmpty, Tok(i).position);
            return i + 1;
        case kTokEndOfCode:
            return Fail(i, "Unexpected end of code reached.");
        default:
            // Whatever begins with no keyword, call or brace must be an assignment, so stray
            // symbols get their error there.
            return Assignment(i, out);
        }
    }

    size_t For(size_t i, RToken& out)
    {
        // The children are the start statement, the condition, the step statement and the body, in
        // that order.
        i = Keyword(i, out, kNodeFor);
        if (Sym(i) != kTokOpen)
            return Fail(i, "Symbol ( expected.");
        i = StatementInto(i + 1, out);
        if (Failed())
            return i;
        i = ExprInto(Skip(i, kTokSemicolon), out);
        if (Failed())
            return i;
        // An expression does not take the semicolon after it, so one is skipped here. The step
        // must be a statement: a ")" right after that semicolon is an error.
        i = StatementInto(Skip(i, kTokSemicolon), out);
        if (Failed())
            return i;
        if (Sym(i) != kTokClose)
            return Fail(i, "Symbol ) expected.");
        return StatementInto(i + 1, out);
    }

    size_t Switch(size_t i, RToken& out)
    {
        // Child 0 is the value to switch on; labels and ordinary statements follow in one flat
        // list, in text order.
        i = ExprInto(Keyword(i, out, kNodeSwitch), out);
        if (Failed())
            return i;
        if (Sym(i) != kTokBegin)
            return Fail(i, "Symbol { expected.");
        ++i;
        while (!Failed() && Sym(i) != kTokEnd) {
            if (Sym(i) == kTokEndOfCode)
                return Fail(i, "Symbol } expected.");
            i = StatementInto(i, out);
        }
        return Failed() ? i : i + 1;
    }

    // Names while the next token is a variable; one comma may follow each.
    size_t Declaration(size_t i, RToken& out, int32_t kind)
    {
        i = Keyword(i, out, kind);
        // Commas are optional, so var a, b c declares three names. The list ends at the first
        // token that is not a variable; without a ";" a variable that begins the next statement
        // would be read as one more name.
        while (Sym(i) == kTokVariable) {
            const RToken2& t = Tok(i);
            if (t.ind < kUserVariableIdBase)
                return Fail(i, "Cannot redeclare a builtin variable.");
            // The node only carries the variable's id, in ind, which the optimizer reads to mark
            // locals; its value 0 is a filler.
            RToken name = Node_Constant(Value_Real(0.0), t.position);
            name.ind = t.ind;
            out.items.push_back(std::move(name));
            i = Skip(i + 1, kTokComma);
        }
        return i;
    }

    size_t Assignment(size_t i, RToken& out)
    {
        size_t start = i;
        RToken target;
        // The target is read as a postfix chain because a full expression would take "=" as a
        // comparison. That does happen on the right side: a = b = c assigns the result of
        // comparing b with c.
        i = Postfix(i, target);
        if (Failed())
            return i;
        // A call or a constant can also be read as a postfix chain, so the kind is checked, with
        // the error at the start of the target.
        if (target.kind != kNodeVariable)
            return Fail(start, "Variable name expected.");
        if (!IsAssignmentSymbol(Sym(i)))
            return Fail(i, "Assignment operator expected.");
        out = RToken(kNodeAssign, Tok(start).position);
        out.ind = Sym(i);
        out.items.push_back(std::move(target));
        return ExprInto(i + 1, out);
    }

    const CCode& m_code;
    const RTokenList2& m_tokens;
    RToken2 m_end;
    // Levels of statements and primaries open at the moment, changed only through CDepth.
    int32_t m_depth = 0;
};

}  // namespace

bool Code_ParseProgram(const CCode& code, const RTokenList2& tokens, RToken& root)
{
    // The routines stop on this shared flag, so it must be cleared before the first token is read.
    Code_ClearError();
    CParser(code, tokens).Program(root);
    return !Code_ErrorFlag;
}

bool Code_ParseExpression(const CCode& code, const RTokenList2& tokens, RToken& root)
{
    Code_ClearError();
    CParser(code, tokens).Expression(root);
    return !Code_ErrorFlag;
}
