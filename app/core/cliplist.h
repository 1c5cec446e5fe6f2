#pragma once
// The clips to convert, free of widgets: one record per clip with what the
// engine reported about it, its thumbnail and the range chosen to convert,
// as the list model that the clip list panel shows and the run works
// through. Views read the records through the roles and follow the model's
// own signals; whoever must stay with one clip while rows come and go (the
// run, the preview) holds a QPersistentModelIndex, never a bare row.
//
// Each record also keeps how the last run ended for it. The outcome lives in
// the record, so it moves with the clip when earlier clips are removed; it
// is cleared when the clip's range changes and for every clip when a run
// starts. UI thread only.
#include "orvo/orvo_api.h"

#include <QAbstractListModel>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

namespace orvo {

// How the last run ended for a clip. A written clip (Converted, Copied) is
// NotVerified when the checker could not prove the file it left.
enum class ClipOutcome { None, Converted, Failed, Stopped, Copied, NotVerified };

struct ClipRecord {
    QString path;
    int32_t duration = 0; // whole seconds
    QString videoFormat;
    QString audioFormat;
    // Frame width, frame height, then the engine record's six further values.
    std::array<int32_t, 8> media{};
    int32_t startPoint = 0;
    int32_t stopPoint = 0;
    QImage thumbnail; // 80 x 60 from the engine; null until it is taken
    // The sub-folder of a clip found by a folder add, led by the added
    // folder's name ("Camera/2024/"); a run may write the same tree.
    QString subfolder;
    ClipOutcome outcome = ClipOutcome::None;
    QString outcomeReason; // the engine's reason (a failed clip), the checker's (not verified)
    // Given by the list when the record is appended; unique for the list's life.
    quint64 id = 0;

    int32_t frameWidth() const { return media[0]; }
    int32_t frameHeight() const { return media[1]; }
    // The source has a sound stream (media[4]: its sample rate).
    bool hasSound() const { return !audioFormat.isEmpty() || media[4] > 0; }
};

// A new clip of what the engine's probe reported: its whole range, no outcome.
ClipRecord ClipRecordFromInfo(const ClipInfo &info, const QImage &thumbnail = QImage());

class ClipList : public QAbstractListModel {
    Q_OBJECT
public:
    // Besides these, Qt::DisplayRole gives the path.
    enum Role {
        PathRole = Qt::UserRole + 1, // QString
        DurationRole,                // int, whole seconds
        VideoFormatRole,             // QString
        AudioFormatRole,             // QString
        MediaRole,                   // QList<int>, the eight values of ClipRecord::media
        StartPointRole,              // int
        StopPointRole,               // int
        ThumbnailRole,               // QImage
        OutcomeRole,                 // int, a ClipOutcome
        OutcomeReasonRole,           // QString
        IdRole,                      // quint64
        RecordRole,                  // ClipRecord, all of the above
    };

    explicit ClipList(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    int count() const { return int(m_clips.size()); }
    // Every row, in order (a run or a join of the whole list).
    QList<int> rows() const;
    // Null outside 0..count()-1.
    const ClipRecord *at(int row) const;

    // A copy of clip under a new id, as row (0..count()).
    void insert(int row, const ClipRecord &clip);
    void append(const ClipRecord &clip) { insert(count(), clip); }
    void removeAt(int row);
    void clear();
    // Refused (false, nothing changes) outside the list or for points the
    // clip does not accept (PointsAcceptable).
    // Changed points clear the clip's outcome.
    bool setPoints(int row, int32_t start, int32_t stop);
    // Ignored outside the list.
    void setOutcome(int row, ClipOutcome outcome, const QString &reason = QString());
    void clearOutcomes();
    // Ignored outside the list.
    void setThumbnail(int row, const QImage &thumbnail);

private:
    QList<ClipRecord> m_clips;
    quint64 m_lastId = 0;
};

} // namespace orvo

Q_DECLARE_METATYPE(orvo::ClipRecord)
