/*
 * Answers questions about the live room by calling the function pointers of the installed
 * RCodeWorld. Lookups by position are checked against a count that is 0 without a live room, and
 * the Live variants then turn an instance that has gone into none. Where the world gives a
 * combined call, that call is used instead and these checks are left to it. Without a finder for
 * ids, the room list is scanned and two found positions are kept between calls.
 */
#include "script/CodeWorld.h"

namespace {

// The installed world and what was last found in it; a reset assigns a fresh one.
struct RCodeWorldState {
    RCodeWorld world;
    // Room-list positions of the last two instances found by id, newest first.
    int32_t cache[2] = {-1, -1};
};
// Install and reset assign into this same object, so the references below stay bound to the
// current world.
RCodeWorldState g_codeWorld;
RCodeWorld& g_world = g_codeWorld.world;
int32_t (&g_cache)[2] = g_codeWorld.cache;

bool Live() { return g_world.RoomLive && g_world.RoomLive(); }

bool Cache_Matches(int32_t position, int32_t id)
{
    // A remembered position is just a hint: the list may have shrunk or shifted since, so range
    // and id are both checked again.
    if (position < 0 || position >= CodeWorld_InstanceCount())
        return false;
    CInstance* inst = g_world.InstanceAt(position);
    return inst && g_world.InstanceId(inst) == id;
}

}  // namespace

void CodeWorld_Install(const RCodeWorld& world)
{
    // Positions found in the previous world mean nothing in the new one, so the cache goes back to
    // -1 too.
    g_codeWorld = RCodeWorldState{};
    g_world = world;
}

void CodeWorld_Reset() { g_codeWorld = RCodeWorldState{}; }

bool CodeWorld_RoomLive() { return Live(); }

int32_t CodeWorld_InstanceCount() { return Live() && g_world.InstanceCount ? g_world.InstanceCount() : 0; }

CInstance* CodeWorld_InstanceAt(int32_t position)
{
    if (position < 0 || position >= CodeWorld_InstanceCount())
        return nullptr;
    return g_world.InstanceAt(position);
}

int32_t CodeWorld_ObjectInstanceCount(int32_t object)
{
    return Live() && g_world.ObjectInstanceCount ? g_world.ObjectInstanceCount(object) : 0;
}

CInstance* CodeWorld_ObjectInstanceAt(int32_t object, int32_t position)
{
    if (position < 0 || position >= CodeWorld_ObjectInstanceCount(object))
        return nullptr;
    return g_world.ObjectInstanceAt(object, position);
}

int32_t CodeWorld_InstanceId(const CInstance* instance)
{
    return instance && g_world.InstanceId ? g_world.InstanceId(instance) : -4;
}

bool CodeWorld_InstanceGone(const CInstance* instance)
{
    // None counts as gone; without an InstanceGone call, an instance that exists counts as
    // present.
    return !instance || (g_world.InstanceGone && g_world.InstanceGone(instance));
}

CVariableList* CodeWorld_InstanceVariables(CInstance* instance)
{
    return instance && g_world.InstanceVariables ? g_world.InstanceVariables(instance) : nullptr;
}

CInstance* CodeWorld_LiveInstanceAt(int32_t position)
{
    if (g_world.LiveInstanceAt)
        return g_world.LiveInstanceAt(position);
    CInstance* inst = CodeWorld_InstanceAt(position);
    return CodeWorld_InstanceGone(inst) ? nullptr : inst;
}

CInstance* CodeWorld_LiveObjectInstanceAt(int32_t object, int32_t position)
{
    if (g_world.LiveObjectInstanceAt)
        return g_world.LiveObjectInstanceAt(object, position);
    CInstance* inst = CodeWorld_ObjectInstanceAt(object, position);
    return CodeWorld_InstanceGone(inst) ? nullptr : inst;
}

CInstance* CodeWorld_FindInstance(int32_t id)
{
    if (g_world.FindLiveInstance)
        return g_world.FindLiveInstance(id);
    if (g_world.FindInstance) {
        if (!Live())
            return nullptr;
        CInstance* inst = g_world.FindInstance(id);
        return CodeWorld_InstanceGone(inst) ? nullptr : inst;
    }
    int32_t count = CodeWorld_InstanceCount();
    if (count == 0 || !g_world.InstanceId)
        return nullptr;
    int32_t position = -1;
    if (Cache_Matches(g_cache[0], id)) {
        position = g_cache[0];
    } else if (Cache_Matches(g_cache[1], id)) {
        position = g_cache[1];
    } else {
        // On a miss the newer position moves to second place: with 4 and 9 remembered, finding the
        // id at 12 leaves 12 and 4.
        g_cache[1] = g_cache[0];
        for (int32_t k = count; k-- > 0;) {
            CInstance* inst = g_world.InstanceAt(k);
            if (inst && g_world.InstanceId(inst) == id) {
                position = k;
                break;
            }
        }
        if (position < 0)
            return nullptr;
        g_cache[0] = position;
    }
    CInstance* inst = g_world.InstanceAt(position);
    // Checked after the cache, so an instance marked since its position was remembered still gives
    // none.
    return CodeWorld_InstanceGone(inst) ? nullptr : inst;
}
