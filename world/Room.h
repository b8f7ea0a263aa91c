#pragma once
// A room: its settings, 8 background slots, 8 views, its tiles, its active and
// deactivated instances and, per object, the active instances of that object (and of
// its descendants) for direct lookup. The same class serves as the definition read from
// the game data and as the live state of a room being played.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ResourceList.h"
#include "graphics/View.h"
#include "world/Instance.h"
#include "world/WorldResourceLists.h"

class CStream;

struct CBack {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    double x = 0, y = 0;
    bool htiled = true, vtiled = true;
    double hspeed = 0, vspeed = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 16777215;
    double alpha = 1;
};

struct RTile {
    double x = 0, y = 0;
    int32_t index = -1;
    int32_t xo = 0, yo = 0, w = 0, h = 0;
    double depth = 0;
    int32_t id = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 16777215;
    double alpha = 1;
    bool visible = true;
};

class CRoom {
public:
    static constexpr int32_t kVersion = 541;
    static constexpr int32_t kSaveVersion = 540;
    static constexpr int kSlots = 8;

    CRoom() = default;
    CRoom(const CRoom& other) { Assign(&other); }
    CRoom& operator=(const CRoom& other)
    {
        if (this != &other)
            Assign(&other);
        return *this;
    }
    CRoom(CRoom&&) noexcept = default;
    CRoom& operator=(CRoom&&) noexcept = default;

    // Every field to its default; all instances freed, tiles removed.
    void Clear() { *this = CRoom(); }
    // Clear, then a copy of the other room's settings, slots, views, instances (ids
    // included) and tiles. Nothing after the Clear when the other room is missing.
    void Assign(const CRoom* other);

    // The room record of the game data. The placed instances become instances.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // The room record of saved games, with the live instances and tiles.
    [[nodiscard]] bool LoadGameFromStream(CStream& stream);
    void SaveGameToStream(CStream& stream) const;

    CBack* GetBackground(int i);
    CView* GetView(int i);
    CInstance* GetInstance(int i) const { return i >= 0 && i < r_numb() ? r_instance[static_cast<size_t>(i)].get() : nullptr; }
    CInstance* GetDeactivatedInstance(int i) const;
    int r_numb() const { return static_cast<int>(r_instance.size()); }
    int r_numb_deact() const { return static_cast<int>(r_instance_deact.size()); }

    // A new instance with the next instance id, appended to the active list and the
    // per-object lists. Its create event is not run here.
    CInstance* AddInstance(double x, double y, int32_t object);
    // Appends an instance as it is (its id kept), as the room's definition and saved
    // games place them.
    CInstance* AppendInstance(std::unique_ptr<CInstance> instance);
    // Copies another instance's fields and variables, its id included, into one of the
    // room's instances. A listed instance that takes another id takes it this way, so
    // that lookups by id find it under its new id at once.
    void AssignInstance(CInstance* instance, const CInstance& source);
    void ClearInstances();
    // The instance of the active list with that id (the last one in list order should
    // two share it), or none. Constant time: a table by id follows the list.
    CInstance* FindInstance(int32_t id) const;

    // The instances of the object (Recursive: and of its descendants); 0 and none for
    // an object or position the lists do not have.
    int Obj_Number(int32_t object) const { return ListCount(r_obj_instance, object); }
    CInstance* Obj_Instance(int32_t object, int i) const { return ListAt(r_obj_instance, object, i); }
    int Obj_Number_Recursive(int32_t object) const { return ListCount(r_obj_instance_recursive, object); }
    CInstance* Obj_Instance_Recursive(int32_t object, int i) const { return ListAt(r_obj_instance_recursive, object, i); }
    void RebuildObjectLists();
    void RebuildObjectListsRecursive();
    void AddToObjectList(CInstance* instance);
    void AddToObjectListsRecursive(CInstance* instance);

    // Orders the active list by depth, highest first; equal depths keep their order.
    void SortInstances();
    // Frees the marked instances, keeping the order of the rest.
    void RemoveMarked();
    // Moves instances between the active and the deactivated list by their flags.
    void UpdateActive();
    void ScrollBackground();

    // Tiles. A tile covers x <= px < x + w * xscale and y <= py < y + h * yscale.
    int AddTile(const RTile& tile);
    std::optional<RTile> GetTile(int i) const;
    void SetTile(int i, const RTile& tile);
    void ClearTiles();
    int FindTile(int32_t id);
    int FindTileAt(double x, double y, bool foreground);
    int FindTileAtDepth(double depth, double x, double y);
    void DeleteTile(int i);
    void DeleteTilesAt(double x, double y, bool foreground);
    void DeleteTilesAtDepth(double depth, double x, double y);
    void HideTilesDepth(double depth);
    void ShowTilesDepth(double depth);
    void DeleteTilesDepth(double depth);
    void ShiftTilesDepth(double depth, double dx, double dy);
    void ChangeTilesDepth(double oldDepth, double newDepth);
    void SortTiles();
    int r_tnumb() const { return static_cast<int>(r_tile.size()); }

    std::string r_caption;
    int32_t r_speed = 30;
    int32_t r_width = 640, r_height = 480;
    bool r_persistent = false;
    int32_t r_color = 12632256;
    bool r_showcolor = true;
    std::array<CBack, kSlots> r_background{};
    bool r_enableviews = false;
    bool r_clearViewBackground = true;
    std::array<CView, kSlots> r_view{};
    std::string r_code;
    // Instances live at fixed addresses while they are in a list, so references held
    // by running events and the per-object lists stay valid as the lists grow.
    std::vector<std::unique_ptr<CInstance>> r_instance;
    std::vector<std::unique_ptr<CInstance>> r_instance_deact;
    std::vector<std::vector<CInstance*>> r_obj_instance;
    std::vector<std::vector<CInstance*>> r_obj_instance_recursive;
    std::vector<RTile> r_tile;
    int r_lasttile = -1;
    // Background slots stored as stretched over the room (kept for the writer).
    std::array<bool, kSlots> r_stretch{};

private:
    // The one reader of the room record, in its game-data form or its saved-game form:
    // the saved game keeps reals where game data keeps whole numbers, and adds the
    // run-time values (scales, blends, alphas, the view angle, the tiles' visibility)
    // and the instances' whole records, the deactivated ones among them.
    [[nodiscard]] bool ReadRecord(CStream& s, bool savedGame);

    using TObjectLists = std::vector<std::vector<CInstance*>>;
    static int ListCount(const TObjectLists& lists, int32_t object)
    {
        return object >= 0 && static_cast<size_t>(object) < lists.size()
                   ? static_cast<int>(lists[static_cast<size_t>(object)].size())
                   : 0;
    }
    static CInstance* ListAt(const TObjectLists& lists, int32_t object, int i)
    {
        return i >= 0 && i < ListCount(lists, object) ? lists[static_cast<size_t>(object)][static_cast<size_t>(i)]
                                                      : nullptr;
    }
    void ListsToObjectCount();
    void ForgetIds()
    {
        m_byIdValid = false;
        ForgetFound();
    }
    void RebuildIds() const;
    CInstance* FindInTable(int32_t id) const;
    // Every instance found so far is to be looked up again.
    void ForgetFound() const
    {
        if (++m_foundGeneration == 0) {
            m_found.reset();
            m_foundGeneration = 1;
        }
    }
    void IdChanged(CInstance* instance, int32_t before);

    // Active instances by id. The room's own changes to the active list and to ids keep
    // it up to date; a list whose length no longer matches (filled from outside) has it
    // rebuilt on the next lookup. Shared ids fall back to a scan, which finds the last one.
    mutable std::unordered_map<int32_t, CInstance*> m_byId;
    mutable size_t m_byIdCount = 0;
    mutable bool m_byIdValid = false;
    mutable bool m_sharedIds = false;
    // In front of the table, the instance last found for each id modulo the size, made at
    // the first lookup: code that reaches another instance reaches it several times in a
    // row, and a hit costs no hashing. An entry holds while the generation it was found in
    // lasts (each change that may free an instance or change which one an id finds starts
    // a new one) and its instance still has the id; with shared ids it is not used.
    struct RFoundId {
        int32_t id;
        uint32_t generation;
        CInstance* instance;
    };
    static constexpr size_t kFoundIds = 4096;
    mutable std::unique_ptr<RFoundId[]> m_found;
    mutable uint32_t m_foundGeneration = 1;
};

inline CResourceList<CRoom>& Rooms = g_worldResources.Rooms;
// The room order: the rooms in the order the game plays them.
inline std::vector<int32_t>& RoomOrder = g_worldResources.RoomOrder;
[[nodiscard]] bool RoomOrder_Load(CStream& stream);
void RoomOrder_Save(const std::vector<int32_t>& order, CStream& stream);
int RoomOrder_First();
int RoomOrder_Last();
int RoomOrder_Previous(int room);
int RoomOrder_Next(int room);

// The rooms section: the list, then the last instance and tile ids the tool gave out.
[[nodiscard]] bool Room_LoadAll(CStream& stream);
void Room_SaveAll(const CResourceList<CRoom>& rooms, int32_t lastInstanceId, int32_t lastTileId, CStream& stream);
void Room_ClearAll();
int Room_Count();
[[nodiscard]] bool Room_Exists(int index);
std::string Room_GetName(int index);
int Room_Find(const std::string& name);
CRoom* Room_Get(int index);
int Room_Add();
int Room_Duplicate(int index);
[[nodiscard]] bool Room_Assign(int target, int source);
