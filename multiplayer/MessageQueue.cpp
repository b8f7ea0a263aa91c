/*
 * Keeps received messages in arrival order in a block that is never resized. Queue writes at
 * m_length, while Take and Count scan from m_start; between calls m_start stands at the first
 * untaken entry, or equals m_length when none waits.
 */
#include "multiplayer/MessageQueue.h"

TMessageQueue::TMessageQueue() : m_entries(kMessageQueueLimit + 1), m_taken(kMessageQueueLimit + 1, false) {}

void TMessageQueue::Queue(const TMess& message)
{
    // Compacting waits until the tail reaches the limit: with 10 of 4000 entries taken, it brings
    // the length down to 3990.
    if (m_length >= kMessageQueueLimit)
        Compact();
    if (m_length >= kMessageQueueLimit) {
        ++m_dropped;
        return;
    }
    m_entries[static_cast<size_t>(m_length)] = message;
    m_taken[static_cast<size_t>(m_length)] = false;
    ++m_length;
}

bool TMessageQueue::Take(int32_t filter, TMess& out)
{
    for (int32_t i = m_start; i < m_length; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (m_taken[k] || !Matches(m_entries[k], filter))
            continue;
        out = m_entries[k];
        m_taken[k] = true;
        // Skips only the leading run of taken entries. Of three, taking the second leaves the
        // start at 0; taking the first then moves it to 2.
        while (m_start < m_length && m_taken[static_cast<size_t>(m_start)])
            ++m_start;
        return true;
    }
    return false;
}

int32_t TMessageQueue::Count(int32_t filter) const
{
    int32_t count = 0;
    for (int32_t i = m_start; i < m_length; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!m_taken[k] && Matches(m_entries[k], filter))
            ++count;
    }
    return count;
}

void TMessageQueue::Clear(int32_t filter)
{
    for (int32_t i = m_start; i < m_length; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (Matches(m_entries[k], filter))
            m_taken[k] = true;
    }
    Compact();
}

void TMessageQueue::Compact()
{
    int32_t kept = 0;
    for (int32_t i = m_start; i < m_length; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (m_taken[k])
            continue;
        // kept never passes i, so a move overwrites only entries already handled.
        if (kept != i)
            m_entries[static_cast<size_t>(kept)] = std::move(m_entries[k]);
        m_taken[static_cast<size_t>(kept)] = false;
        ++kept;
    }
    m_length = kept;
    m_start = 0;
}

void TMessageQueue::Reset()
{
    // The taken flags can stay, as Queue clears the flag of each slot it fills.
    for (int32_t i = 0; i < m_length; ++i)
        m_entries[static_cast<size_t>(i)] = TMess();
    m_start = 0;
    m_length = 0;
    m_dropped = 0;
}
