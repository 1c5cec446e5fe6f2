#pragma once
// The conversion queue: owns a run over the clip list. It prepares the
// request of one clip at a time, hands it to the engine object and moves on
// only when that clip's end arrives, so its thread never waits. Views follow
// it through its signals; the boxes a run shows are asked for through
// notice() and answered by the window layer. It marks each clip of the list
// with how the run ended for it (the marks of the last run go at a start).
//
// Every clip written (converted or copied) is proved by the checker
// (clipchecker.h) while the next clip converts; the run ends once the last
// check is over. A clip the checker does not prove stays on disk and is
// marked not verified, with the checker's reason. A request still with the
// engine when the run starts (a size prediction's) is stopped, and the first
// clip goes to the engine once that request has ended.
//
// The queue holds the clip it converts by a persistent index: clips removed
// from the list during a run never move its outcome onto another clip. When
// the clip itself is removed, the run goes on with the clip that followed.
#include "core/clipchecker.h"
#include "core/cliplist.h"
#include "core/convertdef.h"
#include "core/outputprofile.h"

#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace orvo {

class ClipList;
class Engine;

// The exact texts of a run.
extern const char *const kNoClipText;      // the empty-list refusal
extern const char *const kStoppedText;     // "Stop converting process by user!"
extern const char *const kFailedClipsText; // heads the list of clips that failed
extern const char *const kNotVerifiedText; // heads the list of clips written but not verified
extern const char *const kJoinListText;    // the list of a join cannot be written

enum class NoticeKind { Information, Error };

// Where and how a run writes: fixed from its start to its end.
struct RunTarget {
    QString folder;    // existing output folder, ending in "/"
    QString extension; // with its dot, e.g. ".MP4"
    QString format;    // container name given to the engine
    bool keepRatio = false;
    // The profile by its family's section and its name, as a run taken up
    // again after the program died finds it.
    QString family = {};
    QString profile = {};
    // Clips of a folder add go into their sub-folders of `folder`.
    bool mirror = false;
};

// The per-clip fields of request for clip, converted into target at a frame
// of width x height.
void PrepareRequest(ConvertDef &request, const ClipRecord &clip, const RunTarget &target,
                    int32_t width, int32_t height);
// "name: reason" of a clip the engine gave a reason for (the name alone
// without a reason).
QString ClipReasonText(const QString &sourcePath, const QString &reason);
// The lines of an engine's reason that are notes for the run's end, without
// its information lines (ORVO_INFO_PREFIX), joined again.
QString ReasonNotes(const QString &reason);

class ConversionQueue : public QObject {
    Q_OBJECT
public:
    ConversionQueue(Engine &engine, ClipList &clips, QObject *parent = nullptr);

    // Where the engine keeps the finished picture parts of the clip it
    // converts (empty: nowhere), passed with each clip sent from now on.
    void setPartsFolder(const QString &folder) { m_partsFolder = folder; }

    // The checker program that proves each written clip (clipcheck.h);
    // without one every written clip ends not verified.
    void setCheckerProgram(const QString &path) { m_checker.setProgram(path); }

    // The profile text's fields into the request; false when it has no
    // usable frame size.
    bool applyProfile(const QString &profileText);
    // The profile's fields into the request. A profile of today's families
    // that could not be read is refused with an error notice.
    bool applyProfile(const OutputProfile &profile, const QString &problem = {});
    // Joins the clips at rows (two or more, in their order) into one output
    // named after the first, each with its range: a run of that one clip
    // with a list of them all, written for the run and gone at its end; the
    // join's outcome marks every clip of it. False as start(), or with an
    // error notice when the list cannot be written.
    bool startJoin(const RunTarget &target, const QList<int> &rows);
    // The run is a join.
    bool joining() const { return !m_joinList.isEmpty(); }
    // The rows of a join's clips that are still listed, in their order.
    QList<int> joinRows() const;
    // Starts at the first clip; false (with a notice when the list is
    // empty) when there is nothing to run or a run is going. Clips whose
    // ids are in `finished` (a run taken up again) are passed over and
    // keep their outcomes.
    bool start(const RunTarget &target, const QSet<quint64> &finished = {});
    // The run ends when the stopped clip's end arrives.
    void stop();
    // Holds the run's conversion or lets it go on (see Engine::pause);
    // ignored outside a run or without the engine's pause. A stop ends a
    // paused run.
    void pause(bool paused);
    bool canPause() const;
    bool paused() const { return m_paused; }

    const ClipList &clips() const { return m_clips; }
    const RunTarget &target() const { return m_target; }
    // From start() until the last check is over.
    bool converting() const { return m_converting; }
    // Checks of written clips are queued or running.
    bool checking() const { return m_checker.pending() > 0; }
    bool stopRequested() const { return m_stopRequested; }
    // The row of the clip converted now, or where it stood if it was
    // removed; -1 before the first run.
    int32_t currentIndex() const;
    // The run's clip count: clips added to the list since the start count
    // in the total at once; 1 for a join of the window's.
    int32_t clipCount();
    // How many of the run's clips come before the current one, for its
    // progress: the current row, or 0 in a join of the window's.
    int32_t runPosition() const;
    // Clips written, converted or copied, whether verified or not.
    int32_t convertedClips() const { return m_converted; }
    // "name: reason" of each clip that failed, not counting a stopped one.
    const QStringList &failedClips() const { return m_failed; }
    // "name: reason" of each clip written that the checker did not prove.
    const QStringList &notVerifiedClips() const { return m_notVerified; }
    // "name: note" of each clip written in full or in part with a reason
    // from the engine (such as a source that ends early).
    const QStringList &clipNotes() const { return m_notes; }
    const ConvertDef &request() const { return m_request; }
    int32_t targetWidth() const { return m_targetWidth; }
    int32_t targetHeight() const { return m_targetHeight; }

signals:
    void runStarted();
    // request() holds the clip at row index.
    void clipStarted(int index);
    // The current clip's percent (unclamped) and the source position reached.
    void progress(int percent, int currentSeconds);
    void clipFinished(int index, int outcome, const QString &reason);
    // The checker started on the clip at row index (-1: it was removed),
    // written as destination.
    void checkStarted(int index, const QString &destination);
    // A written clip's check is over: outcome Converted, Copied or
    // NotVerified (with the checker's reason).
    void clipChecked(int index, orvo::ClipOutcome outcome, const QString &destination,
                     const QString &reason);
    void runFinished(bool stopped);
    void pausedChanged(bool paused);
    // The boxes of a run, in order: the stop, the clips that failed, the
    // clips not verified, then the notes of clips written with a reason.
    void notice(orvo::NoticeKind kind, const QString &text);
    // After a run that wrote at least one clip and was not stopped.
    void outputReady(const QString &folder);

private:
    // A clip written and waiting for its check's end.
    struct Written {
        QList<QPersistentModelIndex> clips; // the clip, or a join's clips
        ClipOutcome mark = ClipOutcome::Converted;
        QString source;
        QString destination;
    };

    void sendCurrent();
    bool prepare(int32_t row);
    // The row of the clip after the current one.
    int32_t nextRow() const;
    void forgetRemovedCurrent(int first, int last);
    // The clips the current conversion's outcome marks: a join's, else the
    // current clip (none once it was removed).
    QList<QPersistentModelIndex> markedClips() const;
    void onStatusLine(const QString &line);
    void onClipFinished(int outcome, const QString &reason);
    void startCheck(ClipOutcome mark);
    void onChecked(quint64 token, bool verified, const QString &reason);
    // Ends the run once no clip is with the engine and no check is left.
    void finishWhenChecked();
    void finish();
    void setPaused(bool paused);
    // A join: each clip of the run is converted with the list file the
    // engine joins (see core/joinlist.h), whose clips last seconds in all;
    // an empty list converts each clip on its own.
    void setJoin(const QString &list, int32_t seconds);
    // The run of startJoin() is over: later runs convert clip by clip.
    void endJoin();

    Engine &m_engine;
    ClipList &m_clips;
    ClipChecker m_checker;
    ConvertDef m_request;
    ClipRecord m_record; // of the clip m_request was made for
    RunTarget m_target;
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
    QString m_joinList;
    QString m_partsFolder;
    int32_t m_joinedSeconds = 0;
    // A join of startJoin(): its clips in order (the run converts the
    // first alone), and the folder of its list.
    QList<QPersistentModelIndex> m_joinClips;
    std::unique_ptr<QTemporaryDir> m_joinFolder;
    bool m_converting = false;
    bool m_stopRequested = false;
    bool m_paused = false;
    // A clip of this run is with the engine.
    bool m_engineBusy = false;
    // The run waits for another request's end before its first clip.
    bool m_awaitingEngine = false;
    // The clip converted now; once it was removed, the clip before it (none
    // at the top) with m_currentGone set.
    QPersistentModelIndex m_current;
    bool m_currentGone = false;
    QSet<quint64> m_finished;
    int32_t m_clipCount = 0;
    int32_t m_converted = 0;
    QStringList m_failed;
    QStringList m_notVerified;
    QStringList m_notes;
    QHash<quint64, Written> m_written;
    quint64 m_lastCheck = 0;
};

} // namespace orvo
