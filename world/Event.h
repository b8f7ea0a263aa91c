#pragma once
// An event: the list of actions that runs when it happens, and the numbering of the
// event kinds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Action.h"

class CStream;

enum : int32_t {
    kEventCreate = 0,
    kEventDestroy = 1,
    kEventAlarm = 2,
    kEventStep = 3,
    kEventCollision = 4,
    kEventKeyboard = 5,
    kEventMouse = 6,
    kEventOther = 7,
    kEventDraw = 8,
    kEventKeyPress = 9,
    kEventKeyRelease = 10,
    kEventTrigger = 11,
};
constexpr int32_t kEventKindCount = 12;

// The numbers of the other events.
enum : int32_t {
    kOtherOutsideRoom = 0,
    kOtherBoundary = 1,
    kOtherGameStart = 2,
    kOtherGameEnd = 3,
    kOtherRoomStart = 4,
    kOtherRoomEnd = 5,
    kOtherNoMoreLives = 6,
    kOtherAnimationEnd = 7,
    kOtherEndOfPath = 8,
    kOtherNoMoreHealth = 9,
    kOtherUser0 = 10,  // to 25, user events 0 to 15
    kOtherCloseButton = 30,
    kOtherOutsideView = 40,   // + view
    kOtherBoundaryView = 50,  // + view
};
// A time-line moment runs as an event of this kind, numbered by its step.
constexpr int32_t kTimeLineEventKind = 100000;

class CEvent {
public:
    static constexpr int32_t kVersion = 400;

    CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    CEvent(CEvent&&) noexcept = default;
    CEvent& operator=(CEvent&&) noexcept = default;

    void Clear() { e_actions.clear(); }
    // The event record: its actions, each created as a normal action and then read.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Compiles every action in order, with Event_CurrentAction naming it; false at the
    // first failure.
    [[nodiscard]] bool Compile();

    int Count() const { return static_cast<int>(e_actions.size()); }
    // The action, or none outside 0..Count()-1. Actions never move while the event
    // lives, so a running action stays valid when code adds actions to its event.
    CAction* GetAction(int index) const
    {
        return index >= 0 && index < Count() ? e_actions[static_cast<size_t>(index)].get() : nullptr;
    }
    void AddAction(std::unique_ptr<CAction> action) { e_actions.push_back(std::move(action)); }
    // Appends a code action holding the text.
    void AddCodeAction(const std::string& text) { AddAction(CAction::CreateCode(text)); }

    std::vector<std::unique_ptr<CAction>> e_actions;
};
