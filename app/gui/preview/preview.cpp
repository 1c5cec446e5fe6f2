/*
 * Turns the player library's posted window messages and its callback into typed signals on the UI
 * thread. event() picks the two message kinds out of WindowMessageEvent, Notification maps an
 * event code and value onto signals, and each hello message registers the callback. The playback
 * methods forward to the guarded wrappers, while Seek calls the library directly.
 */
#include "gui/preview/preview.h"

#include "gui/preview/playerbinding.h"

namespace orvo {

Preview::Preview(QObject *parent) : QObject(parent) {}

Preview::~Preview() {
    Close();
}

bool Preview::Load(const QString &path, uintptr_t window) {
    // m_handle becomes the player's notification target; keepRatio stays at its default of true.
    return player::OpenAndLoad(&m_handle, path, window);
}

bool Preview::Play() {
    return player::Play();
}

void Preview::Pause() {
    player::Pause();
}

void Preview::Seek(double seconds) {
    PlayerSeek(seconds);
}

void Preview::Stop() {
    player::Stop();
}

void Preview::Close() {
    player::Close();
}

bool Preview::event(QEvent *event) {
    // Other event types keep QObject's handling; an unrecognised window message returns false
    // without being accepted.
    if (event->type() != WindowMessageEvent::eventType())
        return QObject::event(event);
    auto &message = static_cast<WindowMessageEvent &>(*event);
    switch (message.message) {
    case ORVO_WM_PLAYER_HELLO:
        // Each hello message registers the callback again, replacing any earlier registration.
        RegisterCallback();
        break;
    case ORVO_WM_PLAYER_EVENT:
        Notification(int32_t(message.wParam), message.lParam);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

void Preview::Notification(int32_t code, intptr_t value) {
    switch (code) {
    case PLAYER_EVENT_INFO:
        if (value == PLAYER_INFO_OPENING)
            emit opening();
        else if (value == PLAYER_INFO_SEEKED)
            emit seeked();
        return;
    case PLAYER_EVENT_PLAYBACK:
        // A negative value is a PLAYER_END_* reason; zero or above is the current second.
        if (value < 0)
            emit playbackEnded(int(value));
        else
            emit playing(int(value));
        return;
    case PLAYER_EVENT_VIDEO:
        if (value < 0)
            emit videoFailed();
        else
            emit pictureShown(int(value));
        return;
    case PLAYER_EVENT_READY: {
        // The record at `value` is the player thread's to rewrite; a ready
        // queued before a stop finds nothing loaded.
        PlayerMedia media{};
        // The record is fetched fresh instead of read through value; when PlayerGetMedia fails,
        // nothing is emitted.
        if (PlayerGetMedia(&media))
            emit ready(media);
        return;
    }
    case PLAYER_EVENT_PAUSED:
        emit paused(int(value));
        return;
    default:
        // The raw value is passed on unchanged.
        emit unknownEvent(code, value);
    }
}

void Preview::RegisterCallback() {
    // The third callback argument is ignored, and codes other than end and error are dropped
    // silently.
    player::SetEventHandler(this, [this](int32_t code, int32_t a, int32_t) {
        if (code == PLAYER_CALLBACK_END)
            emit clipEnded(a);
        else if (code == PLAYER_CALLBACK_ERROR)
            emit clipFailed(a);
    });
}

} // namespace orvo
