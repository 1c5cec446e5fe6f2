#include "core/sizeplanner.h"

#include "core/cliplist.h"
#include "core/engine.h"
#include "core/runmath.h"

namespace orvo {

namespace {

QByteArray RequestKey(const ConvertDef &request) {
    QList<QByteArray> args = BuildConvertArgs(request);
    args.removeLast(); // the destination changes nothing of the output
    return args.join('\0');
}

} // namespace

SizePlanner::SizePlanner(Engine &engine, ClipList &clips, const ConversionQueue &queue,
                         QObject *parent)
    : QObject(parent), m_engine(engine), m_list(clips), m_queue(queue) {
    connect(&engine, &Engine::clipFinished, this, &SizePlanner::onClipFinished);
    connect(&queue, &ConversionQueue::runStarted, this, &SizePlanner::halt);
}

void SizePlanner::plan(const ConvertDef &request, const RunTarget &target, int32_t width,
                       int32_t height, Ask ask) {
    ++m_plans;
    m_halted = false;
    m_clips.clear();
    m_toAsk.clear();
    for (int row = 0; row < m_list.count(); ++row) {
        const ClipRecord &clip = *m_list.at(row);
        ConvertDef clipRequest = request;
        PrepareRequest(clipRequest, clip, target, width, height);
        clipRequest.Plan = QStringLiteral("1");
        const SizeEstimate estimate = EstimateOutput(clipRequest, clip);
        ClipPrediction prediction;
        prediction.source = clip.path;
        prediction.bytes = estimate.bytes;
        prediction.rough = estimate.rough;
        m_clips.append(prediction);
        const QByteArray key = RequestKey(clipRequest);
        const auto known = m_answers.constFind(key);
        if (known != m_answers.constEnd())
            take(*known, row);
        else if (ask == Ask::Every || (ask == Ask::ConstantQuality && estimate.rough))
            m_toAsk.append({row, clipRequest, key});
    }
    askNext();
    emit changed();
    if (settled())
        emit planSettled();
}

void SizePlanner::halt() {
    m_halted = true;
    if (m_asked)
        m_engine.stop();
}

bool SizePlanner::settled() const {
    return m_toAsk.isEmpty() && !(m_asked && m_askedPlan == m_plans);
}

QStringList SizePlanner::tooLargeFor(const QByteArray &fileSystem) const {
    QStringList names;
    if (!LimitsFilesToFat(fileSystem))
        return names;
    for (const ClipPrediction &clip : m_clips)
        if (clip.bytes > kFatFileLimit)
            names << FileNamePart(clip.source) + QStringLiteral(" (about ") + SizeText(clip.bytes) +
                         ')';
    return names;
}

qint64 SizePlanner::totalBytes() const {
    qint64 total = 0;
    for (const ClipPrediction &clip : m_clips)
        total += clip.bytes;
    return total;
}

bool SizePlanner::rough() const {
    return std::any_of(m_clips.begin(), m_clips.end(),
                       [](const ClipPrediction &clip) { return clip.rough; });
}

void SizePlanner::askNext() {
    // One request at a time, none beside a run's.
    if (m_asked || m_halted || m_toAsk.isEmpty() || m_queue.converting() || m_engine.busy())
        return;
    m_asked = m_toAsk.takeFirst();
    m_askedPlan = m_plans;
    m_engine.convert(m_asked->request);
}

void SizePlanner::take(const Answer &answer, int row) {
    ClipPrediction &clip = m_clips[row];
    if (!answer.done) {
        clip.failure = answer.failure;
        return;
    }
    clip.bytes = answer.plan.bytes;
    clip.copy = answer.plan.copy;
    clip.rough = false;
    clip.fromEngine = true;
}

void SizePlanner::takeKnown() {
    for (qsizetype i = 0; i < m_toAsk.size();) {
        const auto known = m_answers.constFind(m_toAsk[i].key);
        if (known == m_answers.constEnd()) {
            ++i;
            continue;
        }
        take(*known, m_toAsk[i].row);
        m_toAsk.removeAt(i);
    }
}

void SizePlanner::onClipFinished(int outcome, const QString &reason) {
    // The end of a run's clip, or of another's request.
    if (!m_asked)
        return;
    const Pending asked = *std::exchange(m_asked, std::nullopt);
    const bool current = m_askedPlan == m_plans;
    if (outcome == ORVO_CLIP_STOPPED) {
        // Halted for a run: asked again when planned again.
        if (current)
            m_toAsk.prepend(asked);
        return;
    }
    Answer answer;
    const std::optional<EnginePlan> plan = ReadEnginePlan(reason);
    answer.done = outcome == ORVO_CLIP_DONE && plan;
    if (answer.done)
        answer.plan = *plan;
    else
        answer.failure = reason.isEmpty() ? QStringLiteral("the engine gave no plan") : reason;
    m_answers.insert(asked.key, answer);
    if (current)
        take(answer, asked.row);
    takeKnown();
    askNext();
    emit changed();
    if (settled())
        emit planSettled();
}

} // namespace orvo
