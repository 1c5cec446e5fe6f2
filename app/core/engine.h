#pragma once
// The engine object: the one place where the conversion engine talks back.
// Its end-of-clip message (1212) and its two callbacks, which arrive as
// plain C calls on the engine's own thread, become signals on this object's
// thread. The binding (the loaded library) stays with its owner.
#include "core/enginebinding.h"
#include "platform/windowmessage.h"

#include <QByteArray>
#include <QObject>
#include <atomic>

namespace orvo {

struct ConvertDef;

// The reason of a clip the engine refused to start.
extern const char *const kRefusedRequestText;

class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(EngineBinding &binding, QObject *parent = nullptr);
    ~Engine() override;

    EngineBinding &binding() { return m_binding; }
    // Makes this object the receiver of the engine's callbacks (the engine
    // holds one of each, for the whole program).
    void listen();
    // Hands one request to the engine. A request it refuses ends at once
    // as failed (kRefusedRequestText), through the same end message, so the
    // end of every request arrives the same way, later on this thread.
    void convert(const ConvertDef &request);
    // Ends the running conversion (a paused one too); its end message
    // still follows.
    void stop();
    // Holds the running conversion (nothing is read or written, nothing
    // times out) or lets it go on; nothing without the engine's pause.
    void pause(bool paused);
    bool canPause() const { return m_binding.complete && m_binding.pause; }
    // A request was handed over whose end message has not been delivered:
    // the engine takes no other meanwhile.
    bool busy() const { return m_busy; }

signals:
    // A status line of the engine; only the latest of lines arriving faster
    // than they are delivered is kept.
    void statusLine(const QString &line);
    void percent(int value);
    // Message 1212: outcome ORVO_CLIP_DONE, _STOPPED, _FAILED or _COPIED, and
    // the engine's reason (copied on delivery) or an empty text.
    void clipFinished(int outcome, const QString &reason);

protected:
    bool event(QEvent *event) override;

private:
    static int OnInfo(const char *text);
    static int OnPercent(int32_t value);
    void deliverStatus();

    EngineBinding &m_binding;
    PostingWindowHandle m_handle{this};
    bool m_busy = false;
    // The latest status line not yet delivered, and whether a delivery is
    // queued: the engine thread touches only these.
    std::atomic<QByteArray *> m_pendingStatus{nullptr};
    std::atomic<bool> m_statusQueued{false};
};

} // namespace orvo
