#pragma once
// Turns chosen files into clip entries: probe through the engine, refuse
// what cannot be a clip, take the thumbnail. One file is probed on the
// caller's thread; several on a thread of their own, which hands each
// probed file to the window's thread and goes on only once its entry is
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

struct EngineBinding;

class ClipAdder : public QObject {
    Q_OBJECT
public:
    // Entries are appended through `append` on the thread that owns this
    // object; `snapshotNumber` names the thumbnail file in snapshotFolder.
    ClipAdder(EngineBinding &engine, ClipInfo &buffer, const int32_t &snapshotNumber,
              QString snapshotFolder, QObject *parent = nullptr);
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
    // A probed file whose thumbnail is ready: make and append its entry.
    // The record's texts stay valid until the handler returns.
    void probed(const ClipInfo *record, const QImage &thumbnail);
    // Once per add that refused files: "name: reason" of each.
    void refused(const QStringList &files);

private:
    // Probes and returns the thumbnail, or a null image and the reason when
    // the file is refused. Deletes the snapshot file in every case.
    QImage probe(const QString &path, const QString &snapshot, QString &reason);
    QString snapshotPath() const;
    void run(QStringList paths, QString snapshot);

    EngineBinding &m_engine;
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
