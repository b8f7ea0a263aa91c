#pragma once
// Room transitions: the last frame of the room being left and the first frame of the
// room entered are kept in two surfaces, and a short animation between them is shown,
// one presented frame per step. Kinds 1 to 21 are built in; games define more (or
// replace a built-in number) with a script that draws each frame itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Value.h"

constexpr int32_t kTransitionStepsInitial = 80;

// The transitions' state in one object; Transition_Reset assigns a fresh one.
struct RTransitionState {
    // Surface ids of the two pictures, -1 when there is none.
    int32_t Transition_OldSurface = -1;
    int32_t Transition_NewSurface = -1;
    // The kind prepared for the running room change; -1 when preparing failed.
    int32_t Transition_Current = 0;
    // Animation steps, never below 1.
    int32_t Transition_Steps = kTransitionStepsInitial;
    // Per user kind: the function id that draws it (-1 free) and the name it was given by.
    std::vector<int32_t> Transition_UserFunctions;
    std::vector<std::string> Transition_UserNames;
};
inline RTransitionState g_transitions;
inline int32_t& Transition_OldSurface = g_transitions.Transition_OldSurface;
inline int32_t& Transition_NewSurface = g_transitions.Transition_NewSurface;
inline int32_t& Transition_Current = g_transitions.Transition_Current;
inline int32_t& Transition_Steps = g_transitions.Transition_Steps;
inline std::vector<int32_t>& Transition_UserFunctions = g_transitions.Transition_UserFunctions;
inline std::vector<std::string>& Transition_UserNames = g_transitions.Transition_UserNames;
constexpr int32_t kTransitionBuiltInLast = 21;
// User kinds are numbered 1 to 999999.
constexpr int32_t kTransitionUserEnd = 1000000;
constexpr int32_t kExtensionFunctionIdBase = 500000;

// Calls script `script` (an index in the script list) for a user kind's frame with a
// stand-in instance as self and other; false when the call failed.
using TTransitionScriptCall = std::function<bool(int32_t script, const RValue* args, int32_t argc)>;

// Before a room is left: keeps the room's picture (drawn by `drawRoom`) in the old
// surface and makes a new surface the drawing target, so that the entered room's first
// frame lands in it. Nothing is kept for a kind that does not exist or when a surface
// cannot be made (the change then happens without animation).
void Transition_Prepare(int32_t kind, const std::function<void()>& drawRoom);
// Just before the entered room's first frame is drawn: the new surface is the drawing
// target again, whatever the room's creation code did with the target meanwhile (a
// surface of its own set and reset puts the screen back). False when none is prepared.
bool Transition_TargetNew();
// After the entered room's first frame is drawn: plays the animation, presenting
// Transition_Steps + 1 frames, and frees both surfaces. False, with nothing presented,
// when no transition was prepared.
bool Transition_Perform(const TTransitionScriptCall& call);
// A prepared transition that will not be played: drawing back to the screen, both
// surfaces freed.
void Transition_Cancel();

// Resolves the name to a function; when found, stores it for the kind. True when found.
[[nodiscard]] bool Transition_Define(int32_t kind, const std::string& name);
// Stores a user kind for 0 < kind < 1000000; other kinds are ignored.
void Transition_Store(int32_t kind, int32_t functionId, const std::string& name);
[[nodiscard]] bool Transition_IsBuiltIn(int32_t kind);
[[nodiscard]] bool Transition_IsUserDefined(int32_t kind);
[[nodiscard]] bool Transition_Exists(int32_t kind);
void Transition_SetSteps(int32_t n);
int32_t Transition_GetSteps();

// One frame of a built-in kind at fraction f (0 to 1) onto the current target.
void Transition_DrawKind(int32_t kind, double f);
// One frame of a user kind: its function with the two surfaces, the area's size and f.
void Transition_DrawUser(int32_t kind, double f, const TTransitionScriptCall& call);

// Called for every animation frame just before it is presented (tests read it back).
void Transition_SetPresentHook(void (*hook)());

// No user kinds, the initial steps, nothing prepared (the surfaces belong to the
// surface table, which its own reset empties).
void Transition_Reset();
