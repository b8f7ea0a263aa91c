#pragma once
// What the resource built-ins share besides the toolkit: the non-fatal error of a
// resource that is missing.
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "script/ErrorReport.h"

