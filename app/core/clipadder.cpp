#include "core/clipadder.h"

#include "core/cliplist.h"
#include "core/enginebinding.h"
#include "core/fileops.h"
#include "platform/jpegdecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

namespace orvo {

const char *const kRefusedFilesText = "These files could not be added:";
const char *const kNotReadableText = "the file cannot be read";
const char *const kNotAClipText = "not a video the converter can read";
const char *const kNoPictureText = "no picture could be taken from it";

namespace {
QString Refusal(const QString &path, const char *reason) {
    return QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromUtf8(reason);
}
} // namespace

bool RefusedVideoFormat(const QString &videoFormat) {
    const QString name = videoFormat.toLower();
    return name.contains("rv") || name.contains("unknow");
}

ClipAdder::ClipAdder(EngineBinding &engine, ClipList &clips, ClipInfo &buffer,
                     const int32_t &snapshotNumber, QString snapshotFolder, QObject *parent)
    : QObject(parent), m_engine(engine), m_clips(clips), m_buffer(buffer),
      m_snapshotNumber(snapshotNumber), m_snapshotFolder(std::move(snapshotFolder)) {}

ClipAdder::~ClipAdder() {
    stop();
}

QString ClipAdder::snapshotPath() const {
    return m_snapshotFolder + "snap" + QString::number(m_snapshotNumber) + ".pic";
}

// The engine's record is copied here (its texts are reused by the next
// probe), under the path as it was given.
void ClipAdder::append(const QString &path, const QImage &thumbnail) {
    ClipRecord clip = ClipRecordFromInfo(m_buffer, thumbnail);
    clip.path = path;
    m_clips.append(clip);
    emit added(m_clips.count() - 1);
}

QImage ClipAdder::probe(const QString &path, const QString &snapshot, QString &reason) {
    const QFileInfo file(path);
    if (!file.exists() || file.isDir() || !file.isReadable()) {
        reason = Refusal(path, kNotReadableText);
        return {};
    }
    const QByteArray source = path.toLocal8Bit();
    m_engine.fileInfo(source.constData(), &m_buffer);
    const QString format =
        m_buffer.video_format ? QString::fromUtf8(m_buffer.video_format) : QString();
    if (RefusedVideoFormat(format)) {
        reason = Refusal(path, kNotAClipText);
        return {};
    }
    // A closing window needs no picture of a file it will not show.
    if (m_stopping)
        return {};
    m_engine.picture(source.constData(), 5, "80x60", snapshot.toLocal8Bit().constData());
    QImage thumbnail;
    if (FileSizeKB(snapshot) != 0)
        thumbnail = DecodeJpegFile(snapshot);
    QFile::remove(snapshot);
    if (thumbnail.isNull())
        reason = Refusal(path, kNoPictureText);
    return thumbnail;
}

bool ClipAdder::addOne(const QString &path) {
    if (m_adding)
        return false;
    QString reason;
    const QImage thumbnail = probe(path, snapshotPath(), reason);
    if (thumbnail.isNull()) {
        emit refused({reason});
        return false;
    }
    append(path, thumbnail);
    return true;
}

bool ClipAdder::addMany(const QStringList &paths) {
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
    QStringList refusals;
    for (const QString &path : std::as_const(paths)) {
        if (m_stopping)
            break;
        QString reason;
        const QImage thumbnail = probe(path, snapshot, reason);
        if (thumbnail.isNull()) {
            if (!m_stopping)
                refusals.append(reason);
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_handedOver = false;
        }
        // Queued to our thread: dropped if this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, path, thumbnail] {
                if (!m_stopping)
                    append(path, thumbnail);
                std::lock_guard lock(m_mutex);
                m_handedOver = true;
                m_appended.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m_mutex);
        m_appended.wait(lock, [this] { return m_handedOver || m_stopping; });
    }
    // All refusals of the add in one message, after its last clip.
    if (!refusals.isEmpty() && !m_stopping)
        QMetaObject::invokeMethod(
            this,
            [this, refusals] {
                if (!m_stopping)
                    emit refused(refusals);
            },
            Qt::QueuedConnection);
    m_adding = false;
}

void ClipAdder::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_appended.notify_all();
    }
    if (!m_thread.joinable())
        return;
    // The engine's stop ends a probe in progress; repeated until the thread
    // has ended, since a probe may start just after a stop.
    while (m_adding) {
        if (m_engine.stop)
            m_engine.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_thread.join();
}

} // namespace orvo
