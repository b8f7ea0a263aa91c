#pragma once
// Untextured 2-D drawing in the drawing colour and alpha, and the primitive lists game
// code builds vertex by vertex. Coordinates are room coordinates; colours named col are
// BGR and take the drawing alpha.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/Texture.h"

constexpr int kDrawMaxPrecision = 64;

// 2-D drawing's state in one object; Draw_Reset assigns a fresh one.
struct RDrawState {
    // The drawing colour, with the drawing alpha in its top byte.
    uint32_t Draw_Color = 0xFF000000;
    double Draw_Alpha = 1.0;
    // The circle precision and its tables of cosines and sines.
    int precision = 24;
    std::array<double, kDrawMaxPrecision + 1> cosTable{}, sinTable{};
    // The primitive list being built.
    std::vector<RTextureVertex> list;
    int listKind = 0;
    int listTexture = -1;
    // Fills the tables for the precision.
    RDrawState();
};
inline RDrawState g_draw;
inline uint32_t& Draw_Color = g_draw.Draw_Color;
inline double& Draw_Alpha = g_draw.Draw_Alpha;

// The untextured vertex: position and ARGB colour (16 bytes).
struct RShapeVertex {
    float x, y, z;
    uint32_t color;
};
constexpr uint32_t kShapeVertexFormat = 0x42;
constexpr int kPrimitiveListSize = 1001;

void Draw_SetColor(int bgr);
int Draw_GetColor();
void Draw_SetAlpha(double alpha);
double Draw_GetAlpha();
uint32_t Draw_GetD3DColor();
void Draw_Clear(int bgr);
void Draw_ClearAlpha(int bgr, double alpha);

void Draw_Point(double x, double y);
void Draw_PointColor(double x, double y, int col);
void Draw_Line(double x1, double y1, double x2, double y2);
void Draw_LineColor(double x1, double y1, double x2, double y2, int col1, int col2);
void Draw_LineWidth(double x1, double y1, double x2, double y2, double w);
void Draw_LineWidthColor(double x1, double y1, double x2, double y2, double w, int col1, int col2);
void Draw_Triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void Draw_TriangleColor(double x1, double y1, double x2, double y2, double x3, double y3, int col1, int col2, int col3, bool outline);
void Draw_Rectangle(double x1, double y1, double x2, double y2, bool outline);
void Draw_RectangleColor(double x1, double y1, double x2, double y2, int col1, int col2, int col3, int col4, bool outline);
void Draw_Ellipse(double x1, double y1, double x2, double y2, bool outline);
void Draw_EllipseColor(double x1, double y1, double x2, double y2, int col1, int col2, bool outline);
void Draw_Circle(double x, double y, double r, bool outline);
void Draw_CircleColor(double x, double y, double r, int col1, int col2, bool outline);
void Draw_RoundRect(double x1, double y1, double x2, double y2, bool outline);
void Draw_RoundRectColor(double x1, double y1, double x2, double y2, int col1, int col2, bool outline);
// Connected lines through the points (x0, y0, x1, y1, ...) in the drawing colour.
void Draw_LineStrip(const double* xy, int points);
void Draw_Arrow(double x1, double y1, double x2, double y2, double size);
void Draw_Button(double x1, double y1, double x2, double y2, bool up);
void Draw_HealthBar(double x1, double y1, double x2, double y2, double amount, int backcol, int mincol, int midcol, int maxcol,
                    int direction, bool showback, bool showborder);

// Clamped to 4..64, then down to a multiple of 4.
void Draw_SetCirclePrecision(int n);
int Draw_GetCirclePrecision();

void Draw_PrimitiveBegin(int kind, int texture);
void Draw_Vertex(double x, double y);
void Draw_VertexColor(double x, double y, int col, double alpha);
void Draw_VertexTexture(double x, double y, double u, double v);
void Draw_VertexTextureColor(double x, double y, double u, double v, int col, double alpha);
void Draw_PrimitiveEnd();
int Draw_PrimitiveCount();

// Drawing colour, alpha, precision and the primitive list back to their initial values.
void Draw_Reset();
