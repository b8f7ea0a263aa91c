#pragma once
// The resource area: queries and
// changes of the game's resources at run time. Each kind of resource hands over its
// handlers from its own file; the names not handed over keep their stand-ins.
[[nodiscard]] bool Builtins_RegisterResources();
