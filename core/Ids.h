#pragma once
// The id spaces and owner codes every subsystem shares. A number from game code that
// names instances (an instance argument, a `with` target, a variable's owner) is read
// against these: negative owner codes, objects below the first instance id, instances
// from it upward. Function and variable ids are split the same way into the built-in
// ones and, from the same base, the game's scripts and user variables.
#include <cstdint>

// Owner codes: the instance running the code, the other instance of a collision or
// `with`, every active instance, none, the global variables. The last two never come
// from game code: a name not yet resolved, and the code's own local variables.
constexpr int32_t kOwnerSelf = -1;
constexpr int32_t kOwnerOther = -2;
constexpr int32_t kOwnerAll = -3;
constexpr int32_t kOwnerNoone = -4;
constexpr int32_t kOwnerGlobal = -5;
constexpr int32_t kOwnerUnqualified = -6;
constexpr int32_t kOwnerLocal = -7;

// Objects are numbered 0 to 99999; instance ids start here.
constexpr int32_t kFirstInstanceId = 100000;
// In the function id space, scripts follow the built-in functions from here.
constexpr int32_t kScriptIdBase = 100000;
// In the variable id space, user variables follow the built-in ones from here.
constexpr int32_t kUserVariableIdBase = 100000;
