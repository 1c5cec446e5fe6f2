#include "core/cliplist.h"

#include "core/controlrules.h"

namespace orvo {

ClipRecord ClipRecordFromInfo(const ClipInfo &info) {
    const auto text = [](const char *engineText) {
        return engineText ? QString::fromUtf8(engineText) : QString();
    };
    ClipRecord r;
    r.path = text(info.path);
    r.duration = info.duration;
    r.videoFormat = text(info.video_format);
    r.audioFormat = text(info.audio_format);
    r.media = {info.width,     info.height,    info.values[0], info.values[1],
               info.values[2], info.values[3], info.values[4], info.values[5]};
    r.stopPoint = r.duration;
    return r;
}

const ClipRecord *ClipList::at(int index) const {
    return index >= 0 && index < m_clips.size() ? &m_clips[index] : nullptr;
}

void ClipList::append(const ClipRecord &clip) {
    m_clips.append(clip);
    emit clipAdded(count() - 1);
}

void ClipList::removeAt(int index) {
    if (!at(index))
        return;
    m_clips.removeAt(index);
    emit clipRemoved(index);
}

void ClipList::clear() {
    m_clips.clear();
    emit cleared();
}

bool ClipList::setPoints(int index, int32_t start, int32_t stop) {
    if (!at(index))
        return false;
    ClipRecord &clip = m_clips[index];
    if (!PointsAcceptable(start, stop, clip.duration, clip.startPoint, clip.stopPoint))
        return false;
    m_clips[index].startPoint = start;
    m_clips[index].stopPoint = stop;
    emit clipChanged(index);
    setOutcome(index, ClipOutcome::None);
    return true;
}

void ClipList::setOutcome(int index, ClipOutcome outcome, const QString &reason) {
    if (!at(index))
        return;
    ClipRecord &clip = m_clips[index];
    if (clip.outcome == outcome && clip.outcomeReason == reason)
        return;
    clip.outcome = outcome;
    clip.outcomeReason = reason;
    emit outcomeChanged(index);
}

void ClipList::clearOutcomes() {
    for (int i = 0; i < count(); ++i)
        setOutcome(i, ClipOutcome::None);
}

} // namespace orvo
