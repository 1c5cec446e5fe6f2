#include "core/engine.h"

#include "core/convertdef.h"

#include <QCoreApplication>
#include <memory>

namespace orvo {

const char *const kRefusedRequestText = "The engine refused the conversion request";

namespace {
// The engine's callbacks are bare functions: they reach the listening
// object through this.
std::atomic<Engine *> g_listener{nullptr};
} // namespace

Engine::Engine(EngineBinding &binding, QObject *parent) : QObject(parent), m_binding(binding) {}

Engine::~Engine() {
    Engine *self = this;
    g_listener.compare_exchange_strong(self, nullptr);
    delete m_pendingStatus.exchange(nullptr);
}

void Engine::listen() {
    g_listener.store(this);
    if (m_binding.setInfo)
        m_binding.setInfo(&Engine::OnInfo);
    if (m_binding.setPercent)
        m_binding.setPercent(&Engine::OnPercent);
}

void Engine::convert(const ConvertDef &request) {
    // The texts live for the call only; the engine copies what it needs.
    const QList<QByteArray> texts = BuildConvertArgs(request);
    std::vector<const char *> argv = ArgPointers(texts);
    const bool accepted =
        m_binding.convert && m_binding.convert(&m_handle, int(argv.size()), argv.data()) == 0;
    m_busy = true;
    if (!accepted)
        PostMessage(this, ORVO_WM_CLIP_FINISHED, ORVO_CLIP_FAILED,
                    reinterpret_cast<intptr_t>(kRefusedRequestText));
}

void Engine::stop() {
    if (m_binding.stop)
        m_binding.stop();
}

void Engine::pause(bool paused) {
    if (canPause())
        m_binding.pause(paused ? 1 : 0);
}

bool Engine::event(QEvent *event) {
    if (event->type() != WindowMessageEvent::eventType())
        return QObject::event(event);
    const auto *message = static_cast<WindowMessageEvent *>(event);
    if (message->message != ORVO_WM_CLIP_FINISHED)
        return false;
    m_busy = false;
    // The reason belongs to the engine until its next request: copied now.
    const auto *reason = reinterpret_cast<const char *>(message->lParam);
    emit clipFinished(int(message->wParam), reason ? QString::fromUtf8(reason) : QString());
    return true;
}

int Engine::OnInfo(const char *text) {
    Engine *self = g_listener.load();
    if (!self)
        return 0;
    // Only the latest line matters: one waiting undelivered is replaced.
    delete self->m_pendingStatus.exchange(new QByteArray(text ? text : ""));
    if (!self->m_statusQueued.exchange(true))
        QMetaObject::invokeMethod(self, &Engine::deliverStatus, Qt::QueuedConnection);
    return 0;
}

int Engine::OnPercent(int32_t value) {
    if (Engine *self = g_listener.load())
        QMetaObject::invokeMethod(
            self, [self, value] { emit self->percent(value); }, Qt::QueuedConnection);
    return 0;
}

void Engine::deliverStatus() {
    // Clear the flag before taking the line: a line arriving in between
    // queues a delivery of its own instead of waiting for the next one.
    m_statusQueued.store(false);
    const std::unique_ptr<QByteArray> line(m_pendingStatus.exchange(nullptr));
    if (line)
        emit statusLine(QString::fromUtf8(*line));
}

} // namespace orvo
