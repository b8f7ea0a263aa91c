#pragma once
// A small game built in process for the event tests: objects with events made of code
// and function actions, a live room that is the current room, and built-in functions
// that note what they were called with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/Action.h"
#include "world/Event.h"
#include "world/Room.h"

namespace eventtest {

// What the note functions wrote, each entry followed by a blank.
extern std::string Log;

// A description of one action of a list, for building events from tables.
struct RItem {
    enum Kind { Note, Ask, Begin, End, Else, Exit, Repeat, Pend, Who } kind;
    std::string text;  // the note, the question's value or the repeat count (expressions)
    int32_t who = -1;  // applies to
    bool isnot = false;
};
inline RItem Note(std::string text, int32_t who = -1) { return {RItem::Note, "'" + text + "'", who}; }
inline RItem Ask(std::string value, int32_t who = -1, bool isnot = false)
{
    return {RItem::Ask, std::move(value), who, isnot};
}
inline RItem Repeat(std::string count) { return {RItem::Repeat, std::move(count)}; }
inline RItem Begin() { return {RItem::Begin, ""}; }
inline RItem End() { return {RItem::End, ""}; }
inline RItem Else() { return {RItem::Else, ""}; }
inline RItem Exit() { return {RItem::Exit, ""}; }
// Sets the pending code to the value.
inline RItem Pend(std::string code) { return {RItem::Pend, std::move(code)}; }
// Notes "self id:other id".
inline RItem Who(int32_t who) { return {RItem::Who, "", who}; }

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int32_t AddObject(int32_t parent = -1);
    CEvent* Event(int32_t object, int32_t kind, int32_t number);
    // Appends a function action calling the named built-in with expression arguments.
    CAction* AddFunction(CEvent* event, const std::string& name, const std::vector<std::string>& args,
                         int32_t who = -1);
    void AddItems(CEvent* event, const std::vector<RItem>& items);
    // Compiles objects, time lines and triggers, then builds the event lists.
    void Prepare();
    CInstance* Add(int32_t object, double x = 0, double y = 0);
    int AddSprite(int w, int h);

    CRoom m_room;
    std::string m_stderr;
};

}  // namespace eventtest
