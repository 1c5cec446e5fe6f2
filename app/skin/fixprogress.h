#pragma once
// The preview's time-line: a play-position thumb that playback moves and
// the user drags or clicks to seek, and an optional pair of range markers
// (start, stop) that show and edit the clip's range. The thumb's position
// is a percentage (0 to 100) of its travel [MinThumbLeft, MaxThumbLeft];
// markers are fractions (0 to 1) of the track [MinThumbLeft, TrackEnd],
// the start at the start marker's right edge and the stop at the stop
// marker's left edge. The bar knows nothing of time.
//
// OnChange is called on a press on the thumb or the bar (dragging true),
// on every thumb movement while dragging (true) and at the left-button
// release of the thumb (false); SetPosition never calls it and is ignored
// while the user holds the thumb. A press on the bar centres the thumb on
// the pressed point and hands the rest of the drag to the thumb, as if the
// thumb had captured the mouse. Releasing a marker sends ORVO_WM_RANGEMARK synchronously to
// the parent widget with wParam 1 (start) or 0 (stop).
//
// A skin that leaves no travel or no track gives position and fractions 0
// instead of dividing by zero. SetRange limits its fractions to [0, 1] and
// reads a fraction that is not a number (0 / 0 of a clip of duration 0) as
// 0; only both fractions below 0 mean "no range".
//
// The class lives in namespace orvo; see skin/skinclassname.h.
#include <QImage>
#include <QWidget>

namespace orvo {

class StretchedImage;
class TImageButton;

class TFixProgress : public QWidget {
    Q_OBJECT
public:
    using ChangeCallback = void (*)(double position, bool dragging, TFixProgress *bar);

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
    void SetOnChange(ChangeCallback callback) { m_onChange = callback; }
    double Position() const { return m_position; }

    TImageButton *Thumb() const { return m_thumb; }
    TImageButton *StartMarker() const { return m_startMarker; }
    TImageButton *StopMarker() const { return m_stopMarker; }
    QWidget *RangeImage() const;
    int MinThumbLeft() const { return m_minThumbLeft; }
    int MaxThumbLeft() const { return m_maxThumbLeft; }
    int TrackEnd() const { return m_trackEnd; }
    bool Dragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void MoveThumb(int x);
    void FitRangeImage();
    void Changed(bool dragging);
    void ForwardToThumb(QMouseEvent *event);

    void ThumbPressed(QMouseEvent *event);
    void ThumbMoved(QMouseEvent *event);
    void ThumbReleased(QMouseEvent *event);
    void MarkerPressed(TImageButton *marker, QMouseEvent *event);
    void MarkerMoved(TImageButton *marker, QMouseEvent *event);
    void MarkerReleased(TImageButton *marker, QMouseEvent *event);

    StretchedImage *m_backImage = nullptr;
    StretchedImage *m_rangeImage = nullptr;
    TImageButton *m_thumb = nullptr;
    TImageButton *m_startMarker = nullptr;
    TImageButton *m_stopMarker = nullptr;
    double m_position = 0.0;
    int m_minThumbLeft = 0;
    int m_maxThumbLeft = 0;
    int m_trackEnd = 0;
    int m_pressX = 0;
    int m_leftAtPress = 0;
    bool m_dragging = false;
    ChangeCallback m_onChange = nullptr;
};

} // namespace orvo
