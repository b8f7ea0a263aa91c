/*
 * Builds the world part of the packed game: objects, rooms, paths, time lines, triggers, included
 * files, library code and room order. Each section function fills a local resource, or a list in
 * c.game.world, from its entries, and the resources are added only when all entries have passed.
 * Entries with several values are split into words, and Part wraps each word so that the reader's
 * usual parsers can take it. Names of other resources become indexes through c.Resolve. Instance
 * and tile ids come from counters in the world that all rooms share.
 */
#include <algorithm>
#include <cstring>

#include "tools/pack/PackAreas.h"

// The manifest sections of the world: objects with their events, rooms with their
// instances, tiles, backgrounds and views, paths, time lines, triggers, included files,
// the room order and the library initialisation code.

namespace {

struct NamedValue {
    const char* name;
    int32_t value;
};

// PackObjectEvent looks up the second part of an event key here, so "code.alarm.3" finds alarm.
const NamedValue kEventKinds[] = {
    {"create", kEventCreate},   {"destroy", kEventDestroy},   {"alarm", kEventAlarm},
    {"step", kEventStep},       {"collision", kEventCollision}, {"keyboard", kEventKeyboard},
    {"mouse", kEventMouse},     {"other", kEventOther},       {"draw", kEventDraw},
    {"keypress", kEventKeyPress}, {"keyrelease", kEventKeyRelease}, {"trigger", kEventTrigger},
};

const NamedValue kPathKinds[] = {{"straight", 0}, {"smooth", 1}};
const NamedValue kTriggerMoments[] = {
    {"step", kTriggerMomentStep}, {"begin", kTriggerMomentBeginStep}, {"end", kTriggerMomentEndStep}};
const NamedValue kExportActions[] = {
    {"none", kExportNone}, {"temp", kExportTempFolder}, {"working", kExportWorkingFolder}, {"folder", kExportFolder}};

// Strips blanks and tabs at both ends only. Text made of nothing else returns early, since there
// is no first position to cut from.
std::string TrimmedValue(const std::string& text)
{
    size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

// Empty parts are kept: "a||b" gives three parts and an empty text gives one. The result therefore
// has at least one part, which lets ParseFunctionAction read fields[0] without a test.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A value given by one of the names of a table or as a whole number.
bool NamedWorldInteger(ManifestReader& r, const ManifestEntry& e, const NamedValue* table, size_t n, int32_t& out)
{
    for (size_t i = 0; i < n; ++i)
        if (e.value == table[i].name) {
            out = table[i].value;
            return true;
        }
    // A word that is in no table is left to the integer parser, which reports it if it is no
    // number either.
    return r.Integer(e, out);
}

// Takes the table's length from its type, so a row added to a table needs no count changed at the
// calls.
template <size_t N>
bool NamedWorldInteger(ManifestReader& r, const ManifestEntry& e, const NamedValue (&table)[N], int32_t& out)
{
    return NamedWorldInteger(r, e, table, N, out);
}

// Keeps the key and line of the whole entry, so an error in a single word is still reported where
// the entry stands.
ManifestEntry Part(const ManifestEntry& e, const std::string& value) { return {e.key, value, e.line}; }

// A resource by name, or -1 written as such.
bool ResolveOrNone(ManifestReader& r, PackContext& c, const ManifestEntry& e, const char* kind,
                   const std::string& name, int32_t& out)
{
    // Tested before the lookup, which would take "-1" for a resource name. When the lookup fails,
    // out is left unchanged.
    if (name == "-1") {
        out = -1;
        return true;
    }
    int index;
    if (!c.Resolve(r, e, kind, name, index))
        return false;
    out = index;
    return true;
}

// "[flags] function | argument | ...": the flags are relative, question, not, other
// and object:<name>; an argument written text:... is a plain text, any other one an
// expression.
bool ParseFunctionAction(ManifestReader& r, PackContext& c, const ManifestEntry& e, std::unique_ptr<CAction>& out)
{
    // For "relative other move | 4 | text:hi" the head is relative, other, move, and the arguments
    // are 4 as an expression and hi as a string. The last head word is the function and those
    // before it are flags.
    std::vector<std::string> fields = Split(e.value, '|');
    std::vector<std::string> head = ManifestReader::Words(fields[0]);
    if (head.empty())
        return r.Fail(e.line, "'" + e.key + "' needs a function name");
    std::vector<std::string> args;
    std::vector<int32_t> kinds;
    for (size_t i = 1; i < fields.size(); ++i) {
        std::string arg = TrimmedValue(fields[i]);
        const bool text = StartsWith(arg, "text:");
        // The field was trimmed before the prefix was looked for, so blanks directly after "text:"
        // belong to the argument; 5 is the length of that prefix.
        args.push_back(text ? arg.substr(5) : arg);
        kinds.push_back(text ? kArgumentString : kArgumentExpression);
    }
    // Tested before the action is built, so the writer gets no more arguments than an action
    // holds.
    if (args.size() > static_cast<size_t>(CAction::kMaxArguments))
        return r.Fail(e.line, "'" + e.key + "' has more than 8 arguments");
    out = Writer_FunctionAction(head.back(), args, kinds);
    // Stops one short of the end because the last word is the function. Adding to i avoids
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < head.size(); ++i) {
        const std::string& flag = head[i];
        if (flag == "relative") {
            out->act_userelative = out->act_relative = true;
        } else if (flag == "question") {
            out->act_isquestion = true;
        } else if (flag == "not") {
            out->act_isnot = true;
        } else if (flag == "other") {
            // This flag and object:<name> write the same two fields, so the later one in the list
            // decides whom the action applies to.
            out->act_useapplyto = true;
            out->act_who = -2;
        } else if (StartsWith(flag, "object:")) {
            out->act_useapplyto = true;
            if (!ResolveOrNone(r, c, e, "object", flag.substr(7), out->act_who))
                return false;
        } else {
            return r.Fail(e.line, "unknown action flag '" + flag + "'");
        }
    }
    return true;
}

// code = text or @file, or action = function call: one action appended to the event.
bool AppendAction(ManifestReader& r, PackContext& c, const ManifestEntry& e, bool isCode, CEvent& event)
{
    if (isCode) {
        std::string code;
        if (!r.Code(e, code))
            return false;
        // Notes the text that was read, which for an @file value differs from the entry.
        c.NoteCode(r, e, code);
        event.AddAction(Writer_CodeAction(code));
        return true;
    }
    std::unique_ptr<CAction> action;
    if (!ParseFunctionAction(r, c, e, action))
        return false;
    // The event takes over the action; the local pointer is empty afterwards.
    event.AddAction(std::move(action));
    return true;
}

// The numbers each kind of event has (the runner runs no other).
bool EventNumberExists(int32_t kind, int32_t n)
{
    // Both bounds are part of the range.
    const auto in = [n](int32_t low, int32_t high) { return n >= low && n <= high; };
    // The ranges have gaps: mouse event 13 exists, but 14, 15 and 20 do not. Kinds without a case
    // of their own, such as create or draw, have only number 0.
    switch (kind) {
    case kEventAlarm: return in(0, 11);
    case kEventStep: return in(0, 2);
    case kEventKeyboard:
    case kEventKeyPress:
    case kEventKeyRelease: return in(0, 1) || in(8, 128);
    case kEventMouse:
        return in(0, 13) || in(16, 19) || in(21, 28) || in(31, 34) || in(36, 43) || in(50, 58) || in(60, 61);
    case kEventOther: return in(0, 25) || n == 30 || in(40, 47) || in(50, 57);
    default: return n == 0;
    }
}

// Words for the ranges tested in EventNumberExists; a change to one needs the same change to the
// other, or the message will mislead.
std::string EventNumbers(int32_t kind)
{
    switch (kind) {
    case kEventAlarm: return "alarms are 0 to 11";
    case kEventStep: return "steps are 0 (normal), 1 (begin) and 2 (end)";
    case kEventKeyboard:
    case kEventKeyPress:
    case kEventKeyRelease: return "keys are 0 (no key), 1 (any key) and the key codes 8 to 128";
    case kEventMouse: return "mouse events are 0 to 13, 16 to 19, 21 to 28, 31 to 34, 36 to 43, 50 to 58, 60 and 61";
    case kEventOther: return "other events are 0 to 25, 30, 40 to 47 and 50 to 57";
    default: return "this event has no number";
    }
}

// The number of an event key: collisions name the other object, triggers the trigger;
// other kinds take a whole number (0 when left out).
bool EventNumber(ManifestReader& r, PackContext& c, const ManifestEntry& e, int32_t kind, const std::string& text,
                 int32_t& number)
{
    // Set first so that a key without a third part, such as code.create or code.alarm, means
    // number 0.
    number = 0;
    if (text.empty())
        return true;
    // For a collision the number is the index of the other object, so the name has to resolve;
    // "code.collision.wall" stores the index of wall.
    if (kind == kEventCollision) {
        int index;
        if (!c.Resolve(r, e, "object", text, index))
            return false;
        number = index;
        return true;
    }
    if (kind == kEventTrigger) {
        int index;
        if (!c.Resolve(r, e, "trigger", text, index))
            return false;
        number = index;
        return true;
    }
    // The range is tested only once the text has parsed. "code.keyboard.5" is a valid number but
    // is refused, as keys 2 to 7 are not events.
    if (!r.Integer(Part(e, text), number) || !EventNumberExists(kind, number))
        return r.Fail(e.line, "'" + e.key + "' names no event: " + EventNumbers(kind));
    return true;
}

// Keys code.<kind>[.<number>] and action.<kind>[.<number>] of an object.
bool PackObjectEvent(ManifestReader& r, PackContext& c, const ManifestEntry& e, CObject& object)
{
    // "code.alarm.3" gives code, alarm and 3. A dot inside an object or trigger name would make a
    // fourth part, so such names cannot be used in an event key.
    std::vector<std::string> parts = Split(e.key, '.');
    if (parts.size() < 2 || parts.size() > 3)
        return r.Fail(e.line, "'" + e.key + "' needs the form code.<event>.<number>");
    const NamedValue* kind = std::find_if(std::begin(kEventKinds), std::end(kEventKinds),
                                          [&](const NamedValue& k) { return parts[1] == k.name; });
    if (kind == std::end(kEventKinds))
        return r.Fail(e.line, "unknown event '" + parts[1] + "'");
    int32_t number;
    if (!EventNumber(r, c, e, kind->value, parts.size() == 3 ? parts[2] : std::string(), number))
        return false;
    // PackObject passes only keys that start with "code." or "action.", so anything that is not
    // code is an action here.
    return AppendAction(r, c, e, parts[0] == "code", *object.CreateEvent(kind->value, number));
}

// The object stays in a local pointer until the last entry has passed, so a failing entry drops it
// whole. The mask is looked up among the sprites, and sprite, mask and parent accept -1 for none.
bool PackObject(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    auto object = std::make_unique<CObject>();
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "sprite") ok = ResolveOrNone(r, c, e, "sprite", e.value, object->o_spriteindex);
        else if (e.key == "mask") ok = ResolveOrNone(r, c, e, "sprite", e.value, object->o_mask);
        else if (e.key == "parent") ok = ResolveOrNone(r, c, e, "object", e.value, object->o_parent);
        else if (e.key == "solid") ok = r.Boolean(e, object->o_solid);
        else if (e.key == "visible") ok = r.Boolean(e, object->o_visible);
        else if (e.key == "depth") ok = r.Integer(e, object->o_depth);
        else if (e.key == "persistent") ok = r.Boolean(e, object->o_persistent);
        else if (StartsWith(e.key, "code.") || StartsWith(e.key, "action.")) ok = PackObjectEvent(r, c, e, *object);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    c.game.world.AddObject(s.name, std::move(object));
    return true;
}

// instance = object x y [creation code or @file]
bool PackRoomInstance(ManifestReader& r, PackContext& c, const ManifestEntry& e, CRoom& room)
{
    std::vector<std::string> w = ManifestReader::Words(e.value);
    // Three words are the minimum, not the exact count, because creation code of any length may
    // follow.
    if (w.size() < 3)
        return r.Fail(e.line, "'instance' needs an object, x and y");
    int object;
    int32_t x, y;
    // The chain stops at the first failure, so x and y are used below only when both were read.
    if (!c.Resolve(r, e, "object", w[0], object) || !r.Integer(Part(e, w[1]), x) || !r.Integer(Part(e, w[2]), y))
        return false;
    std::string code;
    // The creation code is the rest of the line after the third word.
    size_t at = 0;
    // Each turn skips blanks and then one word. In "wall 32 64 x = 1" at goes 4, 7, 10, and the
    // text from 10 on is the code. When nothing follows the third word, at becomes npos and the
    // code stays empty.
    for (int i = 0; i < 3; ++i) {
        at = e.value.find_first_not_of(" \t", at);
        at = e.value.find_first_of(" \t", at);
    }
    // Cut from the entry itself and not joined from the words, so the spacing inside the code
    // survives.
    if (at != std::string::npos && !r.Code(Part(e, TrimmedValue(e.value.substr(at))), code))
        return false;
    if (at != std::string::npos)
        c.NoteCode(r, Part(e, TrimmedValue(e.value.substr(at))), code);
    // The counter is raised before use and belongs to the world, so instances in different rooms
    // do not share an id. Placing comes last, so an entry that fails uses up no id.
    Writer_PlaceInstance(room, x, y, object, ++c.game.world.lastInstanceId, code);
    return true;
}

// tile = background x y xo yo w h depth
bool PackRoomTile(ManifestReader& r, PackContext& c, const ManifestEntry& e, CRoom& room)
{
    std::vector<std::string> w = ManifestReader::Words(e.value);
    if (w.size() != 8)
        return r.Fail(e.line, "'tile' needs a background, x, y, xo, yo, w, h and depth");
    RTile t;
    int32_t x, y, depth;
    // The words are read in the order of the entry, and the first bad one ends the chain.
    bool ok = ResolveOrNone(r, c, e, "background", w[0], t.index) && r.Integer(Part(e, w[1]), x) &&
              r.Integer(Part(e, w[2]), y) && r.Integer(Part(e, w[3]), t.xo) && r.Integer(Part(e, w[4]), t.yo) &&
              r.Integer(Part(e, w[5]), t.w) && r.Integer(Part(e, w[6]), t.h) && r.Integer(Part(e, w[7]), depth);
    if (!ok)
        return false;
    // These went through int32_t locals because that is what r.Integer fills; they hold values
    // only once the chain has succeeded.
    t.x = x;
    t.y = y;
    t.depth = depth;
    // Counted across all rooms, like the instance ids but with a counter of its own.
    t.id = ++c.game.world.lastTileId;
    room.r_tile.push_back(t);
    return true;
}

// background<n> = visible foreground background x y htiled vtiled hspeed vspeed stretch
bool PackRoomBackground(ManifestReader& r, PackContext& c, const ManifestEntry& e, CRoom& room)
{
    std::vector<std::string> w = ManifestReader::Words(e.value);
    if (w.size() != 10)
        return r.Fail(e.line, "'" + e.key + "' needs 10 values");
    // IsSlotKey has already made sure that the last character is 0 to 7, so "background3" gives
    // slot 3.
    const int slot = e.key.back() - '0';
    CBack& b = room.r_background[slot];
    // Zeroed because they are copied below even when the chain stopped before reading them.
    int32_t x = 0, y = 0, hspeed = 0, vspeed = 0;
    bool ok = r.Boolean(Part(e, w[0]), b.visible) && r.Boolean(Part(e, w[1]), b.foreground) &&
              ResolveOrNone(r, c, e, "background", w[2], b.index) && r.Integer(Part(e, w[3]), x) &&
              r.Integer(Part(e, w[4]), y) && r.Boolean(Part(e, w[5]), b.htiled) && r.Boolean(Part(e, w[6]), b.vtiled) &&
              r.Integer(Part(e, w[7]), hspeed) && r.Integer(Part(e, w[8]), vspeed) &&
              r.Boolean(Part(e, w[9]), room.r_stretch[slot]);
    b.x = x;
    b.y = y;
    b.hspeed = hspeed;
    b.vspeed = vspeed;
    // Returned after the copies. On false PackRoom gives up the whole room, so a half-filled slot
    // does not reach the game.
    return ok;
}

// view<n> = visible xview yview wview hview xport yport wport hport hborder vborder hspeed vspeed object
bool PackRoomView(ManifestReader& r, PackContext& c, const ManifestEntry& e, CRoom& room)
{
    auto w = ManifestReader::Words(e.value);
    if (w.size() != 14)
        return r.Fail(e.line, "'" + e.key + "' needs 14 values");
    CView& v = room.r_view[e.key.back() - '0'];
    // The order here is the order of words 1 to 12 in the entry. Moving a pointer would silently
    // store a value in the wrong field.
    int32_t* fields[] = {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport,  &v.yport,
                         &v.wport, &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed};
    bool ok = r.Boolean(Part(e, w[0]), v.visible);
    // Word 0 is the visible flag, hence i + 1. With 12 numbers in between, the object is word 13,
    // which makes 14 in all.
    for (size_t i = 0; ok && i < 12; ++i)
        ok = r.Integer(Part(e, w[i + 1]), *fields[i]);
    return ok && ResolveOrNone(r, c, e, "object", w[13], v.index);
}

// Accepts the word followed by exactly one digit from 0 to 7: view7 passes, while view, view8 and
// view12 do not. The length is tested first, so key[n] exists when it is read, and the callers can
// use the digit as an index.
bool IsSlotKey(const std::string& key, const char* word)
{
    const size_t n = std::strlen(word);
    return key.size() == n + 1 && key.compare(0, n, word) == 0 && key[n] >= '0' && key[n] <= '7';
}

// A room's size and speed: a room of no pixels, or of no steps a second, cannot be played.
bool PositiveInteger(ManifestReader& r, const ManifestEntry& e, int32_t& out)
{
    if (!r.Integer(e, out))
        return false;
    // Zero and negative numbers parse but are refused here. By then out has been overwritten, so a
    // caller must give up on false.
    return out >= 1 || r.Fail(e.line, "'" + e.key + "' needs a whole number of 1 or more, not " + e.value);
}

// Fills a local room and hands the longer entries to the helpers above.
bool PackRoom(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    CRoom room;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "caption") ok = r.Text(e, room.r_caption);
        else if (e.key == "width") ok = PositiveInteger(r, e, room.r_width);
        else if (e.key == "height") ok = PositiveInteger(r, e, room.r_height);
        else if (e.key == "speed") ok = PositiveInteger(r, e, room.r_speed);
        else if (e.key == "persistent") ok = r.Boolean(e, room.r_persistent);
        else if (e.key == "color") ok = r.Integer(e, room.r_color);
        else if (e.key == "show_color") ok = r.Boolean(e, room.r_showcolor);
        else if (e.key == "clear_view_background") ok = r.Boolean(e, room.r_clearViewBackground);
        else if (e.key == "enable_views") ok = r.Boolean(e, room.r_enableviews);
        else if (e.key == "code") {
            ok = r.Code(e, room.r_code);
            c.NoteCode(r, e, room.r_code);
        } else if (e.key == "instance") ok = PackRoomInstance(r, c, e, room);
        else if (e.key == "tile") ok = PackRoomTile(r, c, e, room);
        else if (IsSlotKey(e.key, "background")) ok = PackRoomBackground(r, c, e, room);
        else if (IsSlotKey(e.key, "view")) ok = PackRoomView(r, c, e, room);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    // Reached only when every entry passed. A room that fails is not added, though the id counters
    // keep the steps its instances and tiles took.
    c.game.world.AddRoom(s.name, std::move(room));
    return true;
}

// point = x y [speed]
bool PackPath(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    CPath path;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "kind") ok = NamedWorldInteger(r, e, kPathKinds, path.i_kind);
        else if (e.key == "closed") ok = r.Boolean(e, path.i_closed);
        else if (e.key == "precision") ok = r.Integer(e, path.i_precision);
        else if (e.key == "point") {
            auto w = ManifestReader::Words(e.value);
            // The speed is optional; with two words p.speed keeps what RWayPoint starts with.
            if (w.size() != 2 && w.size() != 3)
                return r.Fail(e.line, "'point' needs x, y and an optional speed");
            RWayPoint p;
            ok = r.Real(Part(e, w[0]), p.x) && r.Real(Part(e, w[1]), p.y) &&
                 (w.size() == 2 || r.Real(Part(e, w[2]), p.speed));
            // A point that failed to parse is pushed too, but the check below then drops the whole
            // path.
            path.i_points.push_back(p);
        } else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    // Runs once after the loop, because kind, closed, precision and the points may come in any
    // order and all have to be in place.
    path.ComputeInternal();
    c.game.world.AddPath(s.name, std::move(path));
    return true;
}

// code.<step> and action.<step>: one action appended to the moment of that step.
bool PackTimeLine(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    auto timeLine = std::make_unique<CTimeLine>();
    for (const auto& e : s.entries) {
        std::vector<std::string> parts = Split(e.key, '.');
        // A step key has exactly two parts, so "code.30" is accepted and "code.30.1" is not.
        if (parts.size() != 2 || (parts[0] != "code" && parts[0] != "action"))
            return Pack_UnknownKey(r, s, e);
        int32_t step;
        if (!r.Integer(Part(e, parts[1]), step))
            return false;
        // The moment is added before it is looked up, so Find has something to find. Find turns
        // the step number into the position GetEvent takes: the two differ as soon as steps are
        // spaced out, as with 0, 30 and 60.
        timeLine->AddMoment(step);
        if (!AppendAction(r, c, e, parts[0] == "code", *timeLine->GetEvent(timeLine->Find(step))))
            return false;
    }
    c.game.world.AddTimeLine(s.name, std::move(timeLine));
    return true;
}

bool PackTrigger(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    auto trigger = std::make_unique<CTrigger>();
    // The name is stored in the trigger itself, since AddTrigger takes no name, unlike AddObject
    // or AddRoom.
    trigger->i_name = s.name;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "condition") {
            ok = r.Code(e, trigger->i_condition);
            c.NoteCode(r, e, trigger->i_condition);
        }
        else if (e.key == "moment") ok = NamedWorldInteger(r, e, kTriggerMoments, trigger->i_moment);
        else if (e.key == "constant") trigger->i_constname = e.value;
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    c.game.world.AddTrigger(std::move(trigger));
    return true;
}

// The section's name is the file's name; data = @path gives its contents.
bool PackIncludedFile(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    auto file = std::make_unique<CDataFile>();
    file->s_filename = s.name;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "data") {
            ok = r.FileBytes(e, file->s_data);
            // Set only by a data entry; a section without one keeps the defaults of CDataFile.
            file->s_exists = file->s_store = true;
            // Taken after FileBytes has filled the data, so it is the size of the contents and not
            // of the path.
            file->s_size = static_cast<int32_t>(file->s_data.size());
            // Only the @ is removed and folders stay: "@docs/a.txt" gives docs/a.txt. For an empty
            // value e.value[0] reads the string's terminating null character, so the test is
            // simply false.
            file->s_origname = e.value[0] == '@' ? e.value.substr(1) : e.value;
        } else if (e.key == "export") ok = NamedWorldInteger(r, e, kExportActions, file->s_exportaction);
        else if (e.key == "folder") file->s_exportdir = e.value;
        else if (e.key == "overwrite") ok = r.Boolean(e, file->s_overwrite);
        else if (e.key == "free_data") ok = r.Boolean(e, file->s_freedata);
        else if (e.key == "remove_at_end") ok = r.Boolean(e, file->s_removeend);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    c.game.world.AddIncludedFile(std::move(file));
    return true;
}

// Each code entry becomes a separate piece of the list, in manifest order; the section carries no
// other key.
bool PackLibraryInit(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key != "code")
            return Pack_UnknownKey(r, s, e);
        std::string code;
        if (!r.Code(e, code))
            return false;
        c.NoteCode(r, e, code);
        c.game.world.libraryInit.push_back(code);
    }
    return true;
}

// Words are resolved one by one and appended, so a second rooms entry continues the list and a
// room named twice appears twice. An unknown name stops at once, with the rooms before it already
// in the list.
bool PackOrder(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key != "rooms")
            return Pack_UnknownKey(r, s, e);
        for (const auto& name : ManifestReader::Words(e.value)) {
            int index;
            if (!c.Resolve(r, e, "room", name, index))
                return false;
            c.game.world.roomOrder.push_back(index);
        }
    }
    return true;
}

}  // namespace

// The sections registered with true are the ones whose functions use s.name; library_init and
// order ignore it.
void Pack_RegisterWorld(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"object", true, PackObject});
    kinds.push_back({"room", true, PackRoom});
    kinds.push_back({"path", true, PackPath});
    kinds.push_back({"timeline", true, PackTimeLine});
    kinds.push_back({"trigger", true, PackTrigger});
    kinds.push_back({"included_file", true, PackIncludedFile});
    kinds.push_back({"library_init", false, PackLibraryInit});
    kinds.push_back({"order", false, PackOrder});
}
