#pragma once
// What tests that build a world in process put back between cases: the world model, the
// language's tables and error state, the run state, the event lists and the sprites, and
// the hooks between the language and the world.
namespace bvtest {

void World_ResetForTests();

}  // namespace bvtest
