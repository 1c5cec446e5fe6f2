#pragma once
// Turns chosen files and folders into clips of the clip list: probe through
// the engine, refuse what cannot be a clip. One file is probed on the
// caller's thread and gets its thumbnail at once. Several files, or
// folders (whose files are found on all levels, see folderscan.h), are
// probed by a small pool of threads, one a core up to two; each probed
// file is handed to the list's thread, where clips are appended in the
// order they were chosen. Those clips come without a thumbnail: the list
// asks for one as an entry comes into view (thumbnailmaker.h), so a
// thousand clips cost a thousand probes and no pictures.
//
// Files found inside a folder that the engine cannot read are left out
// without a word; files named one by one are refused with a reason.
#include "core/cliplist.h"
#include "core/folderscan.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace orvo {

struct EngineBinding;

class ClipAdder : public QObject {
    Q_OBJECT
public:
    // Records are appended to `clips` on the thread that owns this object
    // (the list's).
    ClipAdder(EngineBinding &engine, ClipList &clips, QObject *parent = nullptr);
    ~ClipAdder() override;

    // Probes one file now and takes its thumbnail; true when it became a
    // clip. A file found in a folder (`found`) is left out quietly when it
    // is no clip; `subfolder` is kept with the clip (ScannedFile).
    bool addOne(const QString &path, const QString &subfolder = {}, bool found = false);
    // Starts the pool on files and folders, folders' files in `order`;
    // returns at once with adding() already true. Refused (false) while an
    // add runs or for an empty list.
    bool addMany(const QStringList &paths, AddOrder order = AddOrder::Name);
    bool adding() const { return m_adding; }
    // Ends the pool and waits for it; probes in progress are interrupted
    // through the engine's stop.
    void stop();

signals:
    // A probed file is now the clip at row of the list.
    void added(int row);
    // Once per add that refused files: "name: reason" of each.
    void refused(const QStringList &files);

private:
    // What a pool thread made of one file: a clip, or a refusal text (empty
    // for a file left out quietly).
    struct Probed {
        bool done = false;
        bool isClip = false;
        ClipRecord clip;
        QString refusal;
    };
    // A clip of path, or the reason it is none; no thumbnail. Any thread.
    bool probe(const ScannedFile &file, ClipRecord &clip, QString &reason);
    void lead(QStringList paths, AddOrder order);
    void work();
    // The list's thread: appends the clips ready in order, ends the add.
    void deliver();

    EngineBinding &m_engine;
    ClipList &m_clips;
    std::atomic<bool> m_adding{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_lead;

    // Shared by the pool and the list's thread, under m_mutex.
    std::mutex m_mutex;
    QList<ScannedFile> m_files;
    std::vector<Probed> m_probed;
    size_t m_nextToProbe = 0;
    bool m_poolEnded = false;
    // The list's thread only.
    size_t m_delivered = 0;
    QStringList m_refusals;
};

// True when the engine's video format name marks a file the program does
// not take ("rv", "unknow", in any case).
bool RefusedVideoFormat(const QString &videoFormat);

// The texts of a refused file.
extern const char *const kRefusedFilesText; // heads the list of refused files
extern const char *const kNotReadableText;  // no file, or one that cannot be read
extern const char *const kNotAClipText;     // no video the engine can read
extern const char *const kNoPictureText;    // no picture could be taken from it

} // namespace orvo
