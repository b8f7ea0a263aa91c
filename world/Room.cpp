/*
 * Reads and writes rooms, keeps their instances in order and findable, and holds the order in
 * which rooms follow each other. r_instance owns the active instances and r_instance_deact the
 * deactivated ones, while the lists per object and the id table hold plain pointers to active
 * instances. Adding or removing instances therefore has to update these or have them rebuilt; the
 * id table may also be dropped, since the next lookup builds it again. Destroying and deactivating
 * work by flags on the instances, which RemoveMarked and UpdateActive later carry out. Objects
 * have to be loaded before rooms, and rooms before the room order, because each step consults the
 * one before.
 */
#include "world/Room.h"

#include <algorithm>

#include "core/CStream.h"
#include "core/Numeric.h"
#include "world/Object.h"
#include "world/RoomBackground.h"
#include "world/RoomRecord.h"
#include "world/RunState.h"

namespace {

constexpr int32_t kFlagShowColor = 1;
constexpr int32_t kFlagKeepOutsideViews = 2;
constexpr int32_t kRoomOrderVersion = 700;


// Positions, speeds and depths are reals while the game runs but whole numbers in game data, so
// SaveToStream loses their fractions.
int32_t StoredInteger(double value) { return Real_RoundToInt32(value); }

// Each slot's scale for a background stretched over the room, when its size is known.
void ApplyStretch(CRoom& room)
{
    for (int i = 0; i < CRoom::kSlots; ++i) {
        CBack& b = room.r_background[i];
        int32_t w, h;
        if (!room.r_stretch[i] || !RoomBackground_Size(b.index, w, h))
            continue;
        // A 640 wide room with a 320 wide background gets xscale 2. A size of 0 leaves the scale
        // as it was instead of dividing by it.
        if (w > 0)
            b.xscale = static_cast<double>(room.r_width) / w;
        if (h > 0)
            b.yscale = static_cast<double>(room.r_height) / h;
    }
}

}  // namespace

// Has to succeed before anything is sized by n, which is set even when the count is refused. The
// count must fit the limit and also the bytes left: with 100 bytes and entries of at least 36, no
// more than 2 are accepted. minEntryBytes must not be 0.
bool RoomRecord_ReadCount(CStream& s, int32_t& n, size_t minEntryBytes, int32_t limit)
{
    n = s.ReadInteger();
    return n >= 0 && n <= limit && static_cast<size_t>(n) <= s.Remaining() / minEntryBytes;
}

// Reads the fields in the order RoomRecord_WriteSettings writes them, for game data and saved
// games alike, so a change to one needs the same change to the other.
void RoomRecord_ReadSettings(CRoom& room, CStream& s)
{
    room.r_caption = s.ReadString();
    room.r_width = s.ReadInteger();
    room.r_height = s.ReadInteger();
    room.r_speed = s.ReadInteger();
    room.r_persistent = s.ReadBoolean();
    room.r_color = s.ReadInteger();
    const int32_t flags = s.ReadInteger();
    // The second bit is stored the other way round from its field: flags 1 mean show the colour
    // and clear, flags 3 show the colour and do not clear.
    room.r_showcolor = (flags & kFlagShowColor) != 0;
    room.r_clearViewBackground = (flags & kFlagKeepOutsideViews) == 0;
    room.r_code = s.ReadString();
}

// Appends to the list. When a record fails, the instances read before it stay in the list, so the
// caller has to treat the room as unusable.
bool RoomRecord_ReadInstances(std::vector<std::unique_ptr<CInstance>>& list, CStream& s)
{
    // The smallest instance record: its fixed fields, an empty creation code and the
    // variable list's tag and count.
    constexpr size_t kMinInstanceBytes = 4 * 34 + 8 * 29;
    int32_t n;
    if (!RoomRecord_ReadCount(s, n, kMinInstanceBytes))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        auto instance = std::make_unique<CInstance>();
        if (!instance->LoadFromStream(s))
            return false;
        list.push_back(std::move(instance));
    }
    return true;
}

void RoomRecord_WriteSettings(const CRoom& room, CStream& s)
{
    s.WriteString(room.r_caption);
    s.WriteInteger(room.r_width);
    s.WriteInteger(room.r_height);
    s.WriteInteger(room.r_speed);
    s.WriteBoolean(room.r_persistent);
    s.WriteInteger(room.r_color);
    s.WriteInteger((room.r_showcolor ? kFlagShowColor : 0) | (room.r_clearViewBackground ? 0 : kFlagKeepOutsideViews));
    s.WriteString(room.r_code);
}

void CRoom::Assign(const CRoom* other)
{
    // Has to come before Clear, which would otherwise empty the source as well.
    if (other == this)
        return;
    Clear();
    if (!other)
        return;
    r_caption = other->r_caption;
    r_speed = other->r_speed;
    r_width = other->r_width;
    r_height = other->r_height;
    r_persistent = other->r_persistent;
    r_color = other->r_color;
    r_showcolor = other->r_showcolor;
    r_background = other->r_background;
    r_enableviews = other->r_enableviews;
    r_clearViewBackground = other->r_clearViewBackground;
    r_view = other->r_view;
    r_code = other->r_code;
    r_stretch = other->r_stretch;
    // Instances are owned by their room, so each gets a new one filled from the source. The object
    // lists hold pointers and cannot be copied; they are rebuilt from the new instances below.
    for (const auto& instance : other->r_instance) {
        r_instance.push_back(std::make_unique<CInstance>());
        r_instance.back()->Assign(*instance);
    }
    for (const auto& instance : other->r_instance_deact) {
        r_instance_deact.push_back(std::make_unique<CInstance>());
        r_instance_deact.back()->Assign(*instance);
    }
    r_tile = other->r_tile;
    RebuildObjectLists();
    RebuildObjectListsRecursive();
}

bool CRoom::LoadFromStream(CStream& s) { return ReadRecord(s, false); }

bool CRoom::LoadGameFromStream(CStream& s) { return ReadRecord(s, true); }

// One reader for both record forms, which differ in version, in how numbers are stored and in some
// extra fields. When it returns false the room holds whatever was read so far and its object lists
// have not been rebuilt.
bool CRoom::ReadRecord(CStream& s, bool savedGame)
{
    Clear();
    if (s.ReadInteger() != (savedGame ? kSaveVersion : kVersion))
        return false;
    RoomRecord_ReadSettings(*this, s);
    // A position, speed or depth: a real in saved games, a whole number in game data.
    auto number = [&s, savedGame]() { return savedGame ? s.ReadReal() : double(s.ReadInteger()); };

    int32_t n;
    // The smallest entry is the sum of its fields, with 4 bytes for an integer or boolean and 8
    // for a real: ten of the first make 40, while a saved layer has six of the first and seven
    // reals, 24 + 56 = 80. A field added to an entry changes these sizes too.
    if (!RoomRecord_ReadCount(s, n, savedGame ? 80 : 40, kSlots))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CBack& b = r_background[i];
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = number();
        b.y = number();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        if (savedGame) {
            b.xscale = s.ReadReal();
            b.yscale = s.ReadReal();
        }
        b.hspeed = number();
        b.vspeed = number();
        if (savedGame) {
            b.blend = s.ReadInteger();
            b.alpha = s.ReadReal();
        } else {
            r_stretch[i] = s.ReadBoolean();
        }
    }
    // Game data says which layers stretch; a saved game has their scales.
    if (!savedGame)
        ApplyStretch(*this);
    r_enableviews = s.ReadBoolean();
    if (!RoomRecord_ReadCount(s, n, savedGame ? 64 : 56, kSlots))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CView& v = r_view[i];
        v.visible = s.ReadBoolean();
        // The order of the list is the order in the record, which SaveToStream repeats. In saved
        // games the angle stands between the port and the border fields, which is why the list is
        // split.
        for (int32_t* field : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
            *field = s.ReadInteger();
        if (savedGame)
            v.angle = s.ReadReal();
        for (int32_t* field : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.index})
            *field = s.ReadInteger();
    }
    if (savedGame) {
        if (!RoomRecord_ReadInstances(r_instance, s) || !RoomRecord_ReadInstances(r_instance_deact, s))
            return false;
    } else {
        // Four integers and the length of the creation code make up the smallest entry, 20 bytes.
        if (!RoomRecord_ReadCount(s, n, 20))
            return false;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = s.ReadInteger();
            const int32_t y = s.ReadInteger();
            const int32_t object = s.ReadInteger();
            const int32_t id = s.ReadInteger();
            // The constructor takes the id before the object, the reverse of their order in the
            // record.
            auto instance = std::make_unique<CInstance>(x, y, id, object);
            instance->i_initcode = s.ReadString();
            r_instance.push_back(std::move(instance));
        }
    }
    if (!RoomRecord_ReadCount(s, n, savedGame ? kRoomRecordMinSavedTileBytes : 36))
        return false;
    r_tile.resize(static_cast<size_t>(n));
    for (RTile& t : r_tile) {
        t.x = number();
        t.y = number();
        for (int32_t* field : {&t.index, &t.xo, &t.yo, &t.w, &t.h})
            *field = s.ReadInteger();
        t.depth = number();
        t.id = s.ReadInteger();
        if (savedGame) {
            t.xscale = s.ReadReal();
            t.yscale = s.ReadReal();
            t.blend = s.ReadInteger();
            t.alpha = s.ReadReal();
            t.visible = s.ReadBoolean();
        }
    }
    // Done once all instances are in. The recursive lists follow the parents of existing objects,
    // so with the objects not yet loaded they would stay empty.
    RebuildObjectLists();
    RebuildObjectListsRecursive();
    return true;
}

// Writes the game data form that LoadFromStream reads. Deactivated instances, layer scales and
// blending, view angles and the scaling of tiles have no place in it and are left out.
void CRoom::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    RoomRecord_WriteSettings(*this, s);
    s.WriteInteger(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const CBack& b = r_background[i];
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.index);
        s.WriteInteger(StoredInteger(b.x));
        s.WriteInteger(StoredInteger(b.y));
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        s.WriteInteger(StoredInteger(b.hspeed));
        s.WriteInteger(StoredInteger(b.vspeed));
        s.WriteBoolean(r_stretch[i]);
    }
    s.WriteBoolean(r_enableviews);
    s.WriteInteger(kSlots);
    for (const CView& v : r_view) {
        s.WriteBoolean(v.visible);
        for (int32_t x : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                          v.vborder, v.hspeed, v.vspeed, v.index})
            s.WriteInteger(x);
    }
    s.WriteInteger(r_numb());
    for (const auto& instance : r_instance) {
        s.WriteInteger(StoredInteger(instance->i_x));
        s.WriteInteger(StoredInteger(instance->i_y));
        s.WriteInteger(instance->i_objectindex);
        s.WriteInteger(instance->i_id);
        s.WriteString(instance->i_initcode);
    }
    s.WriteInteger(r_tnumb());
    for (const auto& t : r_tile) {
        for (int32_t x : {StoredInteger(t.x), StoredInteger(t.y), t.index, t.xo, t.yo, t.w, t.h, StoredInteger(t.depth),
                          t.id})
            s.WriteInteger(x);
    }
}

CBack* CRoom::GetBackground(int i) { return i >= 0 && i < kSlots ? &r_background[i] : nullptr; }
CView* CRoom::GetView(int i) { return i >= 0 && i < kSlots ? &r_view[i] : nullptr; }

CInstance* CRoom::GetDeactivatedInstance(int i) const
{
    return i >= 0 && i < r_numb_deact() ? r_instance_deact[i].get() : nullptr;
}

CInstance* CRoom::AddInstance(double x, double y, int32_t object)
{
    return AppendInstance(std::make_unique<CInstance>(x, y, Run_NextInstanceId(), object));
}

CInstance* CRoom::AppendInstance(std::unique_ptr<CInstance> instance)
{
    CInstance* added = instance.get();
    // The table can be extended only while it matches the list, and this is tested before the
    // push_back below changes the list's size. An emplace that fails means another instance has
    // the same id already, which m_sharedIds records.
    if (m_byIdValid && m_byIdCount == r_instance.size()) {
        m_sharedIds |= !m_byId.emplace(added->i_id, added).second;
        ++m_byIdCount;
    } else {
        ForgetIds();
    }
    r_instance.push_back(std::move(instance));
    AddToObjectList(added);
    AddToObjectListsRecursive(added);
    return added;
}

void CRoom::AssignInstance(CInstance* instance, const CInstance& source)
{
    if (!instance)
        return;
    // Kept because Assign may replace the id, and the table can be corrected only by looking up
    // the old one.
    const int32_t before = instance->i_id;
    instance->Assign(source);
    IdChanged(instance, before);
}

// The entry of the old id moves to the new one. Whenever the table cannot be shown to
// hold the instance under its old id alone (not built, shared ids, an instance not in
// the active list), it is rebuilt on the next lookup instead.
void CRoom::IdChanged(CInstance* instance, int32_t before)
{
    if (instance->i_id == before)
        return;
    if (!m_byIdValid || m_sharedIds || m_byIdCount != r_instance.size()) {
        ForgetIds();
        return;
    }
    auto entry = m_byId.find(before);
    if (entry == m_byId.end() || entry->second != instance) {
        ForgetIds();
        return;
    }
    m_byId.erase(entry);
    // If another instance holds the new id already, lookups fall back to walking the list. Entries
    // in m_found need no clearing, since FindInstance compares the instance's current id as well.
    m_sharedIds |= !m_byId.emplace(instance->i_id, instance).second;
}

// Everything that points to the active instances goes together with them, so no list is left with
// pointers to freed memory. Deactivated instances stay.
void CRoom::ClearInstances()
{
    r_instance.clear();
    r_obj_instance.clear();
    r_obj_instance_recursive.clear();
    ForgetIds();
}

void CRoom::RebuildIds() const
{
    ForgetFound();
    m_byId.clear();
    m_byId.reserve(r_instance.size());
    m_sharedIds = false;
    // The first instance with an id gets the entry; a later one with the same id only sets
    // m_sharedIds.
    for (const auto& instance : r_instance)
        m_sharedIds |= !m_byId.emplace(instance->i_id, instance.get()).second;
    m_byIdCount = r_instance.size();
    m_byIdValid = true;
}

// Looks in m_found first, a small table with one place per group of ids, and falls back on
// FindInTable. The place comes from the low bits of the id, so kFoundIds must be a power of two;
// the unsigned cast keeps negative ids in range. With 256 places, ids 1 and 257 would share one
// and replace each other.
CInstance* CRoom::FindInstance(int32_t id) const
{
    const bool followsList = m_byIdValid && !m_sharedIds && m_byIdCount == r_instance.size();
    RFoundId* entry = followsList && m_found ? &m_found[static_cast<uint32_t>(id) & (kFoundIds - 1)] : nullptr;
    // The generation is compared before the instance is touched, because the pointer in an
    // outdated entry may lead to freed memory.
    if (entry && entry->generation == m_foundGeneration && entry->id == id && entry->instance->i_id == id)
        return entry->instance;
    CInstance* found = FindInTable(id);
    // Misses are not remembered, and neither are results with shared ids, as those depend on the
    // order of the list, which a sort may change.
    if (!found || !m_byIdValid || m_sharedIds)
        return found;
    if (!m_found)
        m_found = std::make_unique<RFoundId[]>(kFoundIds);
    m_found[static_cast<uint32_t>(id) & (kFoundIds - 1)] = {id, m_foundGeneration, found};
    return found;
}

CInstance* CRoom::FindInTable(int32_t id) const
{
    if (!m_byIdValid || m_byIdCount != r_instance.size())
        RebuildIds();
    if (!m_sharedIds) {
        // A miss here is final and does not cause a rebuild, so code that gives an instance a new
        // id must report it through IdChanged for the new id to be found.
        auto found = m_byId.find(id);
        if (found == m_byId.end())
            return nullptr;
        if (found->second->i_id == id)
            return found->second;
        // An id changed in place: the table no longer follows the list.
        RebuildIds();
        if (!m_sharedIds) {
            found = m_byId.find(id);
            return found == m_byId.end() ? nullptr : found->second;
        }
    }
    // With shared ids the last one in the list wins: for ids 7, 8, 7 a search for 7 gives the
    // third instance.
    for (size_t k = r_instance.size(); k-- > 0;)
        if (r_instance[k]->i_id == id)
            return r_instance[k].get();
    return nullptr;
}

// The lists have one entry per object slot; objects added at run time add entries.
void CRoom::ListsToObjectCount()
{
    // The lists only grow here, so existing entries keep their contents. Shrinking is left to
    // EmptyLists, which refills follow.
    const size_t n = static_cast<size_t>(std::max(Object_Count(), 0));
    if (r_obj_instance.size() < n)
        r_obj_instance.resize(n);
    if (r_obj_instance_recursive.size() < n)
        r_obj_instance_recursive.resize(n);
}

namespace {

// One empty list per object slot, each keeping the room it had: a rebuild after a few
// instances went refills the lists without allocating them again.
void EmptyLists(std::vector<std::vector<CInstance*>>& lists)
{
    lists.resize(static_cast<size_t>(std::max(Object_Count(), 0)));
    for (auto& list : lists)
        list.clear();
}

}  // namespace

void CRoom::RebuildObjectLists()
{
    EmptyLists(r_obj_instance);
    for (const auto& instance : r_instance)
        AddToObjectList(instance.get());
}

void CRoom::RebuildObjectListsRecursive()
{
    EmptyLists(r_obj_instance_recursive);
    for (const auto& instance : r_instance)
        AddToObjectListsRecursive(instance.get());
}

void CRoom::AddToObjectList(CInstance* instance)
{
    ListsToObjectCount();
    const int32_t object = instance->i_objectindex;
    // An instance whose object index has no slot is in no object list, though it stays in
    // r_instance.
    if (object >= 0 && static_cast<size_t>(object) < r_obj_instance.size())
        r_obj_instance[object].push_back(instance);
}

// Enters the instance under its own object and each ancestor, so a list covers an object with all
// its descendants: if object 5 has parent 2 and that has none, an instance of 5 goes into lists 5
// and 2. The walk stops at the first index that does not exist, and the step count ends it when
// the parents form a loop.
void CRoom::AddToObjectListsRecursive(CInstance* instance)
{
    ListsToObjectCount();
    int32_t object = instance->i_objectindex;
    // Each object of the chain once, however its parents are set.
    for (int steps = 0; Object_Exists(object) && steps <= Object_Count(); ++steps) {
        r_obj_instance_recursive[object].push_back(instance);
        object = Object_GetParent(object);
    }
}

namespace {

// How far ahead the look at a list of instances asks for the depth it will come to: the
// instances are reached through their pointers, which no prefetch of the hardware follows.
constexpr size_t kSortFetchAhead = 16;

// The stable sort by depth, highest first, that moves an entry forward only past
// entries of strictly smaller depth; nothing moves when the list is in order already.
// `fetch` asks for the memory of an entry's depth, which the look at the order reads
// for every entry.
template <typename T, typename Depth, typename Fetch> void SortByDepth(std::vector<T>& list, Depth depth, Fetch fetch)
{
    bool ordered = true;
    for (size_t i = 1; i < list.size() && ordered; ++i) {
        if (i + kSortFetchAhead < list.size())
            fetch(list[i + kSortFetchAhead]);
        // Equal depths count as in order, so a list of one depth is never touched.
        ordered = !(depth(list[i]) > depth(list[i - 1]));
    }
    if (ordered)
        return;
    // An insertion sort, cheap when few entries are out of place. Depths 0, 10, 10 become 10, 0,
    // 10 and then 10, 10, 0: the second 10 passes the 0 but stops behind the first, which keeps
    // equal depths in their old order.
    for (size_t i = 1; i < list.size(); ++i) {
        // Taken out of the list first, so that entries can shift into its place. The loop reads
        // depths only below j and so never looks at an emptied pointer.
        T moving = std::move(list[i]);
        size_t j = i;
        while (j > 0 && depth(list[j - 1]) < depth(moving)) {
            list[j] = std::move(list[j - 1]);
            --j;
        }
        list[j] = std::move(moving);
    }
}

}  // namespace

void CRoom::SortInstances()
{
    // The id table and the object lists point to the instances and not to their places, so they
    // stay valid. The object lists keep the order they had.
    SortByDepth(
        r_instance, [](const std::unique_ptr<CInstance>& i) { return i->i_depth; },
        [](const std::unique_ptr<CInstance>& i) { __builtin_prefetch(&i->i_depth); });
}

void CRoom::SortTiles()
{
    // Tiles lie in the vector itself, so there is no pointer to fetch ahead for.
    SortByDepth(
        r_tile, [](const RTile& t) { return t.depth; }, [](const RTile&) {});
}

void CRoom::RemoveMarked()
{
    // Most steps destroy nothing, which the count of marked instances tells at once, and
    // else one look at each instance.
    if (!CInstance::AnyMarked())
        return;
    // The count covers more than this list, so a marked instance may exist without being among the
    // active ones here.
    const auto firstMarked =
        std::find_if(r_instance.begin(), r_instance.end(), [](const auto& i) { return i->i_marked; });
    if (firstMarked == r_instance.end())
        return;
    const size_t before = r_instance.size();
    // The remembered pointers must go before the instances they lead to are freed.
    ForgetFound();
    // Takes just the marked ids out of a matching table, which spares building it again: of 100
    // instances with 3 marked, 97 entries remain and the count agrees with the shortened list.
    // This has to happen before the erase, since it reads the ids from the instances.
    if (m_byIdValid && !m_sharedIds && m_byIdCount == before) {
        for (const auto& i : r_instance) {
            if (!i->i_marked)
                continue;
            auto entry = m_byId.find(i->i_id);
            // The entry does not belong to this instance, so its id was changed unnoticed. The
            // whole table is dropped then.
            if (entry == m_byId.end() || entry->second != i.get()) {
                ForgetIds();
                break;
            }
            m_byId.erase(entry);
            --m_byIdCount;
        }
    } else {
        ForgetIds();
    }
    std::erase_if(r_instance, [](const std::unique_ptr<CInstance>& i) { return i->i_marked; });
    if (r_instance.size() != before) {
        RebuildObjectLists();
        RebuildObjectListsRecursive();
    }
}

// Moves instances whose i_deactivated flag no longer agrees with the list they are in. When none
// disagree, the lists and the id table are left alone.
void CRoom::UpdateActive()
{
    const bool toDeactivate =
        std::any_of(r_instance.begin(), r_instance.end(), [](const auto& i) { return i->i_deactivated; });
    const bool toActivate =
        std::any_of(r_instance_deact.begin(), r_instance_deact.end(), [](const auto& i) { return !i->i_deactivated; });
    if (!toDeactivate && !toActivate)
        return;
    // With A and B active, C and D deactivated, and the flags of B and C changed, the result is A,
    // C active and D, B deactivated.
    std::vector<std::unique_ptr<CInstance>> active, deactivated;
    // Reactivated instances go to the end of the active list, then the newly
    // deactivated ones to the end of the deactivated list; the rest keep their order.
    for (auto& i : r_instance)
        if (!i->i_deactivated)
            active.push_back(std::move(i));
    for (auto& i : r_instance_deact)
        if (i->i_deactivated)
            deactivated.push_back(std::move(i));
    // What the first two passes moved out is null by now, so the entries that are left are the
    // ones changing sides.
    for (auto& i : r_instance_deact)
        if (i)
            active.push_back(std::move(i));
    for (auto& i : r_instance)
        if (i)
            deactivated.push_back(std::move(i));
    r_instance = std::move(active);
    r_instance_deact = std::move(deactivated);
    // Must be explicit: when one instance leaves and another returns, the list's size is the same
    // and the count alone would not show the change.
    ForgetIds();
    RebuildObjectLists();
    RebuildObjectListsRecursive();
}

void CRoom::ScrollBackground()
{
    for (CBack& b : r_background) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

bool Room_LoadAll(CStream& s)
{
    if (!Rooms.LoadAll(s))
        return false;
    // The last ids follow the rooms in the stream. When the rooms fail to load, both keep their
    // earlier values.
    Run_LastInstanceId = s.ReadInteger();
    Run_LastTileId = s.ReadInteger();
    return true;
}

// Takes the rooms and last ids as parameters instead of using the global ones, so a list other
// than Rooms can be written. The order must match Room_LoadAll.
void Room_SaveAll(const CResourceList<CRoom>& rooms, int32_t lastInstanceId, int32_t lastTileId, CStream& s)
{
    rooms.SaveAll(s);
    s.WriteInteger(lastInstanceId);
    s.WriteInteger(lastTileId);
}

void Room_ClearAll() { Rooms.ClearAll(); }
int Room_Count() { return Rooms.Count(); }
bool Room_Exists(int index) { return Rooms.Exists(index); }
std::string Room_GetName(int index) { return Rooms.GetName(index); }
int Room_Find(const std::string& name) { return Rooms.Find(name); }
CRoom* Room_Get(int index) { return Rooms.Get(index); }
int Room_Add() { return Rooms.Add(); }
int Room_Duplicate(int index) { return Rooms.Duplicate(index); }
bool Room_Assign(int target, int source) { return Rooms.Assign(target, source); }

bool RoomOrder_Load(CStream& s)
{
    RoomOrder.clear();
    if (s.ReadInteger() != kRoomOrderVersion)
        return false;
    int32_t n;
    // An empty order is refused, as the game would have no first room.
    if (!RoomRecord_ReadCount(s, n, 4) || n == 0)
        return false;
    RoomOrder.resize(static_cast<size_t>(n));
    for (auto& room : RoomOrder) {
        room = s.ReadInteger();
        // An entry that names no room would send the game nowhere.
        if (!Rooms.Exists(room))
            return false;
    }
    return true;
}

void RoomOrder_Save(const std::vector<int32_t>& order, CStream& s)
{
    s.WriteInteger(kRoomOrderVersion);
    s.WriteInteger(static_cast<int32_t>(order.size()));
    for (int32_t room : order)
        s.WriteInteger(room);
}

// Here and in the functions below, -1 stands for no room.
int RoomOrder_First() { return RoomOrder.empty() ? -1 : RoomOrder.front(); }
int RoomOrder_Last() { return RoomOrder.empty() ? -1 : RoomOrder.back(); }

// Finds the first place of a room. If one is listed twice, its neighbours are those of that first
// place: in 3, 5, 3, 7 the room after 3 is 5.
static int RoomOrder_IndexOf(int room)
{
    for (size_t i = 0; i < RoomOrder.size(); ++i)
        if (RoomOrder[i] == room)
            return static_cast<int>(i);
    return -1;
}

int RoomOrder_Previous(int room)
{
    int i = RoomOrder_IndexOf(room);
    // Gives -1 both for the first room, with i at 0, and for a room not in the order, with i at
    // -1.
    return i > 0 ? RoomOrder[i - 1] : -1;
}

int RoomOrder_Next(int room)
{
    int i = RoomOrder_IndexOf(room);
    // In the order 4, 2, 9 the room after 2 is 9, and after 9 there is none. The test i >= 0 is
    // needed because a room not found would otherwise give entry 0.
    return i >= 0 && i + 1 < static_cast<int>(RoomOrder.size()) ? RoomOrder[i + 1] : -1;
}
