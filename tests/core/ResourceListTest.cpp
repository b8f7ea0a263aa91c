/*
 * Exercises CResourceList through a record that is a single integer, checking that slots keep
 * their indices when others are emptied and that a saved list comes back with its gaps in place.
 * Most checks start from ThreeNotes, then change the list and compare names, contents and counts.
 * The reading checks save a list or write the integers by hand, rewind the stream and load it into
 * another list, since saving and loading share one stream position.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/ResourceList.h"

namespace {

// The smallest record the list pattern can hold.
struct Note {
    int32_t value = 0;
    // The integer is consumed before it is judged, and a negative one makes the load fail. That
    // gives the tests a record which saves normally but cannot be read back.
    bool LoadFromStream(CStream& s)
    {
        value = s.ReadInteger();
        return value >= 0;
    }
    void SaveToStream(CStream& s) const { s.WriteInteger(value); }
};

// Slots 0, 1 and 2 hold 10, 20 and 30 under the names n10, n20 and n30. Each caller gets a list of
// its own to change.
CResourceList<Note> ThreeNotes()
{
    CResourceList<Note> list("note");
    for (int v : {10, 20, 30})
        list.Append(std::make_unique<Note>(Note{v}), "n" + std::to_string(v));
    return list;
}

TEST(ResourceListTest, NamesAndLookups)
{
    auto list = ThreeNotes();
    list.Append(std::make_unique<Note>(Note{40}), "n20");
    EXPECT_EQ(list.Find("n20"), 1);  // the lower of two slots that share a name
    EXPECT_EQ(list.Find("N20"), -1);  // case matters
    EXPECT_TRUE(list.Delete(1));
    // Slot 1 is empty now, so the search passes over it and reaches the second n20 at index 3.
    EXPECT_EQ(list.Find("n20"), 3);
    EXPECT_EQ(list.GetName(1), "<undefined>");
    EXPECT_EQ(list.GetName(-1), "<undefined>");
    EXPECT_EQ(list.GetName(99), "<undefined>");
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_FALSE(list.Exists(1));
    EXPECT_FALSE(list.Delete(1));
    EXPECT_EQ(list.Count(), 4);  // indices never shift
}

TEST(ResourceListTest, AddDuplicateAndAssign)
{
    auto list = ThreeNotes();
    EXPECT_EQ(list.Add(), 3);
    // The generated name joins "__new", the kind given to the constructor and the slot's index.
    EXPECT_EQ(list.GetName(3), "__newnote3");
    // The copy goes to the end of the list and takes a generated name, not the n30 of its source.
    EXPECT_EQ(list.Duplicate(2), 4);
    EXPECT_EQ(list.Get(4)->value, 30);
    EXPECT_EQ(list.GetName(4), "__newnote4");

    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(list.Duplicate(0), -1);  // an empty slot adds nothing
    EXPECT_EQ(list.Count(), 5);
    EXPECT_FALSE(list.Assign(1, 0));   // empty source
    EXPECT_FALSE(list.Assign(9, 1));   // target outside the list
    // Still 20, so neither refused Assign touched slot 1. The arguments are target first, then
    // source.
    EXPECT_EQ(list.Get(1)->value, 20);
    EXPECT_TRUE(list.Assign(0, 2));    // an empty target gets a new object first
    EXPECT_EQ(list.Get(0)->value, 30);
}

TEST(ResourceListTest, StoredFormRoundTripsWithEmptySlots)
{
    auto list = ThreeNotes();
    EXPECT_TRUE(list.Delete(1));
    CStream s;
    list.SaveAll(s);
    s.Seek(0);
    CResourceList<Note> back("note");
    ASSERT_TRUE(back.LoadAll(s));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Get(2)->value, 30);
    EXPECT_EQ(back.GetName(2), "n30");
    EXPECT_FALSE(back.Exists(1));
}

TEST(ResourceListTest, AFailingRecordStopsTheReading)
{
    CResourceList<Note> list("note");
    list.Append(std::make_unique<Note>(Note{1}), "a");
    list.Append(std::make_unique<Note>(Note{-1}), "bad");
    list.Append(std::make_unique<Note>(Note{3}), "c");
    CStream s;
    list.SaveAll(s);
    s.Seek(0);
    CResourceList<Note> back("note");
    EXPECT_FALSE(back.LoadAll(s));
    // The count includes the slot whose record failed: slot 0 loaded, slot 1 met the -1, and slot
    // 2 was not reached.
    EXPECT_EQ(back.Count(), 2);  // the slots read so far stay
    EXPECT_TRUE(back.Exists(0));

    CStream wrongTag;
    wrongTag.WriteInteger(801);
    // With a count of zero there is no record that could fail, so the refusal can come only from
    // the tag.
    wrongTag.WriteInteger(0);
    wrongTag.Seek(0);
    EXPECT_FALSE(back.LoadAll(wrongTag));
}

TEST(ResourceListTest, ImpossibleCountIsRefusedBeforeAllocating)
{
    CStream s;
    s.WriteInteger(800);
    s.WriteInteger(INT32_MAX);
    s.Seek(0);
    CResourceList<Note> list("note");
    EXPECT_FALSE(list.LoadAll(s));
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace

// The count of held slots, kept as the list changes, agrees with the slots that exist
// after every kind of change.
TEST(ResourceListTest, TheHeldCountFollowsEveryChange)
{
    auto list = ThreeNotes();
    // Recounts by asking every index, so the result does not depend on the running count that Held
    // reports.
    const auto existing = [&list] {
        int n = 0;
        for (int i = 0; i < list.Count(); ++i)
            n += list.Exists(i) ? 1 : 0;
        return n;
    };
    // The order matters, as each change works on the list left by the one before. Add takes index
    // 3, which makes 4 the next index for the null Append and Ensure(4). Delete(1) empties the
    // slot that Duplicate(1) and Assign(1, 0) expect to find empty.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"add", [&] { list.Add(); }},
        {"append nothing", [&] { list.Append(nullptr, "x"); }},
        {"ensure the empty slot", [&] { list.Ensure(4); }},
        {"ensure a held slot", [&] { list.Ensure(0); }},
        {"delete", [&] { (void)list.Delete(1); }},
        {"delete again", [&] { (void)list.Delete(1); }},
        {"duplicate", [&] { list.Duplicate(2); }},
        {"duplicate an empty slot", [&] { list.Duplicate(1); }},
        {"assign into the empty slot", [&] { (void)list.Assign(1, 0); }},
        {"remove the last", [&] { list.RemoveLast(); }},
        {"append nothing, then remove it", [&] { list.Append(nullptr, "y"); list.RemoveLast(); }},
        {"load three", [&] {
             // A failed ASSERT inside this lambda leaves only the lambda, so the loop still
             // compares the counts afterwards.
             CStream s;
             ThreeNotes().SaveAll(s);
             s.Seek(0);
             ASSERT_TRUE(list.LoadAll(s));
         }},
        {"clear", [&] { list.ClearAll(); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_EQ(list.Held(), existing()) << "after " << name;
    }
}
