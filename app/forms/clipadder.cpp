/*
 * Probes video clips through the engine and makes a thumbnail of each from a snapshot file the
 * engine writes. A single clip is probed on the caller's thread. A list of two or more is probed
 * on a thread of its own, which hands each thumbnail to this object's thread as a queued call and
 * waits until that call has emitted it before probing the next. Both paths fill the one shared
 * ClipInfo buffer that probed passes by pointer. stop, which the destructor also runs, ends the
 * thread and joins it.
 */
#include "forms/clipadder.h"

#include "engine/enginebinding.h"
#include "platform/jpegdecoder.h"
#include "shell/fileops.h"
#include "shell/folders.h"

#include <QFile>
#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

namespace orvo {

bool RefusedVideoFormat(const QString &videoFormat) {
    const QString name = videoFormat.toLower();
    // The match is case-insensitive on substrings, so any format whose name contains "rv" or
    // "unknow" is refused.
    return name.contains("rv") || name.contains("unknow");
}

ClipAdder::ClipAdder(EngineBinding &engine, ClipInfo &buffer, const int32_t &snapshotNumber,
                     QObject *parent)
    : QObject(parent), m_engine(engine), m_buffer(buffer), m_snapshotNumber(snapshotNumber) {}

ClipAdder::~ClipAdder() {
    stop();
}

QString ClipAdder::snapshotPath() const {
    return path_Snapshot + "snap" + QString::number(m_snapshotNumber) + ".pic";
}

QImage ClipAdder::probe(const QString &path, const QString &snapshot) {
    const QByteArray source = path.toLocal8Bit();
    m_engine.DllGetFileInfo(source.constData(), &m_buffer);
    const QString format =
        m_buffer.video_format ? QString::fromUtf8(m_buffer.video_format) : QString();
    if (RefusedVideoFormat(format))
        return {};
    m_engine.DllGetFilePic(source.constData(), 5, "80x60", snapshot.toLocal8Bit().constData());
    QImage thumbnail;
    // A snapshot of zero size leaves the thumbnail null, which callers take as a clip to skip.
    if (FileSizeKB(snapshot) != 0)
        thumbnail = DecodeJpegFile(snapshot);
    // The same snapshot path is reused for every probe, so removing the file each time keeps a
    // later probe from reading this one's picture.
    QFile::remove(snapshot);
    return thumbnail;
}

bool ClipAdder::addOne(const QString &path) {
    if (m_adding)
        return false;
    const QImage thumbnail = probe(path, snapshotPath());
    if (thumbnail.isNull())
        return false;
    emit probed(&m_buffer, thumbnail);
    return true;
}

bool ClipAdder::addMany(const QStringList &paths) {
    // A single path goes through addOne instead; false also while a run is going.
    if (m_adding || paths.size() < 2)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last run has ended; take its handle back
    m_adding = true;
    m_stopping = false;
    // The window's number is read here, on its own thread, not by the thread.
    m_thread = std::thread(&ClipAdder::run, this, paths, snapshotPath());
    return true;
}

void ClipAdder::run(QStringList paths, QString snapshot) {
    // Probing decodes on every core; at a lower priority (which the
    // decoder's own threads inherit) it leaves the window responsive.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    for (const QString &path : std::as_const(paths)) {
        if (m_stopping)
            break;
        const QImage thumbnail = probe(path, snapshot);
        if (thumbnail.isNull())
            continue;
        {
            std::lock_guard lock(m_mutex);
            // Cleared before posting, so the wait below holds until this thumbnail's call has run.
            m_handedOver = false;
        }
        // Queued to our thread: dropped if this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, thumbnail] {
                // After stop, the queued call still signals the handover but emits nothing.
                if (!m_stopping)
                    emit probed(&m_buffer, thumbnail);
                std::lock_guard lock(m_mutex);
                m_handedOver = true;
                m_appended.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m_mutex);
        // Wakes on the handover or on stop; after stop the loop breaks at its next check.
        m_appended.wait(lock, [this] { return m_handedOver || m_stopping; });
    }
    m_adding = false;
}

void ClipAdder::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_appended.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace orvo
