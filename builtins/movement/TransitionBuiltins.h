#pragma once
// The room-transition built-ins of the movement area: defining a kind drawn by a script
// and asking whether a kind exists.
#include "builtins/Registration.h"

extern const RHandlerGroup kTransitionGroup;
