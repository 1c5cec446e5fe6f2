#pragma once
// One entry of the clip list, and the record of one clip for the whole
// program: file name, duration, formats, the eight media values and the
// range [StartPoint, StopPoint] to convert, all in whole seconds.
//
// The entry is a windowless 388 x 64 picture drawn once by SetClipInfo and
// retained: a grey field with a black border, the thumbnail at (2, 2) and
// seven labelled values on four rows. Its frame shows grey (not selected),
// lime (selected) or red (pointer over it). Texts use "Tahoma" at 11
// pixels, the 8 points of the 96 dots-per-inch layout the rows were made
// for (a condensed face stands in where Tahoma is not installed).
// Every text stays inside its box: a long path is shortened in the middle,
// other values at their end, and the whole path shows on hover. The
// right-hand column starts at 250 where the face leaves room there for a
// frame size of 10000x10000, further left where it does not.
//
// After a run the entry carries the clip's outcome: a small badge on the
// thumbnail's lower right corner (a check for converted, a cross for
// failed, a bar for stopped) and a line under the path in the hover text
// (with the reason of a failed clip). Outcome None takes the badge away.
//
// A clip of duration 0 is valid: its only range is 0 to 0.
//
// The class lives in namespace orvo; see skin/skinclassname.h for how its
// class name is matched. Owners hold entries through QPointer when they may
// outlive them (the list destroys entries on its own commands).
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "core/cliplist.h"
#include "orvo/orvo_api.h"

namespace orvo {

// One text of the entry as drawn: its box (the text never reaches beyond
// it) and the text, shortened where it did not fit.
struct EntryText {
    QRect box;
    QString text;
};

class Image_Item : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 388;
    static constexpr int kHeight = 64;

    // The owner is the clip list; the entry is not shown until the list
    // adds it.
    explicit Image_Item(QWidget *owner = nullptr);

    // Copies the record (its texts belong to the engine), draws the entry
    // with the thumbnail at its own size, sets the range to the whole clip
    // and hides the entry. Refused, changing nothing, without a record or
    // with a null thumbnail.
    bool SetClipInfo(const ClipInfo *info, const QImage &thumbnail);
    // Refused, changing nothing, when start < 0, stop > duration,
    // stop < start, start > StopPoint or stop < StartPoint; otherwise
    // stores the points and redraws the point row.
    bool SetPoints(int32_t start, int32_t stop);

    // Stores the outcome in the record and draws or removes its badge.
    void SetOutcome(ClipOutcome outcome, const QString &reason = QString());

    void Select();
    void Deselect();
    bool Selected() const { return m_selected; }

    // The clip record the entry shows.
    const ClipRecord &Record() const { return m_record; }
    const QString &FileName() const { return m_record.path; }
    int32_t Duration() const { return m_record.duration; }
    const QString &VideoFormat() const { return m_record.videoFormat; }
    const QString &AudioFormat() const { return m_record.audioFormat; }
    // Frame width, frame height, then the record's six further values.
    const std::array<int32_t, 8> &MediaValues() const { return m_record.media; }
    int32_t FrameWidth() const { return m_record.frameWidth(); }
    int32_t FrameHeight() const { return m_record.frameHeight(); }
    int32_t StartPoint() const { return m_record.startPoint; }
    int32_t StopPoint() const { return m_record.stopPoint; }

    // The retained picture (null before anything was drawn).
    const QImage &Picture() const { return m_picture; }
    static QFont TextFont();
    // The seven texts of an entry showing record, in drawing order (name,
    // duration, resolution, video, audio, start, stop), laid out with
    // TextFont().
    static QList<EntryText> LayOutTexts(const ClipRecord &record);
    // Where the outcome badge is drawn.
    static QRect MarkRect();

signals:
    void mousePressed(orvo::Image_Item *item, QMouseEvent *event);
    void mouseReleased(orvo::Image_Item *item, QMouseEvent *event);
    // After SetPoints stored new points.
    void pointsChanged(orvo::Image_Item *item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage &Canvas();
    void DrawFrame(QColor colour);
    void DrawPointRow();
    void DrawMark();
    void UpdateToolTip();

    QImage m_picture;
    QImage m_underMark; // the thumbnail's corner that the badge covers
    bool m_selected = false;
    ClipRecord m_record;
};

} // namespace orvo
