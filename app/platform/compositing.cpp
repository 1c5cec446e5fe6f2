/*
 * Tells whether a compositor will blend translucent windows. Outside X11, or without an X
 * connection, it assumes so. On X11 it checks each screen's _NET_WM_CM_Sn selection and answers
 * true as soon as one has an owner.
 */
#include "platform/compositing.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace orvo {

bool TranslucencyBlended() {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem;
         xcb_screen_next(&roots), ++screen) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        // With only_if_exists set to 1, a missing atom answers XCB_NONE instead of being created.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()),
            nullptr);
        const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_NONE);
        // xcb allocates its replies with malloc, so they are released with free, which also
        // accepts null.
        free(atom);
        if (selection == XCB_NONE)
            continue;
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool composited = owner && owner->owner != XCB_NONE;
        free(owner);
        if (composited)
            return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace orvo
