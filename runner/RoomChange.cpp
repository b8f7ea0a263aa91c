#include "runner/RoomChange.h"

#include <algorithm>
#include <string>
#include <utility>

#include "graphics/Device.h"
#include "graphics/Effects.h"
#include "graphics/GameWindow.h"
#include "graphics/Transition.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "world/Screen.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/InputEvents.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunState.h"

RRoomChangeState g_roomChange;

namespace {

constexpr size_t kCarriedInitial = 10;

// Compiles and runs one piece of creation code; a failure is reported (not fatal) with
// the prefix of its kind, the place and the compiler's or interpreter's message.
void CreationCode_Run(const std::string& text, CInstance* self, const char* compileError, const char* runError,
                      const std::string& place)
{
    CCode code(text, false);
    if (!code.Compile()) {
        Code_ReportError(compileError + place + "\r" + Code_ErrorMessage, false);
        return;
    }
    RValue result;
    if (!Code_Run(self, self, code, result))
        Code_ReportError(runError + place + "\r" + Code_ErrorMessage, false);
}

// The entry of the current room in the kept states, or none when the two disagree.
std::unique_ptr<CRoom>* CurrentEntry()
{
    if (Run_CurrentRoomIndex < 0 || static_cast<size_t>(Run_CurrentRoomIndex) >= Run_RoomStates.size())
        return nullptr;
    auto& entry = Run_RoomStates[static_cast<size_t>(Run_CurrentRoomIndex)];
    return entry.get() == Run_CurrentRoom ? &entry : nullptr;
}

// Room end (and game end) run even though a change is pending; whatever they request
// is dropped, except a fatal error, which must still end the game.
void RunLeaveEvents(bool gameEnd)
{
    const int32_t pending = Run_PendingCode;
    Run_PendingCode = kPendingNone;
    Event_PerformAll(kEventOther, kOtherRoomEnd);
    if (gameEnd)
        Event_PerformAll(kEventOther, kOtherGameEnd);
    if (Run_PendingCode != kPendingAbort)
        Run_PendingCode = pending;
}

void CarryPersistentInstances(CRoom& room)
{
    Run_CarriedInstances.clear();
    Run_CarriedInstances.reserve(kCarriedInitial);
    for (int i = 0; i < room.r_numb(); ++i) {
        CInstance* instance = room.GetInstance(i);
        if (instance->i_marked || !instance->i_persistent)
            continue;
        auto copy = std::make_unique<CInstance>();
        copy->Assign(*instance);
        Run_CarriedInstances.push_back(std::move(copy));
        instance->i_marked = true;
    }
}

// The kept state of the room, or a fresh copy of its definition stored in its entry.
// None for an index that names no room.
CRoom* MakeCurrent(int32_t room, bool& fresh)
{
    fresh = false;
    if (room < 0 || (static_cast<size_t>(room) >= Run_RoomStates.size() && !Room_Exists(room)))
        return nullptr;
    if (static_cast<size_t>(room) >= Run_RoomStates.size())
        Run_RoomStates.resize(static_cast<size_t>(room) + 1);
    auto& entry = Run_RoomStates[static_cast<size_t>(room)];
    if (!entry) {
        if (!Room_Exists(room))
            return nullptr;
        entry = std::make_unique<CRoom>(*Room_Get(room));
        fresh = true;
    }
    return entry.get();
}

// A carried instance replaces what the room holds under its id (a kept room still has
// the marked original) and comes back with its id, fields and variables.
void BringCarriedInstances(CRoom& room)
{
    for (auto& carried : Run_CarriedInstances) {
        for (int i = 0; i < room.r_numb(); ++i)
            if (room.GetInstance(i)->i_id == carried->i_id)
                room.GetInstance(i)->i_marked = true;
        CInstance* added = room.AddInstance(carried->i_x, carried->i_y, carried->i_objectindex);
        room.AssignInstance(added, *carried);
        carried.reset();
    }
}

// Each placed instance's creation code, then its create event, before the next one's.
void CreatePlacedInstances(CRoom& room, int32_t roomIndex, int placed)
{
    const std::string roomName = Room_GetName(roomIndex);
    for (int i = 0; i < placed && i < room.r_numb(); ++i) {
        CInstance* instance = room.GetInstance(i);
        if (instance->i_marked)
            continue;
        if (!instance->i_initcode.empty())
            CreationCode_Run(instance->i_initcode, instance, kErrorInstanceCodeCompile, kErrorInstanceCodeRun,
                             std::to_string(instance->i_id) + " in room " + roomName);
        Event_PerformInstance(room.GetInstance(i), room.GetInstance(i), kEventCreate, 0);
    }
}

void RunRoomCode(const CRoom& room, int32_t roomIndex)
{
    if (room.r_code.empty())
        return;
    CInstance temporary(0, 0, 0, -1);
    CreationCode_Run(room.r_code, &temporary, kErrorRoomCodeCompile, kErrorRoomCodeRun, Room_GetName(roomIndex));
}

// The picture of the room being left, for the transition: drawn as a frame of the step
// would be, so draw events run although the change is pending.
void DrawLeavingFrame()
{
    const int32_t pending = std::exchange(Run_PendingCode, kPendingNone);
    Screen_Redraw();
    if (Run_PendingCode != kPendingAbort)
        Run_PendingCode = pending;
}

// A user transition's frame: its script runs for a stand-in instance of object 0.
bool CallTransitionScript(int32_t script, const RValue* args, int32_t argc)
{
    CInstance temporary(0, 0, 0, 0);
    RValue result;
    return Script_Call(script, &temporary, &temporary, result, false, args, argc);
}

// The first picture of the room, into the frame the next present shows; with a
// transition prepared it went into the transition's new surface, and the animation
// presents it. A room whose first picture is not drawn plays no transition.
void DrawEntryFrame()
{
    if (Run_PendingCode != kPendingNone || !Run_AutomaticDraw) {
        Transition_Cancel();
        return;
    }
    (void)Transition_TargetNew();  // without one the frame goes to the screen as always
    Screen_Redraw();
    (void)Transition_Perform(CallTransitionScript);  // without one the next step presents
    GR_D3D_Start_Frame();
    Run_TransitionKind = 0;
}

}  // namespace

void RoomChange_ResetStates()
{
    Run_CarriedInstances.clear();
    Run_CurrentRoom = nullptr;
    Run_RoomStates.clear();
    Run_RoomStates.resize(static_cast<size_t>(std::max(Room_Count(), 0)));
}

void RoomChange_Reset()
{
    Run_CurrentRoom = nullptr;
    g_roomChange = RRoomChangeState();
}

void Room_Leave(bool gameEnd)
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    Transition_Prepare(Run_TransitionKind, DrawLeavingFrame);
    room->RemoveMarked();
    RunLeaveEvents(gameEnd);
    CarryPersistentInstances(*room);
    auto* entry = CurrentEntry();
    Run_CurrentRoom = nullptr;
    if (!room->r_persistent && entry)
        entry->reset();
}

void Room_Enter(int32_t room, bool first)
{
    Run_PendingCode = kPendingNone;
    IO_Clear();
    Effect_Clear();
    bool fresh = false;
    CRoom* live = MakeCurrent(room, fresh);
    Run_CurrentRoom = live;
    if (!live) {
        Run_CarriedInstances.clear();
        Transition_Cancel();
        return;
    }
    // Objects' parents may have changed while a kept room waited.
    if (!fresh)
        live->RebuildObjectListsRecursive();
    Run_CurrentRoomIndex = room;
    Screen_UpdateRegionSize();
    if (first)
        Window_SetVisible(true);
    const int placed = live->r_numb();
    BringCarriedInstances(*live);
    if (fresh)
        CreatePlacedInstances(*live, room, placed);
    Run_CarriedInstances.clear();
    if (first)
        Event_PerformAll(kEventOther, kOtherGameStart);
    if (fresh)
        RunRoomCode(*live, room);
    Event_PerformAll(kEventOther, kOtherRoomStart);
    DrawEntryFrame();
}

void Room_Switch(int32_t room)
{
    Room_Leave(false);
    Room_Enter(room, false);
}
