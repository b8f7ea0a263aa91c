#include "runner/SavedGame.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CStream.h"
#include "core/Ids.h"
#include "core/SecureMode.h"
#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "runner/RoomChange.h"
#include "script/ErrorReport.h"
#include "script/Variable.h"
#include "world/Screen.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"

namespace {

constexpr int32_t kSavedGameVersion = 540;

// Everything a saved game holds besides the globals, read before any of it is used.
struct RSavedGame {
    int32_t room = 0;
    int32_t transition = 0;
    int32_t score = 0;
    int32_t lives = 0;
    double health = 0;
    int32_t cursor = -1;
    int32_t steps = 0;
    bool automaticDraw = true;
    std::vector<std::unique_ptr<CRoom>> rooms;
    int32_t lastInstanceId = 0;
    int32_t lastTileId = 0;
};

void Saved_WriteGame(CStream& s)
{
    s.WriteInteger(kSavedGameVersion);
    s.WriteInteger(Run_GameId);
    s.WriteInteger(Run_CurrentRoomIndex);
    s.WriteInteger(Run_TransitionKind);
    s.WriteInteger(Game_Score);
    s.WriteInteger(Game_Lives);
    s.WriteReal(Game_Health);
    s.WriteInteger(Game_CursorSprite);
    s.WriteInteger(Run_StepCount);
    s.WriteBoolean(Run_AutomaticDraw);
    Variable_SaveGlobals(s);
    s.WriteInteger(static_cast<int32_t>(Run_RoomStates.size()));
    for (const auto& room : Run_RoomStates) {
        s.WriteBoolean(room != nullptr);
        if (room)
            room->SaveGameToStream(s);
    }
    s.WriteInteger(Run_LastInstanceId);
    s.WriteInteger(Run_LastTileId);
}

// Reads the rest of the file after version and game id; the globals are read into
// the live list (the caller puts them back on failure). False on damage or when the
// rooms do not fit the game.
bool Saved_ReadGame(CStream& s, RSavedGame& g)
{
    g.room = s.ReadInteger();
    g.transition = s.ReadInteger();
    g.score = s.ReadInteger();
    g.lives = s.ReadInteger();
    g.health = s.ReadReal();
    g.cursor = s.ReadInteger();
    g.steps = s.ReadInteger();
    g.automaticDraw = s.ReadBoolean();
    if (!Variable_LoadGlobals(s))
        return false;
    const int32_t count = s.ReadInteger();
    if (count != static_cast<int32_t>(Run_RoomStates.size()))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!s.ReadBoolean()) {
            g.rooms.emplace_back();
            continue;
        }
        auto room = std::make_unique<CRoom>();
        if (!room->LoadGameFromStream(s))
            return false;
        g.rooms.push_back(std::move(room));
    }
    g.lastInstanceId = s.ReadInteger();
    g.lastTileId = s.ReadInteger();
    const bool currentPresent = g.room >= 0 && g.room < count && g.rooms[static_cast<size_t>(g.room)];
    return currentPresent && s.Remaining() == 0;
}

// A resource index that may also be "none" (-1).
bool IndexOrNone(int32_t index, bool (*exists)(int)) { return index == -1 || exists(index); }

// A slot of a list, in use or emptied by game code: an instance keeps the object, path
// and time line it had when game code deleted them.
bool InList(int32_t index, int count) { return index >= 0 && index < count; }
bool InListOrNone(int32_t index, int count) { return index == -1 || InList(index, count); }

bool Instance_Fits(const CInstance& i)
{
    return InList(i.i_objectindex, Object_Count()) && i.i_id >= kFirstInstanceId &&
           IndexOrNone(i.i_spriteindex, Sprite_Exists) && IndexOrNone(i.i_maskindex, Sprite_Exists) &&
           InListOrNone(i.i_pathindex, Path_Count()) && InListOrNone(i.i_timelineindex, TimeLine_Count());
}

bool Room_Fits(const CRoom& room)
{
    for (const CBack& b : room.r_background)
        if (!IndexOrNone(b.index, Background_Exists))
            return false;
    for (const auto* list : {&room.r_instance, &room.r_instance_deact})
        for (const auto& instance : *list)
            if (!Instance_Fits(*instance))
                return false;
    for (const RTile& t : room.r_tile)
        if (!IndexOrNone(t.index, Background_Exists))
            return false;
    return true;
}

// A file that reads well can still hold values this game can never have (indices of
// resources it does not have, counters past their range); those would fail later, far
// from the load, so they are refused before anything changes. The id counters must
// leave room for the next id.
bool Saved_ValuesFit(const RSavedGame& g)
{
    if (g.steps < 0 || !IndexOrNone(g.cursor, Sprite_Exists))
        return false;
    if (g.lastInstanceId < kFirstInstanceId || g.lastInstanceId == INT32_MAX || g.lastTileId < 0 ||
        g.lastTileId == INT32_MAX)
        return false;
    for (const auto& room : g.rooms)
        if (room && !Room_Fits(*room))
            return false;
    return true;
}

void Saved_Apply(RSavedGame& g)
{
    Run_CurrentRoomIndex = g.room;
    Run_TransitionKind = g.transition;
    Game_Score = g.score;
    Game_Lives = g.lives;
    Game_Health = g.health;
    Game_CursorSprite = g.cursor;
    Run_StepCount = g.steps;
    Run_AutomaticDraw = g.automaticDraw;
    Run_RoomStates = std::move(g.rooms);
    Run_CurrentRoom = Run_RoomStates[static_cast<size_t>(g.room)].get();
    Run_LastInstanceId = g.lastInstanceId;
    Run_LastTileId = g.lastTileId;
    Screen_UpdateRegionSize();
}

// Parses the whole file; on any failure the globals are put back as they were.
bool Saved_Parse(CStream& s, RSavedGame& g)
{
    CStream backup;
    Variable_SaveGlobals(backup);
    bool ok = false;
    try {
        ok = Saved_ReadGame(s, g) && Saved_ValuesFit(g);
    } catch (const EStreamError&) {
        ok = false;
    }
    if (!ok) {
        // The copy was written by this run just before, so it reads back.
        backup.Seek(0);
        (void)Variable_LoadGlobals(backup);
    }
    return ok;
}

}  // namespace

std::string Game_SaveFileName() { return "_save" + std::to_string(Run_GameId) + ".sav"; }

bool Game_Save(const std::string& fileName)
{
    if (!SecureMode_WriteRefusal(fileName).empty()) {
        Code_ReportActionError(kSaveErrorSecure + fileName, false);
        return false;
    }
    CStream s;
    Saved_WriteGame(s);
    const std::string path = platform::Path_FromGame(fileName, "");
    if (path.empty() || !platform::File_WriteAtomic(path, s.Data(), s.Size())) {
        if (path.empty())
            errno = ENOENT;
        platform::File_ReportWriteFailure(path.empty() ? fileName : path);
        Code_ReportActionError(kSaveErrorWrite + fileName, false);
        return false;
    }
    return true;
}

bool Game_Load(const std::string& fileName)
{
    const std::string path = platform::Path_FromGame(fileName, "");
    if (path.empty() || !platform::File_Exists(path))
        return false;
    // Read straight into the stream's room: a large room's file is megabytes.
    CStream s;
    if (!s.LoadFromFile(path, platform::kFileBoundSave)) {
        Code_ReportActionError(kLoadErrorRead + fileName, false);
        return false;
    }
    try {
        if (s.ReadInteger() != kSavedGameVersion) {
            Code_ReportActionError(kLoadErrorVersion, false);
            return false;
        }
        if (s.ReadInteger() != Run_GameId) {
            Code_ReportActionError(kLoadErrorGame, false);
            return false;
        }
    } catch (const EStreamError&) {
        Code_ReportActionError(kLoadErrorRead + fileName, false);
        return false;
    }
    RSavedGame g;
    if (!Saved_Parse(s, g)) {
        Code_ReportActionError(kLoadErrorRead + fileName, false);
        return false;
    }
    Saved_Apply(g);
    return true;
}
