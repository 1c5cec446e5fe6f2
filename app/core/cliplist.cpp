/*
 * Builds clip records from what the engine's probe reports and keeps them as a flat list model
 * that views read through named roles. Edits go through insert, removeRows, setPoints, setOutcome
 * and setThumbnail, and each one brackets its change with the model's own signals. The list
 * numbers each inserted record with a rising id. A range change checks the new points against the
 * clip's current ones and then clears the clip's outcome.
 */
#include "core/cliplist.h"

#include "core/controlrules.h"

namespace orvo {

ClipRecord ClipRecordFromInfo(const ClipInfo &info, const QImage &thumbnail) {
    // A null engine string becomes an empty QString rather than being read.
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
    // The stop point starts at the full duration, so a new clip covers its whole range from 0.
    r.stopPoint = r.duration;
    r.thumbnail = thumbnail;
    return r;
}

int ClipList::rowCount(const QModelIndex &parent) const {
    // The list is flat: only the invalid root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant ClipList::data(const QModelIndex &index, int role) const {
    const ClipRecord *clip = index.isValid() ? at(index.row()) : nullptr;
    if (!clip)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case PathRole:
        return clip->path;
    case DurationRole:
        return clip->duration;
    case VideoFormatRole:
        return clip->videoFormat;
    case AudioFormatRole:
        return clip->audioFormat;
    case MediaRole:
        // The fixed array is copied into a QList<int> so that views get a list type.
        return QVariant::fromValue(QList<int>(clip->media.begin(), clip->media.end()));
    case StartPointRole:
        return clip->startPoint;
    case StopPointRole:
        return clip->stopPoint;
    case ThumbnailRole:
        return clip->thumbnail;
    case OutcomeRole:
        return int(clip->outcome);
    case OutcomeReasonRole:
        return clip->outcomeReason;
    case IdRole:
        return clip->id;
    case RecordRole:
        return QVariant::fromValue(*clip);
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipList::roleNames() const {
    return {{PathRole, "path"},
            {DurationRole, "duration"},
            {VideoFormatRole, "videoFormat"},
            {AudioFormatRole, "audioFormat"},
            {MediaRole, "media"},
            {StartPointRole, "startPoint"},
            {StopPointRole, "stopPoint"},
            {ThumbnailRole, "thumbnail"},
            {OutcomeRole, "outcome"},
            {OutcomeReasonRole, "outcomeReason"},
            {IdRole, "id"},
            {RecordRole, "record"}};
}

bool ClipList::removeRows(int row, int count, const QModelIndex &parent) {
    // Calls with no rows to remove, such as clear() on an empty list or removeAt() outside it, are
    // refused here and emit no signals.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > this->count())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_clips.remove(row, count);
    endRemoveRows();
    return true;
}

QList<int> ClipList::rows() const {
    QList<int> rows;
    for (int row = 0; row < count(); ++row)
        rows << row;
    return rows;
}

const ClipRecord *ClipList::at(int row) const {
    return row >= 0 && row < m_clips.size() ? &m_clips[row] : nullptr;
}

void ClipList::insert(int row, const ClipRecord &clip) {
    beginInsertRows(QModelIndex(), row, row);
    m_clips.insert(row, clip);
    // The id is pre-incremented, so the first clip gets 1. A listed record never keeps the default
    // 0, and ids are not reused after removals.
    m_clips[row].id = ++m_lastId;
    endInsertRows();
}

void ClipList::removeAt(int row) {
    removeRows(row, 1);
}

void ClipList::clear() {
    removeRows(0, count());
}

bool ClipList::setPoints(int row, int32_t start, int32_t stop) {
    if (!at(row))
        return false;
    ClipRecord &clip = m_clips[row];
    // The new range must lie in [0, duration], be ordered, and overlap the current one. For
    // example, with duration 60 and current points [10, 20], the range [25, 40] is refused because
    // 25 > 20.
    if (!PointsAcceptable(start, stop, clip.duration, clip.startPoint, clip.stopPoint))
        return false;
    clip.startPoint = start;
    clip.stopPoint = stop;
    emit dataChanged(index(row), index(row), {StartPointRole, StopPointRole, RecordRole});
    // A changed range voids the last run's result. setOutcome emits its own change only if there
    // was an outcome to clear.
    setOutcome(row, ClipOutcome::None);
    return true;
}

void ClipList::setOutcome(int row, ClipOutcome outcome, const QString &reason) {
    if (!at(row))
        return;
    ClipRecord &clip = m_clips[row];
    // An unchanged outcome emits nothing. Because of this, clearOutcomes() signals only the rows
    // that had one.
    if (clip.outcome == outcome && clip.outcomeReason == reason)
        return;
    clip.outcome = outcome;
    clip.outcomeReason = reason;
    emit dataChanged(index(row), index(row), {OutcomeRole, OutcomeReasonRole, RecordRole});
}

void ClipList::setThumbnail(int row, const QImage &thumbnail) {
    if (!at(row))
        return;
    m_clips[row].thumbnail = thumbnail;
    emit dataChanged(index(row), index(row), {ThumbnailRole, RecordRole});
}

void ClipList::clearOutcomes() {
    for (int row = 0; row < count(); ++row)
        setOutcome(row, ClipOutcome::None);
}

} // namespace orvo
