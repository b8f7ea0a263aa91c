/*
 * Computes a scroll bar's geometry from a total, a page and a position, paints it, and turns mouse
 * input into new positions. Set has to supply the place and the lengths first; after that, presses
 * and drags change the position through MoveTo, which keeps it from 0 to Last(). A press on the
 * thumb starts a drag that lasts until MouseUp. The horizontal bar keeps its state in a vertical
 * one with swapped axes, and draws by turning the picture of a temporary upright bar.
 */
#include "windows/ScrollBar.h"

#include <algorithm>

namespace {

// Colours with red in the low byte.
constexpr int32_t kBarTrack = 0xE8E8E8;
constexpr int32_t kBarFace = 0xC8D0D4;
constexpr int32_t kBarLight = 0xFFFFFF;
constexpr int32_t kBarShadow = 0x808080;
constexpr int32_t kBarArrow = 0x000000;
// Keeps the thumb of a very long text large enough to grab; a track shorter than this still limits
// it.
constexpr int kBarMinThumb = 8;

void Bar_Raised(platform::Image& image, const RFormRect& r)
{
    Paint_Fill(image, r, kBarFace);
    Paint_Fill(image, {r.x, r.y, r.w, 1}, kBarLight);
    Paint_Fill(image, {r.x, r.y, 1, r.h}, kBarLight);
    Paint_Fill(image, {r.x, r.y + r.h - 1, r.w, 1}, kBarShadow);
    Paint_Fill(image, {r.x + r.w - 1, r.y, 1, r.h}, kBarShadow);
}

// A small triangle in the middle of the square, its point up or down.
void Bar_Arrow(platform::Image& image, const RFormRect& r, bool up)
{
    const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    for (int row = 0; row < 4; ++row) {
        // Row 0 is the point, one pixel wide, and row 3 the base of seven. For an arrow pointing
        // down the rows are laid from the bottom up.
        const int y = up ? cy - 2 + row : cy + 1 - row;
        Paint_Fill(image, {cx - row, y, 2 * row + 1, 1}, kBarArrow);
    }
}

}  // namespace

void TVScrollBar::Set(const RFormRect& rect, int total, int page, int position, int lineStep)
{
    m_rect = rect;
    m_total = std::max(0, total);
    m_page = std::max(1, page);
    m_lineStep = std::max(1, lineStep);
    // Last() reads the total and the page, so both must be set before this. A drag under way is
    // left as it is.
    m_position = std::clamp(position, 0, Last());
}

// The largest position: a total of 100 with a page of 30 gives 70, and a text that fits gives 0.
int TVScrollBar::Last() const { return std::max(0, m_total - m_page); }

// What is left between the two arrow buttons, which are squares with the bar's width as their
// side.
int TVScrollBar::TrackHeight() const { return std::max(0, m_rect.h - 2 * m_rect.w); }

int TVScrollBar::ThumbHeight() const
{
    const int track = TrackHeight();
    if (m_total <= m_page)
        return track;
    // The thumb is to the track as the page is to the total: track 200, page 30 and total 100 give
    // 60. The product is taken in 64 bits, as it can exceed an int.
    const int h = static_cast<int>(int64_t(track) * m_page / m_total);
    return std::min(track, std::max(kBarMinThumb, h));
}

int TVScrollBar::ThumbTop() const
{
    const int room = TrackHeight() - ThumbHeight();
    const int last = Last();
    if (last <= 0 || room <= 0)
        return TrackTop();
    // The position is mapped onto the way the thumb can travel: room 140, last 70 and position 35
    // put it 70 pixels down the track.
    return TrackTop() + static_cast<int>(int64_t(room) * m_position / last);
}

void TVScrollBar::MoveTo(int position) { m_position = std::clamp(position, 0, Last()); }

bool TVScrollBar::MouseDown(int x, int y)
{
    if (!m_rect.Contains(x, y))
        return false;
    if (y < TrackTop())
        MoveTo(m_position - m_lineStep);
    else if (y >= m_rect.y + m_rect.h - m_rect.w)
        MoveTo(m_position + m_lineStep);
    else if (y < ThumbTop())
        MoveTo(m_position - m_page);
    else if (y >= ThumbTop() + ThumbHeight())
        MoveTo(m_position + m_page);
    else {
        m_dragging = true;
        // Keeping the distance to the thumb's top stops the thumb from jumping under the pointer
        // at the first move.
        m_dragOffset = y - ThumbTop();
    }
    return true;
}

bool TVScrollBar::MouseMove(int, int y)
{
    if (!m_dragging)
        return false;
    const int room = TrackHeight() - ThumbHeight();
    if (room <= 0)
        return false;
    // Only y counts during a drag, so the pointer may leave the bar; the thumb then stops at the
    // end of its room.
    const int top = std::clamp(y - m_dragOffset - TrackTop(), 0, room);
    const int before = m_position;
    // Rounded to the nearest unit, so the thumb lands where the pointer put it.
    MoveTo(static_cast<int>((int64_t(top) * Last() + room / 2) / room));
    return m_position != before;
}

bool TVScrollBar::MouseDown(int x, int y, int& position)
{
    // When both positions agree beforehand, a press that only grabs the thumb, or hits an arrow at
    // the end of the text, gives false here although it was on the bar.
    if (!MouseDown(x, y) || m_position == position)
        return false;
    position = m_position;
    return true;
}

bool TVScrollBar::MouseMove(int x, int y, int& position)
{
    if (!MouseMove(x, y))
        return false;
    position = m_position;
    return true;
}

void THScrollBar::Set(const RFormRect& rect, int total, int page, int position, int lineStep)
{
    m_rect = rect;
    m_total = total;
    m_page = page;
    m_lineStep = lineStep;
    // Swapping x with y and width with height lets the vertical arithmetic run along the text's
    // width.
    m_bar.Set({rect.y, rect.x, rect.h, rect.w}, total, page, position, lineStep);
}

void THScrollBar::Draw(platform::Image& image) const
{
    if (m_rect.w <= 0 || m_rect.h <= 0)
        return;
    // The vertical bar drawn alone, then laid on its side into the picture.
    TVScrollBar upright;
    upright.Set({0, 0, m_rect.h, m_rect.w}, m_total, m_page, m_bar.Position(), m_lineStep);
    platform::Image drawn = Paint_NewImage(m_rect.h, m_rect.w, kBarTrack);
    upright.Draw(drawn);
    for (int i = 0; i < m_rect.w; ++i) {
        const int x = m_rect.x + i;
        if (x < 0 || x >= image.width)
            continue;
        for (int j = 0; j < m_rect.h; ++j) {
            const int y = m_rect.y + j;
            if (y < 0 || y >= image.height)
                continue;
            // Row i of the upright picture becomes column i here, so its top arrow ends up on the
            // left. The copy writes straight into the pixels, so the bounds tests above are what
            // keep it inside the image.
            const uint8_t* from = &drawn.bgra[(size_t(i) * size_t(drawn.width) + size_t(j)) * 4];
            std::copy(from, from + 4, &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4]);
        }
    }
}

void TVScrollBar::Draw(platform::Image& image) const
{
    const RFormRect& r = m_rect;
    Paint_Fill(image, r, kBarTrack);
    const RFormRect up{r.x, r.y, r.w, r.w}, down{r.x, r.y + r.h - r.w, r.w, r.w};
    Bar_Raised(image, up);
    Bar_Raised(image, down);
    Bar_Arrow(image, up, true);
    Bar_Arrow(image, down, false);
    // The whole text shown: the track stays empty, as nothing follows.
    if (m_total > m_page)
        Bar_Raised(image, {r.x, ThumbTop(), r.w, ThumbHeight()});
}
