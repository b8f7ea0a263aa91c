#include "runner/InputPhases.h"

#include "graphics/GameWindow.h"
#include "platform/Input.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/InputEvents.h"
#include "world/InputState.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

// Joystick positions beyond these count as pushed to that side.
constexpr uint32_t kStickLow = 20000;
constexpr uint32_t kStickHigh = 44000;
constexpr int kStickButtons = 8;
// Key codes below this have no keyboard events of their own.
constexpr int32_t kFirstEventKey = 8;

using InstanceFilter = bool (*)(const CInstance&);

bool Everyone(const CInstance&) { return true; }

bool UnderMouse(const CInstance& i) { return i.Collision_Point(IO_State.mouseX, IO_State.mouseY, true); }
bool UnderPreviousMouse(const CInstance& i) { return i.Collision_Point(IO_State.mousePreviousX, IO_State.mousePreviousY, true); }
bool Entered(const CInstance& i) { return UnderMouse(i) && !UnderPreviousMouse(i); }
bool Left(const CInstance& i) { return UnderPreviousMouse(i) && !UnderMouse(i); }

// The event for every instance Event_ForEachListed visits that passes the filter.
void RunForListed(int32_t kind, int32_t number, InstanceFilter filter = Everyone)
{
    Event_ForEachListed(kind, number, [&](CInstance* instance, size_t, const CRoom&, int32_t, int) {
        if (filter(*instance))
            Event_PerformInstance(instance, instance, kind, number);
    });
}

// The events of one kind for every key in that state, then "any key" or "no key".
void RunKeyEvents(int32_t kind, bool (*inState)(int32_t key))
{
    // No object with an event of the kind: nothing runs, so the keys are not asked.
    if (!Event_KindListed(kind))
        return;
    bool any = false;
    for (int32_t key = kFirstEventKey; key < kInputKeys; ++key)
        if (inState(key)) {
            any = true;
            RunForListed(kind, key);
        }
    RunForListed(kind, any ? kKeyAny : kKeyNone);
}

bool HeldOrPressed(int32_t key) { return IO_CheckKey(key) || IO_CheckKeyPressed(key); }

void RunJoystick(int joystick, int32_t base)
{
    platform::JoystickPosition p;
    if (!platform::Joystick_GetPosition(joystick, p))
        return;
    if (p.x < kStickLow)
        RunForListed(kEventMouse, base);
    if (p.x > kStickHigh)
        RunForListed(kEventMouse, base + 1);
    if (p.y < kStickLow)
        RunForListed(kEventMouse, base + 2);
    if (p.y > kStickHigh)
        RunForListed(kEventMouse, base + 3);
    for (int b = 0; b < kStickButtons; ++b)
        if (p.buttons & (1u << b))
            RunForListed(kEventMouse, base + 5 + b);
}

}  // namespace

void Handle_Keyboard()
{
    const CEventPhase phase;
    RunKeyEvents(kEventKeyboard, HeldOrPressed);
    RunKeyEvents(kEventKeyPress, IO_CheckKeyPressed);
    RunKeyEvents(kEventKeyRelease, IO_CheckKeyReleased);
}

void Handle_Joystick()
{
    const CEventPhase phase;
    // The sticks run mouse events only; with no object to hear them they are not read.
    if (!Event_KindListed(kEventMouse))
        return;
    RunJoystick(1, kMouseJoystick1);
    RunJoystick(2, kMouseJoystick2);
}

void Handle_Mouse()
{
    auto& s = IO_State;
    s.mousePreviousX = s.mouseX;
    s.mousePreviousY = s.mouseY;
    s.mouseX = Window_GetRoomMouseX();
    s.mouseY = Window_GetRoomMouseY();
    // The positions are kept for the built-ins; with no object to hear a mouse event,
    // there is nothing else to do.
    const CEventPhase phase;
    if (!Event_KindListed(kEventMouse))
        return;

    bool any = false;
    for (int32_t b = 1; b <= kInputButtons; ++b)
        if (IO_CheckMouseButton(b) || IO_CheckMouseButtonPressed(b)) {
            any = true;
            RunForListed(kEventMouse, kMouseButtonHeld + b - 1, UnderMouse);
            RunForListed(kEventMouse, kMouseGlobalHeld + b - 1);
        }
    if (!any)
        RunForListed(kEventMouse, kMouseNoButton, UnderMouse);
    for (int32_t b = 1; b <= kInputButtons; ++b)
        if (IO_CheckMouseButtonPressed(b)) {
            RunForListed(kEventMouse, kMouseButtonPressed + b - 1, UnderMouse);
            RunForListed(kEventMouse, kMouseAnyPressed);
            RunForListed(kEventMouse, kMouseGlobalPressed + b - 1);
        }
    for (int32_t b = 1; b <= kInputButtons; ++b)
        if (IO_CheckMouseButtonReleased(b)) {
            RunForListed(kEventMouse, kMouseButtonReleased + b - 1, UnderMouse);
            RunForListed(kEventMouse, kMouseAnyReleased);
            RunForListed(kEventMouse, kMouseGlobalReleased + b - 1);
        }
    RunForListed(kEventMouse, kMouseEnter, Entered);
    RunForListed(kEventMouse, kMouseLeave, Left);
    if (IO_CheckWheelUp())
        RunForListed(kEventMouse, kMouseWheelUp);
    if (IO_CheckWheelDown())
        RunForListed(kEventMouse, kMouseWheelDown);
}

