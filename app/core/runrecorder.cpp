#include "core/runrecorder.h"

#include "core/clipadder.h"
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/fileops.h"
#include "core/runmath.h"
#include "orvo/orvo_api.h"
#include "platform/processlock.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

namespace {

// A clip not finished leaves a hidden partial file where it was written
// when its program died; a finished one has none.
void RemovePartialOf(const RunStateClip &clip) {
    if (!clip.finished && !clip.destination.isEmpty())
        RemovePartialOutputs(QFileInfo(clip.destination).absolutePath(),
                             FileNamePart(clip.destination));
}

// What the recorded run left when it was not taken up.
void RemoveLeftovers(const QString &file) {
    if (const std::optional<RunState> state = ReadRunState(file))
        for (const RunStateClip &clip : state->clips)
            RemovePartialOf(clip);
}

} // namespace

RunRecorder::RunRecorder(ConversionQueue &queue, ClipList &clips, QString file, QObject *parent)
    : QObject(parent), m_queue(queue), m_clips(clips), m_file(std::move(file)),
      m_parts(RunPartsFolder(m_file)) {
    connect(&queue, &ConversionQueue::runStarted, this, &RunRecorder::onRunStarted);
    connect(&queue, &ConversionQueue::clipStarted, this, &RunRecorder::onClipStarted);
    connect(&queue, &ConversionQueue::clipFinished, this,
            [this](int index, int outcome) { onClipFinished(index, outcome); });
    connect(&queue, &ConversionQueue::runFinished, this, &RunRecorder::onRunFinished);
    // Clips added, removed or trimmed during the run change what is left.
    const auto changed = [this] {
        if (m_recording)
            write();
    };
    connect(&clips, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&clips, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&clips, &QAbstractItemModel::dataChanged, this, changed);
}

RunRecorder::~RunRecorder() = default;

bool RunRecorder::lock() {
    if (m_lock && m_lock->isLocked())
        return true;
    // Held by the kernel for as long as this program lives: a crash or a
    // kill never keeps the run from being taken up.
    m_lock = std::make_unique<ProcessLock>(m_file + QStringLiteral(".lock"));
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    return m_lock->tryLock();
}

std::optional<RunState> RunRecorder::waitingRun() {
    if (!lock())
        return std::nullopt;
    std::optional<RunState> state = ReadRunState(m_file);
    if (!state)
        m_lock->unlock();
    return state;
}

QSet<quint64> RunRecorder::takeUp(const RunState &state, ClipAdder &adder) {
    QSet<quint64> finished;
    m_finished.clear();
    // A join is one output: written, it finished every clip of it.
    const RunStateClip &first = state.clips.first();
    const bool joined =
        state.join &&
        (first.finished || (!first.destination.isEmpty() && QFileInfo::exists(first.destination)));
    for (const RunStateClip &clip : state.clips) {
        RunStateClip taken = clip;
        if (joined && !taken.finished) {
            taken.finished = true;
            taken.converted = !first.finished || first.converted;
            taken.output = first.finished ? first.output : first.destination;
        }
        // The engine names only a complete file, and the name was free when
        // the clip started: the program died after the clip was written.
        if (!taken.finished && !taken.destination.isEmpty() &&
            QFileInfo::exists(taken.destination)) {
            taken.finished = taken.converted = true;
            taken.output = taken.destination;
        }
        RemovePartialOf(taken);
        const bool added = adder.addOne(taken.path, taken.subfolder);
        // Parts of a clip that is not converted again belong to nothing.
        if (taken.finished || !added)
            RemoveKeptParts(taken.parts);
        if (!added)
            continue;
        const int row = m_clips.count() - 1;
        m_clips.setPoints(row, taken.start, taken.stop);
        if (!taken.finished)
            continue;
        m_clips.setOutcome(row, taken.converted ? ClipOutcome::Converted : ClipOutcome::Failed);
        const quint64 id = m_clips.at(row)->id;
        finished.insert(id);
        m_finished.insert(id, {taken.converted, taken.output});
    }
    return finished;
}

void RunRecorder::discard() {
    if (m_suspended)
        return;
    RemoveLeftovers(m_file);
    RemoveKeptParts(m_parts);
    ClearRunState(m_file);
    if (m_lock)
        m_lock->unlock();
}

void RunRecorder::suspend() {
    m_suspended = true;
    m_recording = false;
    if (m_lock)
        m_lock->unlock();
}

void RunRecorder::onRunStarted() {
    // The finished clips of a run taken up stay; any other run starts afresh.
    QHash<quint64, Finished> carried;
    for (int row = 0; row < m_clips.count(); ++row) {
        const quint64 id = m_clips.at(row)->id;
        if (m_finished.contains(id) && m_clips.at(row)->outcome != ClipOutcome::None)
            carried.insert(id, m_finished.value(id));
    }
    m_finished = carried;
    m_destination.clear();
    m_recording = !m_suspended && lock();
    // A run that is not kept cannot be taken up: its clips keep no parts;
    // nor does a join, which the engine converts whole.
    m_queue.setPartsFolder(m_recording && !m_queue.joining() ? m_parts : QString());
    if (m_recording)
        write();
}

void RunRecorder::onClipStarted(int) {
    m_destination = m_queue.request().DestinationPath;
    if (m_recording)
        write();
}

void RunRecorder::onClipFinished(int index, int outcome) {
    // A clip stopped by the user or by the program's end is not finished:
    // a run taken up converts it again.
    const ClipRecord *clip = m_clips.at(index);
    if (clip && (outcome == ORVO_CLIP_DONE || !m_queue.stopRequested()))
        m_finished.insert(
            clip->id, {outcome == ORVO_CLIP_DONE,
                       outcome == ORVO_CLIP_DONE ? m_queue.request().DestinationPath : QString()});
    m_destination.clear();
    // Stopped by the program's end (no longer recording), the clip goes on
    // from its parts when the run is taken up.
    if (m_recording) {
        RemoveKeptParts(m_parts);
        write();
    }
}

void RunRecorder::onRunFinished() {
    m_finished.clear();
    if (!m_recording)
        return;
    m_recording = false;
    RemoveKeptParts(m_parts);
    ClearRunState(m_file);
    m_lock->unlock();
}

void RunRecorder::write() {
    RunState state;
    const RunTarget &target = m_queue.target();
    state.folder = target.folder;
    state.family = target.family;
    state.profile = target.profile;
    state.keepRatio = target.keepRatio;
    state.mirror = target.mirror;
    // A join keeps its clips in their order, the first holding the output.
    state.join = m_queue.joining();
    const QList<int> rows = state.join ? m_queue.joinRows() : m_clips.rows();
    const int current = m_queue.converting() ? m_queue.currentIndex() : -1;
    for (const int row : rows) {
        const ClipRecord *clip = m_clips.at(row);
        RunStateClip item;
        item.path = clip->path;
        item.subfolder = clip->subfolder;
        item.start = clip->startPoint;
        item.stop = clip->stopPoint;
        if (const auto found = m_finished.constFind(clip->id); found != m_finished.cend()) {
            item.finished = true;
            item.converted = found->converted;
            item.output = found->output;
        } else if (row == current) {
            item.destination = m_destination;
            item.parts = m_parts;
            state.current = int(state.clips.size());
        }
        state.clips.append(item);
    }
    WriteRunState(m_file, state);
}

} // namespace orvo
