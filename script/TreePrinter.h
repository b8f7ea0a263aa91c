#pragma once
// A compact text form of a tree, for tests and listings:
//   constants 5, 0.5, 'text'; variables x, a[1, 2], owner.x (the owner printed first),
//   x@-1 for a variable with a constant owner; calls f(1, 2); operators (+ a b), (- x);
//   assignments (:= x 1), (+= x 1); statements (if c t e), (while c b), (do b c),
//   (for init cond step body), (repeat n b), (with t b), (return e), (switch e ...),
//   (case e), default, exit, break, continue, (var a b), (globalvar a); blocks {s1 s2};
//   the empty statement ";" and the empty program <empty>.
// With positions on, each node's position follows its head as ":pos".
#include <string>

#include "script/Token.h"

std::string Tree_ToText(const RToken& node, bool positions = false);

// The shortest text that reads back as the same double (integers without a fraction).
std::string Real_ToShortText(double value);
