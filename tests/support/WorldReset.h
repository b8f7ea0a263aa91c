#pragma once
// What tests that build a world in process put back between cases: the world (its
// resources, event lists, run state and input), the graphics resources and the language
// with its hooks to the world, each by its subsystem's own reset.
namespace bvtest {

void World_ResetForTests();

}  // namespace bvtest
