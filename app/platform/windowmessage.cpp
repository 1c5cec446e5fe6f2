/*
 * Carries numbered messages as a Qt event whose type is registered once. SendMessage delivers the
 * event at once on the caller's thread and reports whether the receiver accepted it. PostMessage
 * queues a heap event for the receiver's thread. PostingWindowHandle sends the libraries' post
 * callback to PostMessage on its stored receiver.
 */
#include "platform/windowmessage.h"

#include <QCoreApplication>

namespace orvo {

WindowMessageEvent::WindowMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
    : QEvent(eventType()), message(message), wParam(wParam), lParam(lParam) {}

QEvent::Type WindowMessageEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool SendMessage(QObject *receiver, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!receiver)
        return false;
    WindowMessageEvent event(message, wParam, lParam);
    // A new QEvent starts accepted, so it is cleared here; only a receiver that calls accept()
    // makes the result true.
    event.ignore();
    QCoreApplication::sendEvent(receiver, &event);
    return event.isAccepted();
}

void PostMessage(QObject *receiver, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (receiver)
        QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
}

// The callback handed to the libraries returns -1 without a handle or receiver, and 0 once the
// message is queued.
static int postThroughQt(WindowHandle *self, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (!self || !self->context)
        return -1;
    PostMessage(static_cast<QObject *>(self->context), msg, wparam, lparam);
    return 0;
}

PostingWindowHandle::PostingWindowHandle(QObject *receiver)
    : WindowHandle{postThroughQt, receiver} {}

} // namespace orvo
