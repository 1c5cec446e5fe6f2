#pragma once
// What the X server shows, read the way a user's eyes would: pixels of the
// root window (after any compositing manager has blended the windows), the
// top-level windows in their stacking order, and real pointer and key input
// through the XTEST extension (the xdotool program).
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>

namespace orvo::test {

struct TopLevel {
    unsigned long id = 0;
    QRect geometry; // on the root window
    QString name;
};

class XScreen {
public:
    XScreen(); // on $DISPLAY
    ~XScreen();
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;

    bool ok() const { return m_display != nullptr; }
    // The root window's pixels in area, opaque RGB.
    QImage Root(const QRect &area) const;
    QSize ScreenSize() const;
    // The viewable top-level windows, bottom first.
    QList<TopLevel> Windows() const;
    // Whether a compositing manager owns the screen's _NET_WM_CM_S0.
    bool Composited() const;
    // A window's bounding shape (SHAPE extension) in its own pixels: its
    // whole rectangle when it has no shape of its own.
    QRegion Shape(unsigned long window) const;

    // Real input: click at a root position, drag with the left button held,
    // a key to the window that has (or is given) the input focus.
    static bool Click(QPoint at);
    static bool Drag(QPoint from, QPoint to);
    // Wheel notches at a root position: down (button 5) or up (button 4).
    static bool Wheel(QPoint at, bool down, int notches);
    static bool Key(unsigned long window, const QString &key);
    static bool MoveAway(); // the pointer to a corner, off every window

private:
    void *m_display = nullptr;
};

// The share of the sample points of picture (a grid of `step` pixels, a
// `margin` kept clear of the edge) that the screen shows within `tolerance`
// per channel at the same places of area.
double Agreement(const QImage &screen, const QImage &picture, int step = 8, int margin = 6,
                 int tolerance = 12);
// The share of sample points of an area that are light (every channel at
// least 170): a dialog's face, which a black window has none of.
double LightShare(const QImage &screen, int step = 6);

} // namespace orvo::test
