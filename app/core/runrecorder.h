#pragma once
// Keeps the run state file (runstate.h) in step with a conversion run, so
// that a run the program died in can be taken up again, and takes such a
// run up: its clips back into the list, its finished clips passed over, the
// partial file of the clip it was converting removed. A join is kept as
// its clips in order, the first holding the output; taken up, it is made
// again whole (the engine joins in one piece), or is finished when its
// output was written. UI thread only.
//
// A recorded run's clip in progress keeps its finished picture parts in a
// folder beside the state (RunPartsFolder), named in the state, so that the
// clip taken up goes on from them (the engine takes only parts it made for
// the same clip and request). The folder goes when the clip ends in any
// way, when the run ends or is discarded, and at once when a run taken up
// no longer converts that clip; suspend() keeps it with the state.
//
// One run of the user is recorded at a time: the recorder holds a lock
// beside the state file while its run goes, and a run that finds the lock
// held by a live program runs unrecorded. A run that ends (finished, or
// stopped by the user) clears the state; one left by suspend() keeps it.
#include "core/runstate.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>

namespace orvo {

class ClipAdder;
class ClipList;
class ConversionQueue;
class ProcessLock;

class RunRecorder : public QObject {
    Q_OBJECT
public:
    RunRecorder(ConversionQueue &queue, ClipList &clips, QString file = RunStateFile(),
                QObject *parent = nullptr);
    ~RunRecorder() override;

    const QString &file() const { return m_file; }
    // The recorded run, when one is waiting to be taken up and no live
    // program records it.
    std::optional<RunState> waitingRun();
    // Puts the waiting run's clips into the (empty) list through adder and
    // removes the partial file of the clip it was converting (and its parts
    // when that clip is not converted again). Returns the
    // ids of its finished clips, for ConversionQueue::start; the next run
    // carries them as finished. A clip whose file is gone is left out.
    QSet<quint64> takeUp(const RunState &state, ClipAdder &adder);
    // Forgets the waiting run (the user did not take it up, or a new run
    // takes its place) and removes the partial file of the clip it was
    // converting.
    void discard();
    // The program ends (with a run going, or an offer open): the state
    // stays for the next start and nothing done after changes it any more,
    // discard() neither.
    void suspend();
    bool recording() const { return m_recording; }

private:
    struct Finished {
        bool converted = false;
        QString output;
    };
    void onRunStarted();
    void onClipStarted(int index);
    void onClipFinished(int index, int outcome);
    void onRunFinished();
    void write();
    bool lock();

    ConversionQueue &m_queue;
    ClipList &m_clips;
    const QString m_file;
    const QString m_parts; // the clip in progress's picture parts
    std::unique_ptr<ProcessLock> m_lock;
    bool m_recording = false;
    bool m_suspended = false;
    QHash<quint64, Finished> m_finished; // by clip id
    QString m_destination;               // of the clip in progress
};

} // namespace orvo
