#pragma once
// Time lines: moments, each a step with an event, kept sorted by step with no two of
// the same step; and the time-line list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ResourceList.h"
#include "world/Event.h"
#include "world/WorldResourceLists.h"

class CStream;

class CTimeLine {
public:
    static constexpr int32_t kVersion = 500;

    CTimeLine() = default;
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;
    CTimeLine(CTimeLine&&) noexcept = default;
    CTimeLine& operator=(CTimeLine&&) noexcept = default;

    void Clear();
    // The time-line record; the moments are taken in the order stored.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Compiles every moment's event as kind 100000 numbered by its step.
    [[nodiscard]] bool Compile();

    int Count() const { return static_cast<int>(s_step.size()); }
    CEvent* GetEvent(int i) const;
    int32_t GetStep(int i) const;
    // Index of the moment with exactly that step, else -1.
    int Find(int32_t step) const;
    // -1 when empty; the count when every step is below the position; else the first
    // index whose step is at least the position.
    int FindLarger(double position) const;
    // -1 when empty or the first step is above the position; else the last index whose
    // step is at most the position.
    int FindSmaller(double position) const;
    // Inserts an empty moment at its sorted place, unless the step has one.
    void AddMoment(int32_t step);
    void DeleteMoment(int32_t step);

    std::vector<int32_t> s_step;
    std::vector<std::unique_ptr<CEvent>> s_event;
};

inline CResourceList<CTimeLine>& TimeLines = g_worldResources.TimeLines;

[[nodiscard]] bool TimeLine_LoadAll(CStream& stream);
void TimeLine_ClearAll();
int TimeLine_Count();
// Whether some time line has a moment; without one, no running time line moves.
[[nodiscard]] bool TimeLine_AnyMoments();
[[nodiscard]] bool TimeLine_Exists(int index);
std::string TimeLine_GetName(int index);
int TimeLine_Find(const std::string& name);
CTimeLine* TimeLine_Get(int index);
int TimeLine_Add();
[[nodiscard]] bool TimeLine_Delete(int index);
// Compiles every time line in index order with Event_CurrentObject naming it.
[[nodiscard]] bool TimeLine_CompileAll();
