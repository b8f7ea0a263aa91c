#pragma once
// The recorded input, shared by the form's handlers and the step's input phases.
#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kInputKeys = 256;
constexpr int32_t kInputButtons = 3;

// Numbers of the input events the phases run.
enum : int32_t {
    kKeyNone = 0,
    kKeyAny = 1,
    kMouseButtonHeld = 0,       // + button - 1, over the instance
    kMouseNoButton = 3,
    kMouseButtonPressed = 4,    // + button - 1
    kMouseButtonReleased = 7,   // + button - 1
    kMouseEnter = 10,
    kMouseLeave = 11,
    kMouseAnyPressed = 12,
    kMouseAnyReleased = 13,
    kMouseJoystick1 = 16,       // left, right, up, down; buttons 1..8 from + 5
    kMouseJoystick2 = 31,
    kMouseGlobalHeld = 50,      // + button - 1
    kMouseGlobalPressed = 53,
    kMouseGlobalReleased = 56,
    kMouseWheelUp = 60,
    kMouseWheelDown = 61,
};

struct RInputState {
    std::array<bool, kInputKeys> keyHeld{};
    std::array<bool, kInputKeys> keyPressed{};
    std::array<bool, kInputKeys> keyReleased{};
    std::array<int32_t, kInputKeys> keyMap{};
    int32_t lastKey = 0;
    int32_t currentKey = 0;
    uint32_t lastChar = 0;
    std::string text;
    std::array<bool, kInputButtons> buttonHeld{};
    std::array<bool, kInputButtons> buttonPressed{};
    std::array<bool, kInputButtons> buttonReleased{};
    int32_t lastButton = 0;
    int32_t currentButton = 0;
    bool wheelUp = false, wheelDown = false;
    // The mouse in the room at this step and at the one before.
    int32_t mouseX = 0, mouseY = 0;
    int32_t mousePreviousX = 0, mousePreviousY = 0;
};

extern RInputState IO_State;

// Every instance runs its close-button event.
void Input_RunCloseEvent();
