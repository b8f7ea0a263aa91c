#pragma once
// A packed game run as a program on a thread of its own while the test does its part: the
// game writes a line "STEP <numbers> ." each step, and the test waits for the numbers of the
// last such line to show what it waits for. The program is asked to end (SIGTERM) when the
// watcher goes, on any way out of the test.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/RunnerGames.h"
#include "tests/support/Harness.h"

namespace bvtest {

class WatchedRunner {
public:
    // The numbers of the last step line; empty before the first, and once the game has ended.
    using Seen = std::vector<long long>;

    WatchedRunner(const std::string& exe, const std::string& temp)
    {
        m_thread = std::thread([this, exe, temp] {
            bool asked = false;
            const std::regex stepLine("STEP ([^\\n]*) \\.\\n");
            const std::regex number("-?[0-9]+");
            m_result = RunProgramWatched(
                exe, {}, HeadlessEnvironment(temp), kProgramLimitSeconds, [&](pid_t pid, const std::string& output) {
                    const size_t from = output.size() > 4096 ? output.size() - 4096 : 0;
                    const std::string tail = output.substr(from);
                    std::string last;
                    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), stepLine); it != std::sregex_iterator(); ++it)
                        last = (*it)[1];
                    if (!last.empty()) {
                        Seen seen;
                        for (auto it = std::sregex_iterator(last.begin(), last.end(), number); it != std::sregex_iterator(); ++it)
                            seen.push_back(std::stoll(it->str()));
                        std::lock_guard<std::mutex> lock(m_mutex);
                        if (seen != m_seen) {
                            m_seen = seen;
                            m_changed.notify_all();
                        }
                    }
                    if (m_stop && !asked) {
                        asked = true;
                        kill(pid, SIGTERM);
                    }
                });
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
            m_seen.clear();
            m_changed.notify_all();
        });
    }
    ~WatchedRunner() { End(); }

    // The last line once `done` holds of it, or the game has ended, or `bound` has passed.
    Seen Wait(const std::function<bool(const Seen&)>& done, std::chrono::seconds bound)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, bound, [&] { return m_ended || (!m_seen.empty() && done(m_seen)); });
        return m_ended ? Seen{} : m_seen;
    }
    // The last line as it is now.
    Seen Now()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

    // Asks the game to end, if it has not, and waits for it; its result.
    const ProcessResult& End()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Seen m_seen;
    bool m_ended = false;
    ProcessResult m_result;
    std::thread m_thread;
};

}  // namespace bvtest
