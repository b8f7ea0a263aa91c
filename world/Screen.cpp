#include "world/Screen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/Numeric.h"
#include "graphics/Background.h"
#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/GameWindow.h"
#include "graphics/ParticleDepth.h"
#include "graphics/Sprite.h"
#include "platform/Window.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

int32_t Screen_ViewCurrent = 0;

namespace {

// The depths of the layers; they matter only in 3-D mode, where they order the layers
// in front of each other.
constexpr double kBackgroundDepth = 12000, kHighestItemDepth = 11000, kForegroundDepth = -12000, kCursorDepth = -13000;
constexpr uint32_t kWhite = 16777215;
// Particle depths at or below this are "none".
constexpr double kParticleFloor = -1e8;

void SetItemDepth(double depth) { D3D_SetDepth(std::min(depth, kHighestItemDepth)); }

void DrawLayers(const CRoom& room, bool foreground, const RScreenRect& rect)
{
    for (const CBack& b : room.r_background) {
        const CBackground* back = b.visible && b.foreground == foreground ? Background_Get(b.index) : nullptr;
        if (back)
            back->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled, b.vtiled, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, b.blend, b.alpha);
    }
}

void DrawTile(const RTile& t, const RScreenRect& rect)
{
    SetItemDepth(t.depth);
    double x1 = t.x, x2 = t.x + t.w * t.xscale, y1 = t.y, y2 = t.y + t.h * t.yscale;
    double left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (rect.right < left || rect.bottom < top || rect.left > right || rect.top > bottom)
        return;
    if (const CBackground* back = Background_Get(t.index))
        back->DrawPart(t.xo, t.yo, t.w, t.h, t.x, t.y, t.xscale, t.yscale, t.blend, t.alpha);
}

bool HasDrawEvent(const CInstance& inst)
{
    const CObject* obj = Object_Get(inst.i_objectindex);
    return obj && obj->HasEventRecursive(kEventDraw);
}

void DrawInstance(CInstance* inst)
{
    SetItemDepth(inst->i_depth);
    if (HasDrawEvent(*inst)) {
        Event_PerformInstance(inst, inst, kEventDraw, 0);
        return;
    }
    const CSprite* spr = Sprite_Get(inst->i_spriteindex);
    if (!spr || spr->Count() == 0)
        return;
    // Reduced here already so that a huge image index keeps its place in the cycle.
    int frame = int(Real_Floor(inst->i_imageindex) % spr->Count());
    if (inst->i_imagescalex == 1 && inst->i_imagescaley == 1 && inst->i_imageangle == 0 && inst->i_imageblend == kWhite &&
        inst->i_imagealpha == 1)
        spr->DrawSimple(frame, inst->i_x, inst->i_y);
    else
        spr->Draw(frame, inst->i_x, inst->i_y, inst->i_imagescalex, inst->i_imagescaley, inst->i_imageangle,
                  int(inst->i_imageblend), inst->i_imagealpha);
}

constexpr int kDrawFetchAhead = 8;

// Tiles, instances and particle systems, each from the greatest depth down. At equal
// depths particle systems come first, then instances, then tiles.
void DrawItems(CRoom& room, const RScreenRect& rect)
{
    int i = 0, j = 0;
    double p = Particle_Systems_TopDepth();
    // Draw events may add instances or tiles; the counts are read again every pass.
    while (j < room.r_tnumb() || i < room.r_numb() || p > kParticleFloor) {
        CInstance* inst = i < room.r_numb() ? room.GetInstance(i) : nullptr;
        // What the pass asks of an instance is in one line, which in a large room comes
        // from memory: it is asked for a few instances ahead.
        if (const CInstance* ahead = room.GetInstance(i + kDrawFetchAhead))
            __builtin_prefetch(&ahead->i_depth);
        const RTile* tile = j < room.r_tnumb() ? &room.r_tile[size_t(j)] : nullptr;
        if (inst && (inst->i_marked || !inst->i_visible)) {
            ++i;
            continue;
        }
        if (tile && !tile->visible) {
            ++j;
            continue;
        }
        if ((!inst || p >= inst->i_depth) && (!tile || p >= tile->depth) && p > kParticleFloor) {
            SetItemDepth(p);
            Particle_Systems_DrawAtDepth(p);
            p = Particle_Systems_NextDepth(p);
            continue;
        }
        if (tile && (!inst || tile->depth > inst->i_depth)) {
            // A copy: a draw event may add tiles and move the list.
            RTile t = *tile;
            DrawTile(t, rect);
            ++j;
        } else if (inst) {
            DrawInstance(inst);
            ++i;
        } else {
            break;
        }
    }
}

void DrawCursor()
{
    const CSprite* cursor = Sprite_Get(Game_CursorSprite);
    if (!cursor)
        return;
    D3D_SetDepth(kCursorDepth);
    cursor->Draw(Run_StepCount, Window_GetRoomMouseX(), Window_GetRoomMouseY(), 1, 1, 0, int(kWhite), 1);
}

void DrawViews(CRoom& room)
{
    if (room.r_clearViewBackground)
        Draw_Clear(Window_GetColor());
    for (int i = 0; i < CRoom::kSlots; ++i) {
        Screen_ViewCurrent = i;
        const CView& v = room.r_view[size_t(i)];
        if (!v.visible)
            continue;
        GR_D3D_Set_Viewport(v.xport, v.yport, v.wport, v.hport);
        GR_D3D_Set_Projection(v.xview, v.yview, v.wview, v.hview, v.angle);
        const int64_t x = v.xview, y = v.yview, w = v.wview, h = v.hview;
        if (std::fabs(v.angle) < 0.01)
            Screen_DrawRegion({x, y, x + w, y + h});
        else
            // A turned view shows room beyond its corners: the region grows by half the
            // other side each way.
            Screen_DrawRegion({x - h / 2, y - w / 2, x + w + h / 2, y + h + w / 2});
    }
    int w = Window_GetRegionWidth(), h = Window_GetRegionHeight();
    GR_D3D_Set_Viewport(0, 0, w, h);
    GR_D3D_Set_Projection(0, 0, w, h, 0);
}

// The first unmarked instance a view follows, or none.
CInstance* Followed(const CRoom& room, int32_t index)
{
    if (index > 99999) {
        for (int i = 0; i < room.r_numb(); ++i) {
            CInstance* inst = room.GetInstance(i);
            if (inst && !inst->i_marked && inst->i_id == index)
                return inst;
        }
        return nullptr;
    }
    if (!Object_Exists(index))
        return nullptr;
    for (int i = 0; i < room.Obj_Number_Recursive(index); ++i) {
        CInstance* inst = room.Obj_Instance_Recursive(index, i);
        if (inst && !inst->i_marked)
            return inst;
    }
    return nullptr;
}

// One axis of a view following a point: the new start of the view. Worked in 64 bits
// so that game code's extreme borders and positions cannot overflow.
int32_t FollowAxis(int64_t pos, int64_t start, int64_t size, int64_t border, int64_t speed, int64_t roomSize)
{
    int64_t next = start;
    if (2 * border >= size)
        next = pos - size / 2;
    else if (pos - border < start)
        next = pos - border;
    else if (pos + border > start + size)
        next = pos + border - size;
    if (next < 0)
        next = 0;
    if (next + size > roomSize)
        next = roomSize - size;
    if (speed >= 0) {
        if (next < start && start - next > speed)
            next = start - speed;
        if (next > start && next - start > speed)
            next = start + speed;
    }
    return int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
}

std::string CaptionPart(const std::string& label, const std::string& value) { return " " + label + value; }

}  // namespace

void Screen_UpdateViews()
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    if (room->r_enableviews) {
        for (CView& v : room->r_view) {
            if (!v.visible)
                continue;
            const CInstance* inst = Followed(*room, v.index);
            if (!inst)
                continue;
            int32_t rx = Real_RoundToInt32(inst->i_x), ry = Real_RoundToInt32(inst->i_y);
            int32_t nx = FollowAxis(rx, v.xview, v.wview, v.hborder, v.hspeed, room->r_width);
            int32_t ny = FollowAxis(ry, v.yview, v.hview, v.vborder, v.vspeed, room->r_height);
            v.xview = nx;
            v.yview = ny;
        }
    }
    Window_SetRoomViews(room->r_view, room->r_enableviews);
}

void Screen_DrawRegion(const RScreenRect& rect)
{
    // Without a device nothing shows, but draw events still run: game code in them
    // may do more than draw.
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    D3D_ClearDepth();
    if (room->r_showcolor)
        Draw_Clear(room->r_color);
    D3D_SetDepth(kBackgroundDepth);
    DrawLayers(*room, false, rect);
    DrawItems(*room, rect);
    D3D_SetDepth(kForegroundDepth);
    DrawLayers(*room, true, rect);
    DrawCursor();
}

std::string Screen_Caption()
{
    std::string caption = Run_CurrentRoom ? Run_CurrentRoom->r_caption : std::string();
    if (Game_ShowScore && (Game_ShowScoreAssigned || Game_Score > 0))
        caption += CaptionPart(Game_CaptionScore, std::to_string(Game_Score));
    if (Game_ShowLives)
        caption += CaptionPart(Game_CaptionLives, std::to_string(Game_Lives));
    if (Game_ShowHealth)
        caption += CaptionPart(Game_CaptionHealth, std::to_string(Real_Round(Game_Health)));
    return caption;
}

void Screen_Redraw()
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    Screen_UpdateViews();
    room->SortInstances();
    room->SortTiles();
    if (room->r_enableviews) {
        DrawViews(*room);
    } else {
        Screen_ViewCurrent = 0;
        GR_D3D_Set_Viewport(0, 0, room->r_width, room->r_height);
        GR_D3D_Set_Projection(0, 0, room->r_width, room->r_height, 0);
        Screen_DrawRegion({0, 0, room->r_width, room->r_height});
    }
    Window_SetCaption(Screen_Caption());
    Screen_ViewCurrent = 0;
}

void Screen_UpdateRegionSize()
{
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    int64_t w64 = room->r_width, h64 = room->r_height;
    if (room->r_enableviews) {
        w64 = h64 = 8;
        for (const CView& v : room->r_view)
            if (v.visible) {
                w64 = std::max(w64, int64_t(v.xport) + v.wport);
                h64 = std::max(h64, int64_t(v.yport) + v.hport);
            }
    }
    int w = int(std::min<int64_t>(w64, platform::Display_GetWidth()));
    int h = int(std::min<int64_t>(h64, platform::Display_GetHeight()));
    if (w == Window_GetRegionWidth() && h == Window_GetRegionHeight())
        return;
    Window_SetRegionSize(w, h, true);
    Window_Default();
    GR_D3D_Set_Size(w, h);
}
