#pragma once
// The preview's time-line: a play-position thumb that playback moves and
// the user drags or clicks to seek, and an optional pair of range markers
// (start, stop) that show and edit the clip's range. The thumb's position
// is a percentage (0 to 100) of its travel [MinThumbLeft, MaxThumbLeft];
// markers are fractions (0 to 1) of the track [MinThumbLeft, TrackEnd],
// the start at the start marker's right edge and the stop at the stop
// marker's left edge. The bar knows nothing of time.
//
// One control drawn in one paintEvent: background, the range picture
// stretched between the markers, the markers, and the thumb on top, each
// from pixmaps cut once from the skin's strips (drawn for the screen's
// scale where the skin has them, and painted at the screen's pixels). The
// pointer is hit-tested against the parts from the top down; a part's
// key-colour pixels (those of its normal frame, in logical pixels at a
// scale) belong to what lies beneath and are not painted. The part under
// the pointer shows its hover frame while nothing is held.
//
// positionChanged is emitted on a press on the thumb or the bar (dragging
// true), on every thumb movement while dragging (true) and at the
// left-button release of the thumb (false); SetPosition never emits it and
// is ignored while the user holds the thumb. A press on the bar centres the
// thumb on the pressed point and the drag goes on with the thumb. A disabled
// thumb takes no press, nor does the bar then. Markers are enabled while a
// range is shown; a disabled marker lets the press through to the bar.
// Releasing a marker emits rangeMarkReleased with 1 (start) or 0 (stop).
//
// Keyboard: Tab reaches the bar, which shows the skin's focus frame
// (focusframe.h); with an enabled thumb Left and Right seek a step of 1 %,
// Page Up and Page Down 10 %, Home and End to the ends, each as a release
// of the thumb there (positionChanged with dragging false), as Seek does.
//
// A skin that leaves no travel or no track gives position and fractions 0
// instead of dividing by zero. SetRange limits its fractions to [0, 1] and
// reads a fraction that is not a number (0 / 0 of a clip of duration 0) as
// 0; only both fractions below 0 mean "no range".
//
// The class lives in namespace orvo; see skin/skinclassname.h.
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include "gui/controls/focusframe.h"

namespace orvo {

class TFixProgress : public QWidget {
    Q_OBJECT
public:
    // The parts the pointer can meet, from the top down.
    enum class Part { None, Thumb, StartMarker, StopMarker, Bar };

    explicit TFixProgress(QWidget *parent = nullptr);

    // Skin setters: a null bitmap is refused, changing nothing.
    bool SetBackImage(const QImage &bitmap);  // gives the bar its size
    bool SetRangeImage(const QImage &bitmap); // stretched between the markers
    // Thumb and markers, each a strip of three frames (normal, hover, unused)
    // cut by the key colour. Two null marker strips remove the markers; one
    // alone is refused (the thumb is still updated).
    bool SetButtonImages(const QImage &thumb, const QImage &startMarker, const QImage &stopMarker);
    // Lays the parts out and clears the range; refused without thumb,
    // background or range image.
    bool ApplySkin();

    // Always true; p < 0 parks the thumb at 0 %.
    bool SetPosition(double percent);
    // Both below 0: no range (markers parked at the ends and disabled).
    void SetRange(float start, float stop);
    void GetRange(float &start, float &stop) const;
    double Position() const { return m_position; }
    // The user's seek to percent (limited to 0..100), as a click on the bar
    // and release would do; nothing while the thumb is disabled or held.
    void Seek(double percent);

    // The thumb takes presses only while enabled (a clip that can be sought).
    void SetThumbEnabled(bool enabled) { m_thumb.enabled = enabled; }
    bool ThumbEnabled() const { return m_thumb.enabled; }
    bool HasThumb() const { return m_thumb.present; }
    bool HasMarkers() const { return m_start.present && m_stop.present; }
    bool MarkersEnabled() const { return HasMarkers() && m_start.enabled; }

    // Where the parts are drawn, in the bar's coordinates (null rectangles
    // for parts the skin did not give).
    QRect ThumbRect() const { return m_thumb.rect; }
    QRect StartMarkerRect() const { return m_start.rect; }
    QRect StopMarkerRect() const { return m_stop.rect; }
    QRect RangeRect() const { return m_rangeRect; }
    // The part a press at p would reach, and the one held now.
    Part PartAt(QPoint p) const;
    Part Held() const { return m_held; }

    int MinThumbLeft() const { return m_minThumbLeft; }
    int MaxThumbLeft() const { return m_maxThumbLeft; }
    int TrackEnd() const { return m_trackEnd; }
    bool Dragging() const { return m_dragging; }

signals:
    void positionChanged(double percent, bool dragging);
    void rangeMarkReleased(int which); // 1 the start marker, 0 the stop marker

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A thumb or marker: its two frames, the pixels that are its own (all
    // but the key colour of the normal frame) and where it is.
    struct Button {
        QPixmap normal;
        QPixmap hover;
        QRegion shape; // in the button's own logical coordinates
        QRect rect;
        bool present = false;
        bool enabled = true;
        bool Cut(const QImage &strip);
        bool Hit(QPoint p) const { return present && shape.contains(p - rect.topLeft()); }
        void MoveLeft(int x) { rect.moveLeft(x); }
    };

    Button *ButtonOf(Part part);
    void MoveThumb(int x);
    void FitRange();
    void Changed(bool dragging);
    void Hover(QPoint p);
    void DrawButton(QPainter &painter, const Button &button, Part part) const;

    QPixmap m_back;
    QPixmap m_range;
    QRect m_rangeRect;
    Button m_thumb;
    Button m_start;
    Button m_stop;
    double m_position = 0.0;
    int m_minThumbLeft = 0;
    int m_maxThumbLeft = 0;
    int m_trackEnd = 0;
    int m_pressX = 0;
    int m_leftAtPress = 0;
    bool m_dragging = false;
    Part m_held = Part::None;
    Part m_hovered = Part::None;
    FocusFrame m_focusFrame;
};

} // namespace orvo
