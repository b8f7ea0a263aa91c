/*
 * Checks the hexadecimal text that the six containers produce with WriteToString and take back
 * with ReadFromString. A text starts with a number marking the kind of container, followed by
 * counts or sizes and then the values. The first tests compare whole texts with ones assembled
 * from HexInt and HexValue. The later ones go through Kinds(), which pairs a sample of each
 * container with a reader, so that the same round trips, cuts and damaged texts run against each
 * kind. A refused read has to leave its target writing the same text as before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtins/data_structures/DataStructures.h"
#include "builtins/data_structures/containers/DsGrid.h"
#include "builtins/data_structures/containers/DsList.h"
#include "builtins/data_structures/containers/DsMap.h"
#include "builtins/data_structures/containers/DsPriority.h"
#include "builtins/data_structures/containers/DsQueue.h"
#include "builtins/data_structures/containers/DsStack.h"
#include "builtins/data_structures/containers/DsValue.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

class DsTextTest : public ::testing::Test {
protected:
    void SetUp() override { DS_ResetAll(); }
    void TearDown() override { DS_ResetAll(); }
};

TEST_F(DsTextTest, EmptyContainersWriteTheirMarkerAndCounts)
{
    // Integers are written as four bytes, lowest first: 65000000 is 101, the stack's marker, and
    // the second group is a count of 0.
    EXPECT_EQ(CDS_Stack().WriteToString(), "6500000000000000");
    // C9 is 201. Three numbers follow the queue's marker: the write position, the read position
    // and the number of slots, which is 0 before the first Enqueue.
    EXPECT_EQ(CDS_Queue().WriteToString(), "C9000000" "00000000" "00000000" "00000000");
    EXPECT_EQ(CDS_List().WriteToString(), HexInt(301) + HexInt(0));
    EXPECT_EQ(CDS_Map().WriteToString(), HexInt(401) + HexInt(0));
    EXPECT_EQ(CDS_Priority().WriteToString(), HexInt(501) + HexInt(0));
    EXPECT_EQ(CDS_Grid(0, 0).WriteToString(), HexInt(601) + HexInt(0) + HexInt(0));
}

TEST_F(DsTextTest, EveryKindWritesItsValuesByteForByte)
{
    const RValue real = R(1.5), text = S("h\xC3\xA9");  // "hé": the text's UTF-8 bytes
    // A value is its kind in four bytes, its real in eight and its text length in four, then the
    // text itself. The real's bytes are also lowest first, so 1.5 ends in F83F.
    EXPECT_EQ(HexValue(real), "00000000" "000000000000F83F" "00000000");
    // The length counts bytes, not characters: "h" takes one and the accented letter two, hence 3.
    EXPECT_EQ(HexValue(text), "01000000" "0000000000000000" "03000000" "68C3A9");

    CDS_Stack stack;
    stack.Push(real);
    stack.Push(text);
    // Values come out from the bottom of the stack upwards, so the first one pushed is written
    // first.
    EXPECT_EQ(stack.WriteToString(), HexInt(101) + HexInt(2) + HexValue(real) + HexValue(text));

    CDS_List list;
    list.Add(text);
    list.Add(real);
    EXPECT_EQ(list.WriteToString(), HexInt(301) + HexInt(2) + HexValue(text) + HexValue(real));

    CDS_Map map;
    map.Add(S("b"), R(2));
    map.Add(S("a"), R(1));
    // The keys are written together and then the values, both in key order: "a" comes first
    // although it was added second.
    EXPECT_EQ(map.WriteToString(),
              HexInt(401) + HexInt(2) + HexValue(S("a")) + HexValue(S("b")) + HexValue(R(1)) + HexValue(R(2)));

    CDS_Priority priority;
    priority.Add(S("p"), R(7));
    // As in a map, two blocks follow the count, but here the priorities come before the values
    // they belong to.
    EXPECT_EQ(priority.WriteToString(), HexInt(501) + HexInt(1) + HexValue(R(7)) + HexValue(S("p")));

    CDS_Grid grid(2, 2);
    grid.Cell_Operation(kDsOpSet, 1, 0, text);
    grid.Cell_Operation(kDsOpSet, 0, 1, real);
    // Column by column: (0,0), (0,1), (1,0), (1,1).
    EXPECT_EQ(grid.WriteToString(), HexInt(601) + HexInt(2) + HexInt(2) + HexValue(R(0)) + HexValue(real) +
                                        HexValue(text) + HexValue(R(0)));
}

TEST_F(DsTextTest, BothFieldsOfAValueAreWrittenWhateverItsKind)
{
    CDS_Grid grid(1, 1);
    grid.Cell_Operation(kDsOpSet, 0, 0, S("old"));
    grid.Cell_Operation(kDsOpSet, 0, 0, R(2));  // the text field keeps "old"
    // The old text is part of the output, so two cells that both read as the real 2 can still
    // write different texts.
    RValue kept{kValueReal, 2.0, "old"};
    EXPECT_EQ(grid.WriteToString(), HexInt(601) + HexInt(1) + HexInt(1) + HexValue(kept));
}

TEST_F(DsTextTest, QueueWritesEverySlotOfItsCapacity)
{
    CDS_Queue queue;
    queue.Enqueue(S("x"));
    // The first Enqueue makes room for 16 slots. The header holds write position 1, read position
    // 0 and 16 slots, and the 15 unused slots are written as real zeros.
    std::string expected = HexInt(201) + HexInt(1) + HexInt(0) + HexInt(16) + HexValue(S("x"));
    for (int i = 1; i < 16; ++i)
        expected += HexValue(R(0));
    EXPECT_EQ(queue.WriteToString(), expected);

    // Consumed slots stay in the text, and so do the copies left above a compaction.
    // Slot s now holds the real s - 1 for s from 1 to 19; the 17th dequeue compacts.
    for (int i = 0; i < 19; ++i)
        queue.Enqueue(R(i));
    // Twenty values went in, "x" and the reals 0 to 18, so 17 dequeues leave three: 16, 17 and 18.
    for (int i = 0; i < 17; ++i)
        queue.Dequeue();
    ASSERT_EQ(queue.ReadPosition(), 0);
    ASSERT_EQ(queue.WritePosition(), 3);
    std::string compacted = HexInt(201) + HexInt(3) + HexInt(0) + HexInt(32);
    // Compaction copies the remaining values from slots 17 to 19 down to slots 0 to 2.
    for (double moved : {16.0, 17.0, 18.0})
        compacted += HexValue(R(moved));
    // Slots 3 to 19 are not cleared, so slot 3 still holds 2 and slot 19 still holds 18, the
    // original of a moved value.
    for (int slot = 3; slot < 20; ++slot)
        compacted += HexValue(R(slot - 1));
    for (int slot = 20; slot < 32; ++slot)
        compacted += HexValue(R(0));
    EXPECT_EQ(queue.WriteToString(), compacted);
}

// Each kind as a writer and a reader of texts, with a sample that holds values.
struct RKind {
    const char* name;
    // Builds a new sample on each call, so one check cannot disturb the sample of the next.
    std::function<std::string()> sample;
    // Reads into an empty container or into a sample; gives the result and the text after.
    std::function<bool(const std::string&, bool intoSample, std::string&)> read;
};

std::unique_ptr<CDS_Stack> SampleStack()
{
    auto s = std::make_unique<CDS_Stack>();
    s->Push(R(1));
    s->Push(S("two"));
    return s;
}
std::unique_ptr<CDS_Queue> SampleQueue()
{
    // One value is dequeued so that the text has a read position other than 0 and a consumed slot
    // before it.
    auto q = std::make_unique<CDS_Queue>();
    for (int i = 0; i < 3; ++i)
        q->Enqueue(S("q" + std::to_string(i)));
    q->Dequeue();
    return q;
}
std::unique_ptr<CDS_List> SampleList()
{
    auto l = std::make_unique<CDS_List>();
    l->Add(S("item"));
    l->Add(R(-3.25));
    return l;
}
std::unique_ptr<CDS_Map> SampleMap()
{
    auto m = std::make_unique<CDS_Map>();
    m->Add(S("key"), R(4));
    m->Add(R(1), S("one"));
    return m;
}
std::unique_ptr<CDS_Priority> SamplePriority()
{
    auto p = std::make_unique<CDS_Priority>();
    p->Add(S("job"), R(3));
    p->Add(S("other"), R(1));
    return p;
}
std::unique_ptr<CDS_Grid> SampleGrid()
{
    // The string sits in the last column and row, so swapping width and height or losing the last
    // cell would show. The four cells left alone stay zero.
    auto g = std::make_unique<CDS_Grid>(3, 2);
    g->Cell_Operation(kDsOpSet, 2, 1, S("corner"));
    g->Cell_Operation(kDsOpSet, 0, 1, R(8));
    return g;
}

template <class T> std::unique_ptr<T> Blank() { return std::make_unique<T>(); }
// A grid is built from its width and height, so its blank version needs a specialization of its
// own.
template <> std::unique_ptr<CDS_Grid> Blank<CDS_Grid>() { return std::make_unique<CDS_Grid>(0, 0); }

// Hides the container type behind two closures, which lets containers of different types share one
// vector and one set of checks.
template <class T> RKind MakeKind(const char* name, std::unique_ptr<T> (*sample)())
{
    return RKind{name, [sample] { return sample()->WriteToString(); },
                 [sample](const std::string& text, bool intoSample, std::string& after) {
                     std::unique_ptr<T> target = intoSample ? sample() : Blank<T>();
                     bool ok = target->ReadFromString(text);
                     // Written out even after a failed read, because the callers compare this text
                     // to see that nothing changed.
                     after = target->WriteToString();
                     return ok;
                 }};
}

std::vector<RKind> Kinds()
{
    return {MakeKind("stack", SampleStack), MakeKind("queue", SampleQueue),       MakeKind("list", SampleList),
            MakeKind("map", SampleMap),     MakeKind("priority", SamplePriority), MakeKind("grid", SampleGrid)};
}

TEST_F(DsTextTest, ReadingAWrittenTextGivesTheSameText)
{
    for (const RKind& kind : Kinds()) {
        std::string text = kind.sample(), after;
        EXPECT_TRUE(kind.read(text, false, after)) << kind.name;
        EXPECT_EQ(after, text) << kind.name;
    }
    // Equal texts could hide a writer and a reader that make the same mistake, so the size and one
    // cell are also looked at directly.
    CDS_Grid grid(0, 0);
    ASSERT_TRUE(grid.ReadFromString(SampleGrid()->WriteToString()));
    EXPECT_EQ(grid.Width(), 3);
    EXPECT_EQ(grid.Height(), 2);
    EXPECT_EQ(grid.Get_Cell(2, 1).str, "corner");
}

TEST_F(DsTextTest, EveryShortenedTextIsRefusedAndChangesNothing)
{
    for (const RKind& kind : Kinds()) {
        std::string text = kind.sample();
        // The cuts run from the empty text to one character short, and so fall inside markers,
        // counts and values, and in the middle of a byte.
        for (size_t n = 0; n < text.size(); ++n) {
            std::string after;
            EXPECT_FALSE(kind.read(text.substr(0, n), true, after)) << kind.name << " cut at " << n;
            EXPECT_EQ(after, text) << kind.name << " cut at " << n;
        }
    }
}

TEST_F(DsTextTest, DamagedTextsAreRefusedAndChangeNothing)
{
    const std::string v = HexValue(R(1));
    const std::string vs = HexValue(S("s"));
    struct Case {
        const char* kind;
        std::string text;
    };
    // In the case that is neither real nor string, v.substr(8) drops the eight digits of the kind
    // and HexInt(2) takes their place. For the grid of 65536 x 65536, the product is 2^32, which
    // is 0 in 32 bits, so a size check done in that width would take the text for an empty grid.
    const std::vector<Case> cases = {
        {"stack", HexInt(301) + HexInt(1) + v},              // a list's text
        {"stack", HexInt(101) + HexInt(-1)},                 // negative count
        {"stack", HexInt(101) + HexInt(0x7FFFFFFF) + v},     // more values than bytes
        {"stack", HexInt(101) + HexInt(1) + "ZZ" + v.substr(2)},  // not hexadecimal
        {"stack", HexInt(101) + HexInt(1) + HexInt(2) + v.substr(8)},  // neither real nor string
        {"list", HexInt(301) + HexInt(2) + v + HexInt(1) + HexReal(0) + HexInt(1000) + "41"},  // text runs out
        {"queue", HexInt(201) + HexInt(1) + HexInt(2) + HexInt(2) + v + v},   // read position after write position
        {"queue", HexInt(201) + HexInt(3) + HexInt(0) + HexInt(2) + v + v},   // write position past the slots
        {"queue", HexInt(201) + HexInt(1) + HexInt(-1) + HexInt(2) + v + v},  // negative read position
        {"queue", HexInt(201) + HexInt(0) + HexInt(0) + HexInt(-5)},
        {"map", HexInt(401) + HexInt(2) + vs + vs + v},      // values missing
        {"priority", HexInt(501) + HexInt(1) + v},
        {"grid", HexInt(601) + HexInt(-1) + HexInt(1) + v},
        {"grid", HexInt(601) + HexInt(65536) + HexInt(65536) + v},  // width x height beyond any text
        {"grid", HexInt(601) + HexInt(0x7FFFFFFF) + HexInt(0) },    // impossibly many columns
        {"grid", HexInt(601) + HexInt(2) + HexInt(1) + v},
        {"grid", ""},
        {"grid", "6"},
    };
    for (const Case& c : cases) {
        for (const RKind& kind : Kinds()) {
            // The name must be spelled as in Kinds(); a case that matches none of them is passed
            // over without a check.
            if (std::string(kind.name) != c.kind)
                continue;
            std::string after;
            EXPECT_FALSE(kind.read(c.text, true, after)) << c.kind << " " << c.text;
            EXPECT_EQ(after, kind.sample()) << c.kind << " " << c.text;
        }
    }
}

TEST_F(DsTextTest, WellFormedTextsOfEdgeShapesRead)
{
    CDS_Queue queue;
    // Both positions are 2, the number of slots. That is the highest valid place for them, and
    // equal positions mean an empty queue although its slots hold 5 and 6.
    ASSERT_TRUE(queue.ReadFromString(HexInt(201) + HexInt(2) + HexInt(2) + HexInt(2) + HexValue(R(5)) + HexValue(R(6))));
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Capacity(), 2);
    queue.Enqueue(R(7));  // grows from the full array
    // Growth adds 16 slots to the 2 that were read, as it did from 0 to 16 and from 16 to 32
    // above.
    EXPECT_EQ(queue.Capacity(), 18);

    CDS_Grid grid(1, 1);
    // A grid without columns holds no values, yet its height of 5 is kept.
    ASSERT_TRUE(grid.ReadFromString(HexInt(601) + HexInt(0) + HexInt(5)));
    EXPECT_EQ(grid.Width(), 0);
    EXPECT_EQ(grid.Height(), 5);

    // Lower-case digits and an odd trailing character are read as the stream reads them.
    CDS_Stack stack;
    // The count of 0 is complete before the extra digit, so nothing is left to read from it.
    ASSERT_TRUE(stack.ReadFromString("6500000000000000" "0"));
    EXPECT_TRUE(stack.Empty());
    CDS_List list;
    std::string lower = HexInt(301) + HexInt(1) + HexValue(R(1.5));
    // The cast matters because tolower takes an unsigned char value or EOF, and a plain char may
    // be negative.
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(list.ReadFromString(lower));
    EXPECT_EQ(list.GetValue(0).val, 1.5);
}

}  // namespace
}  // namespace bvtest
