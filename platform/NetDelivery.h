#pragma once
// Delivery of the messages of a session, as bookkeeping on numbers and bytes: the one owner
// of what a player keeps until it is confirmed, what a host holds for a player whose link
// does not stand yet, what a receiver took and confirms, and what is sent again. The
// connection (platform/net) moves the packets and asks this class what to do with them.
//
// A link to the host carries everything in order, but when the host leaves or dies what
// was on that link is gone: a message counts as delivered only once the player it went to
// has confirmed it. The sender gives each guaranteed message the next number of its own
// (one count over all its receivers) and keeps it; each receiver takes a message only when
// its number is above the highest it took from that sender, and confirms that highest
// number back. Once a new host stands, the sender sends again, in order, what is not
// confirmed, and the receivers drop what they already have. Each link delivers a prefix of
// what was sent on it, so "the highest taken" confirms all before it.
//
// What a member sends plainly while no link to a host stands is kept too (number 0), to be
// sent once when the link stands. A host holds the plain messages it passes on to a player
// whose link does not stand yet, in order, until it does. A numbered message it cannot pass on
// (its receiver's link does not stand) it does not hold: its sender keeps it anyway. The host
// notes the sender and the receiver, passes nothing more of that sender to that receiver, and
// once the receiver's link stands asks the sender to send again all the receiver has not
// confirmed; from the sender's word that it does so, it passes on again.
//
// Invariants:
// - What is kept and what is held count toward one bound (kNetKeptLimit messages,
//   kNetKeptBytesLimit bytes); nothing is kept or held past it, and a send that would pass
//   it fails.
// - A kept guaranteed message leaves only when every player it is for has confirmed it, or
//   is gone.
// - A receiver confirms only numbers it took; a confirmation of a number never given out
//   confirms nothing.
// - A host counts, per player, the numbered messages it passed on to that player's link and
//   the player has not confirmed; a send of its own that would take a player past
//   kNetPlayerUnconfirmedLimit fails, and a player that stays at it or past it for
//   kNetConfirmWait is overdue (the connection cuts it off), so one player that never
//   confirms holds up no one else for longer.
// - Confirmed means received: a host passes a numbered message of a sender on to a receiver
//   only when it passed on every earlier one of that sender it had for that receiver, so a
//   receiver never takes a number above one that did not reach it, and the highest it took
//   confirms only what it has.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// Messages kept or held, over all players, and their bytes.
constexpr size_t kNetKeptLimit = 4096;
constexpr size_t kNetKeptBytesLimit = 64 * 1024 * 1024;

// Numbered messages passed on to one player's link and not yet confirmed by it, and how long a
// player may stay past that.
constexpr size_t kNetPlayerUnconfirmedLimit = kNetKeptLimit / 2;
constexpr std::chrono::milliseconds kNetConfirmWait{5000};

struct NetKeptMessage {
    uint64_t sequence = 0;  // 0: a plain message waiting for a link
    uint32_t to = 0;        // a player, or kNetAllPlayers
    std::vector<uint8_t> data;
};

class NetDelivery {
public:
    // A new session: nothing kept, held or taken, numbers from 1 again.
    void Reset();

    // Whether `count` more messages of `bytes` each fit beside what is kept and held.
    [[nodiscard]] bool Room(size_t count, size_t bytes) const;

    // The sending side.
    // Keeps a guaranteed message to `to` for `receivers` (the players it is for now) and
    // gives its number.
    uint64_t Keep(uint32_t to, const std::vector<uint32_t>& receivers, const uint8_t* data, size_t size);
    // Keeps a plain message until a link stands.
    void KeepPlain(uint32_t to, const uint8_t* data, size_t size);
    // Drops the plain ones once they are on their way.
    void DropPlain();
    // Hands over the plain ones, in order, and keeps them no more.
    std::vector<NetKeptMessage> TakePlain();
    // `player` has taken everything of ours meant for it up to `sequence`.
    void Confirmed(uint32_t player, uint64_t sequence);
    // Drops what is confirmed by every player it was for that is still in `players`; the
    // others are gone and wait for nothing any more.
    void Settle(const std::vector<uint32_t>& players);
    // What is kept, in the order it was sent.
    const std::deque<NetKeptMessage>& Kept() const { return m_kept; }
    // Whether `player` is still owed `m`.
    [[nodiscard]] bool Owes(const NetKeptMessage& m, uint32_t player) const;
    // What `player` is still owed, in the order it was sent.
    std::vector<const NetKeptMessage*> OwedTo(uint32_t player) const;
    size_t KeptCount() const { return m_kept.size(); }
    size_t KeptBytes() const { return m_keptBytes; }

    // The host's side: what it passes on to a player whose link does not stand yet.
    // Holds a packet for `player` (the caller made sure of the room).
    void Hold(uint32_t player, std::vector<uint8_t> packet);
    // Hands over what is held for `player`, in order, and holds it no more.
    std::deque<std::vector<uint8_t>> Release(uint32_t player);
    size_t HeldCount() const { return m_heldCount; }
    // A numbered message of `from` to `to` could not be passed on.
    void Missed(uint32_t from, uint32_t to);
    // Whether what `from` sends `to` is held back until `from` sends again.
    [[nodiscard]] bool Missing(uint32_t from, uint32_t to) const;
    // The senders and receivers with a message missed that are to be asked now to send
    // again (`ready` of both holds); each is asked once until its sender answers.
    std::vector<std::pair<uint32_t, uint32_t>> AskAgain(const std::function<bool(uint32_t player)>& ready);
    // `from` sends `to` again all it has not confirmed, starting now.
    void SendsAgain(uint32_t from, uint32_t to);
    // A player that left is asked for nothing, asks for nothing, and owes no confirmation.
    void Forget(uint32_t player);
    // `player` gave up its link, and what went on it may be lost: every one of `senders` is to
    // send it again all it has not confirmed once it stands, what it was asked to send again
    // it is asked for anew, and what the lost link carried it owes no confirmation for.
    void LinkLost(uint32_t player, const std::vector<uint32_t>& senders);
    // A numbered message of `from` went on `player`'s link.
    void Passed(uint32_t player, uint32_t from, uint64_t sequence);
    // `player` confirmed to `from` everything up to `sequence`.
    void ConfirmedBy(uint32_t player, uint32_t from, uint64_t sequence);
    // The numbered messages passed on to `player` and not confirmed by it.
    size_t Unconfirmed(uint32_t player) const;
    // Whether `count` more fit under `player`'s bound.
    [[nodiscard]] bool PlayerRoom(uint32_t player, size_t count) const
    {
        return Unconfirmed(player) + count <= kNetPlayerUnconfirmedLimit;
    }
    // The players that have been at their bound or past it, without a break, for
    // kNetConfirmWait at `now`.
    std::vector<uint32_t> Overdue(std::chrono::steady_clock::time_point now);

    // The receiving side.
    // Whether a message numbered `sequence` from `from` is new (a plain one, 0, always is);
    // either way a confirmation to `from` is due.
    [[nodiscard]] bool Take(uint32_t from, uint64_t sequence);
    // Hands every due confirmation (the sender, the highest number taken from it) to
    // `send`; those it cannot send yet (false) stay due.
    void SendConfirmations(const std::function<bool(uint32_t from, uint64_t sequence)>& send);

private:
    uint64_t m_next = 1;
    std::deque<NetKeptMessage> m_kept;
    size_t m_keptBytes = 0;
    // Per receiver, the highest number it confirmed; a receiver enters when it is first
    // sent something, as owed nothing before that.
    std::unordered_map<uint32_t, uint64_t> m_confirmed;
    bool m_settle = false;  // something was confirmed or dropped since the last settling
    // Per player, the packets held for it, and their count and bytes over all players.
    std::unordered_map<uint32_t, std::deque<std::vector<uint8_t>>> m_held;
    size_t m_heldCount = 0;
    size_t m_heldBytes = 0;
    // Per player, per sender, the numbers passed on to it and not confirmed; their count; and
    // since when the player is at its bound.
    struct Owing {
        std::unordered_map<uint32_t, std::deque<uint64_t>> bySender;
        size_t count = 0;
        bool over = false;
        std::chrono::steady_clock::time_point since{};
    };
    std::unordered_map<uint32_t, Owing> m_unconfirmed;
    // Per sender and receiver with a message missed, whether the sender was asked again.
    std::map<std::pair<uint32_t, uint32_t>, bool> m_missed;
    // Per sender, the highest number taken, and the senders owed a confirmation.
    std::unordered_map<uint32_t, uint64_t> m_taken;
    std::unordered_set<uint32_t> m_due;
};

}  // namespace platform
