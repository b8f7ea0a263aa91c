#pragma once
// Entering and leaving rooms: the live state of a room made from its definition, the
// instances' creation code and create events, the room's creation code, room start and
// room end, persistent instances carried from room to room, and the kept live state of
// persistent rooms so that a later visit finds them as they were.
#include <cstdint>
#include <memory>
#include <vector>

class CInstance;
class CRoom;

// The room change's state in one object; a reset assigns a fresh one. The carried
// instances come first, so that a reset frees them before the rooms, as a game end does.
// The object is defined with the rooms and instances, whose destructors it needs.
struct RRoomChangeState {
    // Copies of the persistent instances of the room being left, for the next room.
    std::vector<std::unique_ptr<CInstance>> Run_CarriedInstances;
    // One entry per room index: empty, or the live state of that room. The current room's
    // entry holds the state being played, whatever the room's persistence.
    std::vector<std::unique_ptr<CRoom>> Run_RoomStates;
};
extern RRoomChangeState g_roomChange;

inline std::vector<std::unique_ptr<CInstance>>& Run_CarriedInstances = g_roomChange.Run_CarriedInstances;
inline std::vector<std::unique_ptr<CRoom>>& Run_RoomStates = g_roomChange.Run_RoomStates;

// One empty entry per room and nothing carried (game start).
void RoomChange_ResetStates();
// Every kept state freed, nothing carried, no current room (game end, tests).
void RoomChange_Reset();

// Room end (and game end) events, the persistent instances carried away, and the room's
// state kept or freed by its persistence.
void Room_Leave(bool gameEnd);
// Makes the room current (its kept state or a fresh copy of its definition), brings
// the carried instances in and runs the entry events in their order.
void Room_Enter(int32_t room, bool first);
void Room_Switch(int32_t room);

// The texts of failed creation code, as the player sees them.
inline constexpr const char* kErrorInstanceCodeCompile = "COMPILATION ERROR in creation code for instance ";
inline constexpr const char* kErrorInstanceCodeRun = "EXECUTION ERROR in creation code for instance ";
inline constexpr const char* kErrorRoomCodeCompile = "COMPILATION ERROR in creation code of room ";
inline constexpr const char* kErrorRoomCodeRun = "EXECUTION ERROR in creation code of room ";
