#pragma once
// The text module: the one place game text is laid out for drawing. It keeps the current
// drawing font and alignment for the whole run (room changes and restarts leave them),
// splits texts into lines ("#" breaks, real line breaks, word wrapping), measures them and
// draws them plain, scaled and turned, or with corner colours. The text built-ins, the
// drawing actions and the texts shown in the game window all share it.
#include <cstdint>
#include <string>
#include <vector>

class CFont;
struct RValue;

void Text_CreateDefaultFont();
// The chosen font resource when it exists, else the default font (made when needed).
void Text_SelectFont();
CFont* Text_CurrentFont();
// An index that names no font resource chooses the default font (-1).
void Text_SetFont(int index);
int Text_GetFont();
// 1 and 2 stay; anything else becomes 0.
void Text_SetHAlign(int value);
void Text_SetVAlign(int value);
int Text_GetHAlign();
int Text_GetVAlign();

// The lines of a text; no wrapping for width < 0.
void Text_SplitLines(const std::string& text, int width, std::vector<std::string>& list);
// The widest line, at least 1.
int Text_Width(const std::string& text, int width);
// With sep < 0 the height of "M": 1 without lines, else height("M") + sep x (lines - 1).
int Text_Height(const std::string& text, int sep, int width);

void Text_Draw(const std::string& text, int sep, int width, double x, double y);
void Text_DrawTransformed(const std::string& text, int sep, int width, double x, double y, double xscale, double yscale,
                          double angle);
void Text_DrawColor(const std::string& text, int sep, int width, double x, double y, int c1, int c2, int c3, int c4,
                    double alpha);
void Text_DrawTransformedColor(const std::string& text, int sep, int width, double x, double y, double xscale,
                               double yscale, double angle, int c1, int c2, int c3, int c4, double alpha);

// What draw_text shows of its argument: a text as it is; a whole real in decimal; any
// other real with two decimals (at most ten significant digits).
std::string Text_ShownValue(const RValue& v);

// Back to the start of a run: no default font, the default font chosen, left and top.
void Text_Reset();

// The text built-ins, at their ids.
[[nodiscard]] bool Builtins_RegisterTextDrawing();
