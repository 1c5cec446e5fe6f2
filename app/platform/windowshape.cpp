/*
 * Sets an X11 window's bounding shape from a region in device pixels through the SHAPE extension,
 * replacing the old shape in one request. Each missing piece returns false before anything is
 * sent: another platform, no native window, no connection or no extension. Builds without xcb
 * always return false.
 */
#include "platform/windowshape.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/shape.h>
#include <xcb/xcb.h>
#endif

namespace orvo {

bool SetNativeShape(QWindow &window, const QRegion &region) {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle())
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return false;
    QList<xcb_rectangle_t> rects;
    // Each rectangle of the region is narrowed to the protocol's 16-bit coordinate and size
    // fields.
    for (const QRect &r : region)
        rects.append({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, xcb_window_t(window.winId()), 0, 0,
                         uint32_t(rects.size()), rects.constData());
    // The request is flushed now instead of waiting in the connection's buffer.
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(region);
    return false;
#endif
}

} // namespace orvo
