#pragma once
// Takes the thumbnails of clips that came without one (a many-file add)
// when a view asks for them, which it does as their entries come into
// view: one thread of its own, the entry asked for last first, through the
// user's thumbnail cache (thumbnailcache.h). Each picture lands in the clip
// list on the list's thread; a clip removed meanwhile is passed over. Only
// the latest few asks are kept: an entry scrolled past before its turn
// is asked for again when it comes back.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvo {

class ClipList;
struct EngineBinding;

class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    ThumbnailMaker(EngineBinding &engine, ClipList &clips, QObject *parent = nullptr);
    ~ThumbnailMaker() override;

    // The list's thread. Asks for clip's thumbnail; an ask for a clip that
    // has one, is already asked for, or gave none before changes nothing.
    void want(const QModelIndex &clip);
    // The asks waiting, not counting the one being taken.
    int waiting() const;

private:
    struct Wanted {
        quint64 id = 0;
        QString path;
    };
    void run();
    void landed(quint64 id, const QImage &thumbnail);

    EngineBinding &m_engine;
    ClipList &m_clips;
    // The list's thread only: the clips asked for and not landed yet, and
    // the clips that gave no picture.
    QHash<quint64, QPersistentModelIndex> m_asked;
    QSet<quint64> m_none;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<Wanted> m_wanted; // the last is taken first
    bool m_ending = false;
    std::atomic<bool> m_taking{false}; // a picture is being taken
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

} // namespace orvo
