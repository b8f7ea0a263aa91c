#pragma once
// The vertical scroll bar of the texts the runner draws itself: an arrow at each end, a
// thumb whose size is the part shown and whose place is the part scrolled past. A click
// on an arrow scrolls a line, a click beside the thumb a page, and the thumb follows a
// drag. Positions are in the text's own units (lines or pixels).
#include "platform/Image.h"
#include "windows/FormPaint.h"

class TVScrollBar {
public:
    static constexpr int kWidth = 16;

    // The bar's place, the text's whole length, the part shown at once, the first unit
    // shown, and how far an arrow scrolls.
    void Set(const RFormRect& rect, int total, int page, int position, int lineStep);
    const RFormRect& Rect() const { return m_rect; }
    int Position() const { return m_position; }
    int Last() const;

    // The thumb's top and height in the bar's track.
    int ThumbTop() const;
    int ThumbHeight() const;

    // A left button press at a client point; true when it was on the bar (the position
    // may have changed). A drag of the thumb goes on with MouseMove until MouseUp.
    bool MouseDown(int x, int y);
    // True when a drag moved the position.
    bool MouseMove(int x, int y);
    void MouseUp() { m_dragging = false; }
    bool Dragging() const { return m_dragging; }

    // The same for a form that keeps the position itself: `position` follows the bar.
    // True when it changed.
    bool MouseDown(int x, int y, int& position);
    bool MouseMove(int x, int y, int& position);

    void Draw(platform::Image& image) const;

private:
    int TrackTop() const { return m_rect.y + m_rect.w; }
    int TrackHeight() const;
    void MoveTo(int position);

    RFormRect m_rect;
    int m_total = 0, m_page = 1, m_position = 0, m_lineStep = 1;
    bool m_dragging = false;
    int m_dragOffset = 0;  // from the thumb's top to the pointer
};

// The same bar lying along the bottom of a text: its arrows at the left and right end,
// the thumb moved sideways. It is the vertical bar with its two axes swapped.
class THScrollBar {
public:
    static constexpr int kHeight = TVScrollBar::kWidth;

    void Set(const RFormRect& rect, int total, int page, int position, int lineStep);
    const RFormRect& Rect() const { return m_rect; }
    int Position() const { return m_bar.Position(); }
    // The thumb's left and width in the bar's track.
    int ThumbLeft() const { return m_bar.ThumbTop(); }
    int ThumbWidth() const { return m_bar.ThumbHeight(); }

    bool MouseDown(int x, int y, int& position) { return m_bar.MouseDown(y, x, position); }
    bool MouseMove(int x, int y, int& position) { return m_bar.MouseMove(y, x, position); }
    void MouseUp() { m_bar.MouseUp(); }
    bool Dragging() const { return m_bar.Dragging(); }

    void Draw(platform::Image& image) const;

private:
    RFormRect m_rect;
    TVScrollBar m_bar;  // in swapped axes: x is the text's y
    int m_total = 0, m_page = 1, m_lineStep = 1;
};
