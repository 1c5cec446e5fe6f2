#pragma once
// Numbered window messages between windows, controls and the two companion
// libraries. "Send" delivers synchronously on the caller's thread; "post"
// queues the message for the receiver's thread and is safe from any thread.
#include <QEvent>
#include <QObject>
#include <cstdint>

#include "orvo/orvo_api.h"

namespace orvo {

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam);
    static QEvent::Type eventType();

    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Returns true when the receiver handled the message.
bool SendMessage(QObject *receiver, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
void PostMessage(QObject *receiver, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

// The window handle given to the libraries: posts to one receiver. The
// owner keeps it (and the receiver) alive until the library is shut down.
class PostingWindowHandle : public WindowHandle {
public:
    explicit PostingWindowHandle(QObject *receiver);
    QObject *receiver() const { return static_cast<QObject *>(context); }
};

} // namespace orvo
