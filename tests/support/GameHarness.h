#pragma once
// A whole game played in this process: described in the test (or built with the
// writer), loaded from memory, prepared, started and stepped on a clock of the test's
// own, then read back: instances, variables, the lines game code traced, the errors
// the player saw and, with graphics, the frames the loop presented.
//
// Game code reaches the harness through a few functions of its own:
//   harness_trace(a, b, ...)  appends one line, the arguments joined by blanks
//   harness_now()             the loop clock in microseconds
//   harness_spend(us)         the step takes that much longer on the clock
//   harness_alarm(n, steps)   sets alarm n of self
//   harness_x()               the x of self
//   harness_remove()          marks self for removal (no destroy event)
//   harness_pending(code)     asks the loop for a room change or a control code
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "platform/Image.h"
#include "tools/writer/GameWriter.h"

class CInstance;

namespace platform {
class Window;
}

namespace bvtest {

// The loop's clock while a harness runs: sleeping and spinning advance it, nothing
// really waits.
struct FakeClock {
    int64_t now = 0;
    int64_t slept = 0;   // microseconds asked of the sleep, in total
    int64_t pumps = 0;   // turns of the spinning wait
    // What each spinning turn advances the clock by.
    int64_t pumpStep = 1;
};

struct HarnessOptions {
    // A game window with the graphics device; presented frames are read back.
    bool graphics = false;
    // The error window's answer without a display: Ignore (true) or Abort.
    bool ignoreErrors = true;
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The game to play; fill it, then Load.
    GameDescription& Game() { return m_game; }
    // Writes the description, loads the bytes in process and prepares the game.
    bool Load();
    bool LoadBytes(const std::vector<uint8_t>& bytes);
    // What loading and preparing showed the player.
    const std::string& LoadMessages() const { return m_loadMessages; }

    // Starts the game (the first room is entered) without running a step.
    void Start();
    // Runs the main loop for n iterations (starting the game first when needed). The
    // loop leaves early when the game ends; the game is then finished.
    void Step(int n = 1);
    bool Running() const;

    FakeClock& Clock();

    // Input queued as the system would send it to the game window; the loop takes it
    // in when it empties the message queue (before the next step that Step runs).
    // Keys are the virtual-key codes games use; mouse positions are in the window.
    bool InjectKey(int32_t vk, bool down, bool repeat = false);
    bool InjectText(const std::string& utf8);
    bool InjectMouseMove(int x, int y);
    bool InjectMouseButton(int button, bool down);
    bool InjectWheel(int clicks);
    bool InjectClose();

    // Reading back.
    std::vector<CInstance*> Instances() const;  // the live room's active list
    std::vector<CInstance*> InstancesOf(int32_t object) const;
    CInstance* InstanceById(int32_t id) const;
    RValue Global(const std::string& name) const;
    RValue Variable(const CInstance* instance, const std::string& name) const;
    // The real of a variable, or NaN when it is missing or a text.
    double Real(const CInstance* instance, const std::string& name) const;
    const std::vector<std::string>& Trace() const;
    void ClearTrace();
    std::vector<std::string> Errors() const;
    std::string LastError() const;
    // Frames the loop ended and presented; with graphics also their pictures.
    int FramesPresented() const;
    const std::vector<platform::Image>& Frames() const;
    // Whether the pictures of the frames presented from now on are read back and kept
    // (with graphics they are from the start). Each one kept holds the whole window, so a
    // test that plays for minutes without looking at them stops it.
    void KeepFrames(bool keep);

    // Every subsystem back to before any game was loaded.
    static void Reset();

private:
    void InitModules();

    HarnessOptions m_options;
    GameDescription m_game;
    std::string m_loadMessages;
    bool m_started = false;
};

}  // namespace bvtest
