/*
 * Puts process-wide state back by resetting the world, then graphics, then script.
 */
#include "tests/support/WorldReset.h"

#include "graphics/Graphics.h"
#include "script/ScriptReset.h"
#include "world/World.h"

namespace bvtest {

void World_ResetForTests()
{
    World_ResetAll();
    Graphics_ResetAll();
    Script_ResetAll();
}

}  // namespace bvtest
