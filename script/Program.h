#pragma once
// The flat form of compiled code, made once from the folded tree and run by the
// interpreter without recursion: control flow as jumps, locals by slot, variables by
// resolved id, and the operators on reals as instructions on a small file of real
// registers. A real fast path that meets a value that is not a real, or a result the
// general routines must check, jumps to the general form of its statement or expression,
// which does the work again from the tree node with every check and error text.
#include <cstdint>
#include <memory>
#include <vector>

#include "script/Token.h"

class CCode;

// Instructions. F is the file of real registers, S the run's slots (locals, then temps).
// RR: both operands in registers; RK: a register and the constant k; SK: a slot and k;
// RS: a register and a slot; SS: two slots; AK: value b of the running call's arguments
// and k; RA: a register and value c of the arguments; AA: values b and c of the running
// call's arguments.
// Result codes of statements; the flat form's End ends a run with one of them.
constexpr int32_t kRunNormal = 0;
constexpr int32_t kRunError = -1;
constexpr int32_t kRunExit = -2;
constexpr int32_t kRunBreak = -3;
constexpr int32_t kRunContinue = -4;

// The values a call hands on: one frame of 16 values per call under way, on one stack.
constexpr int32_t kFrameValues = 16;

#define BV_PROGRAM_OPS(X)                                                                   \
    X(End)          /* ends the run with the code a */                                      \
    X(Jump)         /* to j */                                                              \
    X(Quit)         /* ends the run when the system asked the program to end */            \
    X(Fail)         /* records message x at pos and ends the run */                          \
    X(RealConst)    /* F[a] = k */                                                          \
    X(RealSlot)     /* F[a] = S[b] */                                                       \
    X(RealVar)      /* F[a] = the variable b read as x (kPure...) */                        \
    X(RealArg)      /* F[a] = value b of the running call's arguments */                    \
    X(RealElement)  /* F[a] = cell of variable b (read x) at the c indices in F[a..] */     \
    X(RealNeg)      /* F[a] = -F[a] */                                                      \
    X(RealNot)      /* F[a] = not F[a] */                                                   \
    X(AddRR) X(AddRK) X(AddSK) X(AddRS) X(AddAK) X(AddRA)                                     \
    X(SubRR) X(SubRK) X(SubSK) X(SubRS) X(SubAK) X(SubRA)                                     \
    X(MulRR) X(MulRK) X(MulSK) X(MulRS) X(MulAK) X(MulRA)                                     \
    X(OpRR) X(OpRK) X(OpSK) X(OpRS) X(OpAK) /* any other operator x */                      \
    X(AddSKV) X(AddAKV) X(SubSKV) X(SubAKV) X(MulSKV) X(MulAKV) /* as SK, AK into V[a] */  \
    X(BrTrue)       /* branches on F[a]: see the flags below */                             \
    X(BrLtRR) X(BrLtRK) X(BrLtSK) X(BrLtSS) X(BrLtAK) X(BrLtAA)                                \
    X(BrLeRR) X(BrLeRK) X(BrLeSK) X(BrLeSS) X(BrLeAK) X(BrLeAA)                                \
    X(BrGtRR) X(BrGtRK) X(BrGtSK) X(BrGtSS) X(BrGtAK) X(BrGtAA)                                \
    X(BrGeRR) X(BrGeRK) X(BrGeSK) X(BrGeSS) X(BrGeAK) X(BrGeAA)                                \
    X(BrEqRR) X(BrEqRK) X(BrEqSK) X(BrEqSS) X(BrEqAK) X(BrEqAA)                                \
    X(BrNeRR) X(BrNeRK) X(BrNeSK) X(BrNeSS) X(BrNeAK) X(BrNeAA)                                \
    X(SetSlot)      /* S[a] = F[b] */                                                       \
    X(SetVar)       /* variable a (read c) = F[b], when its cell exists */                  \
    X(OpSetSlot)    /* S[a] = S[a] op(c) F[b] */                                            \
    X(AddSetSlot)   /* S[a] = S[a] + k */                                                   \
    X(OpSetVar)     /* variable a (read c) = itself op(j) F[b] */                           \
    X(AddSetVar)    /* variable a (read c) = itself + k */                                  \
    X(SetElement)   /* cell of variable a (read j) at c indices in F[b..] = F[b + c] */     \
    X(SetResult)    /* the statement's result = F[a] */                                     \
    X(ReturnReal)   /* the run's result = F[a], and the run ends as by exit */               \
    X(ReturnSlot)   /* as ReturnReal for S[b], a real */                                     \
    X(ReturnArg)    /* as ReturnReal for value b of the running call's arguments, a real */ \
    X(VReturn)      /* the run's result = V[a], and the run ends as by exit */               \
    X(VConst)       /* V[a] = the constant node's value; V are the value registers in S */  \
    X(VReal)        /* V[a] = F[b] */                                                       \
    X(VRealK)       /* V[a] = k, a real constant */                                         \
    X(VarV)         /* as RealVar into V[a] */                                              \
    X(ArgV)         /* as RealArg into V[a] */                                              \
    X(VArg)         /* V[a] = value b of the running call's arguments, of any kind */       \
    X(VSlot)        /* V[a] = the local in slot b (node: the variable) */                   \
    X(VVar)         /* V[a] = the variable node without an owner child */                   \
    X(VOwner)       /* V[a] (the value of owner node) becomes an owner */                   \
    X(VIndex)       /* V[a] (the value of index node) becomes an array index */             \
    X(VIndexed)     /* V[a] = the variable node of owner V[a] (if computed), indices after */ \
    X(VUnary)       /* V[a] = op V[a] (node) */                                             \
    X(VBinary)      /* V[a] = V[a] op V[a + 1] (node) */                                    \
    X(VBinaryK)     /* V[a] = V[a] op the node's constant right operand */                 \
    X(VCall)        /* V[a] = the call node with the b arguments V[a..]; a script's: c */   \
    X(VAssign)      /* the assignment node: target operands V[a..a + 2], value V[a + 3]; */ \
                    /* with c, a plain one into the cell of variable b (read c) when it exists; */ \
                    /* with j, one into the cell of the one instance its owner reaches */ \
    X(VSetSlot)     /* the local in slot a = V[b], the statement's result too */             \
    X(VResult)      /* the statement's result = V[a] */                                     \
    X(VBranch)      /* branches on V[a], a condition (node) that must be a real (text c) */ \
    X(RepeatBegin)  /* repeat node of count V[a]: counts, to j when none */                 \
    X(RepeatNext)   /* back to j while turns are left */                                    \
    X(WithBegin)    /* with node of target V[a]: the first instance, to j when none */      \
    X(WithNext)     /* back to j with the next instance */                                  \
    X(Pop)          /* leaves the innermost repeat or with early */                         \
    X(SwitchReal)   /* F[a] against table b; to the matching case, else j */               \
    X(CaseConst)    /* to j when the switch value V[a] matches the constant label node */   \
    X(CaseValue)    /* to j when the switch value V[a] matches the label V[b] */            \
    X(GlobalVar)    /* declares the names of the globalvar node */

enum EProgramOp : uint16_t {
#define BV_PROGRAM_ENUM(name) kOp##name,
    BV_PROGRAM_OPS(BV_PROGRAM_ENUM)
#undef BV_PROGRAM_ENUM
    kOpCount
};

// Flags of a branch (in x): jump to j when the condition is true (else when false); look
// at the system's quit request first.
constexpr int16_t kBranchOnTrue = 1;
constexpr int16_t kBranchQuitFirst = 2;
// Flag of a statement's instruction (in x): its result is dropped, never the run's result
// (the initial and step statements of a for).
constexpr int16_t kToScratch = 4;

// The texts of Fail (x) and of a condition that is not a real (c).
constexpr int16_t kMessageExpression = 0;  // "Expression expected"
constexpr int16_t kMessageBoolean = 1;     // "Boolean expression expected"
constexpr int16_t kMessageCase = 2;
constexpr int16_t kMessageDefault = 3;
constexpr int16_t kMessageStatement = 4;
constexpr int16_t kMessageNotProgram = 5;
constexpr int16_t kMessageSubExpression = 6;
const char* Program_Message(int32_t message);

constexpr int32_t kRealRegisters = 40;

struct RInstr {
    uint16_t op = kOpEnd;
    int16_t x = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t j = 0;    // a branch's target
    int32_t f = 0;    // where a fast path that cannot go on resumes: the general form
    int32_t pos = 0;  // the innermost statement's position (an error caught on the way)
    // Where an instruction on a user variable last found it in its list: the instances of
    // one object mostly hold their variables in the same order.
    mutable int32_t hint = 0;
    double k = 0;
    const RToken* node = nullptr;  // the node of a general form; none for the code's root
};

struct RSwitchCase {
    double label;
    int32_t target;
};

// The code a call of a script reached when it last ran, kept while no script's code has
// changed since (the generation of the scripts' code is the same), so that the next run
// of the call finds it without a search.
// With it, what the call's count of arguments means for that code (`entry`): the run needs
// no frame of its own (`argumentsOnly` and every argument the text names given), and the
// count passes the check of the script's arguments.
constexpr uint32_t kEnterFrameless = 1;
constexpr uint32_t kEnterCountFits = 2;
struct RCallee {
    const CCode* code = nullptr;
    uint32_t generation = 0;
    uint32_t entry = 0;
};

struct RFlatCode {
    std::vector<RInstr> code;
    std::vector<std::vector<RSwitchCase>> tables;
    // Slots after the locals that the run keeps for its own values. The rule every
    // instruction written keeps: within a run, a temp is written before it is read. A walk's
    // next instance therefore starts on the temps the last one left, uncleared (debug builds
    // poison them there, so that a break of the rule shows).
    int32_t temps = 0;
    bool control = false;  // has a repeat or a with, which keep their state on the control stack
    // The run reaches nothing outside itself but the values argument0..argumentN its text
    // names, and the scripts it calls: no instance, no variable but its own locals, no
    // function, no argument block. Such a run can read its arguments where the caller left
    // them, with no frame of its own, as nothing in it could tell the difference.
    bool argumentsOnly = false;
    // One entry for each call of a script (its instruction's c); a call of anything else
    // has c = -1.
    mutable std::vector<RCallee> callees;
};

// The flat form of a folded, slotted and marked tree (kCodeProgram or kCodeExpression);
// `locals` is the number of local slots, temps are numbered after them.
std::unique_ptr<RFlatCode> Program_Compile(const RToken& root, bool expression, int32_t locals);
