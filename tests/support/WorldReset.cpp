#include "tests/support/WorldReset.h"

#include "graphics/Sprite.h"
#include "script/CodeWorld.h"
#include "script/ErrorReport.h"
#include "script/Language.h"
#include "script/Script.h"
#include "world/EventDispatch.h"
#include "world/RunState.h"
#include "world/World.h"

namespace bvtest {

void World_ResetForTests()
{
    World_Reset();
    Language_Reset();
    Script_Reset();
    ErrorReport_Reset();
    RunState_Reset();
    EventDispatch_Reset();
    Sprite_ClearAll();
    CodeWorld_Reset();
    ErrorReport_SetHost(RErrorHost{});
}

}  // namespace bvtest
