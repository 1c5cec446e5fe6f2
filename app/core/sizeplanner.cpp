/*
 * Keeps the current prediction of each output and refines it with the engine's answers. plan and
 * planJoin begin a new generation with restart and fill m_clips through add. An answer already
 * cached under the request's key is taken at once; the others queue in m_toAsk. Both then end in
 * planned, which sends the first request. Only one request is with the engine at a time, held in
 * m_asked with the generation it was asked for. onClipFinished caches its answer, applies it only
 * while that generation is current, and asks the next.
 */
#include "core/sizeplanner.h"

#include "core/cliplist.h"
#include "core/engine.h"
#include "core/joinlist.h"
#include "core/runmath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace orvo {

namespace {

// Requests that differ only in their destination share one key, so one cached answer serves them
// all.
QByteArray RequestKey(const ConvertDef &request) {
    QList<QByteArray> args = BuildConvertArgs(request);
    args.removeLast(); // the destination changes nothing of the output
    return args.join('\0');
}

} // namespace

SizePlanner::SizePlanner(Engine &engine, ClipList &clips, const ConversionQueue &queue,
                         QObject *parent)
    : QObject(parent), m_engine(engine), m_list(clips), m_queue(queue) {
    // clipFinished also fires for a run's clips; onClipFinished tells them apart by whether
    // m_asked is set.
    connect(&engine, &Engine::clipFinished, this, &SizePlanner::onClipFinished);
    connect(&queue, &ConversionQueue::runStarted, this, &SizePlanner::halt);
}

void SizePlanner::plan(const ConvertDef &request, const RunTarget &target, int32_t width,
                       int32_t height, Ask ask) {
    restart();
    for (int row = 0; row < m_list.count(); ++row) {
        const ClipRecord &clip = *m_list.at(row);
        ConvertDef clipRequest = request;
        PrepareRequest(clipRequest, clip, target, width, height);
        // Set after PrepareRequest, so both the key and the request sent to the engine carry the
        // plan option.
        clipRequest.Plan = QStringLiteral("1");
        // The arithmetic figure is there at once. Every asks the engine for each clip,
        // ConstantQuality only where this figure is rough.
        const SizeEstimate estimate = EstimateOutput(clipRequest, clip);
        ClipPrediction prediction;
        prediction.source = clip.path;
        prediction.bytes = estimate.bytes;
        prediction.rough = estimate.rough;
        add(prediction, clipRequest,
            ask == Ask::Every || (ask == Ask::ConstantQuality && estimate.rough));
    }
    planned();
}

void SizePlanner::planJoin(const ConvertDef &request, const RunTarget &target, int32_t width,
                           int32_t height, const QList<int> &rows, Ask ask) {
    restart();
    QByteArray list;
    int32_t seconds = 0;
    // Fewer than two rows, a list that cannot be built, or a list file that cannot be written
    // leave the plan empty. planned still runs, so views see the plan cleared.
    const QString listFile = rows.size() >= 2 && JoinListText(m_list, rows, list, seconds)
                                 ? joinListFile(list)
                                 : QString();
    if (!listFile.isEmpty()) {
        // Until the engine answers: the parts' ranges as outputs of their
        // own, the container's fixed bytes once.
        ClipPrediction prediction;
        const qint64 fixed = ContainerOverhead(request.Format, {});
        for (const int row : rows) {
            const ClipRecord &clip = *m_list.at(row);
            ConvertDef part = request;
            PrepareRequest(part, clip, target, width, height);
            const SizeEstimate estimate = EstimateOutput(part, clip);
            // The first part adds its whole estimate and each later part adds its estimate less
            // the fixed bytes: three MP4 parts of E bytes each give 3E − 1600.
            prediction.bytes += estimate.bytes - (prediction.joined.isEmpty() ? 0 : fixed);
            prediction.rough = prediction.rough || estimate.rough;
            prediction.joined << clip.path;
        }
        prediction.source = prediction.joined.first();
        ConvertDef joined = request;
        // The joined output is prepared as the first clip's, which names it.
        PrepareRequest(joined, *m_list.at(rows.first()), target, width, height);
        joined.JoinList = listFile;
        joined.Plan = QStringLiteral("1");
        add(prediction, joined, ask != Ask::None);
    }
    planned();
}

void SizePlanner::restart() {
    // Bumping the generation leaves a request already with the engine running; its answer is
    // cached but not applied to this plan.
    ++m_plans;
    m_halted = false;
    m_clips.clear();
    m_toAsk.clear();
}

void SizePlanner::add(const ClipPrediction &prediction, const ConvertDef &request, bool ask) {
    // Taken before the append, so it is the new entry's index.
    const int index = int(m_clips.size());
    m_clips.append(prediction);
    const QByteArray key = RequestKey(request);
    const auto known = m_answers.constFind(key);
    // A known answer is taken even when ask is false.
    if (known != m_answers.constEnd())
        take(*known, index);
    else if (ask)
        m_toAsk.append({index, request, key});
}

void SizePlanner::planned() {
    // Asking first moves a pending request into m_asked, so settled() below still counts it as
    // outstanding.
    askNext();
    emit changed();
    if (settled())
        emit planSettled();
}

QString SizePlanner::joinListFile(const QByteArray &text) {
    // The temporary folder is made for the first join only and lives as long as the planner.
    if (!m_joinLists)
        m_joinLists = std::make_unique<QTemporaryDir>();
    if (!m_joinLists->isValid())
        return {};
    // Named by the SHA-1 of the text, the same join gets the same path, so its request key and
    // cached answer match again.
    const QString path = m_joinLists->filePath(
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex()) +
        QStringLiteral(".txt"));
    if (QFileInfo::exists(path) || WriteJoinListText(path, text))
        return path;
    // A failed write leaves no partial file that a later call would take as written.
    QFile::remove(path);
    return {};
}

void SizePlanner::halt() {
    m_halted = true;
    // A stopped request comes back through onClipFinished as ORVO_CLIP_STOPPED and is queued
    // again; m_halted stays set until the next restart.
    if (m_asked)
        m_engine.stop();
}

bool SizePlanner::settled() const {
    // A request still with the engine for an older plan does not hold the current one back.
    return m_toAsk.isEmpty() && !(m_asked && m_askedPlan == m_plans);
}

QStringList SizePlanner::tooLargeFor(const QByteArray &fileSystem) const {
    QStringList names;
    if (!LimitsFilesToFat(fileSystem))
        return names;
    for (const ClipPrediction &clip : m_clips) {
        // Every prediction over the limit is listed, rough or from the engine, always worded with
        // "about".
        if (clip.bytes <= kFatFileLimit)
            continue;
        QStringList parts;
        for (const QString &path : clip.joined.isEmpty() ? QStringList{clip.source} : clip.joined)
            parts << FileNamePart(path);
        names << parts.join(QStringLiteral(" + ")) + QStringLiteral(" (") +
                     AboutSizeText(clip.bytes) + ')';
    }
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
    // The generation is recorded so an answer arriving after a new plan is not applied to it. The
    // next request goes out when onClipFinished or planned calls this again.
    m_asked = m_toAsk.takeFirst();
    m_askedPlan = m_plans;
    m_engine.convert(m_asked->request);
}

void SizePlanner::take(const Answer &answer, int index) {
    ClipPrediction &clip = m_clips[index];
    // On a failure the arithmetic figure and its rough flag stay; only the reason is recorded.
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
    // The index advances only when nothing was removed, since removeAt shifts the rest down.
    for (qsizetype i = 0; i < m_toAsk.size();) {
        const auto known = m_answers.constFind(m_toAsk[i].key);
        if (known == m_answers.constEnd()) {
            ++i;
            continue;
        }
        take(*known, m_toAsk[i].index);
        m_toAsk.removeAt(i);
    }
}

void SizePlanner::onClipFinished(int outcome, const QString &reason) {
    // The end of a run's clip, or of another's request.
    if (!m_asked)
        return;
    // m_asked is cleared first so that askNext below can send the next request.
    const Pending asked = *std::exchange(m_asked, std::nullopt);
    const bool current = m_askedPlan == m_plans;
    // A stopped request goes back to the front to keep the order, and is dropped if its plan is
    // outdated; nothing stopped is cached.
    if (outcome == ORVO_CLIP_STOPPED) {
        // Halted for a run: asked again when planned again.
        if (current)
            m_toAsk.prepend(asked);
        return;
    }
    Answer answer;
    const std::optional<EnginePlan> plan = ReadEnginePlan(reason);
    // Done needs both a finished clip and a readable plan. A failure is cached too, so the same
    // request is not asked again.
    answer.done = outcome == ORVO_CLIP_DONE && plan;
    if (answer.done)
        answer.plan = *plan;
    else
        answer.failure = reason.isEmpty() ? QStringLiteral("the engine gave no plan") : reason;
    m_answers.insert(asked.key, answer);
    if (current)
        take(answer, asked.index);
    // Pending entries that share the key just stored take its answer without asking.
    takeKnown();
    askNext();
    emit changed();
    if (settled())
        emit planSettled();
}

} // namespace orvo
