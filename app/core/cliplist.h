#pragma once
// The clips to convert, free of widgets: one record per clip with what the
// engine reported about it and the range chosen to convert, and the ordered
// list the run works through. Views follow the list through its signals.
//
// Each record also keeps how the last run ended for it. The outcome lives in
// the record, so it moves with the clip when earlier clips are removed; it
// is cleared when the clip's range changes and for every clip when a run
// starts.
#include "orvo/orvo_api.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace orvo {

// How the last run ended for a clip.
enum class ClipOutcome { None, Converted, Failed, Stopped };

struct ClipRecord {
    QString path;
    int32_t duration = 0; // whole seconds
    QString videoFormat;
    QString audioFormat;
    // Frame width, frame height, then the engine record's six further values.
    std::array<int32_t, 8> media{};
    int32_t startPoint = 0;
    int32_t stopPoint = 0;
    QString thumbnailPath;
    ClipOutcome outcome = ClipOutcome::None;
    QString outcomeReason; // the engine's reason, for a failed clip above all

    int32_t frameWidth() const { return media[0]; }
    int32_t frameHeight() const { return media[1]; }
};

// A new clip of what the engine's probe reported: its whole range, no outcome.
ClipRecord ClipRecordFromInfo(const ClipInfo &info);

class ClipList : public QObject {
    Q_OBJECT
public:
    explicit ClipList(QObject *parent = nullptr) : QObject(parent) {}

    int count() const { return int(m_clips.size()); }
    // Null outside 0..count()-1.
    const ClipRecord *at(int index) const;

    void append(const ClipRecord &clip);
    void removeAt(int index);
    void clear();
    // Refused (false, nothing changes) outside the list or for points the
    // clip does not accept (PointsAcceptable).
    // Changed points clear the clip's outcome.
    bool setPoints(int index, int32_t start, int32_t stop);
    // Ignored outside the list.
    void setOutcome(int index, ClipOutcome outcome, const QString &reason = QString());
    void clearOutcomes();

signals:
    void clipAdded(int index);
    void clipRemoved(int index);
    void clipChanged(int index);
    // The clip's outcome or its reason changed.
    void outcomeChanged(int index);
    void cleared();

private:
    QList<ClipRecord> m_clips;
};

} // namespace orvo
