/* A shared object for the tests of library calls. Each function notes how it was called
   (its name and its arguments) where bv_last gives it back, so a test sees that every
   argument arrived with its type and in its place. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* One buffer serves all calls. Functions that return g_last hand out this same memory, so a caller
   must take the text before the next call that writes a note. */
static char g_last[2048];
/* Starts at 0 when the library is loaded and lasts until it is unloaded. The first bv_count_up
   therefore returns 1, and bv_count reads the number without changing it. */
static int g_count;

static void note(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    /* A longer note is cut to 2047 characters and the terminator. No argument may point into
       g_last, because vsnprintf has no defined result when source and target overlap. */
    vsnprintf(g_last, sizeof g_last, fmt, ap);
    va_end(ap);
}

/* Writes no note of its own, so it can be called repeatedly and still show the call before it. */
const char* bv_last(void) { return g_last; }

/* From here to bv_r4rrrr the name spells the signature: the result type, the number of arguments,
   then their types in order, with r for a double and s for a text. So r2rs returns a double and
   takes a double and a text. */
double bv_r0(void) { note("r0"); return 0.25; }
const char* bv_s0(void) { note("s0"); return "zero"; }
double bv_r1r(double a) { note("r1r %g", a); return a + 1; }
double bv_r1s(const char* a) { note("r1s %s", a); return (double)strlen(a); }
/* The note doubles as the result: 2.5 returns "s1r 2.5". %g keeps six significant digits, so
   1234567 would show as 1.23457e+06. */
const char* bv_s1r(double a) { note("s1r %g", a); return g_last; }
const char* bv_s1s(const char* a) { note("s1s %s", a); return g_last; }
double bv_r2rs(double a, const char* b) { note("r2rs %g %s", a, b); return a * 10; }
const char* bv_s2sr(const char* a, double b) { note("s2sr %s %g", a, b); return g_last; }
double bv_r3srs(const char* a, double b, const char* c) { note("r3srs %s %g %s", a, b, c); return b - 1; }
const char* bv_s3rrr(double a, double b, double c) { note("s3rrr %g %g %g", a, b, c); return g_last; }
double bv_r4rsrs(double a, const char* b, double c, const char* d)
{
    /* The sum below leaves out the texts, so their arrival shows in the note alone. The arguments
       1, "x", 2, "y" note "r4rsrs 1 x 2 y" and return 3. */
    note("r4rsrs %g %s %g %s", a, b, c, d);
    return a + c;
}
const char* bv_s4ssss(const char* a, const char* b, const char* c, const char* d)
{
    note("s4ssss %s %s %s %s", a, b, c, d);
    return g_last;
}
/* A product is the same in any order, so it is the note that shows whether the arguments kept
   their places. */
double bv_r4rrrr(double a, double b, double c, double d) { note("r4rrrr %g %g %g %g", a, b, c, d); return a * b * c * d; }

/* 5 to 16 reals: the sum of each argument times its place (1, 2, ...). */
#define W(k) + (k) * a##k
/* W(2) expands to + (2) * a2, which is why the sum starts with 0 and why the parameters must be
   called a1, a2 and so on. The arguments 1 to 5 give 1 + 4 + 9 + 16 + 25 = 55. Swapping two
   unequal arguments changes the result, which a plain sum would hide. */
double bv_reals5(double a1, double a2, double a3, double a4, double a5) { return 0 W(1) W(2) W(3) W(4) W(5); }
double bv_reals6(double a1, double a2, double a3, double a4, double a5, double a6)
{
    /* The weighted sums write no note, so bv_last still returns the text of an earlier call. */
    return 0 W(1) W(2) W(3) W(4) W(5) W(6);
}
double bv_reals7(double a1, double a2, double a3, double a4, double a5, double a6, double a7)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7);
}
double bv_reals8(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8);
}
/* On ARM64 and on x86-64 under the System V convention the first eight doubles travel in
   registers, so a9 is the first to go on the stack. */
double bv_reals9(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9);
}
double bv_reals10(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10)
{
    /* A single 1 among zeros returns its own place: with only a10 set, the result is 10. */
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10);
}
double bv_reals11(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10, double a11)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11);
}
double bv_reals12(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10, double a11, double a12)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12);
}
double bv_reals13(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10, double a11, double a12, double a13)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13);
}
double bv_reals14(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10, double a11, double a12, double a13, double a14)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13) W(14);
}
double bv_reals15(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10, double a11, double a12, double a13, double a14, double a15)
{
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13) W(14) W(15);
}
double bv_reals16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                  double a10, double a11, double a12, double a13, double a14, double a15, double a16)
{
    /* Sixteen ones give 136; if the last argument arrived as 0, the result would be 120. */
    return 0 W(1) W(2) W(3) W(4) W(5) W(6) W(7) W(8) W(9) W(10) W(11) W(12) W(13) W(14) W(15) W(16);
}
/* Six reals as a text, for a result of that type after more than 4 arguments. */
const char* bv_reals6_text(double a1, double a2, double a3, double a4, double a5, double a6)
{
    /* This note has no function name in front: the arguments 1 to 6 give "1 2 3 4 5 6". */
    note("%g %g %g %g %g %g", a1, a2, a3, a4, a5, a6);
    return g_last;
}

/* Returns no text at all, which is different from an empty one. */
const char* bv_null(void) { return NULL; }
/* The byte 0xFF does not occur in UTF-8. The literal is split because a hex escape takes in all
   hex digits that follow, and b is one of them. */
const char* bv_not_utf8(void) { return "a\xff" "b"; }
/* strlen counts bytes, so a two-byte UTF-8 character adds 2. */
double bv_bytes(const char* s) { return (double)strlen(s); }

/* A counter for the initialisation and finalisation of packages. */
double bv_count_up(void) { return ++g_count; }
double bv_count(void) { return g_count; }
