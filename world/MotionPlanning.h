#pragma once
// Motion planning: moving an instance towards a goal while avoiding other instances,
// step by step (linear or potential field), or recording such a route into a path
// without moving the instance; and grids of forbidden cells searched breadth-first for
// a shortest route through cell centres.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Ids.h"

class CInstance;
class CPath;

// A potential-field path gives up after this many steps in a row that leave the
// instance where it was; enough for a full turn on the spot at the current settings.
int Motion_StillStepLimit();

// Whether the instance may stand at (x, y): for every instance, no instance at all
// (checkall) or no solid one; else no instance of obj (object, descendants or id).
[[nodiscard]] bool Motion_PlaceFree(CInstance* instance, int32_t obj, bool checkall, double x, double y);
// Degrees from the first point to the second, y growing downwards.
double Motion_DirectionTo(double x1, double y1, double x2, double y2);
// The smaller angle between two directions, 0 to 180.
double Motion_AngleDifference(double a, double b);

// True when the goal lay within this step (whether or not the last move was free).
[[nodiscard]] bool Motion_LinearStep(CInstance* instance, int32_t obj, bool checkall, double xgoal, double ygoal,
                       double stepsize);
// Records the linear route into the path and puts the instance back; true when the
// goal was reached.
[[nodiscard]] bool Motion_LinearPath(CInstance* instance, CPath* path, int32_t obj, bool checkall, double xgoal,
                       double ygoal, double stepsize);

// Each real below 1 is stored as 1.
void Motion_SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot);
[[nodiscard]] bool Motion_PotentialStep(CInstance* instance, int32_t obj, bool checkall, double xgoal, double ygoal,
                          double stepsize);
[[nodiscard]] bool Motion_PotentialPath(CInstance* instance, CPath* path, int32_t obj, bool checkall, double xgoal,
                          double ygoal, double stepsize, double factor);

// A grid of cells over the room: 0 free, -1 forbidden; during a search a positive
// value is the distance in moves from the start cell plus one.
class CGrid {
public:
    static constexpr int32_t kFree = 0;
    static constexpr int32_t kForbidden = -1;

    // False (and no cells) when the sizes cannot address cells: a cell size of 0 or
    // less, a negative count, or more cells than a 32-bit index reaches.
    [[nodiscard]] bool Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellw, int32_t cellh);
    void ClearAll();
    void ClearCell(int32_t i, int32_t j) { SetCell(i, j, kFree); }
    void AddCell(int32_t i, int32_t j) { SetCell(i, j, kForbidden); }
    void ClearRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { SetRectangle(x1, y1, x2, y2, kFree); }
    void AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { SetRectangle(x1, y1, x2, y2, kForbidden); }
    void AddInstance(const CInstance* instance, bool precise);
    [[nodiscard]] bool FindPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowdiag);
    void Draw() const;

    // The cell value; forbidden outside the grid.
    int32_t Cell(int32_t i, int32_t j) const;

    int32_t i_left = 0;
    int32_t i_top = 0;
    int32_t i_cellw = 1;
    int32_t i_cellh = 1;
    int32_t i_hcells = 0;
    int32_t i_vcells = 0;
    std::vector<int32_t> i_cells;  // column by column: entry j + i * vcells

private:
    struct RRange {
        int64_t first, last;
    };
    bool Inside(int64_t i, int64_t j) const { return i >= 0 && i < i_hcells && j >= 0 && j < i_vcells; }
    size_t Index(int64_t i, int64_t j) const { return static_cast<size_t>(j + i * static_cast<int64_t>(i_vcells)); }
    bool PointInside(int64_t x, int64_t y) const;
    void SetCell(int32_t i, int32_t j, int32_t value);
    void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    RRange Columns(int64_t x1, int64_t x2) const;
    RRange Rows(int64_t y1, int64_t y2) const;
    [[nodiscard]] bool Search(int64_t si, int64_t sj, int64_t gi, int64_t gj, bool allowdiag);
    void BuildPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, int64_t gi, int64_t gj,
                   bool allowdiag) const;
};

// The motion-planning state in one object: the potential-field settings, one set for the
// whole run, and the grid table. A reset assigns a fresh one.
struct RMotionPlanningState {
    double Motion_MaxRotation = 30.0;   // largest turn from the current direction, degrees
    double Motion_RotationStep = 10.0;  // angle between successive candidate directions
    double Motion_AheadFactor = 3.0;    // how many steps ahead a candidate must be free
    bool Motion_RotateOnSpot = true;    // turn on the spot when no candidate is free
    // The grid table; a grid's id is its slot, an empty slot holds nothing.
    std::vector<std::unique_ptr<CGrid>> Grid_Items;
};
inline RMotionPlanningState g_motionPlanning;

inline double& Motion_MaxRotation = g_motionPlanning.Motion_MaxRotation;
inline double& Motion_RotationStep = g_motionPlanning.Motion_RotationStep;
inline double& Motion_AheadFactor = g_motionPlanning.Motion_AheadFactor;
inline bool& Motion_RotateOnSpot = g_motionPlanning.Motion_RotateOnSpot;
inline std::vector<std::unique_ptr<CGrid>>& Grid_Items = g_motionPlanning.Grid_Items;
int32_t Grid_Count();
CGrid* Grid_Get(int32_t id);

// The id of a new grid in the first empty slot, or -1 when the sizes are refused.
int32_t Grid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellw, int32_t cellh);
void Grid_Destroy(int32_t id);
// These do nothing (FindPath gives false) for an id that names no grid.
void Grid_ClearAll(int32_t id);
void Grid_ClearCell(int32_t id, int32_t i, int32_t j);
void Grid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Grid_AddCell(int32_t id, int32_t i, int32_t j);
void Grid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Grid_AddInstance(int32_t id, const CInstance* instance, bool precise);
[[nodiscard]] bool Grid_FindPath(int32_t id, CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowdiag);
void Grid_Draw(int32_t id);

// Every grid freed and the potential-field settings back to their defaults (tests).
void MotionPlanning_Reset();
