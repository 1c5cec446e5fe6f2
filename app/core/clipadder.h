#pragma once
// Turns chosen files into clips of the clip list: probe through the engine,
// refuse what cannot be a clip, take the thumbnail. One file is probed on
// the caller's thread; several on a thread of their own, which hands each
// probed file to the list's thread and goes on only once its record is
// appended, so clips arrive in the order they were chosen.
#include <QImage>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "orvo/orvo_api.h"

namespace orvo {

class ClipList;
struct EngineBinding;

class ClipAdder : public QObject {
    Q_OBJECT
public:
    // Records are appended to `clips` on the thread that owns this object
    // (the list's); `snapshotNumber` names the thumbnail file in
    // snapshotFolder.
    ClipAdder(EngineBinding &engine, ClipList &clips, ClipInfo &buffer,
              const int32_t &snapshotNumber, QString snapshotFolder, QObject *parent = nullptr);
    ~ClipAdder() override;

    // Probes one file now; true when it became a clip.
    bool addOne(const QString &path);
    // Starts the adding thread for two or more files; returns at once with
    // adding() already true. Refused (false) while a thread runs.
    bool addMany(const QStringList &paths);
    bool adding() const { return m_adding; }
    // Ends the adding thread and waits for it; a probe in progress is
    // interrupted through the engine's stop.
    void stop();

signals:
    // A probed file is now the clip at row of the list.
    void added(int row);
    // Once per add that refused files: "name: reason" of each.
    void refused(const QStringList &files);

private:
    // Probes and returns the thumbnail, or a null image and the reason when
    // the file is refused. Deletes the snapshot file in every case.
    QImage probe(const QString &path, const QString &snapshot, QString &reason);
    QString snapshotPath() const;
    void append(const QString &path, const QImage &thumbnail);
    void run(QStringList paths, QString snapshot);

    EngineBinding &m_engine;
    ClipList &m_clips;
    ClipInfo &m_buffer;
    const int32_t &m_snapshotNumber;
    const QString m_snapshotFolder;
    std::atomic<bool> m_adding{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_appended;
    bool m_handedOver = false;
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
