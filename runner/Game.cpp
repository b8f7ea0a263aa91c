#include "runner/Game.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "builtins/Random.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/Trace.h"
#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "graphics/Particles.h"
#include "graphics/Screenshot.h"
#include "graphics/Transition.h"
#include "multiplayer/Multiplayer.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runner/InputPhases.h"
#include "runner/LibraryInit.h"
#include "runner/RoomChange.h"
#include "runner/SavedGame.h"
#include "runner/StepEvents.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/ExtensionPackage.h"
#include "script/Interpreter.h"
#include "script/Variable.h"
#include "world/Screen.h"
#include "windows/DebugForm.h"
#include "windows/GameInfoWindow.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/InputEvents.h"
#include "world/Instance.h"
#include "world/InstanceMask.h"
#include "world/Retired.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace {

enum : int32_t {
    kKeyEsc = 27,
    kKeyF1 = 112,
    kKeyF4 = 115,
    kKeyF5 = 116,
    kKeyF6 = 117,
    kKeyF9 = 120,
};

constexpr int64_t kSecond = 1000000;
constexpr int64_t kLongestWait = 1000000;
// The speed the loop keeps while there is no room to take it from.
constexpr int32_t kSpeedWithoutRoom = 30;

// The loop's state: whether the game window has the focus and who is told of each
// presented frame. A reset assigns a fresh one.
struct RLoopState {
    bool windowActive = true;
    TFramePresentHook presentHook = nullptr;
};
RLoopState g_loop;
// Installed once; the listener outlives the resets.
int g_focusListener = -1;

// The clock state of the running loop: the schedule point of the next step and the
// start of the second whose steps are being counted.
struct RLoopClock {
    int64_t schedule = 0;
    int64_t second = 0;
    int32_t stepsInSecond = 0;
};

void ListenToFocus()
{
    if (g_focusListener >= 0)
        return;
    g_focusListener = platform::Events_AddListener([](const platform::Event& e) {
        platform::Window* form = Window_GetForm();
        if (!form || e.windowId != form->Id())
            return;
        if (e.kind == platform::Event::FocusGained)
            g_loop.windowActive = true;
        else if (e.kind == platform::Event::FocusLost)
            g_loop.windowActive = false;
    });
}

// Each text compiled and run once for a stand-in instance; one that does not compile
// ends the game, as nothing later can rely on what it should have defined.
void LibraryInit_Run()
{
    for (const std::string& text : LibraryInitCode) {
        if (text.empty())
            continue;
        CCode code(text, false);
        if (!code.Compile()) {
            Code_ReportError(std::string(kErrorLibraryInitCompile) + "\r" + Code_ErrorMessage, true);
            continue;
        }
        CInstance temporary(0, 0, 0, -1);
        RValue result;
        if (!Code_Run(&temporary, &temporary, code, result))
            Code_ReportError(std::string(kErrorLibraryInitRun) + "\r" + Code_ErrorMessage, false);
    }
}

// The frame drawn during the step goes to the screen and the next one begins; without
// a device only the hook hears of it.
// A device reset game code asked for waits for a frame boundary: the user's display
// mode comes back and the device takes its new multisample and swap settings.
void PresentFrame(bool honourResetRequest)
{
    if (g_loop.presentHook)
        g_loop.presentHook();
    GR_D3D_End_Frame();
    if (honourResetRequest && Display_ResetRequest) {
        platform::Display_Restore();
        (void)GR_D3D_Reset();  // without a device there is nothing to reset
        Display_ResetRequest = false;
    }
    GR_D3D_Start_Frame();
}

void PresentIfDrawn(bool honourResetRequest)
{
    if (Run_PendingCode == kPendingNone && Run_AutomaticDraw)
        PresentFrame(honourResetRequest);
}

// Acts on the pending code between steps; true when the loop must end.
bool HandlePending()
{
    RGameCodeScope code_under_way;
    const int32_t code = Run_PendingCode;
    if (code == kPendingEndGame || code == kPendingAbort) {
        Run_Running = false;
        return true;
    }
    if (code == kPendingLoadGame)
        Game_LoadPending();
    else if (code == kPendingRestart) {
        Game_Finish();
        Game_Start();
    } else if (code >= 0)
        Room_Switch(code);
    else if (code != kPendingNone)
        Run_PendingCode = kPendingNone;  // no such request: events would never run again
    return false;
}

int64_t StepLength()
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return kSecond / kSpeedWithoutRoom;
    if (room->r_speed < 1)
        room->r_speed = 1;
    return kSecond / room->r_speed;
}

// The wait after a step keeps a fixed rhythm while steps are faster than the room
// speed; a late step is not caught up, the rhythm starts again from its end.
void WaitOutStep(RLoopClock& clock)
{
    const int64_t now = Timer_Microseconds();
    if (now < clock.schedule)
        clock.schedule = now;
    int64_t wait = clock.schedule + StepLength() - now;
    if (wait < 0)
        wait = 0;
    if (wait > kLongestWait - 1)
        wait = kLongestWait;
    Timer_WaitMicroseconds(wait);
    clock.schedule = now + wait;
}

void CountStep(RLoopClock& clock)
{
    if (clock.schedule < clock.second)
        clock.second = clock.schedule;
    if (clock.schedule / kSecond > clock.second / kSecond) {
        Run_Fps = clock.stepsInSecond;
        clock.stepsInSecond = 0;
        clock.second = clock.schedule;
    }
    ++clock.stepsInSecond;
}

// One iteration of the loop; true when the game ended.
bool LoopIteration(RLoopClock& clock)
{
    Game_Step();
    WaitOutStep(clock);
    CountStep(clock);
    PresentIfDrawn(true);
    if (HandlePending())
        return true;
    Runner_HandleMessages();
    return false;
}

bool StepStopped() { return Run_PendingCode != kPendingNone; }

// Over many instances the walks below wait on memory more than they work: each asks
// for the cache line it needs of the instance a few places ahead while it works on this
// one. The instances are reached through their pointers, which no prefetch of the
// hardware follows.
constexpr size_t kFetchAhead = 16;
template <typename TField>
void FetchAhead(const std::vector<std::unique_ptr<CInstance>>& list, size_t i, TField CInstance::*field)
{
    if (i + kFetchAhead < list.size())
        __builtin_prefetch(&(list[i + kFetchAhead].get()->*field), 1);
}

void SavePreviousPositions(CRoom& room)
{
    const auto& list = room.r_instance;
    for (size_t i = 0; i < list.size(); ++i) {
        FetchAhead(list, i, &CInstance::i_xprevious);
        CInstance& instance = *list[i];
        instance.i_xprevious = instance.i_x;
        instance.i_yprevious = instance.i_y;
        instance.ChangePathPositionPrevious(instance.i_pathposition);
    }
}

// Friction and gravity, the path, then the move by the speed, instance by instance.
// Where nothing has a speed, friction, gravity or path, the walk would move nothing.
void MoveInstances()
{
    if (!CInstance::AnyMoves())
        return;
    const int count = Run_CurrentRoom ? Run_CurrentRoom->r_numb() : 0;
    for (int i = 0; i < count && Run_CurrentRoom && i < Run_CurrentRoom->r_numb(); ++i) {
        CInstance* instance = Run_CurrentRoom->GetInstance(i);
        instance->Adapt_Speed();
        if (instance->Adapt_Path())
            Event_PerformInstance(instance, instance, kEventOther, kOtherEndOfPath);
        instance->SetPosition(instance->i_x + instance->i_hspeed, instance->i_y + instance->i_vspeed);
    }
}

// The animation alone, when no object has an animation-end event: no code runs during
// the walk, so neither the room nor the sprites change and a sprite's image count is
// asked once for a run of instances that show it.
void AnimateWithoutEvents(const CRoom& room)
{
    int32_t sprite = -1;
    int32_t images = InstanceMask_ImageCount(sprite);
    const auto& list = room.r_instance;
    for (size_t i = 0; i < list.size(); ++i) {
        FetchAhead(list, i, &CInstance::i_imageindex);
        CInstance* instance = list[i].get();
        instance->i_imageindex += instance->i_imagespeed;
        if (instance->i_spriteindex != sprite) {
            sprite = instance->i_spriteindex;
            images = InstanceMask_ImageCount(sprite);
        }
        // For a whole number of images, as counts are, the index's floor reaches the count
        // exactly when the index does; an index that is not a number takes nothing away
        // from a count of 0 either way, and a count is never below 0.
        if (instance->i_imageindex >= images)
            instance->i_imageindex -= images;
    }
}

// An instance without a sprite counts 0 images, so from image index 0 up its animation
// ends in every step.
void AnimateInstances()
{
    if (Run_CurrentRoom && Event_ListedNone(kEventOther, kOtherAnimationEnd)) {
        AnimateWithoutEvents(*Run_CurrentRoom);
        return;
    }
    const int count = Run_CurrentRoom ? Run_CurrentRoom->r_numb() : 0;
    for (int i = 0; i < count && Run_CurrentRoom && i < Run_CurrentRoom->r_numb(); ++i) {
        CInstance* instance = Run_CurrentRoom->GetInstance(i);
        instance->i_imageindex += instance->i_imagespeed;
        const int32_t images = instance->ImageCount();
        if (Real_Floor(instance->i_imageindex) >= images) {
            instance->i_imageindex -= images;
            Event_PerformListed(instance, kEventOther, kOtherAnimationEnd);
        }
    }
}

// The event phases up to the end step; false when a code became pending in one.
bool RunEventPhases()
{
    using TPhase = void (*)();
    static const TPhase kBeforeMotion[] = {
        [] { Handle_Step(kStepBegin); }, Handle_TimeLines, Handle_Alarms, Handle_Keyboard, Handle_Joystick,
        Handle_Mouse,                    [] { Handle_Step(kStepNormal); },
    };
    static const TPhase kAfterMotion[] = {Handle_OtherEvents, Handle_Collisions, [] { Handle_Step(kStepEnd); }};
    for (TPhase phase : kBeforeMotion) {
        phase();
        if (StepStopped())
            return false;
    }
    MoveInstances();
    for (TPhase phase : kAfterMotion) {
        phase();
        if (StepStopped())
            return false;
    }
    return true;
}

bool StepFrozen() { return Game_Settings.FreezeInactive && !g_loop.windowActive; }

}  // namespace

void Runner_HandleMessages()
{
    platform::Events_Pump();
    // The desktop toolkit's dialogs and menus, once one has been shown.
    platform::Gui_Pump();
}

void Game_SetWindowActive(bool active) { g_loop.windowActive = active; }
bool Game_WindowActive() { return g_loop.windowActive; }
void Game_SetFramePresentHook(TFramePresentHook hook)
{
    g_loop.presentHook = hook;
    Transition_SetPresentHook(hook);  // a transition presents its own frames
}

void Game_Run(int32_t maxIterations)
{
    // Game code that waits in a window it opened holds the game: a loop started inside
    // that window would run steps under it.
    if (Run_GameCodeWaits())
        return;
    ListenToFocus();
    if (!Run_Running) {
        Run_Running = true;
        Game_Start();
    }
    Run_Running = true;
    Run_Paused = false;
    Game_MainLoop(maxIterations);
    if (!Run_Running)
        Game_Finish();
}

void Game_Start()
{
    RGameCodeScope code_under_way;
#ifdef BV_TEST_HOOKS
    // Test builds can make the start fail as an allocation that fails would.
    if (std::getenv("BV_TEST_RAISE_AT_GAME_START"))
        throw std::bad_alloc();
#endif
    Object_Lists_Build();
    Variable_Init();
    Game_Score = 0;
    Game_Lives = -1;
    Game_CursorSprite = -1;
    Run_StepCount = 0;
    Run_TransitionKind = 0;
    Random_Randomize();
    LibraryInit_Run();
    // A fatal error so far ends the game before any room is entered (entering would
    // clear the request to end it).
    if (Run_PendingCode == kPendingAbort || !Extension_CallInit())
        return;
    Window_SetCursor(Game_Settings.ShowCursor ? 0 : -1);
    RoomChange_ResetStates();
    Room_Enter(RoomOrder_First(), true);
}

void Game_Finish()
{
    RGameCodeScope code_under_way;
    Room_Leave(true);
    RoomChange_Reset();
    if (Extension_CallFinal())
        Window_SetCursor(0);
}

void Game_MainLoop(int32_t maxIterations)
{
    if (HandlePending())
        return;
    Timer_Init();
    RLoopClock clock;
    clock.schedule = clock.second = Timer_Microseconds();
    Run_Fps = 0;
    Runner_HandleMessages();
    for (int32_t done = 0; Run_Running && !Run_Paused; ++done) {
        if (maxIterations >= 0 && done >= maxIterations)
            break;
        try {
            if (LoopIteration(clock))
                return;
        } catch (const std::exception& e) {
            Trace_Write(std::string("Exception in the main loop: ") + e.what());
        } catch (...) {
            Trace_Write("Exception in the main loop");
        }
    }
}

void Game_LoopOnce()
{
    Runner_HandleMessages();
    Game_Step();
    PresentIfDrawn(false);
    if (HandlePending())
        return;
    Runner_HandleMessages();
}

void Game_Step()
{
    RGameCodeScope code_under_way;
    // No event runs between steps, so what game code took away can go now.
    Retired_FreeAll();
    // The network is kept going even while the game stands still, so that the other
    // players' connections stay up and their searches are answered.
    Multiplayer_Poll();
    if (!Run_CurrentRoom || StepFrozen())
        return;
    Game_HandleFunctionKeys();
    if (!g_loop.windowActive)
        IO_Clear();
    SavePreviousPositions(*Run_CurrentRoom);
    if (!RunEventPhases())
        return;
    if (!Run_CurrentRoom)
        return;
    Particle_Systems_Update_All();
    Run_CurrentRoom->RemoveMarked();
    if (Run_AutomaticDraw)
        Screen_Redraw();
    if (!Run_CurrentRoom)
        return;
    Run_CurrentRoom->ScrollBackground();
    AnimateInstances();
    // The count goes through its whole range and starts again at 0, so a long game (or a
    // saved game at the end of the range) never overflows it.
    Run_StepCount = static_cast<int32_t>((static_cast<uint32_t>(Run_StepCount) + 1u) & 0x7FFFFFFFu);
    // What watchers of the trace wait for: the game is up and playing.
    if (Run_StepCount == 1)
        Trace_Write("Game_Step :: the first step is done");
    if (Run_DebugMode)
        Debug_Update();
    IO_ClearStepState();
}

void Game_HandleFunctionKeys()
{
    const int32_t key = IO_GetKeyboardLastKey();
    const RGameSettings& s = Game_Settings;
    const bool handled = (key == kKeyF1 && s.KeyF1) || (key == kKeyEsc && s.KeyEsc) || (key == kKeyF4 && s.KeyF4) ||
                         ((key == kKeyF5 || key == kKeyF6) && s.KeyF5F6) || (key == kKeyF9 && s.KeyF9);
    if (!handled)
        return;
    IO_SetKeyboardLastKey(0);
    switch (key) {
    case kKeyF1:
        // The key that closes the window is not the game's.
        GameInfo_Show();
        IO_Clear();
        break;
    case kKeyEsc:
        Game_End();
        break;
    case kKeyF4:
        Window_SetFullScreen(!Window_GetFullScreen());
        break;
    case kKeyF9:
        Screenshot_Save(".");
        break;
    case kKeyF5:
        Game_Save(Game_SaveFileName());
        break;
    case kKeyF6:
        Game_Load(Game_SaveFileName());
        break;
    default:
        break;
    }
}

void Game_Pause() { Run_Paused = true; }

void Game_StepPaused()
{
    if (!Run_Running || !Run_Paused || Run_GameCodeWaits())
        return;
    Game_LoopOnce();
    // An iteration that ended the game finishes it, so the next run starts afresh.
    if (!Run_Running) {
        Game_Finish();
        Run_Paused = false;
    }
}

void Game_Stop()
{
    // Under a window that game code waits in, the game ends once that code has returned
    // (the loop finishes a game that stopped running); it is not taken apart beneath it.
    if (Run_Paused && !Run_GameCodeWaits())
        Game_Finish();
    Run_Running = false;
    Run_Paused = false;
}

bool Game_LoadPending()
{
    Run_PendingCode = kPendingNone;
    IO_Clear();
    return Game_Load(Run_LoadFileName);
}

void Game_Reset()
{
    RoomChange_Reset();
    Timer_ResetClock();
    g_loop = RLoopState();
}
