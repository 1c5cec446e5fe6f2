/*
 * Wraps the preview player library. The open, play, pause and window wrappers each hold their own
 * atomic flag for the length of the call and return false instead of entering while that flag is
 * held; stop and close always go through. The library's callback goes to a single global receiver
 * and handler, guarded by a mutex. relay posts each call to the receiver's thread, and the
 * receiver's destruction clears the registration.
 */
#include "gui/preview/playerbinding.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <mutex>

namespace orvo::player {

namespace {

// Holds a wrapper's flag for the length of one call; a nested or parallel
// call of the same wrapper finds it taken.
class Busy {
public:
    // exchange returns the old value, so only the caller that found the flag false takes it and
    // later clears it; a refused Busy leaves the flag to its holder.
    explicit Busy(std::atomic<bool> &flag) : flag_(flag), taken_(!flag.exchange(true)) {}
    ~Busy() {
        if (taken_)
            flag_.store(false);
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
    explicit operator bool() const { return taken_; }

private:
    std::atomic<bool> &flag_;
    bool taken_;
};

std::atomic<bool> openBusy{false};
std::atomic<bool> playBusy{false};
std::atomic<bool> pauseBusy{false};
std::atomic<bool> windowBusy{false};

// The receiver of the library's callback; cleared when it is destroyed.
std::mutex relayLock;
QObject *relayReceiver = nullptr;
EventHandler relayHandler;
QMetaObject::Connection relayWatch;

void relay(int32_t code, int32_t a, int32_t b) {
    std::lock_guard<std::mutex> hold(relayLock);
    if (!relayReceiver || !relayHandler)
        return;
    // The handler is copied into the queued lambda, so a later re-registration does not change a
    // call already posted. Qt drops the queued call if the receiver is destroyed first.
    QMetaObject::invokeMethod(
        relayReceiver, [handler = relayHandler, code, a, b] { handler(code, a, b); },
        Qt::QueuedConnection);
}

} // namespace

bool OpenAndLoad(WindowHandle *notify, const QString &path, uintptr_t window, bool keepRatio) {
    Busy busy(openBusy);
    // The file check comes before PlayerOpen, so a missing path never starts the core.
    if (!busy || !QFileInfo(path).isFile())
        return false;
    if (!PlayerOpen(notify))
        return false;
    // The window is set before the load; with window 0 it is left unset.
    if (window)
        PlayerSetVideoWindow(window, 0, keepRatio);
    // encodeName converts the path into the local 8-bit file-name encoding that the C API takes.
    return PlayerLoad(QFile::encodeName(path).constData(), 0);
}

bool Play() {
    Busy busy(playBusy);
    return busy && PlayerPlay(1.0);
}

bool Pause() {
    Busy busy(pauseBusy);
    if (!busy)
        return false;
    PlayerPause();
    return true;
}

bool SetWindow(uintptr_t window, bool keepRatio) {
    Busy busy(windowBusy);
    if (!busy || !window)
        return false;
    PlayerSetVideoWindow(window, 0, keepRatio);
    return true;
}

void Stop() {
    PlayerStop();
}

void Close() {
    PlayerStop();
    PlayerClose();
}

void SetEventHandler(QObject *receiver, EventHandler handler) {
    bool registered;
    {
        std::lock_guard<std::mutex> hold(relayLock);
        // Dropping the previous destroyed-watch first keeps an old receiver's later destruction
        // from clearing the new registration.
        QObject::disconnect(relayWatch);
        // An empty handler forces a null receiver, and a null receiver forces an empty handler, so
        // the two are always set or cleared together.
        relayReceiver = handler ? receiver : nullptr;
        relayHandler = relayReceiver ? std::move(handler) : EventHandler();
        if (relayReceiver)
            relayWatch = QObject::connect(relayReceiver, &QObject::destroyed, [] {
                std::lock_guard<std::mutex> hold(relayLock);
                relayReceiver = nullptr;
                relayHandler = EventHandler();
            });
        registered = relayReceiver != nullptr;
    }
    // The library call is made after the lock is released; relay is registered only while a
    // receiver exists.
    PlayerSetCallback(registered ? relay : nullptr);
}

} // namespace orvo::player
