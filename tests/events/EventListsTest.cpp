// The per-event object lists and the collision pairs built at game start.
#include "tests/events/EventsFixture.h"
#include "world/EventDispatch.h"
#include "world/Object.h"
#include "world/Trigger.h"

namespace eventtest {
namespace {

using EventListsTest = EventsTest;

std::vector<std::pair<int32_t, int32_t>> Pairs()
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const TColPair& p : Event_CollisionPairs())
        out.emplace_back(p.obj1, p.obj2);
    return out;
}

TEST_F(EventListsTest, ListsHoldTheObjectsWithTheEventInheritedToo)
{
    const int32_t parent = AddObject();
    const int32_t child = AddObject(parent);
    const int32_t plain = AddObject();
    const int32_t own = AddObject(parent);
    AddFunction(Event(parent, kEventStep, 2), "note", {"1"});
    AddFunction(Event(own, kEventStep, 2), "note", {"2"});
    AddFunction(Event(plain, kEventKeyboard, 65), "note", {"3"});
    AddFunction(Event(plain, kEventKeyboard, 200), "note", {"4"});
    AddFunction(Event(plain, kEventAlarm, 11), "note", {"5"});
    AddFunction(Event(child, kEventOther, 128), "note", {"6"});
    Event(plain, kEventDraw, 0);  // no actions
    Triggers.push_back(nullptr);
    Triggers.push_back(std::make_unique<CTrigger>());
    AddFunction(Event(child, kEventTrigger, 1), "note", {"7"});
    EXPECT_TRUE(Object_Delete(Object_Add()));  // an empty slot is no object
    Prepare();

    const struct {
        int32_t kind, number;
        std::vector<int32_t> objects;
    } cases[] = {
        {kEventStep, 2, {parent, child, own}},
        {kEventStep, 0, {}},
        {kEventKeyboard, 65, {plain}},
        // Key codes above 128 have no list, so such an event never runs.
        {kEventKeyboard, 200, {}},
        {kEventAlarm, 11, {plain}},
        {kEventOther, 128, {child}},
        {kEventOther, 129, {}},
        {kEventDraw, 0, {}},
        {kEventTrigger, 1, {child}},
        {kEventTrigger, 2, {}},
        {kEventCollision, 0, {}},
        {-1, 0, {}},
        {12, 0, {}},
        {kEventStep, -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Event_ListObjects(c.kind, c.number), c.objects) << c.kind << "/" << c.number;

    // A rebuild follows the objects as they are now.
    Object_Get(child)->o_parent = -1;
    Object_Lists_Build();
    EXPECT_EQ(Event_ListObjects(kEventStep, 2), (std::vector<int32_t>{parent, own}));
}

// Each listed object comes with the event it resolves to and the object that holds it;
// running through the lists runs exactly those, and nothing for an object not listed.
TEST_F(EventListsTest, ListedObjectsRunTheEventsResolvedWhenTheListsWereBuilt)
{
    const int32_t parent = AddObject();
    const int32_t child = AddObject(parent);
    const int32_t own = AddObject(parent);
    const int32_t plain = AddObject();
    AddFunction(Event(parent, kEventOther, kOtherAnimationEnd), "note", {"'p'"});
    AddFunction(Event(own, kEventOther, kOtherAnimationEnd), "note", {"'o'"});
    Prepare();

    const auto& resolved = Event_ListResolved(kEventOther, kOtherAnimationEnd);
    ASSERT_EQ(resolved.size(), 3u);
    const int32_t holders[] = {parent, parent, own};
    const int32_t objects[] = {parent, child, own};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(resolved[k].object, objects[k]);
        EXPECT_EQ(resolved[k].foundIn, holders[k]);
        EXPECT_EQ(resolved[k].event, Object_Get(holders[k])->GetEventDirect(kEventOther, kOtherAnimationEnd));
    }

    for (int32_t object : {parent, child, own, plain})
        Event_PerformListed(Add(object), kEventOther, kOtherAnimationEnd);
    EXPECT_EQ(Log, "p p o ");

    // An event emptied since the build is looked up again: the child now finds nothing
    // of its own parent's and runs nothing.
    Log.clear();
    Object_Get(parent)->GetEventDirect(kEventOther, kOtherAnimationEnd)->Clear();
    Event_PerformListed(Add(child), kEventOther, kOtherAnimationEnd);
    EXPECT_EQ(Log, "");

    // Freeing objects forgets what was resolved; the walk takes over until a rebuild.
    EXPECT_TRUE(Object_Delete(plain));
    EXPECT_TRUE(Event_ListResolved(kEventOther, kOtherAnimationEnd).empty());
    Event_PerformListed(Add(own), kEventOther, kOtherAnimationEnd);
    EXPECT_EQ(Log, "o ");
}

TEST_F(EventListsTest, CollisionPairsCoverParentsOnEitherSide)
{
    const int32_t p = AddObject();
    const int32_t c = AddObject(p);
    const int32_t o = AddObject();
    AddObject();  // collides with nothing
    const int32_t oc = AddObject(o);
    const int32_t self = AddObject();
    AddFunction(Event(o, kEventCollision, p), "note", {"1"});
    AddFunction(Event(self, kEventCollision, self), "note", {"2"});
    Prepare();
    // o's event with p covers p's child c, and o's child oc inherits it.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{p, o}, {p, oc}, {c, o}, {c, oc}, {self, self}};
    EXPECT_EQ(Pairs(), expected);
}

// A phase keeps the lists it began with through builds and resets; one begun within it
// has the lists as they stand then, and outside every phase the walks see the current ones.
TEST_F(EventListsTest, APhaseWalksTheListsAsTheyStoodWhenItBegan)
{
    const int32_t a = AddObject();
    const int32_t b = AddObject();
    AddFunction(Event(a, kEventStep, 0), "note", {"1"});
    AddFunction(Event(a, kEventCollision, a), "note", {"1"});
    Prepare();
    const std::vector<int32_t> first = {a}, second = {a, b};
    {
        const CEventPhase outer;
        AddFunction(Event(b, kEventStep, 0), "note", {"2"});
        Object_Lists_Build();
        EXPECT_EQ(Event_ListObjects(kEventStep, 0), second);
        EXPECT_EQ(Event_PhaseObjects(kEventStep, 0), first);
        {
            const CEventPhase inner;
            EXPECT_EQ(Event_PhaseObjects(kEventStep, 0), second);
            EventDispatch_Reset();
            EXPECT_EQ(Event_PhaseObjects(kEventStep, 0), second);
            EXPECT_TRUE(Event_KindListed(kEventStep));
        }
        EXPECT_EQ(Event_PhaseObjects(kEventStep, 0), first);
        EXPECT_EQ(Event_PhasePairs().size(), 1u);
    }
    EXPECT_TRUE(Event_PhaseObjects(kEventStep, 0).empty());
    EXPECT_TRUE(Event_PhasePairs().empty());
    EXPECT_FALSE(Event_KindListed(kEventStep));
}

TEST_F(EventListsTest, ResetEmptiesEverything)
{
    const int32_t o = AddObject();
    AddFunction(Event(o, kEventCollision, o), "note", {"1"});
    AddFunction(Event(o, kEventStep, 0), "note", {"1"});
    Prepare();
    EXPECT_EQ(Event_CollisionPairs().size(), 1u);
    EventDispatch_Reset();
    EXPECT_TRUE(Event_CollisionPairs().empty());
    EXPECT_TRUE(Event_ListObjects(kEventStep, 0).empty());
}

}  // namespace
}  // namespace eventtest
