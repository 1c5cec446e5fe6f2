#pragma once
// The conversion queue: owns a run over the clip list. It prepares the
// request of one clip at a time, hands it to the engine object and moves on
// only when that clip's end arrives, so its thread never waits. Views follow
// it through its signals; the boxes a run shows are asked for through
// notice() and answered by the window layer. It marks each clip of the list
// with how the run ended for it (the marks of the last run go at a start).
//
// The queue holds the clip it converts by a persistent index: clips removed
// from the list during a run never move its outcome onto another clip. When
// the clip itself is removed, the run goes on with the clip that followed.
#include "core/convertdef.h"
#include "core/outputprofile.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>
#include <cstdint>

namespace orvo {

class ClipList;
class Engine;

// The exact texts of a run.
extern const char *const kNoClipText;      // the empty-list refusal
extern const char *const kStoppedText;     // "Stop converting process by user!"
extern const char *const kFailedClipsText; // heads the list of clips that failed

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

struct ClipRecord;

// The per-clip fields of request for clip, converted into target at a frame
// of width x height.
void PrepareRequest(ConvertDef &request, const ClipRecord &clip, const RunTarget &target,
                    int32_t width, int32_t height);
// "name: reason" of a clip the engine gave a reason for (the name alone
// without a reason).
QString ClipReasonText(const QString &sourcePath, const QString &reason);

class ConversionQueue : public QObject {
    Q_OBJECT
public:
    ConversionQueue(Engine &engine, ClipList &clips, QObject *parent = nullptr);

    // The profile text's fields into the request; false when it has no
    // usable frame size.
    bool applyProfile(const QString &profileText);
    // The profile's fields into the request. A profile of today's families
    // that could not be read is refused with an error notice.
    bool applyProfile(const OutputProfile &profile, const QString &problem = {});
    // A join: each clip of the run is converted with the list file the
    // engine joins (see core/joinlist.h), whose clips last seconds in all;
    // an empty list converts each clip on its own.
    void setJoin(const QString &list, int32_t seconds);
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
    bool converting() const { return m_converting; }
    bool stopRequested() const { return m_stopRequested; }
    // The row of the clip converted now, or where it stood if it was
    // removed; -1 before the first run.
    int32_t currentIndex() const;
    // The run's clip count: clips added to the list since the start count
    // in the total at once.
    int32_t clipCount();
    int32_t convertedClips() const { return m_converted; }
    // "name: reason" of each clip that failed, not counting a stopped one.
    const QStringList &failedClips() const { return m_failed; }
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
    void runFinished(bool stopped);
    void pausedChanged(bool paused);
    // The boxes of a run, in order: the stop, the clips that failed, then
    // the notes of clips written with a reason.
    void notice(orvo::NoticeKind kind, const QString &text);
    // After a run that wrote at least one clip and was not stopped.
    void outputReady(const QString &folder);

private:
    bool prepare(int32_t row);
    // The row of the clip after the current one.
    int32_t nextRow() const;
    void forgetRemovedCurrent(int first, int last);
    void onStatusLine(const QString &line);
    void onClipFinished(int outcome, const QString &reason);
    void finish();
    void setPaused(bool paused);

    Engine &m_engine;
    ClipList &m_clips;
    ConvertDef m_request;
    RunTarget m_target;
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
    QString m_joinList;
    int32_t m_joinedSeconds = 0;
    bool m_converting = false;
    bool m_stopRequested = false;
    bool m_paused = false;
    // The clip converted now; once it was removed, the clip before it (none
    // at the top) with m_currentGone set.
    QPersistentModelIndex m_current;
    bool m_currentGone = false;
    QSet<quint64> m_finished;
    int32_t m_clipCount = 0;
    int32_t m_converted = 0;
    QStringList m_failed;
    QStringList m_notes;
};

} // namespace orvo
