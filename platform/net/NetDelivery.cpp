/*
 * Tracks which messages still have to reach which player, so that traffic can go on after a link
 * is lost. Sent messages are kept under rising sequence numbers; Confirmed moves a receiver's mark
 * forward and Settle then drops what nobody is owed any more. On the receiving side Take filters
 * out repeats and SendConfirmations reports the highest number taken. Nothing is transmitted here:
 * callers get lists back or pass in callbacks. The byte and count totals are kept by hand and must
 * change together with the containers they describe.
 */
#include "platform/NetDelivery.h"

#include <algorithm>
#include <limits>

#include "platform/Net.h"

namespace platform {

void NetDelivery::Reset() { *this = NetDelivery(); }

// Kept and held packets share one budget, and filling it exactly is still allowed. Keep, KeepPlain
// and Hold don't check it themselves, so ask here before calling them.
bool NetDelivery::Room(size_t count, size_t bytes) const
{
    return m_kept.size() + m_heldCount + count <= kNetKeptLimit &&
           m_keptBytes + m_heldBytes + count * bytes <= kNetKeptBytesLimit;
}

uint64_t NetDelivery::Keep(uint32_t to, const std::vector<uint32_t>& receivers, const uint8_t* data, size_t size)
{
    const uint64_t sequence = m_next++;
    // A receiver seen for the first time enters just below this message: with sequence 5 it starts
    // at 4, so it is owed 5 but nothing older. One already known keeps its mark.
    for (uint32_t id : receivers)
        m_confirmed.try_emplace(id, sequence - 1);
    m_kept.push_back({sequence, to, std::vector<uint8_t>(data, data + size)});
    m_keptBytes += size;
    return sequence;
}

// Sequence 0 marks a message that takes no part in confirmation: Owes skips it and Settle leaves
// it, so it stays until DropPlain or TakePlain removes it.
void NetDelivery::KeepPlain(uint32_t to, const uint8_t* data, size_t size)
{
    m_kept.push_back({0, to, std::vector<uint8_t>(data, data + size)});
    m_keptBytes += size;
}

void NetDelivery::DropPlain()
{
    // The bytes are subtracted before the erase, while the sizes can still be read.
    for (const NetKeptMessage& m : m_kept)
        if (m.sequence == 0)
            m_keptBytes -= m.data.size();
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), [](const NetKeptMessage& m) { return m.sequence == 0; }),
                 m_kept.end());
}

std::vector<NetKeptMessage> NetDelivery::TakePlain()
{
    std::vector<NetKeptMessage> plain;
    for (const NetKeptMessage& m : m_kept)
        if (m.sequence == 0)
            plain.push_back(m);
    DropPlain();
    return plain;
}

// A confirmation covers everything up to its number: confirming 7 settles 5 and 6 too. Removal
// waits for the next Settle.
void NetDelivery::Confirmed(uint32_t player, uint64_t sequence)
{
    auto known = m_confirmed.find(player);
    // Only a number we gave out confirms anything.
    if (known == m_confirmed.end() || sequence <= known->second || sequence >= m_next)
        return;
    known->second = sequence;
    m_settle = true;
}

bool NetDelivery::Owes(const NetKeptMessage& m, uint32_t player) const
{
    if (m.sequence == 0 || (m.to != kNetAllPlayers && m.to != player))
        return false;
    auto known = m_confirmed.find(player);
    return known != m_confirmed.end() && known->second < m.sequence;
}

// The pointers lead into m_kept, so they must be used before DropPlain or Settle erases from it.
std::vector<const NetKeptMessage*> NetDelivery::OwedTo(uint32_t player) const
{
    std::vector<const NetKeptMessage*> owed;
    for (const NetKeptMessage& m : m_kept)
        if (Owes(m, player))
            owed.push_back(&m);
    return owed;
}

void NetDelivery::Settle(const std::vector<uint32_t>& players)
{
    const std::unordered_set<uint32_t> present(players.begin(), players.end());
    // A player who left may have been the one holding messages back, so dropping its mark also
    // calls for a new pass over m_kept.
    for (auto k = m_confirmed.begin(); k != m_confirmed.end();) {
        if (!present.count(k->first)) {
            k = m_confirmed.erase(k);
            m_settle = true;
        } else
            ++k;
    }
    if (!m_settle)
        return;
    m_settle = false;
    // A message to everyone is done once the receiver that confirmed least has it: a
    // receiver that came later entered as owed nothing before it.
    uint64_t least = std::numeric_limits<uint64_t>::max();
    // With marks 3 and 5, messages to everyone go up to 3 and number 4 stays. With no receivers
    // left, the starting maximum stands and all of them go.
    for (const auto& [id, sequence] : m_confirmed)
        least = std::min(least, sequence);
    const auto done = [&](const NetKeptMessage& m) {
        if (m.sequence == 0)
            return false;
        if (m.to == kNetAllPlayers)
            return least >= m.sequence;
        auto known = m_confirmed.find(m.to);
        // A message to a single player who is gone counts as done, or it would use up the budget
        // for good.
        return known == m_confirmed.end() || known->second >= m.sequence;
    };
    for (const NetKeptMessage& m : m_kept)
        if (done(m))
            m_keptBytes -= m.data.size();
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), done), m_kept.end());
}

void NetDelivery::Hold(uint32_t player, std::vector<uint8_t> packet)
{
    ++m_heldCount;
    m_heldBytes += packet.size();
    m_held[player].push_back(std::move(packet));
}

std::deque<std::vector<uint8_t>> NetDelivery::Release(uint32_t player)
{
    std::deque<std::vector<uint8_t>> held;
    auto k = m_held.find(player);
    if (k == m_held.end())
        return held;
    held = std::move(k->second);
    m_held.erase(k);
    for (const std::vector<uint8_t>& packet : held) {
        m_heldCount -= 1;
        m_heldBytes -= packet.size();
    }
    return held;
}

void NetDelivery::Missed(uint32_t from, uint32_t to) { m_missed.try_emplace({from, to}, false); }

bool NetDelivery::Missing(uint32_t from, uint32_t to) const { return m_missed.count({from, to}) > 0; }

// A pair is handed out once, when both ends are ready, and then stays listed as asked until
// SendsAgain removes it. LinkLost can open it for asking again.
std::vector<std::pair<uint32_t, uint32_t>> NetDelivery::AskAgain(const std::function<bool(uint32_t player)>& ready)
{
    std::vector<std::pair<uint32_t, uint32_t>> ask;
    for (auto& [pair, asked] : m_missed)
        if (!asked && ready(pair.first) && ready(pair.second)) {
            asked = true;
            ask.push_back(pair);
        }
    return ask;
}

void NetDelivery::SendsAgain(uint32_t from, uint32_t to) { m_missed.erase({from, to}); }

void NetDelivery::Forget(uint32_t player)
{
    for (auto k = m_missed.begin(); k != m_missed.end();) {
        if (k->first.first == player || k->first.second == player)
            k = m_missed.erase(k);
        else
            ++k;
    }
    (void)Release(player);
    m_unconfirmed.erase(player);
    // What a sender that left passed on is owed to nobody.
    for (auto& [id, u] : m_unconfirmed) {
        auto k = u.bySender.find(player);
        if (k != u.bySender.end()) {
            // The total has to shrink with the sender's numbers, or Overdue would go on counting
            // them against this receiver.
            u.count -= k->second.size();
            u.bySender.erase(k);
        }
    }
}

void NetDelivery::LinkLost(uint32_t player, const std::vector<uint32_t>& senders)
{
    for (uint32_t from : senders)
        if (from != player)
            Missed(from, player);
    // Requests in which this player is the sender are opened again, so AskAgain returns them once
    // more when both ends are ready.
    for (auto& [pair, asked] : m_missed)
        if (pair.first == player)
            asked = false;
    m_unconfirmed.erase(player);
}

void NetDelivery::Passed(uint32_t player, uint32_t from, uint64_t sequence)
{
    Owing& u = m_unconfirmed[player];
    u.bySender[from].push_back(sequence);
    ++u.count;
}

void NetDelivery::ConfirmedBy(uint32_t player, uint32_t from, uint64_t sequence)
{
    auto u = m_unconfirmed.find(player);
    if (u == m_unconfirmed.end())
        return;
    auto k = u->second.bySender.find(from);
    if (k == u->second.bySender.end())
        return;
    std::deque<uint64_t>& numbers = k->second;
    // Relies on numbers from one sender being passed on in rising order. With 4, 5 and 7 waiting,
    // a confirmation of 5 removes two and leaves 7.
    while (!numbers.empty() && numbers.front() <= sequence) {
        numbers.pop_front();
        --u->second.count;
    }
    if (numbers.empty())
        u->second.bySender.erase(k);
}

size_t NetDelivery::Unconfirmed(uint32_t player) const
{
    auto u = m_unconfirmed.find(player);
    return u == m_unconfirmed.end() ? 0 : u->second.count;
}

// The wait runs from the first call that finds the player at the limit, and falling below it
// clears the clock. A player is reported on each call while it stays over.
std::vector<uint32_t> NetDelivery::Overdue(std::chrono::steady_clock::time_point now)
{
    std::vector<uint32_t> overdue;
    for (auto& [id, u] : m_unconfirmed) {
        if (u.count < kNetPlayerUnconfirmedLimit) {
            u.over = false;
            continue;
        }
        if (!u.over) {
            u.over = true;
            u.since = now;
        }
        if (now - u.since >= kNetConfirmWait)
            overdue.push_back(id);
    }
    return overdue;
}

bool NetDelivery::Take(uint32_t from, uint64_t sequence)
{
    if (sequence == 0)
        return true;
    // Marked as due even when the message turns out to be a repeat, so that the sender hears the
    // confirmation again and can stop resending.
    m_due.insert(from);
    uint64_t& taken = m_taken[from];
    // Only the highest number is remembered, so order matters: if 3 arrives before 2, then 2 is
    // refused as a repeat.
    if (sequence <= taken)
        return false;
    taken = sequence;
    return true;
}

void NetDelivery::SendConfirmations(const std::function<bool(uint32_t from, uint64_t sequence)>& send)
{
    for (auto k = m_due.begin(); k != m_due.end();) {
        // One confirmation stands for all messages taken since the last: after 4, 5 and 6 only 6
        // is sent. If the send fails, the entry stays for the next call.
        if (send(*k, m_taken[*k]))
            k = m_due.erase(k);
        else
            ++k;
    }
}

}  // namespace platform
