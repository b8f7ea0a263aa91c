// The bookkeeping of end-to-end delivery on its own: what a sender keeps until its receivers
// confirm it, what it still owes whom, and what a receiver takes and confirms.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "platform/Net.h"
#include "platform/NetDelivery.h"

namespace {

using platform::kNetAllPlayers;
using platform::NetDelivery;

const uint8_t kByte = 'x';

std::vector<uint64_t> KeptNumbers(const NetDelivery& d)
{
    std::vector<uint64_t> numbers;
    for (const auto& m : d.Kept())
        numbers.push_back(m.sequence);
    return numbers;
}

TEST(NetDeliveryTest, AMessageIsKeptUntilEveryPlayerItIsForConfirmedIt)
{
    NetDelivery d;
    EXPECT_EQ(d.Keep(kNetAllPlayers, {2, 3}, &kByte, 1), 1u);
    EXPECT_EQ(d.Keep(2, {2}, &kByte, 1), 2u);
    EXPECT_EQ(d.Keep(kNetAllPlayers, {2, 3}, &kByte, 1), 3u);
    EXPECT_EQ(d.KeptBytes(), 3u);
    d.Confirmed(2, 3);
    d.Settle({2, 3});
    EXPECT_EQ(KeptNumbers(d), (std::vector<uint64_t>{1, 3})) << "player 3 confirmed nothing";
    EXPECT_TRUE(d.Owes(d.Kept()[0], 3));
    EXPECT_FALSE(d.Owes(d.Kept()[0], 2));
    d.Confirmed(3, 1);
    d.Confirmed(3, 9);  // a number never given out confirms nothing
    d.Settle({2, 3});
    EXPECT_EQ(KeptNumbers(d), (std::vector<uint64_t>{3}));
    d.Confirmed(3, 2);  // player 3 had nothing numbered 2: it confirms what it has
    d.Settle({2, 3});
    EXPECT_EQ(KeptNumbers(d), (std::vector<uint64_t>{3}));
    // A player that left is owed nothing any more.
    d.Settle({2});
    EXPECT_TRUE(d.Kept().empty());
    EXPECT_EQ(d.KeptBytes(), 0u);
}

TEST(NetDeliveryTest, APlayerThatCameLaterIsOwedNothingSentBeforeIt)
{
    NetDelivery d;
    (void)d.Keep(kNetAllPlayers, {2}, &kByte, 1);
    (void)d.Keep(kNetAllPlayers, {2, 4}, &kByte, 1);
    EXPECT_FALSE(d.Owes(d.Kept()[0], 4));
    EXPECT_TRUE(d.Owes(d.Kept()[1], 4));
    d.Confirmed(2, 2);
    d.Settle({2, 4});
    EXPECT_EQ(KeptNumbers(d), (std::vector<uint64_t>{2}));
    d.Confirmed(4, 2);
    d.Settle({2, 4});
    EXPECT_TRUE(d.Kept().empty());
}

TEST(NetDeliveryTest, PlainMessagesWaitWithTheGuaranteedOnesInOrderAndGoOnce)
{
    NetDelivery d;
    (void)d.Keep(2, {2}, &kByte, 1);
    d.KeepPlain(2, &kByte, 1);
    (void)d.Keep(2, {2}, &kByte, 1);
    EXPECT_EQ(KeptNumbers(d), (std::vector<uint64_t>{1, 0, 2}));
    EXPECT_FALSE(d.Owes(d.Kept()[1], 2));
    d.DropPlain();
    EXPECT_EQ(KeptNumbers(d), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(d.KeptBytes(), 2u);
}

TEST(NetDeliveryTest, WhatIsHeldForAPlayerGoesOutInOrderAndSharesTheBoundWithWhatIsKept)
{
    NetDelivery d;
    for (size_t k = 0; k + 1 < platform::kNetKeptLimit; ++k)
        d.Hold(k % 2 ? 3 : 2, {uint8_t(k)});
    (void)d.Keep(2, {2}, &kByte, 1);
    EXPECT_FALSE(d.Room(1, 1)) << "one bound over both";
    const auto held = d.Release(3);
    ASSERT_EQ(held.size(), platform::kNetKeptLimit / 2 - 1);
    for (size_t k = 0; k < held.size(); ++k)
        EXPECT_EQ(held[k], std::vector<uint8_t>{uint8_t(2 * k + 1)}) << k;
    EXPECT_TRUE(d.Release(3).empty()) << "handed over once";
    EXPECT_TRUE(d.Room(held.size(), 1));
    EXPECT_FALSE(d.Room(held.size() + 1, 1));
}

TEST(NetDeliveryTest, APlayerThatStaysAtItsBoundOfUnconfirmedMessagesIsOverdue)
{
    NetDelivery d;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start{};
    for (uint64_t k = 1; k < platform::kNetPlayerUnconfirmedLimit; ++k)
        d.Passed(2, 5, k);
    d.Passed(3, 5, 1);
    d.Passed(2, 6, 1);
    EXPECT_EQ(d.Unconfirmed(2), platform::kNetPlayerUnconfirmedLimit);
    EXPECT_FALSE(d.PlayerRoom(2, 1));
    EXPECT_TRUE(d.PlayerRoom(3, 1));
    EXPECT_TRUE(d.Overdue(start).empty()) << "at its bound just now";
    EXPECT_EQ(d.Overdue(start + platform::kNetConfirmWait), (std::vector<uint32_t>{2}));
    // A confirmation that brings it under the bound starts its wait afresh.
    d.ConfirmedBy(2, 6, 1);
    EXPECT_EQ(d.Unconfirmed(2), platform::kNetPlayerUnconfirmedLimit - 1);
    EXPECT_TRUE(d.Overdue(start + 2 * platform::kNetConfirmWait).empty());
    d.Passed(2, 6, 2);
    EXPECT_TRUE(d.Overdue(start + 3 * platform::kNetConfirmWait).empty());
    d.ConfirmedBy(2, 5, 10);  // one sender's numbers up to 10
    EXPECT_EQ(d.Unconfirmed(2), platform::kNetPlayerUnconfirmedLimit - 10);
    // What a sender that left passed on is owed to nobody; a player that left owes nothing.
    d.Forget(5);
    EXPECT_EQ(d.Unconfirmed(2), 1u);
    EXPECT_EQ(d.Unconfirmed(3), 0u);
    d.Forget(2);
    EXPECT_EQ(d.Unconfirmed(2), 0u);
}

TEST(NetDeliveryTest, AfterAMissedMessageNothingOfThatSenderGoesToThatReceiverUntilItSendsAgain)
{
    NetDelivery d;
    d.Missed(5, 2);
    d.Missed(5, 2);
    d.Missed(6, 3);
    EXPECT_TRUE(d.Missing(5, 2));
    EXPECT_FALSE(d.Missing(5, 3));
    EXPECT_FALSE(d.Missing(2, 5));
    // Asked once both stand, and once only until the sender answers.
    const auto stands = [](uint32_t id) { return id != 3; };
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(d.AskAgain(stands), (Pairs{{5, 2}}));
    EXPECT_TRUE(d.AskAgain(stands).empty());
    EXPECT_TRUE(d.Missing(5, 2)) << "held back until the sender's word";
    d.SendsAgain(5, 2);
    EXPECT_FALSE(d.Missing(5, 2));
    d.Forget(3);
    EXPECT_FALSE(d.Missing(6, 3));
    EXPECT_TRUE(d.AskAgain([](uint32_t) { return true; }).empty());
    // A receiver that gave up its link is sent again what went on it, by every sender; a
    // sender that gave up its link before it answered is asked anew.
    d.Missed(4, 2);
    EXPECT_EQ(d.AskAgain(stands), (Pairs{{4, 2}}));
    d.Passed(7, 4, 1);
    d.LinkLost(7, {2, 4, 7});
    d.LinkLost(4, {});
    EXPECT_EQ(d.Unconfirmed(7), 0u);
    EXPECT_EQ(d.AskAgain(stands), (Pairs{{2, 7}, {4, 2}, {4, 7}}));
}

TEST(NetDeliveryTest, AReceiverTakesEachNumberOnceAndConfirmsTheHighest)
{
    NetDelivery d;
    const struct {
        uint32_t from;
        uint64_t sequence;
        bool taken;
    } arrivals[] = {
        {5, 1, true}, {5, 3, true}, {5, 3, false}, {5, 2, false}, {6, 2, true}, {5, 0, true}, {5, 0, true}, {5, 4, true},
    };
    for (const auto& a : arrivals)
        EXPECT_EQ(d.Take(a.from, a.sequence), a.taken) << a.from << " " << a.sequence;
    std::map<uint32_t, uint64_t> sent;
    // Player 6 cannot be told yet; it stays due.
    d.SendConfirmations([&](uint32_t from, uint64_t sequence) {
        if (from == 6)
            return false;
        sent[from] = sequence;
        return true;
    });
    EXPECT_EQ(sent, (std::map<uint32_t, uint64_t>{{5, 4}}));
    sent.clear();
    d.SendConfirmations([&](uint32_t from, uint64_t sequence) {
        sent[from] = sequence;
        return true;
    });
    EXPECT_EQ(sent, (std::map<uint32_t, uint64_t>{{6, 2}}));
    // A message taken again is confirmed again: its sender had not heard.
    EXPECT_FALSE(d.Take(5, 1));
    sent.clear();
    d.SendConfirmations([&](uint32_t from, uint64_t sequence) {
        sent[from] = sequence;
        return true;
    });
    EXPECT_EQ(sent, (std::map<uint32_t, uint64_t>{{5, 4}}));
}

}  // namespace
