#pragma once
// The preview object: the program's one view of the preview player library.
// It opens the player's core at the first clip and keeps it for the
// program's life; stopping a preview only stops playback and unloads the
// clip. The core is closed by Close() (at shutdown) or with the object.
//
// The library's notifications (ORVO_WM_PLAYER_HELLO, ORVO_WM_PLAYER_EVENT)
// and its event callback arrive here and leave as the typed signals below,
// named after the codes of orvo/playfile.h. Signals come on the UI thread.
#include "orvo/playfile.h"
#include "platform/windowmessage.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace orvo {

class Preview : public QObject {
    Q_OBJECT
public:
    explicit Preview(QObject *parent = nullptr);
    ~Preview() override; // closes the core

    // Loads path, paused at its start (the core is started the first time),
    // to be drawn into window (a native window id), always in the clip's
    // display shape (its sample aspect included) with bars where the
    // window's shape differs. The conversion's keep-ratio setting is not the
    // preview's business: a stretched preview only misleads.
    // False when path is no file or the library refuses; the outcome of a
    // load that was taken comes as ready() or playbackEnded(PLAYER_END_FAILED).
    bool Load(const QString &path, uintptr_t window);
    bool Play(); // false when nothing is loaded
    void Pause();
    void Seek(double seconds);
    // Stops playback and unloads the clip; the core stays up.
    void Stop();
    // Stops and shuts the core down; the next Load starts a new one.
    void Close();

    // The library's notifications, as the library posts them (the boundary
    // with the C library; tests use it to play a notification).
    WindowHandle *handle() { return &m_handle; }

signals:
    // PLAYER_EVENT_INFO
    void opening();
    void seeked();
    // PLAYER_EVENT_PLAYBACK: the clip plays from this whole second on, or
    // playback is over for reason (a PLAYER_END_* code).
    void playing(int second);
    void playbackEnded(int reason);
    // PLAYER_EVENT_VIDEO: the first picture is drawn (its width), or no
    // video output could be opened.
    void pictureShown(int width);
    void videoFailed();
    // PLAYER_EVENT_READY with the record copied under the player's lock; a
    // ready queued before a stop or another load is dropped.
    void ready(const PlayerMedia &media);
    // PLAYER_EVENT_PAUSED at this whole second.
    void paused(int second);
    // An event code this program does not know.
    void unknownEvent(int code, qintptr value);
    // The event callback: PLAYER_CALLBACK_END (played to its end, at this
    // whole second) and PLAYER_CALLBACK_ERROR (a PLAYER_END_* reason).
    void clipEnded(int seconds);
    void clipFailed(int reason);

protected:
    bool event(QEvent *event) override;

private:
    void Notification(int32_t code, intptr_t value);
    void RegisterCallback();

    PostingWindowHandle m_handle{this};
};

} // namespace orvo
