#include "core/conversionqueue.h"

#include "core/clipcheck.h"
#include "core/cliplist.h"
#include "core/copyoptions.h"
#include "core/engine.h"
#include "core/joinlist.h"
#include "core/runmath.h"
#include "core/timetext.h"

#include <QDir>

#include <algorithm>

namespace orvo {

const char *const kNoClipText = QT_TRANSLATE_NOOP(
    "orvo::ConversionQueue", "No clip to convert!\nPlease add clip to list, then convert it!");
const char *const kStoppedText =
    QT_TRANSLATE_NOOP("orvo::ConversionQueue", "Stop converting process by user!");
const char *const kFailedClipsText =
    QT_TRANSLATE_NOOP("orvo::ConversionQueue", "These clips could not be converted:");
const char *const kNotVerifiedText = QT_TRANSLATE_NOOP(
    "orvo::ConversionQueue", "These clips were written but could not be verified:");
const char *const kJoinListText =
    QT_TRANSLATE_NOOP("orvo::ConversionQueue", "The list of clips to join cannot be written.");

namespace {

// The row of the first of clips still in the list; -1 for none.
int FirstRow(const QList<QPersistentModelIndex> &clips) {
    for (const QPersistentModelIndex &clip : clips)
        if (clip.isValid())
            return clip.row();
    return -1;
}

} // namespace

void PrepareRequest(ConvertDef &def, const ClipRecord &clip, const RunTarget &target, int32_t width,
                    int32_t height) {
    def.StartSeconds = clip.startPoint;
    def.StopSeconds = clip.stopPoint;
    def.LengthSeconds = def.StopSeconds - def.StartSeconds;
    def.StartText = FormatTime(def.StartSeconds);
    def.StopText = FormatTime(def.StopSeconds);
    // The record holds whole seconds, the clip runs on to its real end: a
    // stop point at the clip's end converts to the end, never cuts it short.
    def.LengthText =
        def.StopSeconds >= clip.duration ? QString() : QString::number(def.LengthSeconds);
    def.SourcePath = clip.path;
    def.Volume = QStringLiteral("100");
    // A mirrored clip's sub-folder is made now, as the clip's turn comes; one
    // that cannot be made fails the clip with the engine's reason.
    QString folder = target.folder;
    if (target.mirror && !clip.subfolder.isEmpty()) {
        folder += clip.subfolder;
        QDir().mkpath(folder);
    }
    def.DestinationPath = ChooseDestination(folder, def.SourcePath, target.extension);

    Padding padding;
    if (target.keepRatio)
        padding = KeepRatioPadding(clip.frameWidth(), clip.frameHeight(), width, height);
    def.PadTop = QString::number(padding.top);
    def.PadBottom = QString::number(padding.bottom);
    def.PadLeft = QString::number(padding.left);
    def.PadRight = QString::number(padding.right);
}

QString ClipReasonText(const QString &sourcePath, const QString &reason) {
    QString failure = FileNamePart(sourcePath);
    if (!reason.isEmpty())
        failure += QStringLiteral(": ") + reason;
    return failure;
}

QString ReasonNotes(const QString &reason) {
    QStringList notes;
    for (const QString &line : reason.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String(ORVO_INFO_PREFIX)))
            notes << line;
    return notes.join('\n');
}

ConversionQueue::ConversionQueue(Engine &engine, ClipList &clips, QObject *parent)
    : QObject(parent), m_engine(engine), m_clips(clips) {
    connect(&engine, &Engine::statusLine, this, &ConversionQueue::onStatusLine);
    connect(&engine, &Engine::clipFinished, this, &ConversionQueue::onClipFinished);
    connect(&m_checker, &ClipChecker::started, this, [this](quint64 token) {
        const Written &clip = m_written.value(token);
        emit checkStarted(FirstRow(clip.clips), clip.destination);
    });
    connect(&m_checker, &ClipChecker::checked, this, &ConversionQueue::onChecked);
    connect(
        &clips, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { forgetRemovedCurrent(first, last); });
}

bool ConversionQueue::applyProfile(const QString &profileText) {
    if (!ApplyProfileText(m_request, profileText, m_targetWidth, m_targetHeight))
        return false;
    SetCopyOptions(m_request, false);
    return true;
}

bool ConversionQueue::applyProfile(const OutputProfile &profile, const QString &problem) {
    const DeviceFamily *device = DeviceFamilyAt(profile.family);
    if (device && device->modern && !profile.modern) {
        emit notice(NoticeKind::Error, problem);
        return false;
    }
    return ApplyOutputProfile(m_request, profile, m_targetWidth, m_targetHeight);
}

void ConversionQueue::setJoin(const QString &list, int32_t seconds) {
    m_joinList = list;
    m_joinedSeconds = seconds;
}

bool ConversionQueue::startJoin(const RunTarget &target, const QList<int> &rows) {
    if (m_converting || rows.size() < 2)
        return false;
    m_joinFolder = std::make_unique<QTemporaryDir>();
    const QString list = m_joinFolder->filePath(QStringLiteral("join.txt"));
    int32_t seconds = 0;
    if (!m_joinFolder->isValid() || !WriteJoinList(m_clips, rows, list, seconds)) {
        m_joinFolder.reset();
        emit notice(NoticeKind::Error, tr(kJoinListText));
        return false;
    }
    setJoin(list, seconds);
    for (const int row : rows)
        m_joinClips << QPersistentModelIndex(m_clips.index(row));
    if (start(target))
        return true;
    endJoin();
    return false;
}

QList<int> ConversionQueue::joinRows() const {
    QList<int> rows;
    for (const QPersistentModelIndex &clip : m_joinClips)
        if (clip.isValid())
            rows << clip.row();
    return rows;
}

void ConversionQueue::endJoin() {
    setJoin(QString(), 0);
    m_joinClips.clear();
    m_joinFolder.reset();
}

bool ConversionQueue::start(const RunTarget &target, const QSet<quint64> &finished) {
    if (m_converting)
        return false;
    m_target = target;
    m_finished = finished;
    m_request.Format = target.format;
    m_clipCount = m_clips.count();
    if (!prepare(0)) {
        emit notice(NoticeKind::Information, tr(kNoClipText));
        return false;
    }
    m_engine.listen();
    m_stopRequested = false;
    m_converting = true;
    m_converted = 0;
    m_failed.clear();
    m_notVerified.clear();
    m_notes.clear();
    for (int row = 0; row < m_clips.count(); ++row)
        if (!m_finished.contains(m_clips.at(row)->id))
            m_clips.setOutcome(row, ClipOutcome::None);
    // Another request still with the engine would take this run's first
    // clip's place: it is stopped, and its end lets the clip go.
    m_awaitingEngine = m_engine.busy();
    if (m_awaitingEngine)
        m_engine.stop();
    emit runStarted();
    emit clipStarted(currentIndex());
    if (!m_awaitingEngine)
        sendCurrent();
    return true;
}

void ConversionQueue::sendCurrent() {
    m_engineBusy = true;
    // Only the clip's own conversion keeps parts, not a prediction made
    // from request().
    ConvertDef sent = m_request;
    sent.PartsFolder = m_partsFolder;
    m_engine.convert(sent);
}

void ConversionQueue::stop() {
    // Once the last clip is written only checks are left: they end by
    // themselves.
    if (!m_converting || !(m_engineBusy || m_awaitingEngine))
        return;
    m_stopRequested = true;
    m_engine.stop();
    // The engine's stop ends a paused conversion too, and clears the pause.
    setPaused(false);
}

bool ConversionQueue::canPause() const {
    return m_engine.canPause();
}

void ConversionQueue::pause(bool paused) {
    if (!m_converting || m_stopRequested || !canPause() || paused == m_paused)
        return;
    m_engine.pause(paused);
    setPaused(paused);
}

void ConversionQueue::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

int32_t ConversionQueue::clipCount() {
    if (!m_joinClips.isEmpty())
        return 1;
    m_clipCount = std::max(m_clipCount, int32_t(m_clips.count()));
    return m_clipCount;
}

int32_t ConversionQueue::runPosition() const {
    return m_joinClips.isEmpty() ? currentIndex() : 0;
}

int32_t ConversionQueue::currentIndex() const {
    return m_currentGone ? nextRow() : m_current.row();
}

int32_t ConversionQueue::nextRow() const {
    return m_current.isValid() ? m_current.row() + 1 : 0;
}

QList<QPersistentModelIndex> ConversionQueue::markedClips() const {
    if (!m_joinClips.isEmpty())
        return m_joinClips;
    if (m_currentGone)
        return {};
    return {m_current};
}

void ConversionQueue::forgetRemovedCurrent(int first, int last) {
    if (!m_current.isValid() || m_current.row() < first || m_current.row() > last)
        return;
    m_current = first > 0 ? m_clips.index(first - 1) : QModelIndex();
    m_currentGone = true;
}

bool ConversionQueue::prepare(int32_t row) {
    while (row < m_clips.count() && m_finished.contains(m_clips.at(row)->id))
        ++row;
    // A join of the window's converts its first clip alone (none once that
    // clip was removed).
    if (!m_joinClips.isEmpty()) {
        const QPersistentModelIndex &first = m_joinClips.first();
        row = first.isValid() && row <= first.row() ? first.row() : int32_t(m_clips.count());
    }
    const QModelIndex clip = m_clips.index(row);
    if (!clip.isValid())
        return false;
    m_record = clip.data(ClipList::RecordRole).value<ClipRecord>();
    PrepareRequest(m_request, m_record, m_target, m_targetWidth, m_targetHeight);
    m_request.JoinList = m_joinList;
    if (!m_joinList.isEmpty())
        m_request.LengthSeconds = m_joinedSeconds; // the engine's time runs over all the clips
    m_current = clip;
    m_currentGone = false;
    return true;
}

void ConversionQueue::onStatusLine(const QString &line) {
    // Lines of a request that is not this run's show nothing.
    if (!m_engineBusy)
        return;
    const StatusReading reading = ReadStatus(line, m_request.StartSeconds, m_request.LengthSeconds);
    if (reading.accepted)
        emit progress(reading.percent, reading.currentSeconds);
}

void ConversionQueue::onClipFinished(int outcome, const QString &reason) {
    if (m_awaitingEngine) {
        // The end of the request this run waited for: now its first clip,
        // unless the user stopped the run meanwhile (then that clip counts
        // as stopped).
        m_awaitingEngine = false;
        m_engineBusy = true;
        if (m_stopRequested)
            onClipFinished(ORVO_CLIP_STOPPED, QString());
        else
            sendCurrent();
        return;
    }
    // A clip's end outside a run has nothing to advance.
    if (!m_converting || !m_engineBusy)
        return;
    m_engineBusy = false;
    const bool written = outcome == ORVO_CLIP_DONE || outcome == ORVO_CLIP_COPIED;
    if (written) {
        ++m_converted;
        // Written, yet not quite as asked: the user hears why at the end.
        const QString notes = ReasonNotes(reason);
        if (!notes.isEmpty())
            m_notes.append(ClipReasonText(m_request.SourcePath, notes));
    } else if (!m_stopRequested) {
        // A clip that did not complete is no success: its name and the
        // engine's reason are kept for the end of the run. The engine writes
        // under a temporary name and renames only a complete file onto the
        // destination, so whatever stands under that name now is not ours
        // and is left alone.
        m_failed.append(ClipReasonText(m_request.SourcePath, reason));
    }
    // A clip that ends after the user's stop counts as stopped, whatever the
    // engine made of it, as in the run's boxes; one written stays written.
    const ClipOutcome mark = outcome == ORVO_CLIP_DONE     ? ClipOutcome::Converted
                             : outcome == ORVO_CLIP_COPIED ? ClipOutcome::Copied
                             : m_stopRequested             ? ClipOutcome::Stopped
                                                           : ClipOutcome::Failed;
    // A clip removed during its conversion has no record left to mark.
    const int32_t row = currentIndex();
    for (const QPersistentModelIndex &clip : markedClips())
        if (clip.isValid())
            m_clips.setOutcome(clip.row(), mark, reason);
    if (written)
        startCheck(mark);
    emit clipFinished(row, outcome, reason);
    if (!m_stopRequested && prepare(nextRow())) {
        emit clipStarted(currentIndex());
        sendCurrent();
        return;
    }
    finishWhenChecked();
}

void ConversionQueue::startCheck(ClipOutcome mark) {
    const quint64 token = ++m_lastCheck;
    m_written.insert(token, {markedClips(), mark, m_request.SourcePath, m_request.DestinationPath});
    m_checker.check(token, m_request.DestinationPath,
                    CheckExpectations(m_request, m_record, mark == ClipOutcome::Copied));
}

void ConversionQueue::onChecked(quint64 token, bool verified, const QString &reason) {
    const Written clip = m_written.take(token);
    const ClipOutcome outcome = verified ? clip.mark : ClipOutcome::NotVerified;
    const int row = FirstRow(clip.clips);
    if (!verified) {
        m_notVerified.append(ClipReasonText(clip.source, reason));
        for (const QPersistentModelIndex &marked : clip.clips)
            if (marked.isValid())
                m_clips.setOutcome(marked.row(), outcome, reason);
    }
    emit clipChecked(row, outcome, clip.destination, reason);
    finishWhenChecked();
}

void ConversionQueue::finishWhenChecked() {
    if (m_converting && !m_engineBusy && !m_awaitingEngine && m_checker.pending() == 0)
        finish();
}

void ConversionQueue::finish() {
    m_converting = false;
    setPaused(false);
    emit runFinished(m_stopRequested);
    if (m_stopRequested)
        emit notice(NoticeKind::Information, tr(kStoppedText));
    if (!m_failed.isEmpty())
        emit notice(NoticeKind::Error, tr(kFailedClipsText) + '\n' + m_failed.join('\n'));
    if (!m_notVerified.isEmpty())
        emit notice(NoticeKind::Error, tr(kNotVerifiedText) + '\n' + m_notVerified.join('\n'));
    if (!m_notes.isEmpty())
        emit notice(NoticeKind::Information, m_notes.join('\n'));
    if (!m_stopRequested && m_converted > 0)
        emit outputReady(m_target.folder);
    if (!m_joinClips.isEmpty())
        endJoin();
}

} // namespace orvo
