/*
 * Builds the time-line from skin images and keeps the pixel positions of its parts consistent. The
 * setters create each part once and then only swap pictures. ApplySkin sizes the bar from the
 * background and derives the thumb's travel and the track from the marker widths. SetPosition,
 * SetRange and GetRange convert between those pixels and percentages or fractions. A press records
 * the pointer's global x and the part's left edge, so each later move is applied as an offset.
 * Thumb changes go out through the callback, and marker releases go to the parent as a message.
 */
#include "skin/fixprogress.h"

#include "platform/windowmessage.h"
#include "shell/clamp.h"
#include "skin/controlrules.h"
#include "skin/imagebutton.h"
#include "skin/stretchedimage.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace orvo {

namespace {

// Global coordinates keep a drag's offsets steady while the dragged part itself moves under the
// pointer.
int GlobalX(const QMouseEvent *event) {
    return event->globalPosition().toPoint().x();
}

bool SetStrip(TImageButton *button, const QImage &strip) {
    // Each frame is a third of the strip's width; a 90×20 strip gives 30×20 frames.
    return button->SetImage(strip, strip.width() / 3, strip.height(), true, true, false, false);
}

} // namespace

TFixProgress::TFixProgress(QWidget *parent) : QWidget(parent) {}

QWidget *TFixProgress::RangeImage() const {
    return m_rangeImage;
}

bool TFixProgress::SetBackImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    // Created once, at the origin and below its siblings; later calls only change the picture and
    // the size.
    if (!m_backImage) {
        m_backImage = new StretchedImage(this);
        m_backImage->setEnabled(false);
        m_backImage->move(0, 0);
        m_backImage->lower();
    }
    m_backImage->SetPicture(QPixmap::fromImage(bitmap));
    m_backImage->resize(bitmap.size());
    return true;
}

bool TFixProgress::SetRangeImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    if (!m_rangeImage) {
        m_rangeImage = new StretchedImage(this);
        m_rangeImage->setEnabled(false);
        // The picture is stretched to whatever width SetRange or FitRangeImage gives the image.
        m_rangeImage->SetStretch(true);
    }
    m_rangeImage->SetPicture(QPixmap::fromImage(bitmap));
    m_rangeImage->resize(bitmap.size());
    return true;
}

bool TFixProgress::SetButtonImages(const QImage &thumb, const QImage &startMarker,
                                   const QImage &stopMarker) {
    // A null thumb strip returns before anything is created or changed, markers included.
    if (thumb.isNull())
        return false;
    // Signals are connected only when the thumb is made, so loading a skin again does not connect
    // them twice.
    if (!m_thumb) {
        m_thumb = new TImageButton(this);
        connect(m_thumb, &TImageButton::mouseDown, this, &TFixProgress::ThumbPressed);
        connect(m_thumb, &TImageButton::mouseMove, this, &TFixProgress::ThumbMoved);
        connect(m_thumb, &TImageButton::mouseUp, this, &TFixProgress::ThumbReleased);
    }
    const bool thumbOk = SetStrip(m_thumb, thumb);
    // Two null marker strips delete both markers; ApplySkin then uses 0 for their widths and
    // SetRange and GetRange fall back to the range image.
    if (startMarker.isNull() && stopMarker.isNull()) {
        delete m_startMarker;
        delete m_stopMarker;
        m_startMarker = m_stopMarker = nullptr;
        return thumbOk;
    }
    // One null strip alone leaves any existing markers and their pictures as they were, although
    // the thumb was already updated.
    if (startMarker.isNull() || stopMarker.isNull())
        return false;
    // Only missing markers are made; each lambda captures its own button, so one set of handlers
    // serves both markers and knows which one acts.
    for (TImageButton **marker : {&m_startMarker, &m_stopMarker}) {
        if (*marker)
            continue;
        auto *created = new TImageButton(this);
        *marker = created;
        connect(created, &TImageButton::mouseDown, this,
                [this, created](QMouseEvent *event) { MarkerPressed(created, event); });
        connect(created, &TImageButton::mouseMove, this,
                [this, created](QMouseEvent *event) { MarkerMoved(created, event); });
        connect(created, &TImageButton::mouseUp, this,
                [this, created](QMouseEvent *event) { MarkerReleased(created, event); });
    }
    const bool startOk = SetStrip(m_startMarker, startMarker);
    const bool stopOk = SetStrip(m_stopMarker, stopMarker);
    return thumbOk && startOk && stopOk;
}

// Example: a 300-wide background, 10-wide markers and a 12-wide thumb give MinThumbLeft 10,
// MaxThumbLeft 300 - 12 - 10 = 278 and TrackEnd 290.
bool TFixProgress::ApplySkin() {
    if (!m_thumb || !m_backImage || !m_rangeImage)
        return false;
    resize(m_backImage->size());
    const int h = height();
    // The start marker sits left of the travel, so the thumb's leftmost place begins at the
    // marker's right edge.
    m_minThumbLeft = m_startMarker ? m_startMarker->width() : 0;
    m_rangeImage->move(m_minThumbLeft, (h - m_rangeImage->height()) / 2);
    m_thumb->move(m_minThumbLeft, (h - m_thumb->height()) / 2);
    for (TImageButton *marker : {m_startMarker, m_stopMarker})
        if (marker)
            marker->move(marker->x(), (h - marker->height()) / 2);
    m_maxThumbLeft = width() - m_thumb->width();
    m_trackEnd = width();
    if (m_stopMarker) {
        m_maxThumbLeft -= m_stopMarker->width();
        m_trackEnd -= m_stopMarker->width();
    }
    // Lowering the range image and then the background leaves the background at the bottom with
    // the range image just above it.
    m_rangeImage->lower();
    m_backImage->lower();
    // Clearing the range parks the markers at the ends now that TrackEnd is known; raising the
    // thumb last puts it above the markers.
    SetRange(-1.0f, -1.0f);
    m_thumb->raise();
    return true;
}

void TFixProgress::MoveThumb(int x) {
    // Every thumb move goes through this clamp, and the percentage is recomputed from the clamped
    // pixel.
    x = Clamp(x, m_minThumbLeft, m_maxThumbLeft);
    m_thumb->move(x, m_thumb->y());
    m_position = ThumbPercent(x, m_minThumbLeft, m_maxThumbLeft);
}

bool TFixProgress::SetPosition(double percent) {
    // A negative percentage parks the thumb even while the user holds it, and stores exactly 0.
    if (percent < 0) {
        if (m_thumb)
            MoveThumb(m_minThumbLeft);
        m_position = 0.0;
        return true;
    }
    // While the thumb is held directly or dragged from the bar, playback updates are dropped so
    // the thumb does not jump away from the pointer; the call still returns true.
    if (m_thumb && (m_thumb->Pressed() || m_dragging))
        return true;
    if (m_thumb)
        MoveThumb(ThumbLeftForPercent(percent, m_minThumbLeft, m_maxThumbLeft));
    // The stored value is the given percentage rather than the one MoveThumb derived from the
    // pixel.
    m_position = percent;
    return true;
}

void TFixProgress::FitRangeImage() {
    if (!m_rangeImage || !m_startMarker || !m_stopMarker)
        return;
    // The image runs from the start marker's left edge to the stop marker's left edge, and its
    // width is never negative.
    m_rangeImage->setGeometry(m_startMarker->x(), m_rangeImage->y(),
                              qMax(0, m_stopMarker->x() - m_startMarker->x()),
                              m_rangeImage->height());
}

void TFixProgress::SetRange(float start, float stop) {
    const bool markers = m_startMarker && m_stopMarker;
    // Only both fractions below 0 clear the range; a single negative fraction is placed like any
    // other.
    if (start < 0 && stop < 0) {
        if (markers) {
            m_startMarker->move(0, m_startMarker->y());
            // Parked at TrackEnd, the stop marker's left edge marks the track's end, and the start
            // marker's right edge marks MinThumbLeft.
            m_stopMarker->move(m_trackEnd, m_stopMarker->y());
            m_startMarker->SetButtonEnabled(false);
            m_stopMarker->SetButtonEnabled(false);
        }
        if (m_rangeImage)
            m_rangeImage->resize(0, m_rangeImage->height());
        return;
    }
    const int d = TrackPixel(start, m_minThumbLeft, m_trackEnd);
    const int e = TrackPixel(stop, m_minThumbLeft, m_trackEnd);
    if (markers) {
        const int startWidth = m_startMarker->width();
        // This puts the start marker's right edge at d, but never past e. For example, a 10-wide
        // marker with d = 150 and e = 80 gives startLeft = Clamp(140, 0, 70) = 70.
        const int startLeft = Clamp(d - startWidth, 0, e - startWidth);
        m_startMarker->move(startLeft, m_startMarker->y());
        // The stop marker starts no earlier than the start marker's right edge and stays inside
        // the bar, so the two markers never overlap; in the example above it lands at 80.
        const int stopLeft = Clamp(e, startLeft + startWidth, width() - m_stopMarker->width());
        m_stopMarker->move(stopLeft, m_stopMarker->y());
        m_startMarker->SetButtonEnabled(true);
        m_stopMarker->SetButtonEnabled(true);
        FitRangeImage();
    } else if (m_rangeImage) {
        m_rangeImage->setGeometry(d, m_rangeImage->y(), qMax(0, e - d), m_rangeImage->height());
    }
}

void TFixProgress::GetRange(float &start, float &stop) const {
    if (m_startMarker && m_stopMarker) {
        // The range is read back from the markers' inner edges, the inverse of SetRange's
        // placement, so values that were clamped read back as their clamped positions.
        start =
            TrackFraction(m_startMarker->x() + m_startMarker->width(), m_minThumbLeft, m_trackEnd);
        stop = TrackFraction(m_stopMarker->x(), m_minThumbLeft, m_trackEnd);
        return;
    }
    // Without markers the range image's extent is used, and without an image the range is empty at
    // MinThumbLeft.
    const int left = m_rangeImage ? m_rangeImage->x() : m_minThumbLeft;
    const int right = m_rangeImage ? left + m_rangeImage->width() : m_minThumbLeft;
    start = TrackFraction(left, m_minThumbLeft, m_trackEnd);
    stop = TrackFraction(right, m_minThumbLeft, m_trackEnd);
}

void TFixProgress::Changed(bool dragging) {
    // The callback is optional; with none set, changes are only stored.
    if (m_onChange)
        m_onChange(m_position, dragging, this);
}

void TFixProgress::mousePressEvent(QMouseEvent *event) {
    // Only a left-button press on an enabled thumb starts a bar drag; m_dragging then sends later
    // moves and the release through ForwardToThumb.
    if (!(event->buttons() & Qt::LeftButton) || !m_thumb || !m_thumb->isEnabled())
        return;
    // The thumb is centred on the press; a press at x 100 with a 12-wide thumb asks for left 94
    // before the clamp.
    MoveThumb(event->position().toPoint().x() - m_thumb->width() / 2);
    m_dragging = true;
    // The anchor is taken after the jump, so the drag continues from the thumb's new place.
    m_pressX = GlobalX(event);
    m_leftAtPress = m_thumb->x();
    Changed(true);
}

// The bar keeps the pointer from its press until the release (Qt's implicit
// grab); while dragging, the thumb's rules handle that input as if the
// thumb had captured the mouse.
void TFixProgress::mouseMoveEvent(QMouseEvent *event) {
    ForwardToThumb(event);
}

void TFixProgress::mouseReleaseEvent(QMouseEvent *event) {
    ForwardToThumb(event);
}

void TFixProgress::ForwardToThumb(QMouseEvent *event) {
    // Outside a drag started on the bar, moves and releases over the bar are ignored.
    if (!m_dragging || !m_thumb)
        return;
    // Only the local position is remapped into the thumb's coordinates; the global position and
    // button state are copied, and the thumb's handlers use these.
    QMouseEvent forwarded(event->type(), m_thumb->mapFrom(this, event->position()),
                          event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(m_thumb, &forwarded);
}

void TFixProgress::ThumbPressed(QMouseEvent *event) {
    // A direct press on the thumb only records the anchor and reports the start of a drag; the
    // thumb does not move.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressX = GlobalX(event);
    m_leftAtPress = m_thumb->x();
    Changed(true);
}

void TFixProgress::ThumbMoved(QMouseEvent *event) {
    // The thumb follows the pointer's global offset from the press; left 94 pressed at global 500
    // and moved to 530 asks for 124.
    if (!(event->buttons() & Qt::LeftButton) && !m_dragging)
        return;
    MoveThumb(m_leftAtPress + (GlobalX(event) - m_pressX));
    Changed(true);
}

void TFixProgress::ThumbReleased(QMouseEvent *event) {
    // Any release ends a bar drag, but only a left-button release reports the final position with
    // dragging false.
    m_dragging = false;
    if (event->button() == Qt::LeftButton)
        Changed(false);
}

void TFixProgress::MarkerPressed(TImageButton *marker, QMouseEvent *event) {
    // Marker drags need both markers, and they share the anchor fields with the thumb.
    if (event->button() != Qt::LeftButton || !m_startMarker || !m_stopMarker)
        return;
    m_pressX = GlobalX(event);
    m_leftAtPress = marker->x();
}

void TFixProgress::MarkerMoved(TImageButton *marker, QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_startMarker || !m_stopMarker)
        return;
    const int left = m_leftAtPress + (GlobalX(event) - m_pressX);
    // These are the same limits SetRange applies, so a dragged start marker stays left of the stop
    // marker and the stop marker stays inside the bar.
    if (marker == m_startMarker)
        marker->move(Clamp(left, 0, m_stopMarker->x() - m_startMarker->width()), marker->y());
    else
        marker->move(Clamp(left, m_startMarker->x() + m_startMarker->width(),
                           width() - m_stopMarker->width()),
                     marker->y());
    FitRangeImage();
}

void TFixProgress::MarkerReleased(TImageButton *marker, QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_startMarker || !m_stopMarker)
        return;
    // The message is sent synchronously, so the parent has handled it before this handler returns.
    SendMessage(parentWidget(), ORVO_WM_RANGEMARK, marker == m_startMarker ? 1 : 0, 0);
}

} // namespace orvo
