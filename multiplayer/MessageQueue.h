#pragma once
// The runner's own queue of received messages: a fixed block of entries, each with a
// taken flag, read from a start position on. Messages are taken out of order by sender,
// so taken entries are left in place and squeezed out only when room is needed or a
// clear has punched holes.
#include <cstdint>
#include <vector>

#include "multiplayer/MessageCodec.h"

constexpr int32_t kMessageQueueLimit = 4000;

class TMessageQueue {
public:
    TMessageQueue();

    // Appends a message; when the queue is full even after compacting, it is dropped and
    // counted.
    void Queue(const TMess& message);
    // Copies the first untaken entry from the start on whose sender matches `filter` (0:
    // any sender; a negative filter matches nothing) into `out` and marks it taken;
    // false, with `out` untouched, when there is none.
    [[nodiscard]] bool Take(int32_t filter, TMess& out);
    // The untaken entries that match.
    int32_t Count(int32_t filter) const;
    // Marks every matching entry taken, then compacts.
    void Clear(int32_t filter);
    // Moves the untaken entries from the start on, in order, to the front.
    void Compact();
    void Reset();

    int32_t Length() const { return m_length; }
    int32_t Start() const { return m_start; }
    // The messages dropped for want of room since the queue was made or reset.
    int64_t Dropped() const { return m_dropped; }

private:
    static bool Matches(const TMess& m, int32_t filter)
    {
        return filter == 0 || (filter > 0 && m.player == static_cast<uint32_t>(filter));
    }

    // One more entry than can be used.
    std::vector<TMess> m_entries;
    std::vector<bool> m_taken;
    int32_t m_start = 0;
    int32_t m_length = 0;
    int64_t m_dropped = 0;
};
