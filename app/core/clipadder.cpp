#include "core/clipadder.h"

#include "core/enginebinding.h"
#include "core/thumbnailcache.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

namespace orvo {

const char *const kRefusedFilesText =
    QT_TRANSLATE_NOOP("orvo::TMainWindow", "These files could not be added:");
const char *const kNotReadableText = "the file cannot be read";
const char *const kNotAClipText = "not a video the converter can read";
const char *const kNoPictureText = "no picture could be taken from it";

namespace {
QString Refusal(const QString &path, const char *reason) {
    return QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromUtf8(reason);
}

// Two probes side by side use both cores of a small machine; more would
// only queue on the disk.
int PoolSize() {
    return qBound(1, QThread::idealThreadCount(), 2);
}
} // namespace

bool RefusedVideoFormat(const QString &videoFormat) {
    const QString name = videoFormat.toLower();
    return name.contains("rv") || name.contains("unknow");
}

ClipAdder::ClipAdder(EngineBinding &engine, ClipList &clips, QObject *parent)
    : QObject(parent), m_engine(engine), m_clips(clips) {}

ClipAdder::~ClipAdder() {
    stop();
}

bool ClipAdder::probe(const ScannedFile &file, ClipRecord &clip, QString &reason) {
    const QFileInfo info(file.path);
    if (!info.exists() || info.isDir() || !info.isReadable()) {
        reason = file.found ? QString() : Refusal(file.path, kNotReadableText);
        return false;
    }
    // The record's texts stay valid until this thread's next probe.
    ClipInfo record{};
    m_engine.fileInfo(file.path.toLocal8Bit().constData(), &record);
    clip = ClipRecordFromInfo(record);
    if (RefusedVideoFormat(clip.videoFormat)) {
        reason = file.found ? QString() : Refusal(file.path, kNotAClipText);
        return false;
    }
    clip.path = file.path; // as it was given
    clip.subfolder = file.subfolder;
    return true;
}

bool ClipAdder::addOne(const QString &path, const QString &subfolder, bool found) {
    if (m_adding)
        return false;
    ClipRecord clip;
    QString reason;
    if (probe({path, subfolder, found}, clip, reason)) {
        clip.thumbnail = CachedThumbnail(m_engine, path);
        if (clip.thumbnail.isNull())
            reason = found ? QString() : Refusal(path, kNoPictureText);
    }
    if (clip.thumbnail.isNull()) {
        if (!reason.isEmpty())
            emit refused({reason});
        return false;
    }
    m_clips.append(clip);
    emit added(m_clips.count() - 1);
    return true;
}

bool ClipAdder::addMany(const QStringList &paths, AddOrder order) {
    if (m_adding || paths.isEmpty())
        return false;
    if (m_lead.joinable())
        m_lead.join(); // the last add has ended; take its handle back
    m_adding = true;
    m_stopping = false;
    m_files.clear();
    m_probed.clear();
    m_nextToProbe = 0;
    m_poolEnded = false;
    m_delivered = 0;
    m_refusals.clear();
    m_lead = std::thread(&ClipAdder::lead, this, paths, order);
    return true;
}

// The first thread of the pool finds the files (dates of a camera roll are
// read from the files, which is no work for the window's thread), starts
// the others and probes with them.
void ClipAdder::lead(QStringList paths, AddOrder order) {
    QList<ScannedFile> files = ExpandFolders(paths, order);
    {
        std::lock_guard lock(m_mutex);
        m_probed.resize(size_t(files.size()));
        m_files = std::move(files);
    }
    std::vector<std::thread> helpers;
    for (int i = 1; i < PoolSize(); ++i)
        helpers.emplace_back(&ClipAdder::work, this);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    {
        std::lock_guard lock(m_mutex);
        m_poolEnded = true;
    }
    // Queued to our thread: dropped if this object is gone by then.
    QMetaObject::invokeMethod(this, &ClipAdder::deliver, Qt::QueuedConnection);
}

void ClipAdder::work() {
    // Probing decodes; at a lower priority (which the decoder's own threads
    // inherit) it leaves the window responsive.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    while (!m_stopping) {
        ScannedFile file;
        size_t index = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_nextToProbe >= m_probed.size())
                return;
            index = m_nextToProbe++;
            file = m_files[qsizetype(index)];
        }
        Probed probed;
        probed.isClip = probe(file, probed.clip, probed.refusal);
        probed.done = true;
        bool next = false;
        {
            std::lock_guard lock(m_mutex);
            m_probed[index] = std::move(probed);
            // Only the clip the list waits for wakes it.
            next = index == m_delivered;
        }
        if (next)
            QMetaObject::invokeMethod(this, &ClipAdder::deliver, Qt::QueuedConnection);
    }
}

void ClipAdder::deliver() {
    if (m_stopping || !m_adding)
        return;
    // A few dozen rows at a time: a thousand probes that are ready together
    // never hold the window's thread for long.
    constexpr size_t kBatch = 48;
    std::vector<Probed> ready;
    bool more = false;
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = m_delivered; i < m_probed.size() && m_probed[i].done; ++i) {
            if (ready.size() == kBatch) {
                more = true;
                break;
            }
            ready.push_back(std::move(m_probed[i]));
        }
        m_delivered += ready.size();
        ended = !more && m_poolEnded && m_delivered == m_probed.size();
    }
    if (more)
        QMetaObject::invokeMethod(this, &ClipAdder::deliver, Qt::QueuedConnection);
    for (const Probed &probed : ready) {
        if (probed.isClip) {
            m_clips.append(probed.clip);
            emit added(m_clips.count() - 1);
        } else if (!probed.refusal.isEmpty()) {
            m_refusals.append(probed.refusal);
        }
    }
    if (!ended)
        return;
    m_adding = false;
    // All refusals of the add in one message, after its last clip.
    if (!m_refusals.isEmpty())
        emit refused(std::exchange(m_refusals, {}));
}

void ClipAdder::stop() {
    m_stopping = true;
    if (!m_lead.joinable())
        return;
    // The engine's stop ends probes in progress; repeated until the pool has
    // ended, since a probe may start just after a stop.
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_poolEnded)
                break;
        }
        if (m_engine.stop)
            m_engine.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_lead.join();
    m_adding = false;
}

} // namespace orvo
