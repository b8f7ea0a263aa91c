/*
 * Holds the rooms, objects, paths, timelines, triggers and included files of a game and writes
 * their sections. Named kinds live in resource lists, while triggers and included files are plain
 * vectors whose positions serve as indices. Helpers build the parts that go inside these
 * resources, namely room instances and actions. The room order is written as given or worked out
 * from the rooms that exist.
 */
#include "tools/writer/WorldResources.h"

#include <algorithm>

#include "core/CStream.h"
#include "core/ResourceList.h"
#include "runner/LibraryInit.h"

int WorldResources::AddRoom(const std::string& name, CRoom room)
{
    return rooms.Append(std::make_unique<CRoom>(std::move(room)), name);
}

int WorldResources::AddObject(const std::string& name, std::unique_ptr<CObject> object)
{
    return objects.Append(std::move(object), name);
}

int WorldResources::AddPath(const std::string& name, CPath path)
{
    return paths.Append(std::make_unique<CPath>(std::move(path)), name);
}

int WorldResources::AddTimeLine(const std::string& name, std::unique_ptr<CTimeLine> timeLine)
{
    return timeLines.Append(std::move(timeLine), name);
}

int WorldResources::AddTrigger(std::unique_ptr<CTrigger> trigger)
{
    triggers.push_back(std::move(trigger));
    // The index is the position just filled, so the first trigger gets 0. Null slots count too,
    // which keeps later indices in place.
    return static_cast<int>(triggers.size()) - 1;
}

int WorldResources::AddIncludedFile(std::unique_ptr<CDataFile> file)
{
    includedFiles.push_back(std::move(file));
    return static_cast<int>(includedFiles.size()) - 1;
}

void Writer_PlaceInstance(CRoom& room, int32_t x, int32_t y, int32_t object, int32_t id, const std::string& code)
{
    // Placed directly, not through CInstance::Create: the writer has no objects of the
    // game loaded, and the record keeps only these fields.
    auto instance = std::make_unique<CInstance>();
    instance->i_x = x;
    instance->i_y = y;
    instance->i_objectindex = object;
    // The id is stored as given, and the lastInstanceId of the resources is not raised to match,
    // so a caller that picks its own ids has to keep that counter in step.
    instance->i_id = id;
    instance->i_initcode = code;
    // The room takes ownership, and instances keep the order in which they were placed.
    room.r_instance.push_back(std::move(instance));
}

std::unique_ptr<CAction> Writer_CodeAction(const std::string& code) { return CAction::CreateCode(code); }

std::unique_ptr<CAction> Writer_FunctionAction(const std::string& function, const std::vector<std::string>& args,
                                               const std::vector<int32_t>& kinds)
{
    auto action = std::make_unique<CAction>(kActionNormal);
    action->act_exetype = kActionExecuteFunction;
    action->act_functionname = function;
    // Arguments beyond kMaxArguments are dropped, which keeps the loop below within the action's
    // argument arrays.
    action->act_argumentcount = static_cast<int32_t>(std::min<size_t>(args.size(), CAction::kMaxArguments));
    for (int i = 0; i < action->act_argumentcount; ++i) {
        action->act_argstring[i] = args[i];
        // A kinds list shorter than the arguments is allowed: with three arguments and one kind,
        // the first takes that kind and the other two become expressions. Surplus kinds are
        // ignored.
        action->act_argtype[i] = i < static_cast<int>(kinds.size()) ? kinds[i] : kArgumentExpression;
    }
    return action;
}

void Writer_WriteTriggers(const WorldResources& r, CStream& s) { Trigger_SaveAll(r.triggers, s); }
void Writer_WritePaths(const WorldResources& r, CStream& s) { r.paths.SaveAll(s); }
void Writer_WriteTimeLines(const WorldResources& r, CStream& s) { r.timeLines.SaveAll(s); }
void Writer_WriteObjects(const WorldResources& r, CStream& s) { r.objects.SaveAll(s); }

void Writer_WriteRooms(const WorldResources& r, CStream& s)
{
    // Both last-id counters are saved along with the rooms exactly as they stand; they are not
    // computed from the instances placed.
    Room_SaveAll(r.rooms, r.lastInstanceId, r.lastTileId, s);
}

void Writer_WriteIncludedFiles(const WorldResources& r, CStream& s) { IncludedFile_SaveAll(r.includedFiles, s); }

void Writer_WriteLibraryInit(const WorldResources& r, CStream& s) { LibraryInit_SaveAll(r.libraryInit, s); }

void Writer_WriteRoomOrder(const WorldResources& r, CStream& s)
{
    // An explicit order is saved unchanged, without a check that its rooms exist or that each
    // appears once.
    if (!r.roomOrder.empty()) {
        RoomOrder_Save(r.roomOrder, s);
        return;
    }
    std::vector<int32_t> order;
    // Empty slots are skipped but the indices are not renumbered: with rooms at 0 and 2 and
    // nothing at 1, the order is 0, 2. Without any rooms an empty order is saved.
    for (int i = 0; i < r.rooms.Count(); ++i)
        if (r.rooms.Exists(i))
            order.push_back(i);
    RoomOrder_Save(order, s);
}
