/*
 * Reads up to two joysticks through SDL and can attach virtual ones whose state the program sets
 * itself. Sticks holds the shared state, and Get is the way to a device: it starts the subsystem,
 * refreshes SDL and opens the slot when needed. Axis and Pov turn SDL's values into the ranges of
 * JoystickPosition, while AxisValue and Hat turn them back for virtual devices.
 * Input_DetachJoysticks empties the slots, and a later Get fills them again.
 */
#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/input/InputSdl.h"

namespace platform {
namespace {

constexpr int kJoysticks = 2;

struct JoystickState {
    bool up = false;
    std::array<SDL_Joystick*, kJoysticks> open{};
    std::vector<int> virtualIds;  // instance ids of the joysticks attached here
};

JoystickState& Sticks()
{
    static JoystickState s;
    return s;
}

// A failed start leaves up false, so the next call tries again.
bool EnsureSubsystem()
{
    if (!Sticks().up)
        Sticks().up = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return Sticks().up;
}

// The joystick of number 1 or 2: the system's first or second device, opened on first
// use and opened again after it was unplugged.
SDL_Joystick* Get(int joystick)
{
    if (joystick < 1 || joystick > kJoysticks || !EnsureSubsystem())
        return nullptr;
    SDL_JoystickUpdate();
    // A reference to the slot, so closing and opening below update the shared state.
    SDL_Joystick*& j = Sticks().open[size_t(joystick - 1)];
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    if (!j && SDL_NumJoysticks() >= joystick)
        j = SDL_JoystickOpen(joystick - 1);
    return j;
}

// Shifts SDL's signed range to 0..65535: -32768 becomes 0 and a resting 0 becomes 32768. A missing
// axis reads as 32767, about the middle.
uint32_t Axis(SDL_Joystick* j, int axis)
{
    if (axis >= SDL_JoystickNumAxes(j))
        return 32767;
    return uint32_t(int32_t(SDL_JoystickGetAxis(j, axis)) + 32768);
}

// Directions are hundredths of a degree clockwise from up; 65535 stands for centred or no hat.
uint32_t Pov(SDL_Joystick* j)
{
    if (SDL_JoystickNumHats(j) < 1)
        return 65535;
    switch (SDL_JoystickGetHat(j, 0)) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 65535;
    }
}

// Only the eight exact values of Pov map back; another angle, such as 1000, centres the hat.
Uint8 Hat(uint32_t pov)
{
    switch (pov) {
    case 0: return SDL_HAT_UP;
    case 4500: return SDL_HAT_RIGHTUP;
    case 9000: return SDL_HAT_RIGHT;
    case 13500: return SDL_HAT_RIGHTDOWN;
    case 18000: return SDL_HAT_DOWN;
    case 22500: return SDL_HAT_LEFTDOWN;
    case 27000: return SDL_HAT_LEFT;
    case 31500: return SDL_HAT_LEFTUP;
    default: return SDL_HAT_CENTERED;
    }
}

// The cap keeps the result within Sint16: 70000 becomes 65535 and then 32767.
Sint16 AxisValue(uint32_t v) { return Sint16(int32_t(v > 65535 ? 65535 : v) - 32768); }

}  // namespace

bool Joystick_GetPosition(int joystick, JoystickPosition& out)
{
    out = JoystickPosition();
    SDL_Joystick* j = Get(joystick);
    if (!j)
        return false;
    out.x = Axis(j, 0);
    out.y = Axis(j, 1);
    out.z = Axis(j, 2);
    out.r = Axis(j, 3);
    out.u = Axis(j, 4);
    out.v = Axis(j, 5);
    int buttons = SDL_JoystickNumButtons(j);
    // Each button is one bit, so button 3 adds 8; stopping at 32 keeps the shift within the mask.
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b))
            out.buttons |= 1u << b;
    out.pov = Pov(j);
    return true;
}

bool Joystick_GetCaps(int joystick, JoystickCaps& out)
{
    out = JoystickCaps();
    SDL_Joystick* j = Get(joystick);
    if (!j)
        return false;
    const char* name = SDL_JoystickName(j);
    out.name = std::string(name ? name : "").substr(0, 32);
    out.axes = std::min(SDL_JoystickNumAxes(j), 6);
    out.buttons = std::min(SDL_JoystickNumButtons(j), 32);
    out.hasPov = SDL_JoystickNumHats(j) > 0;
    return true;
}

int Input_AttachJoystick()
{
    if (!EnsureSubsystem())
        return 0;
    // Six axes, 32 buttons and one hat match what Input_SetJoystick writes.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 1);
    if (device < 0 || device >= kJoysticks)
        return 0;
    // Recorded before the centring, so Input_DetachJoysticks can find the device even if that step
    // fails.
    Sticks().virtualIds.push_back(SDL_JoystickGetDeviceInstanceID(device));
    int joystick = device + 1;
    // A joystick that cannot be opened to centre it is of no use to the game.
    JoystickPosition centred;
    if (!Input_SetJoystick(joystick, centred))
        return 0;
    return joystick;
}

bool Input_SetJoystick(int joystick, const JoystickPosition& p)
{
    SDL_Joystick* j = Get(joystick);
    // A real device is refused, since only a virtual one can have its state set.
    if (!j || !SDL_JoystickIsVirtual(joystick - 1))
        return false;
    const uint32_t axes[] = {p.x, p.y, p.z, p.r, p.u, p.v};
    for (int a = 0; a < 6; ++a)
        SDL_JoystickSetVirtualAxis(j, a, AxisValue(axes[a]));
    for (int b = 0; b < 32; ++b)
        SDL_JoystickSetVirtualButton(j, b, (p.buttons >> b) & 1u ? SDL_PRESSED : SDL_RELEASED);
    // SDL applies the values set here at its next update, which Get performs before a read.
    SDL_JoystickSetVirtualHat(j, 0, Hat(p.pov));
    return true;
}

void Input_DetachJoysticks()
{
    // Without a started subsystem nothing was opened or attached. The subsystem itself stays up
    // afterwards.
    if (!Sticks().up)
        return;
    for (auto& j : Sticks().open)
        if (j) {
            SDL_JoystickClose(j);
            j = nullptr;
        }
    // Detach by instance id: device indices shift as devices go.
    for (int id : Sticks().virtualIds)
        for (int d = 0; d < SDL_NumJoysticks(); ++d)
            if (SDL_JoystickGetDeviceInstanceID(d) == id) {
                // Detaching shifts the indices, so the scan ends here and starts afresh for the
                // next id.
                SDL_JoystickDetachVirtual(d);
                break;
            }
    Sticks().virtualIds.clear();
}

void Input_ResetJoysticks() { Input_DetachJoysticks(); }

}  // namespace platform
