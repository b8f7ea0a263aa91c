// The queue of received messages: taking by sender, counting, clearing, and its limit.
#include <gtest/gtest.h>

#include <string>

#include "multiplayer/MessageQueue.h"

namespace {

TMess From(uint32_t player, int32_t messid)
{
    TMess m;
    m.player = player;
    m.messid = messid;
    m.val = Value_Real(messid);
    return m;
}

TEST(MessageQueueTest, TakesTheFirstMatchingMessageInOrder)
{
    TMessageQueue q;
    q.Queue(From(10, 1));
    q.Queue(From(20, 2));
    q.Queue(From(10, 3));
    struct RCase {
        int32_t filter;
        bool taken;
        int32_t messid;
    };
    const RCase steps[] = {
        {20, true, 2}, {-10, false, 0}, {30, false, 0}, {0, true, 1}, {20, false, 0}, {10, true, 3}, {0, false, 0},
    };
    for (const auto& s : steps) {
        TMess out = From(99, -5);
        EXPECT_EQ(q.Take(s.filter, out), s.taken) << "filter " << s.filter;
        EXPECT_EQ(out.messid, s.taken ? s.messid : -5) << "a failed take leaves the message as it was";
    }
}

TEST(MessageQueueTest, TheStartMovesPastTakenEntriesOnly)
{
    TMessageQueue q;
    for (int32_t k = 0; k < 4; ++k)
        q.Queue(From(k % 2 ? 2 : 1, k));
    TMess out;
    ASSERT_TRUE(q.Take(2, out));  // entry 1: entry 0 still waits, so the start stays
    EXPECT_EQ(q.Start(), 0);
    ASSERT_TRUE(q.Take(1, out));  // entry 0: the start moves past 0 and 1
    EXPECT_EQ(q.Start(), 2);
    EXPECT_EQ(q.Length(), 4);
}

TEST(MessageQueueTest, CountsAndClearsBySender)
{
    TMessageQueue q;
    q.Queue(From(1, 1));
    q.Queue(From(2, 2));
    q.Queue(From(1, 3));
    EXPECT_EQ(q.Count(0), 3);
    EXPECT_EQ(q.Count(1), 2);
    EXPECT_EQ(q.Count(2), 1);
    EXPECT_EQ(q.Count(-1), 0);
    q.Clear(-1);
    EXPECT_EQ(q.Count(0), 3) << "a negative filter clears nothing";
    q.Clear(1);
    EXPECT_EQ(q.Count(0), 1);
    EXPECT_EQ(q.Length(), 1) << "a clear compacts";
    TMess out;
    ASSERT_TRUE(q.Take(0, out));
    EXPECT_EQ(out.messid, 2);
    q.Queue(From(3, 4));
    q.Clear(0);
    EXPECT_EQ(q.Count(0), 0);
    EXPECT_EQ(q.Length(), 0);
}

TEST(MessageQueueTest, HoldsAtMostTheLimitAndMakesRoomFromTakenEntries)
{
    TMessageQueue q;
    for (int32_t k = 0; k < kMessageQueueLimit + 5; ++k)
        q.Queue(From(k % 2 ? 2 : 1, k));
    EXPECT_EQ(q.Count(0), kMessageQueueLimit) << "messages past the limit are dropped";
    EXPECT_EQ(q.Dropped(), 5) << "and counted";
    // Taking from the middle leaves the start where it is; the next arrival compacts
    // and takes the room that was freed.
    TMess out;
    ASSERT_TRUE(q.Take(2, out));
    ASSERT_TRUE(q.Take(2, out));
    q.Queue(From(3, -1));
    q.Queue(From(3, -2));
    q.Queue(From(3, -3));
    EXPECT_EQ(q.Count(3), 2);
    EXPECT_EQ(q.Count(0), kMessageQueueLimit);
    EXPECT_EQ(q.Dropped(), 6);
    EXPECT_EQ(q.Start(), 0);
    // The order survives the compaction.
    ASSERT_TRUE(q.Take(0, out));
    EXPECT_EQ(out.messid, 0);
    ASSERT_TRUE(q.Take(2, out));
    EXPECT_EQ(out.messid, 5);
    ASSERT_TRUE(q.Take(3, out));
    EXPECT_EQ(out.messid, -1);
}

}  // namespace
