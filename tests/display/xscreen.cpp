/*
 * Opens the X display named by $DISPLAY and reads it through Xlib: Root copies pixels of the root
 * window, Windows lists the root's viewable children, Composited looks for a selection owner, and
 * Shape reads SHAPE rectangles. Input does not go through Xlib but through the xdotool program,
 * run to completion for each call, with success meaning exit code 0. Every X error is swallowed by
 * a process-wide handler, so a scan can outlive windows that vanish during it. Agreement and
 * LightShare score grids of sample points of captured images.
 */
#include "xscreen.h"

#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace orvo::test {
namespace {

// The header keeps the display as void* so that it does not need Xlib; each method casts it back
// here.
Display *Dpy(void *display) {
    return static_cast<Display *>(display);
}

bool Xdotool(const QStringList &arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Windows come and go between a query of the tree and a look at one of
// them: such a window is simply passed over.
int IgnoreGoneWindows(Display *, XErrorEvent *) {
    return 0;
}

QString Num(int value) {
    return QString::number(value);
}

} // namespace

XScreen::XScreen() : m_display(XOpenDisplay(nullptr)) {
    // The handler is process-wide and replaces Xlib's default one, which ends the program. With it
    // in place, a failed request on a destroyed window only makes that call report failure.
    XSetErrorHandler(IgnoreGoneWindows);
}

XScreen::~XScreen() {
    if (m_display)
        XCloseDisplay(Dpy(m_display));
}

QImage XScreen::Root(const QRect &area) const {
    Display *display = Dpy(m_display);
    const Window root = DefaultRootWindow(display);
    // XGetImage fails on an area that lies past the root, so the area is clipped first. For
    // example, (700,500,200,200) on an 800x600 screen becomes (700,500,100,100), and the image has
    // that smaller size.
    const QRect clipped = area.intersected(QRect(QPoint(), ScreenSize()));
    if (clipped.isEmpty())
        return QImage();
    XImage *image = XGetImage(display, root, clipped.x(), clipped.y(), clipped.width(),
                              clipped.height(), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage result(clipped.size(), QImage::Format_RGB32);
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x) {
            // Red is read from bits 16–23, green from bits 8–15 and blue from bits 0–7 of each
            // pixel value; any higher bits are dropped, so the image is opaque.
            const unsigned long pixel = XGetPixel(image, x, y);
            result.setPixel(
                x, y, qRgb(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)));
        }
    XDestroyImage(image);
    return result;
}

QSize XScreen::ScreenSize() const {
    Display *display = Dpy(m_display);
    const int screen = DefaultScreen(display);
    return QSize(DisplayWidth(display, screen), DisplayHeight(display, screen));
}

QList<TopLevel> XScreen::Windows() const {
    Display *display = Dpy(m_display);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    QList<TopLevel> result;
    // XQueryTree lists the children bottom-most first, and the result keeps that order. A failed
    // query yields an empty list.
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Passes over windows whose attributes cannot be read (gone since the query), windows that
        // are not viewable, and InputOnly windows, which show no pixels.
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput)
            continue;
        TopLevel window;
        window.id = children[i];
        // The position is relative to the parent, which here is the root, so it is in root
        // coordinates; the border is not counted.
        window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            window.name = QString::fromUtf8(name);
            XFree(name);
        }
        result.append(window);
    }
    // Xlib allocated the child array, so it is freed only after the loop, which reads it.
    if (children)
        XFree(children);
    return result;
}

bool XScreen::Composited() const {
    Display *display = Dpy(m_display);
    // The screen number is appended to the name, so on screen 0 the selection is _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    return XGetSelectionOwner(display, selection) != None;
}

QRegion XScreen::Shape(unsigned long window) const {
    int count = 0, ordering = 0;
    XRectangle *rects =
        XShapeGetRectangles(Dpy(m_display), window, ShapeBounding, &count, &ordering);
    QRegion shape;
    for (int i = 0; i < count; ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    return shape;
}

bool XScreen::Click(QPoint at) {
    return Xdotool({"mousemove", Num(at.x()), Num(at.y()), "click", "1"});
}

bool XScreen::Wheel(QPoint at, bool down, int notches) {
    return Xdotool({"mousemove", Num(at.x()), Num(at.y()), "click", "--repeat", Num(notches),
                    "--delay", "30", down ? "5" : "4"});
}

bool XScreen::Drag(QPoint from, QPoint to) {
    // In steps, as a hand moves: each step is one motion event.
    QStringList arguments{"mousemove", Num(from.x()), Num(from.y()), "mousedown", "1"};
    for (int step = 1; step <= 4; ++step) {
        // QPoint division rounds. A drag from (0,0) to (10,0) moves through x = 3, 5, 8 and 10, so
        // the last step lands exactly on `to`.
        const QPoint at = from + (to - from) * step / 4;
        arguments << "sleep"
                  << "0.05"
                  << "mousemove" << Num(at.x()) << Num(at.y());
    }
    arguments << "sleep"
              << "0.05"
              << "mouseup"
              << "1";
    return Xdotool(arguments);
}

bool XScreen::Key(unsigned long window, const QString &key) {
    // windowfocus gives the window the focus before the key is sent. The key takes xdotool's key
    // names, such as "Return".
    return Xdotool({"windowfocus", QString::number(window), "key", key});
}

bool XScreen::MoveAway() {
    return Xdotool({"mousemove", "0", "0"});
}

double Agreement(const QImage &screen, const QImage &picture, int step, int margin, int tolerance) {
    // A size mismatch or a null capture scores 0, never a partial match.
    if (screen.size() != picture.size() || screen.isNull())
        return 0;
    int taken = 0, agreeing = 0;
    // For example, a 100x100 picture with margin 6 and step 8 is sampled at 6, 14 and so on up to
    // 86 on each axis: 11x11 = 121 points.
    for (int y = margin; y < picture.height() - margin; y += step)
        for (int x = margin; x < picture.width() - margin; x += step) {
            const QRgb a = screen.pixel(x, y), b = picture.pixel(x, y);
            ++taken;
            if (qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
                qAbs(qBlue(a) - qBlue(b)) <= tolerance)
                ++agreeing;
        }
    // A margin that leaves no points gives 0, not a division by zero.
    return taken ? double(agreeing) / taken : 0;
}

double LightShare(const QImage &screen, int step) {
    int taken = 0, light = 0;
    // There is no margin here. For example, step 6 over 420x260 takes 70x44 = 3080 points.
    for (int y = 0; y < screen.height(); y += step)
        for (int x = 0; x < screen.width(); x += step) {
            const QRgb pixel = screen.pixel(x, y);
            ++taken;
            if (qRed(pixel) >= 170 && qGreen(pixel) >= 170 && qBlue(pixel) >= 170)
                ++light;
        }
    return taken ? double(light) / taken : 0;
}

} // namespace orvo::test
