#include "builtins/maths/MathBuiltins.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtins/BuiltinKit.h"
#include "builtins/Random.h"
#include "core/Numeric.h"
#include "core/Utf16.h"
#include "script/ErrorReport.h"

namespace {

using std::numbers::pi;

// Errors of this area are non-fatal; the result stays real 0 and the run goes on.


// ---- type tests and random numbers ----

BUILTIN_ROUTINE(Is_Real) { Ret_Real(r, Value_IsReal(a[0]) ? 1 : 0); }
BUILTIN_ROUTINE(Is_String) { Ret_Real(r, Value_IsString(a[0]) ? 1 : 0); }

BUILTIN_ROUTINE(Random_Builtin) { Ret_Real(r, Random_Real() * a[0].val); }

BUILTIN_ROUTINE(Random_RangeBuiltin)
{
    double lo = std::min(a[0].val, a[1].val), hi = std::max(a[0].val, a[1].val);
    Ret_Real(r, lo + Random_Real() * (hi - lo));
}

// n counts wrap in 32 bits as the random source reads them unsigned.
int32_t Wrap_Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Wrap_Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

BUILTIN_ROUTINE(IRandom)
{
    Ret_Real(r, Random_Below(Wrap_Add(Maths_Floor32(a[0].val), 1)));
}

BUILTIN_ROUTINE(IRandom_Range)
{
    int32_t fa = Maths_Floor32(a[0].val), fb = Maths_Floor32(a[1].val);
    int32_t lo = std::min(fa, fb), hi = std::max(fa, fb);
    Ret_Real(r, static_cast<double>(lo) + Random_Below(Wrap_Add(Wrap_Sub(hi, lo), 1)));
}

BUILTIN_ROUTINE(Random_SetSeedBuiltin)
{
    Random_SetSeed(static_cast<uint32_t>(Real_RoundToInt32(a[0].val)));
}

BUILTIN_ROUTINE(Random_GetSeedBuiltin)
{
    Ret_Real(r, static_cast<int32_t>(Random_GetSeed()));
}

BUILTIN_ROUTINE(Randomize) { Random_Randomize(); }

// ---- numbers ----

// A function of one real without an error case.
template <double (*F)(double)> BUILTIN_ROUTINE(Unary) { Ret_Real(r, F(a[0].val)); }

// A function of one or two reals whose failure (NaN, overflow) is reported with `Text`.
struct RChecked {
    double (*f)(double, double);
    const char* text;
    bool infinityFails;  // false where an infinite result is a sound answer
};

template <const RChecked& C> BUILTIN_ROUTINE(Checked)
{
    double v = C.f(a[0].val, a[1].val);
    if (std::isnan(v) || (C.infinityFails && std::isinf(v))) {
        Builtin_Report(C.text);
        return;
    }
    Ret_Real(r, v);
}

double Abs(double x) { return std::fabs(x); }
double Round(double x) { return static_cast<double>(Real_Round(x)); }
double Floor(double x) { return Maths_Floor32(x); }
double Ceil(double x) { return Maths_Ceil32(x); }
double Sign(double x) { return x <= -1e-13 ? -1 : x >= 1e-13 ? 1 : 0; }
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double DegToRad(double x) { return x * pi / 180; }
double RadToDeg(double x) { return x * 180 / pi; }

double Exp2(double x, double) { return std::exp(x); }
double Ln2(double x, double) { return std::log(x); }
double Log2_2(double x, double) { return std::log2(x); }
double Log10_2(double x, double) { return std::log10(x); }
double ArcSin2(double x, double) { return std::asin(x); }
double ArcCos2(double x, double) { return std::acos(x); }
double ArcTan2_1(double x, double) { return std::atan(x); }
double ArcTan2_2(double y, double x) { return std::atan2(y, x); }
double Power2(double x, double n) { return std::pow(x, n); }
// A base or value of 0 or below has no logarithm (the quotient alone would hide a zero base).
double LogN2(double n, double x) { return n > 0 && x > 0 ? std::log(x) / std::log(n) : std::nan(""); }

constexpr RChecked kExp{Exp2, "Error in function exp().", true};
constexpr RChecked kLn{Ln2, "Error in function ln().", true};
constexpr RChecked kLog2{Log2_2, "Error in function log2().", true};
constexpr RChecked kLog10{Log10_2, "Error in function log10().", true};
constexpr RChecked kArcSin{ArcSin2, "Error in function arcsin().", true};
constexpr RChecked kArcCos{ArcCos2, "Error in function arccos().", true};
constexpr RChecked kArcTan{ArcTan2_1, "Error in function arctan().", false};
constexpr RChecked kArcTan2{ArcTan2_2, "Error in function arctan2().", false};
constexpr RChecked kPower{Power2, "Error in function power().", true};
constexpr RChecked kLogN{LogN2, "Error in function logn().", true};

BUILTIN_ROUTINE(Sqrt)
{
    if (a[0].val < 0) {
        Builtin_Report("Cannot apply sqrt to negative number.");
        return;
    }
    Ret_Real(r, std::sqrt(a[0].val));
}

// ---- folds over the arguments ----

// The running result is replaced by a later argument that is smaller (larger): among
// reals by number, among texts by UTF-16 order; the kind of the winner is kept. Ties
// keep the earlier argument.
template <bool Smallest> bool Beats(double v, double current) { return Smallest ? v < current : v > current; }

template <bool Smallest> void Extreme(int32_t argc, const RValue* a, RValue& r)
{
    if (argc <= 0)
        return;
    Value_Copy(r, a[0]);
    for (int32_t k = 1; k < argc; ++k) {
        const RValue& v = a[k];
        if (Value_IsReal(r) && Beats<Smallest>(v.val, r.val))
            Value_Copy(r, v);
        if (Value_IsString(r) && Beats<Smallest>(Utf16_Compare(v.str, r.str), 0))
            Value_Copy(r, v);
    }
}

BUILTIN_ROUTINE(Min) { Extreme<true>(argc, a, r); }
BUILTIN_ROUTINE(Max) { Extreme<false>(argc, a, r); }
BUILTIN_ROUTINE(Min3) { Extreme<true>(3, a, r); }
BUILTIN_ROUTINE(Max3) { Extreme<false>(3, a, r); }

BUILTIN_ROUTINE(Mean)
{
    if (argc <= 0)
        return;
    double sum = 0;
    for (int32_t k = 0; k < argc; ++k)
        sum += a[k].val;
    Ret_Real(r, sum / argc);
}

// The first argument q with fewer than half of the arguments below it and at least
// half at or below it; for an even count the lower middle value.
BUILTIN_ROUTINE(Median)
{
    double half = argc / 2.0;
    for (int32_t q = 0; q < argc; ++q) {
        int32_t below = 0, atMost = 0;
        for (int32_t k = 0; k < argc; ++k) {
            below += a[k].val < a[q].val ? 1 : 0;
            atMost += a[k].val <= a[q].val ? 1 : 0;
        }
        if (below < half && half <= atMost) {
            Value_Copy(r, a[q]);
            return;
        }
    }
}

BUILTIN_ROUTINE(Choose)
{
    if (argc <= 0)
        return;
    int32_t k = Random_Below(argc);
    if (k >= 0 && k < argc)
        Value_Copy(r, a[k]);
}

// ---- vectors and directions ----

BUILTIN_ROUTINE(Dot_Product)
{
    double len = std::hypot(a[0].val, a[1].val) * std::hypot(a[2].val, a[3].val);
    if (len != 0)
        Ret_Real(r, (a[0].val * a[2].val + a[1].val * a[3].val) / len);
}

double Length3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

BUILTIN_ROUTINE(Dot_Product3D)
{
    double len = Length3(a[0].val, a[1].val, a[2].val) * Length3(a[3].val, a[4].val, a[5].val);
    if (len != 0)
        Ret_Real(r, (a[0].val * a[3].val + a[1].val * a[4].val + a[2].val * a[5].val) / len);
}

BUILTIN_ROUTINE(Point_Distance3D)
{
    Ret_Real(r, Length3(a[3].val - a[0].val, a[4].val - a[1].val, a[5].val - a[2].val));
}

BUILTIN_ROUTINE(Point_Distance)
{
    Ret_Real(r, std::hypot(a[2].val - a[0].val, a[3].val - a[1].val));
}

BUILTIN_ROUTINE(Point_Direction)
{
    Ret_Real(r, Maths_PointDirection(a[0].val, a[1].val, a[2].val, a[3].val));
}

BUILTIN_ROUTINE(LengthDir_X) { Ret_Real(r, Maths_LengthDirX(a[0].val, a[1].val)); }
BUILTIN_ROUTINE(LengthDir_Y) { Ret_Real(r, Maths_LengthDirY(a[0].val, a[1].val)); }

// Snaps a component that is an integer but for rounding noise (cos 90 degrees).
double Snap(double v)
{
    double n = std::nearbyint(v);
    return std::fabs(v - n) <= 1e-4 ? n : v;
}

}  // namespace

int32_t Maths_Floor32(double x)
{
    uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(Real_Trunc(x)));
    if (x - std::trunc(x) < 0)
        --low;
    return static_cast<int32_t>(low);
}

int32_t Maths_Ceil32(double x)
{
    uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(Real_Trunc(x)));
    if (x - std::trunc(x) > 0)
        ++low;
    return static_cast<int32_t>(low);
}

double Maths_LengthDirX(double len, double dir) { return Snap(std::cos(dir * pi / 180) * len); }
double Maths_LengthDirY(double len, double dir) { return Snap(-std::sin(dir * pi / 180) * len); }

double Maths_PointDirection(double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0)
        return dy > 0 ? 270 : dy < 0 ? 90 : 0;
    double angle = std::atan2(dy, dx) * 180 / pi;
    return angle > 0 ? 360 - angle : -angle;
}

// Those marked `true` keep to their arguments and result. The checked functions of one
// argument read a second that they ignore, so they are not among them.
const RBuiltinHandler kNumberHandlers[] = {
    {BI::is_real, Is_Real, true},
    {BI::is_string, Is_String, true},
    {BI::random, Random_Builtin},
    {BI::random_range, Random_RangeBuiltin},
    {BI::irandom, IRandom},
    {BI::irandom_range, IRandom_Range},
    {BI::random_set_seed, Random_SetSeedBuiltin},
    {BI::random_get_seed, Random_GetSeedBuiltin},
    {BI::randomize, Randomize},
    {BI::abs, Unary<Abs>, true},
    {BI::round, Unary<Round>, true},
    {BI::floor, Unary<Floor>, true},
    {BI::ceil, Unary<Ceil>, true},
    {BI::sign, Unary<Sign>, true},
    {BI::frac, Unary<Frac>, true},
    {BI::sqrt, Sqrt, true},
    {BI::sqr, Unary<Sqr>, true},
    {BI::exp, Checked<kExp>},
    {BI::ln, Checked<kLn>},
    {BI::log2, Checked<kLog2>},
    {BI::log10, Checked<kLog10>},
    {BI::sin, Unary<Sin>, true},
    {BI::cos, Unary<Cos>, true},
    {BI::tan, Unary<Tan>, true},
    {BI::arcsin, Checked<kArcSin>},
    {BI::arccos, Checked<kArcCos>},
    {BI::arctan, Checked<kArcTan>},
    {BI::arctan2, Checked<kArcTan2>, true},
    {BI::degtorad, Unary<DegToRad>, true},
    {BI::radtodeg, Unary<RadToDeg>, true},
    {BI::power, Checked<kPower>, true},
    {BI::logn, Checked<kLogN>, true},
    {BI::min, Min, true},
    {BI::max, Max, true},
    {BI::min3, Min3, true},
    {BI::max3, Max3, true},
    {BI::mean, Mean, true},
    {BI::median, Median, true},
    {BI::choose, Choose},
    {BI::dot_product, Dot_Product, true},
    {BI::dot_product_3d, Dot_Product3D, true},
    {BI::point_distance_3d, Point_Distance3D, true},
    {BI::point_distance, Point_Distance, true},
    {BI::point_direction, Point_Direction, true},
    {BI::lengthdir_x, LengthDir_X, true},
    {BI::lengthdir_y, LengthDir_Y, true},
};
const int32_t kNumberHandlerCount = sizeof(kNumberHandlers) / sizeof(kNumberHandlers[0]);

bool Builtins_RegisterMaths()
{
    // The number and the text handlers interleave in the ids; the ids place them.
    return Builtins_RegisterArea(BuiltinArea::Maths,
                                 {RHandlerGroup(kNumberHandlers, size_t(kNumberHandlerCount)),
                                  RHandlerGroup(kStringHandlers, size_t(kStringHandlerCount))});
}
