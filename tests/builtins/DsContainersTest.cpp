/*
 * Exercises the stack, queue, list, map and priority containers directly as C++ objects, checking
 * returned values as well as positions, capacity and written text. The precision set through
 * DS_SetPrecision is shared by the comparisons, so the fixture resets the data structure state
 * around each test. Two tests run a model beside the real container: the shuffle replays the same
 * seeded draws, and the map is compared step by step with a pair of sorted arrays that use the
 * same search steps.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "builtins/data_structures/DataStructures.h"
#include "builtins/data_structures/containers/DsList.h"
#include "builtins/data_structures/containers/DsMap.h"
#include "builtins/data_structures/containers/DsPriority.h"
#include "builtins/data_structures/containers/DsQueue.h"
#include "builtins/data_structures/containers/DsStack.h"
#include "builtins/data_structures/containers/DsValue.h"
#include "builtins/Random.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

// Tests below change the precision and do not put it back, so they depend on this reset running
// both before and after each of them.
class DsContainersTest : public ::testing::Test {
protected:
    void SetUp() override { DS_ResetAll(); }
    void TearDown() override { DS_ResetAll(); }
};

// Checks the kind, the number and the text, so a string whose number field happens to be 0 does
// not pass as the empty answer.
bool IsRealZero(const RValue& v) { return Value_IsReal(v) && v.val == 0 && v.str.empty(); }

// Reads only the number field, so it suits lists that hold reals; a string entry would show up as
// whatever its number field holds.
std::vector<double> Numbers(const CDS_List& list)
{
    std::vector<double> out;
    for (int32_t i = 0; i < list.Size(); ++i)
        out.push_back(list.GetValue(i).val);
    return out;
}

TEST_F(DsContainersTest, EmptyContainersAnswerRealZero)
{
    CDS_Stack stack;
    CDS_Queue queue;
    CDS_Map map;
    CDS_Priority priority;
    CDS_List list;
    for (const RValue& v : {stack.Pop(), stack.Top(), queue.Dequeue(), queue.Head(), queue.Tail(), map.FindFirst(),
                            map.FindLast(), map.Find(R(1)), map.FindNext(R(1)), map.FindPrevious(R(1)),
                            priority.FindMin(), priority.DeleteMin(), priority.FindMax(), priority.DeleteMax(),
                            priority.Find(R(1)), list.GetValue(0)})
        EXPECT_TRUE(IsRealZero(v));
    EXPECT_TRUE(stack.Empty() && queue.Empty() && map.Empty() && priority.Empty() && list.Empty());
    // Position 0 is a valid answer, so a failed search has to be -1 and not the real zero used
    // above.
    EXPECT_EQ(list.Find(R(0)), -1);
}

TEST_F(DsContainersTest, StackIsLastInFirstOut)
{
    CDS_Stack stack;
    stack.Push(R(1));
    stack.Push(S("two"));
    EXPECT_EQ(stack.Size(), 2);
    EXPECT_EQ(stack.Top().str, "two");
    EXPECT_EQ(stack.Pop().str, "two");
    EXPECT_EQ(stack.Pop().val, 1);
    EXPECT_TRUE(stack.Empty());
}

TEST_F(DsContainersTest, QueueCompactsOnlyWhenMostSlotsAreConsumed)
{
    CDS_Queue queue;
    for (int i = 0; i < 40; ++i)
        queue.Enqueue(R(i));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(queue.Dequeue().val, i);
    // 40 div 2 = 20 is not below 20: no compaction yet.
    EXPECT_EQ(queue.WritePosition(), 40);
    EXPECT_EQ(queue.ReadPosition(), 20);
    // This read moves the position to 21, and half of 40 is now below it. The remaining 40 - 21 =
    // 19 values, 21 to 39, slide to the start, which gives write position 19 and read position 0.
    EXPECT_EQ(queue.Dequeue().val, 20);
    EXPECT_EQ(queue.WritePosition(), 19);
    EXPECT_EQ(queue.ReadPosition(), 0);
    EXPECT_EQ(queue.Capacity(), 48);  // compaction keeps the capacity
    EXPECT_EQ(queue.Head().val, 21);
    EXPECT_EQ(queue.Tail().val, 39);
    EXPECT_EQ(queue.Size(), 19);

    // Few consumed slots never compact, however long the queue.
    CDS_Queue small;
    for (int i = 0; i < 100; ++i)
        small.Enqueue(R(i));
    // Half of 100 is 50, far above 16 consumed slots, so the read position stays where the reads
    // left it.
    for (int i = 0; i < 16; ++i)
        small.Dequeue();
    EXPECT_EQ(small.ReadPosition(), 16);
}

TEST_F(DsContainersTest, ListEditsOnlyInsideTheList)
{
    CDS_List list;
    list.Add(R(1));
    list.Add(R(3));
    list.Insert(1, R(2));
    list.Insert(3, R(4));   // at the size: appends
    list.Insert(5, R(99));  // past it: nothing
    list.Insert(-1, R(99));
    EXPECT_EQ(Numbers(list), (std::vector<double>{1, 2, 3, 4}));
    list.Replace(0, R(10));
    // The size is 4 here, so index 4 is out of range: unlike Insert, Replace does not accept the
    // position just past the end.
    list.Replace(4, R(99));
    list.Delete(1);
    // Delete(1) has already shortened the list to 10, 3, 4, so index 3 is now past the end and
    // nothing is removed.
    list.Delete(3);
    list.Delete(-1);
    EXPECT_EQ(Numbers(list), (std::vector<double>{10, 3, 4}));
}

TEST_F(DsContainersTest, ListFindsUnderThePrecision)
{
    CDS_List list;
    for (double v : {1.0, 2.0, 3.0})
        list.Add(R(v));
    EXPECT_EQ(list.Find(R(2.000000001)), 1);
    EXPECT_EQ(list.Find(R(2.4)), -1);
    // The sign is ignored and the setting acts as 0.5: 2.4 is 0.4 away from 2 and so matches index
    // 1, while 1 is 1.4 away.
    DS_SetPrecision(-0.5);
    EXPECT_EQ(list.Find(R(2.4)), 1);
    // A string never equals a real here, even when its text spells the same number.
    EXPECT_EQ(list.Find(S("2")), -1);
}

TEST_F(DsContainersTest, ListSortsRealsBeforeStringsAndTreatsTiesByDirection)
{
    CDS_List list;
    list.Add(R(2));
    list.Add(S("a"));
    list.Add(R(1));
    list.Sort(true);
    EXPECT_EQ(list.GetValue(0).val, 1);
    EXPECT_EQ(list.GetValue(1).val, 2);
    EXPECT_EQ(list.GetValue(2).str, "a");
    list.Sort(false);
    EXPECT_EQ(list.GetValue(0).str, "a");
    EXPECT_EQ(list.GetValue(1).val, 2);
    EXPECT_EQ(list.GetValue(2).val, 1);

    // Equal under the precision, told apart by the exact number.
    const double first = 1.0, second = 1.000000001;
    CDS_List ties;
    ties.Add(R(first));
    ties.Add(R(second));
    ties.Sort(true);
    EXPECT_EQ(Numbers(ties), (std::vector<double>{first, second}));
    ties.Sort(false);
    EXPECT_EQ(Numbers(ties), (std::vector<double>{second, first}));
}

TEST_F(DsContainersTest, ListShuffleDrawsTwoPositionsPerSwap)
{
    CDS_List list;
    std::vector<double> expected;
    for (int i = 0; i < 5; ++i) {
        list.Add(R(i));
        expected.push_back(i);
    }
    Random_SetSeed(12345);
    RandomModel model(12345);
    // Five entries make 8 * 5 = 40 swaps, or 80 draws. The two draws are separate statements
    // because their order decides which position each number becomes; a and b may also be equal,
    // which leaves the list as it was.
    for (int s = 0; s < 8 * 5; ++s) {
        int32_t a = model.Below(5);
        int32_t b = model.Below(5);
        std::swap(expected[static_cast<size_t>(a)], expected[static_cast<size_t>(b)]);
    }
    list.Shuffle();
    EXPECT_EQ(Numbers(list), expected);

    uint32_t seed = Random_GetSeed();
    CDS_List empty;
    empty.Shuffle();
    EXPECT_EQ(Random_GetSeed(), seed);  // nothing drawn
}

TEST_F(DsContainersTest, MapKeepsDuplicateKeysInOrderOfAdding)
{
    CDS_Map map;
    map.Add(S("k"), R(1));
    map.Add(S("k"), R(2));
    EXPECT_EQ(map.Size(), 2);
    EXPECT_EQ(map.Find(S("k")).val, 1);
    // Replace must hit the earlier of the two equal keys. Had it changed the later one, the Find
    // after the delete would return 10 instead of 2.
    map.Replace(S("k"), R(10));
    map.Delete(S("k"));
    EXPECT_EQ(map.Size(), 1);
    EXPECT_EQ(map.Find(S("k")).val, 2);  // the entry added first went
    map.Replace(S("absent"), R(5));
    EXPECT_EQ(map.Size(), 1);
    EXPECT_FALSE(map.Exists(S("absent")));
    EXPECT_TRUE(map.Exists(S("k")));
}

TEST_F(DsContainersTest, MapFindsNeighboursOfAnyKey)
{
    CDS_Map map;
    for (double k : {5.0, 1.0, 3.0})
        map.Add(R(k), S("v"));
    struct Case {
        double key;
        double previous, next;
    };
    // The key asked for need not be in the map: 4 lies between 3 and 5. A 0 stands for no
    // neighbour, which is unambiguous because 0 is not a key here.
    for (const Case& c : {Case{4, 3, 5}, Case{1, 0, 3}, Case{10, 5, 0}, Case{3, 1, 5}, Case{0, 0, 1}, Case{5, 3, 0}}) {
        EXPECT_EQ(map.FindPrevious(R(c.key)).val, c.previous) << c.key;
        EXPECT_EQ(map.FindNext(R(c.key)).val, c.next) << c.key;
    }
    EXPECT_EQ(map.FindFirst().val, 1);
    EXPECT_EQ(map.FindLast().val, 5);
}

TEST_F(DsContainersTest, MapSearchesPastTheScanWindow)
{
    CDS_Map map;
    for (int k = 20; k >= 1; --k)
        map.Add(R(k), R(k * 100));
    // The searches below pass 0 and 19 as inclusive bounds, so the test must stop if the map holds
    // fewer entries.
    ASSERT_EQ(map.Size(), 20);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(map.Find(R(k)).val, k * 100) << k;
        // Keys 1 to 20 sit at positions 0 to 19, so key k is at k - 1. The probe k + 0.5 falls
        // between two keys and must land on the lower one.
        EXPECT_EQ(map.FirstAtOrAbove(R(k), 0, 19), k - 1);
        EXPECT_EQ(map.LastAtOrBelow(R(k + 0.5), 0, 19), k - 1);
    }
    EXPECT_EQ(map.FirstAtOrAbove(R(21), 0, 19), -1);
    EXPECT_EQ(map.LastAtOrBelow(R(0), 0, 19), -1);
    EXPECT_EQ(map.FindNext(R(12)).val, 13);
    EXPECT_EQ(map.FindPrevious(R(12)).val, 11);

    // Many equal keys across the halving: every one stays findable in its order.
    CDS_Map same;
    for (int i = 0; i < 30; ++i)
        same.Add(R(7), R(i));
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(same.Find(R(7)).val, i);
        same.Delete(R(7));
    }
    EXPECT_TRUE(same.Empty());
}

// The map as two parallel arrays, keys ascending, with the halving search written out:
// the order and the answers every edit must keep.
struct RModelMap {
    std::vector<RValue> keys, values;

    int32_t Last() const { return static_cast<int32_t>(keys.size()) - 1; }
    // Finds the first key not below the given one. With keys 1 to 20 and key 12: mid 9 holds 10,
    // so lo becomes 10; mid 14 holds 15, so hi becomes 14; the scan from 10 stops at position 11.
    // An empty model has hi = -1 and returns -1.
    int32_t AtOrAbove(const RValue& key) const
    {
        int32_t lo = 0, hi = Last();
        while (hi - lo >= 8) {
            int32_t mid = (lo + hi) / 2;
            if (DS_CompareValues(keys[static_cast<size_t>(mid)], key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (int32_t i = lo; i <= hi; ++i)
            if (DS_CompareValues(keys[static_cast<size_t>(i)], key) >= 0)
                return i;
        return -1;
    }
    // The mirror search: an equal key at mid moves lo up and the scan runs downwards, so the last
    // of several equal keys is found. Setting lo to mid cannot stall, since the window spans at
    // least 8 and mid is then above lo.
    int32_t AtOrBelow(const RValue& key) const
    {
        int32_t lo = 0, hi = Last();
        while (hi - lo >= 8) {
            int32_t mid = (lo + hi) / 2;
            if (DS_CompareValues(keys[static_cast<size_t>(mid)], key) > 0)
                hi = mid - 1;
            else
                lo = mid;
        }
        for (int32_t i = hi; i >= lo; --i)
            if (DS_CompareValues(keys[static_cast<size_t>(i)], key) <= 0)
                return i;
        return -1;
    }
    // AtOrAbove stops at the first of a run of equal keys, so this picks the entry that Find,
    // Replace and Delete are expected to act on.
    int32_t Equal(const RValue& key) const
    {
        int32_t p = AtOrAbove(key);
        return p >= 0 && DS_CompareValues(keys[static_cast<size_t>(p)], key) == 0 ? p : -1;
    }
    // Both ends are guarded so that callers can pass a position one step outside the arrays and
    // get the empty answer.
    RValue KeyAt(int32_t i) const { return i < 0 || i > Last() ? RValue{} : keys[static_cast<size_t>(i)]; }
    // The written form is a leading 401, the count, all keys and then all values, not key and
    // value in turn.
    std::string Text() const
    {
        std::string text = HexInt(401) + HexInt(static_cast<int32_t>(keys.size()));
        for (const RValue& k : keys)
            text += HexValue(k);
        for (const RValue& v : values)
            text += HexValue(v);
        return text;
    }
};

// Quotes keep the string 2 apart from the number. std::to_string prints six decimals, so 1.0 and
// 1.0 + 6e-9 look the same in this form.
std::string Show(const RValue& v) { return Value_IsReal(v) ? std::to_string(v.val) : "'" + v.str.Str() + "'"; }

TEST_F(DsContainersTest, MapEditsKeepTheOrderOfSortedParallelArrays)
{
    // Keys closer than the precision, texts around an accent, and enough of them that the
    // searches halve: adds, deletes and replaces in a random order, under three precisions.
    std::vector<RValue> pool;
    for (int i = 0; i < 40; ++i)
        pool.push_back(R(i * 0.5));
    // Under 1e-8 each neighbour 6e-9 apart compares equal, but 1.0 and 1.0 + 1.2e-8 do not, which
    // makes the outcome depend on the order of comparisons.
    for (double near : {1.0, 1.0 + 6e-9, 1.0 + 1.2e-8, 1.0 + 1.8e-8, 0.25, 0.25 + 9e-9})
        pool.push_back(R(near));
    for (const char* text : {"", "a", "ab", "b", "key1", "key10", "key2", "\xc3\xa9", "e\xc3\xa9", "z"})
        pool.push_back(S(text));
    // The seed is fixed and the standard defines this generator's output, so a failing step number
    // can be reproduced.
    std::mt19937 random(4099);
    auto any = [&] { return pool[random() % pool.size()]; };

    CDS_Map map;
    RModelMap model;
    for (int step = 0; step < 2400; ++step) {
        // The precision changes at steps 0, 800 and 1600 without emptying the map, so entries
        // placed under one precision are then searched under another. At 0.3, key 0.25 equals both
        // 0 and 0.5, although those two differ.
        if (step % 800 == 0)
            DS_SetPrecision(step == 0 ? 1e-8 : step == 800 ? 0 : 0.3);
        const RValue key = any();
        const RValue value = R(step);
        switch (random() % 4) {
        case 0:
        case 1: {
            map.Add(key, value);
            // One past the last key at or below puts a duplicate after its equals; with no such
            // key, -1 + 1 = 0 inserts at the front.
            const auto at = static_cast<std::ptrdiff_t>(model.AtOrBelow(key) + 1);
            model.keys.insert(model.keys.begin() + at, key);
            model.values.insert(model.values.begin() + at, value);
            break;
        }
        case 2:
            map.Delete(key);
            if (int32_t p = model.Equal(key); p >= 0) {
                model.keys.erase(model.keys.begin() + p);
                model.values.erase(model.values.begin() + p);
            }
            break;
        default:
            map.Replace(key, value);
            // Only the value changes. The stored key stays, even if the given key merely equals it
            // within the precision.
            if (int32_t p = model.Equal(key); p >= 0)
                model.values[static_cast<size_t>(p)] = value;
            break;
        }
        const RValue probe = any();
        const int32_t p = model.Equal(probe);
        const RValue found = p >= 0 ? model.values[static_cast<size_t>(p)] : RValue{};
        const int32_t above = model.AtOrAbove(probe);
        ASSERT_EQ(Show(map.Find(probe)), Show(found)) << "step " << step << " probe " << Show(probe);
        ASSERT_EQ(map.Exists(probe), p >= 0);
        ASSERT_EQ(Show(map.FindNext(probe)), Show(model.KeyAt(model.AtOrBelow(probe) + 1)));
        // The previous key sits just before the first one at or above the probe. If no key is that
        // high, all of them lie below and the last is the answer: for 1, 3, 5 and probe 10 that is
        // 5.
        ASSERT_EQ(Show(map.FindPrevious(probe)), Show(model.KeyAt(above < 0 ? model.Last() : above - 1)));
        ASSERT_EQ(Show(map.FindFirst()), Show(model.KeyAt(0)));
        ASSERT_EQ(Show(map.FindLast()), Show(model.KeyAt(model.Last())));
        ASSERT_EQ(map.Size(), static_cast<int32_t>(model.keys.size()));
        // The full text is compared at seven steps, from 0 to 2382, which fall under all three
        // precisions.
        if (step % 397 == 0) {
            ASSERT_EQ(map.WriteToString(), model.Text()) << "step " << step;
            CDS_Map copy, read;
            copy.Assign(&map);
            ASSERT_TRUE(read.ReadFromString(map.WriteToString()));
            ASSERT_EQ(copy.WriteToString(), model.Text());
            ASSERT_EQ(read.WriteToString(), model.Text());
        }
    }
    EXPECT_EQ(map.WriteToString(), model.Text());
    // A map read back goes on editing as the one it was written from.
    CDS_Map read;
    ASSERT_TRUE(read.ReadFromString(map.WriteToString()));
    // Both maps get identical edits, so any difference in order left by the reading would show in
    // the final text. The precision is still 0.3 here.
    for (const RValue& key : pool) {
        read.Delete(key);
        map.Delete(key);
        read.Add(key, R(1));
        map.Add(key, R(1));
    }
    EXPECT_EQ(read.WriteToString(), map.WriteToString());
}

TEST_F(DsContainersTest, PriorityTiesGoToTheLowestIndex)
{
    CDS_Priority queue;
    queue.Add(S("a"), R(5));
    queue.Add(S("b"), R(1));
    queue.Add(S("c"), R(1));
    EXPECT_EQ(queue.FindMin().str, "b");
    EXPECT_EQ(queue.DeleteMin().str, "b");
    // "c" moved into the place of "b"; "a" still comes first.
    EXPECT_EQ(queue.WriteToString(), HexInt(501) + HexInt(2) + HexValue(R(5)) + HexValue(R(1)) + HexValue(S("a")) +
                                         HexValue(S("c")));
    EXPECT_EQ(queue.DeleteMin().str, "c");
    EXPECT_EQ(queue.FindMax().str, "a");

    CDS_Priority maxes;
    maxes.Add(S("x"), R(9));
    maxes.Add(S("y"), R(9));
    maxes.Add(S("z"), R(2));
    EXPECT_EQ(maxes.DeleteMax().str, "x");
    EXPECT_EQ(maxes.FindMax().str, "y");
    // Change looks the entry up by its value and sets a new priority, lifting "z" from 2 to the
    // top.
    maxes.Change(S("z"), R(100));
    EXPECT_EQ(maxes.Find(S("z")).val, 100);
    EXPECT_EQ(maxes.FindMax().str, "z");
    maxes.Delete(S("y"));
    EXPECT_EQ(maxes.Size(), 1);
    maxes.Delete(S("nothing"));
    EXPECT_EQ(maxes.Size(), 1);
}

TEST_F(DsContainersTest, AssignCopiesAndNoSourceClears)
{
    CDS_Queue a, b;
    a.Enqueue(R(1));
    a.Enqueue(R(2));
    // Leaves one consumed slot in the source, so the copy is taken from a queue whose reading has
    // already begun.
    a.Dequeue();
    b.Assign(&a);
    EXPECT_EQ(b.WriteToString(), a.WriteToString());
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    // Assigning no source also gives up the storage, unlike compaction, which keeps it.
    EXPECT_EQ(b.Capacity(), 0);

    CDS_Map m;
    m.Add(R(1), R(2));
    // Assigning a map to itself must keep its entry; clearing the target before copying would lose
    // it.
    m.Assign(&m);
    EXPECT_EQ(m.Size(), 1);
}

}  // namespace
}  // namespace bvtest
