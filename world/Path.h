#pragma once
// Paths: way points joined by straight lines or a smooth curve, open or closed, and
// the list of internal points with running lengths through which a fraction of the
// length becomes a point and a speed.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ResourceList.h"
#include "world/WorldResourceLists.h"

class CStream;

struct RWayPoint {
    double x = 0, y = 0;
    double speed = 100;  // percentage of the path speed
};

struct RIntPoint {
    double x = 0, y = 0, speed = 100;
    double l = 0;  // length of the path from its start up to this point
};

// One point of a path as drawn: the result of CPath::DrawStrips.
struct RPathDrawPoint {
    double x = 0, y = 0;
};

class CPath {
public:
    static constexpr int32_t kVersion = 530;
    static constexpr int32_t kMaxPrecision = 8;

    CPath() { ComputeInternal(); }

    void Clear();
    void Assign(const CPath& other) { *this = other; }
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    void ChangeKind(int32_t value);
    void ChangeClosed(bool value);
    void ChangePrecision(int32_t value);
    int AddPoint(double x, double y, double speed);
    void InsertPoint(int index, double x, double y, double speed);
    void ChangePoint(int index, double x, double y, double speed);
    void DeletePoint(int index);
    RWayPoint GetPoint(int index) const;

    // The point and speed at a fraction of the length (0 start, 1 end).
    RIntPoint GetPosition(double fraction) const;
    double XPosition(double fraction) const { return GetPosition(fraction).x; }
    double YPosition(double fraction) const { return GetPosition(fraction).y; }
    double Speed(double fraction) const { return GetPosition(fraction).speed; }

    // Centre of the way points' bounding box; 0, 0 without points.
    void Center(double& cx, double& cy) const;
    void Reverse();
    void Mirror();
    void Flip();
    void Rotate(double angle);
    void Scale(double xscale, double yscale);
    void Shift(double dx, double dy);
    void Append(const CPath* other);

    // The connected lines the path is drawn with: the points at fractions 0, 1/n, ..., 1
    // (n = round(length / 4)), split into strips of at most 501 points, each strip
    // beginning with the last point of the one before. When not absolute the path is
    // moved so that its start lies at (xoff, yoff), else offset by (xoff, yoff).
    // The drawing layer sends each strip in the current colour.
    std::vector<std::vector<RPathDrawPoint>> DrawStrips(double xoff, double yoff, bool absolute) const;

    double PathLength() const { return i_length; }
    int Count() const { return static_cast<int>(i_points.size()); }
    int32_t Kind() const { return i_kind; }
    bool Closed() const { return i_closed; }
    int32_t Precision() const { return i_precision; }

    std::vector<RWayPoint> i_points;
    int32_t i_kind = 0;  // 0 straight lines, 1 smooth curve
    bool i_closed = true;
    int32_t i_precision = 4;
    std::vector<RIntPoint> i_intpoints;
    double i_length = 0;

    // Recomputes the internal points and the lengths from the way points.
    void ComputeInternal();

private:
    void AddSmoothSegment(int depth, const RIntPoint& a, const RIntPoint& b, const RIntPoint& c);
};

inline CResourceList<CPath>& Paths = g_worldResources.Paths;

[[nodiscard]] bool Path_LoadAll(CStream& stream);
void Path_ClearAll();
int Path_Count();
[[nodiscard]] bool Path_Exists(int index);
std::string Path_GetName(int index);
int Path_Find(const std::string& name);
CPath* Path_Get(int index);
int Path_Add();
int Path_Duplicate(int index);
[[nodiscard]] bool Path_Assign(int target, int source);
[[nodiscard]] bool Path_Delete(int index);
