#pragma once
// A rectangle of cells, column x and row y, each one value. Operations (set, add,
// multiply) reach one cell, a rectangle, a disk or a rectangle of another grid;
// queries sum, bound, average and search the same regions. Cells outside are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

// The most cells a grid may hold; a larger or negative size is refused.
constexpr int64_t kGridMaxCells = int64_t{1} << 24;

class CDS_Grid {
public:
    // Only sizes that pass SizeValid.
    CDS_Grid(int32_t w, int32_t h);

    [[nodiscard]] static bool SizeValid(int64_t w, int64_t h);

    int32_t Width() const { return i_w; }
    int32_t Height() const { return i_h; }
    // Keeps the cells inside both rectangles; new cells are real 0. False, and no
    // change, for a size SizeValid refuses.
    [[nodiscard]] bool Resize(int32_t w, int32_t h);
    void Clear(const RValue& value);
    // Takes the other's size and cells; no grid gives 0 x 0.
    void Assign(const CDS_Grid* other);

    void Cell_Operation(int32_t op, int32_t x, int32_t y, const RValue& value);
    // The rectangle between two corners given in either order.
    void Region_Operation(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value);
    // The cells (i, j) with (i - x)^2 + (j - y)^2 <= r^2.
    void Disk_Operation(int32_t op, double x, double y, double r, const RValue& value);
    // Each cell of the source rectangle onto this grid at the same offset from (xpos, ypos).
    // The source may be this grid; overlapping regions read every cell before it is written.
    void Grid_Operation(int32_t op, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t xpos, int32_t ypos);

    RValue Get_Cell(int32_t x, int32_t y) const;
    // Over the real cells only, exactly; no real gives 0, -100000000, 100000000 and 0.
    double Get_Sum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double Get_Max(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double Get_Min(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double Get_Mean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double Get_Disk_Sum(double x, double y, double r) const;
    double Get_Disk_Max(double x, double y, double r) const;
    double Get_Disk_Min(double x, double y, double r) const;
    double Get_Disk_Mean(double x, double y, double r) const;
    // The first cell, column by column, that compares equal; x and y are 0 when none.
    bool Value_Exists(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) const;
    int32_t Value_X(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) const;
    int32_t Value_Y(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) const;
    bool Value_Disk_Exists(double x, double y, double r, const RValue& value) const;
    int32_t Value_Disk_X(double x, double y, double r, const RValue& value) const;
    int32_t Value_Disk_Y(double x, double y, double r, const RValue& value) const;

    // 8 x width x height swaps, each drawing x1, x2, y1, y2 from the shared random source.
    void Shuffle();

    std::string WriteToString() const;
    [[nodiscard]] bool ReadFromString(std::string_view text);

private:
    struct RBox {  // inclusive cell bounds; empty when x0 > x1 or y0 > y1
        int64_t x0, x1, y0, y1;
    };
    struct RStats;
    struct RFound {
        bool found = false;
        int32_t x = 0, y = 0;
    };

    RValue& Cell(int64_t x, int64_t y) { return i_val[static_cast<size_t>(x * i_h + y)]; }
    const RValue& Cell(int64_t x, int64_t y) const { return i_val[static_cast<size_t>(x * i_h + y)]; }
    RBox Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    RBox DiskBox(double x, double y, double r) const;
    // Calls visit(x, y) for the cells of the box, or of the disk inside its box, column
    // by column and down each column; visit returns false to stop.
    template <class F> void VisitBox(const RBox& box, F&& visit) const;
    template <class F> void VisitDisk(double x, double y, double r, F&& visit) const;
    RStats Stats(const RBox& box) const;
    RStats StatsDisk(double x, double y, double r) const;
    RFound Search(const RBox& box, const RValue& value) const;
    RFound SearchDisk(double x, double y, double r, const RValue& value) const;

    int32_t i_w = 0;
    int32_t i_h = 0;
    std::vector<RValue> i_val;  // column after column: cell (x, y) at x * i_h + y
};
