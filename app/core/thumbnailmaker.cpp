#include "core/thumbnailmaker.h"

#include "core/cliplist.h"
#include "core/enginebinding.h"
#include "core/thumbnailcache.h"

#include <QImage>
#include <QMetaObject>

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

namespace orvo {

namespace {
// Two pages of entries either way: more would be pictures of entries long
// scrolled past.
constexpr qsizetype kMaxWanted = 32;
} // namespace

ThumbnailMaker::ThumbnailMaker(EngineBinding &engine, ClipList &clips, QObject *parent)
    : QObject(parent), m_engine(engine), m_clips(clips), m_thread(&ThumbnailMaker::run, this) {}

ThumbnailMaker::~ThumbnailMaker() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_wanted.clear();
    }
    m_wake.notify_all();
    // The picture being taken ends with the engine's stop, repeated as the
    // adding pool's is: a source that gives no data would hold it for long.
    while (!m_ended) {
        if (m_taking && m_engine.stop)
            m_engine.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_thread.join();
}

void ThumbnailMaker::want(const QModelIndex &clip) {
    const quint64 id = clip.data(ClipList::IdRole).toULongLong();
    if (!clip.isValid() || m_asked.contains(id) || m_none.contains(id) ||
        !clip.data(ClipList::ThumbnailRole).value<QImage>().isNull())
        return;
    m_asked.insert(id, QPersistentModelIndex(clip));
    {
        std::lock_guard lock(m_mutex);
        m_wanted.append({id, clip.data(ClipList::PathRole).toString()});
        if (m_wanted.size() > kMaxWanted)
            m_asked.remove(m_wanted.takeFirst().id);
    }
    m_wake.notify_one();
}

int ThumbnailMaker::waiting() const {
    std::lock_guard lock(m_mutex);
    return int(m_wanted.size());
}

void ThumbnailMaker::run() {
    // Below the window's thread, as the adding threads are.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    while (true) {
        Wanted wanted;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_wanted.isEmpty(); });
            if (m_ending) {
                m_ended = true;
                return;
            }
            wanted = m_wanted.takeLast();
            m_taking = true;
        }
        const QImage thumbnail = CachedThumbnail(m_engine, wanted.path);
        m_taking = false;
        // Queued to the list's thread: dropped if this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, id = wanted.id, thumbnail] { landed(id, thumbnail); },
            Qt::QueuedConnection);
    }
}

void ThumbnailMaker::landed(quint64 id, const QImage &thumbnail) {
    const QPersistentModelIndex clip = m_asked.take(id);
    if (thumbnail.isNull())
        m_none.insert(id);
    else if (clip.isValid())
        m_clips.setThumbnail(clip.row(), thumbnail);
}

} // namespace orvo
