/*
 * Implements the time-line widget. Skin strips are cut into normal and hover pixmaps with hit
 * shapes, ApplySkin lays out the thumb, markers and range, and the mouse and key handlers move
 * them. ApplySkin must run after the image setters, because it derives the travel and track bounds
 * that MoveThumb, SetRange and GetRange use. Pointer state lives in m_held, m_dragging and
 * m_hovered: a press sets m_held, moves update the held part, and the release clears it and then
 * emits. The helpers from controlrules.h convert between pixels and percentages or fractions.
 */
#include "gui/controls/fixprogress.h"

#include "core/clamp.h"
#include "core/controlrules.h"
#include "gui/skin/colorregion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace orvo {

namespace {

// Frame `index` of a strip of three, with the key-colour pixels of `cut`
// (the normal frame) made transparent: a strip drawn for a screen scale is
// cut at its own pixels and painted at them, where a clip in logical
// pixels could not follow its edge.
QPixmap CutOut(const QImage &frame, const QImage &cut) {
    // Key pixels are compared without alpha and become fully transparent. cut is read row by row
    // at the same width, so it must be at least frame's size; Button::Cut passes frames of equal
    // size.
    QImage picture = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const auto *key = reinterpret_cast<const QRgb *>(cut.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((key[x] & 0x00ffffff) == (kKeyColour & 0x00ffffff))
                line[x] = 0;
    }
    return QPixmap::fromImage(picture);
}

} // namespace

bool TFixProgress::Button::Cut(const QImage &strip) {
    if (strip.isNull())
        return false;
    const qreal scale = strip.devicePixelRatio();
    // Integer division: a strip 62 wide gives frames 20 wide, and the last two columns are
    // dropped; the third frame is never used.
    const int w = strip.width() / 3;
    const int h = strip.height();
    // The normal frame drops its alpha before the key comparison and the shape; the hover frame
    // keeps its format.
    QImage first = strip.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32);
    QImage second = strip.copy(w, 0, w, h);
    // With the scale on the frames, deviceIndependentSize below gives logical pixels: a 2x strip
    // 120 wide gives frames 40 device pixels, 20 logical pixels wide.
    first.setDevicePixelRatio(scale);
    second.setDevicePixelRatio(scale);
    normal = CutOut(first, first);
    // The hover frame is cut at the normal frame's key pixels, so both frames share one outline
    // and the hit shape fits either.
    hover = CutOut(second, first);
    shape = LogicalShape(first);
    rect.setSize(first.deviceIndependentSize().toSize());
    present = true;
    return true;
}

TFixProgress::TFixProgress(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true); // hover frames
    // Tab focus only, so a click does not take keyboard focus.
    setFocusPolicy(Qt::TabFocus);
}

bool TFixProgress::SetBackImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    m_back = QPixmap::fromImage(bitmap);
    update();
    return true;
}

bool TFixProgress::SetRangeImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    m_range = QPixmap::fromImage(bitmap);
    m_rangeRect.setSize(bitmap.deviceIndependentSize().toSize());
    update();
    return true;
}

bool TFixProgress::SetButtonImages(const QImage &thumb, const QImage &startMarker,
                                   const QImage &stopMarker) {
    // The thumb is cut first, so a refused marker pair below still leaves the new thumb in place.
    if (!m_thumb.Cut(thumb))
        return false;
    update();
    if (startMarker.isNull() && stopMarker.isNull()) {
        // Two null strips reset the markers to absent buttons, so HasMarkers turns false.
        m_start = m_stop = Button();
        return true;
    }
    if (startMarker.isNull() || stopMarker.isNull())
        return false;
    m_start.Cut(startMarker);
    m_stop.Cut(stopMarker);
    return true;
}

bool TFixProgress::ApplySkin() {
    if (!m_thumb.present || m_back.isNull() || m_range.isNull())
        return false;
    // The background's logical size becomes the widget's size.
    resize(m_back.deviceIndependentSize().toSize());
    const int h = height();
    // With markers, the thumb's travel starts after the start marker. On a bar 200 wide with
    // markers 8 wide and a thumb 10 wide, the travel is 8..182 and the track is 8..192.
    m_minThumbLeft = m_start.present ? m_start.rect.width() : 0;
    m_rangeRect.moveTo(m_minThumbLeft, (h - m_rangeRect.height()) / 2);
    m_thumb.rect.moveTo(m_minThumbLeft, (h - m_thumb.rect.height()) / 2);
    for (Button *marker : {&m_start, &m_stop})
        if (marker->present)
            marker->rect.moveTop((h - marker->rect.height()) / 2);
    m_maxThumbLeft = width() - m_thumb.rect.width();
    m_trackEnd = width();
    if (m_stop.present) {
        m_maxThumbLeft -= m_stop.rect.width();
        m_trackEnd -= m_stop.rect.width();
    }
    // The range is cleared only after the bounds are known, since SetRange parks the stop marker
    // at m_trackEnd.
    SetRange(-1.0f, -1.0f);
    update();
    return true;
}

void TFixProgress::MoveThumb(int x) {
    x = Clamp(x, m_minThumbLeft, m_maxThumbLeft);
    m_thumb.MoveLeft(x);
    // The position is derived from the clamped pixel, so it follows where the thumb actually is.
    m_position = ThumbPercent(x, m_minThumbLeft, m_maxThumbLeft);
    update();
}

bool TFixProgress::SetPosition(double percent) {
    // A negative value parks the thumb even while the user holds it.
    if (percent < 0) {
        if (m_thumb.present)
            MoveThumb(m_minThumbLeft);
        m_position = 0.0;
        return true;
    }
    // While the thumb is held or dragged, playback updates are dropped so the thumb stays under
    // the pointer; the call still reports true.
    if (m_held == Part::Thumb || m_dragging)
        return true;
    if (m_thumb.present)
        MoveThumb(ThumbLeftForPercent(percent, m_minThumbLeft, m_maxThumbLeft));
    // Keeps the requested percent rather than the one MoveThumb derived from the rounded pixel;
    // 33.3 stays 33.3.
    m_position = percent;
    return true;
}

void TFixProgress::Seek(double percent) {
    if (!m_thumb.present || !m_thumb.enabled || m_held != Part::None || m_dragging)
        return;
    // Goes through pixels, so afterwards Position is the percent of the pixel reached, not the
    // exact value asked for.
    MoveThumb(ThumbLeftForPercent(qBound(0.0, percent, 100.0), m_minThumbLeft, m_maxThumbLeft));
    // Reported as a release (dragging false), as the header describes for keyboard seeks.
    Changed(false);
}

void TFixProgress::keyPressEvent(QKeyEvent *event) {
    double to = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        // Steps are taken from the current position and Seek clamps them, so Left at 0.5 lands at
        // 0.
        to = m_position - 1;
        break;
    case Qt::Key_Right:
        to = m_position + 1;
        break;
    case Qt::Key_PageDown:
        to = m_position - 10;
        break;
    case Qt::Key_PageUp:
        to = m_position + 10;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = 100;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Seek(to);
}

void TFixProgress::focusInEvent(QFocusEvent *event) {
    // Repaints so the focus frame appears or disappears.
    update();
    QWidget::focusInEvent(event);
}

void TFixProgress::focusOutEvent(QFocusEvent *event) {
    update();
    QWidget::focusOutEvent(event);
}

void TFixProgress::FitRange() {
    if (!HasMarkers())
        return;
    // The range picture spans from the start marker's left edge to the stop marker's left edge; a
    // crossed pair gives width 0.
    m_rangeRect.setLeft(m_start.rect.x());
    m_rangeRect.setWidth(qMax(0, m_stop.rect.x() - m_start.rect.x()));
    update();
}

void TFixProgress::SetRange(float start, float stop) {
    update();
    // Both negative means no range: the markers park at 0 and at m_trackEnd, and they take no
    // presses.
    if (start < 0 && stop < 0) {
        if (HasMarkers()) {
            m_start.MoveLeft(0);
            m_stop.MoveLeft(m_trackEnd);
            m_start.enabled = m_stop.enabled = false;
        }
        m_rangeRect.setWidth(0);
        return;
    }
    const int d = TrackPixel(start, m_minThumbLeft, m_trackEnd);
    const int e = TrackPixel(stop, m_minThumbLeft, m_trackEnd);
    if (HasMarkers()) {
        const int startWidth = m_start.rect.width();
        // The start marker is placed so that its right edge ends at d, clamped so it neither
        // leaves the bar nor passes e. The stop marker's left edge sits at e, kept right of the
        // start marker and inside the bar.
        const int startLeft = Clamp(d - startWidth, 0, e - startWidth);
        m_start.MoveLeft(startLeft);
        m_stop.MoveLeft(Clamp(e, startLeft + startWidth, width() - m_stop.rect.width()));
        m_start.enabled = m_stop.enabled = true;
        FitRange();
    } else {
        m_rangeRect.setLeft(d);
        m_rangeRect.setWidth(qMax(0, e - d));
    }
}

void TFixProgress::GetRange(float &start, float &stop) const {
    if (HasMarkers()) {
        // right()+1 is the first pixel after the start marker, the pixel SetRange placed at d, so
        // a range that is set and read back agrees apart from rounding and clamping.
        start = TrackFraction(m_start.rect.right() + 1, m_minThumbLeft, m_trackEnd);
        stop = TrackFraction(m_stop.rect.x(), m_minThumbLeft, m_trackEnd);
        return;
    }
    // Without a range picture, the range reads as 0 to 0 at the start of the travel.
    const bool skinned = !m_range.isNull();
    const int left = skinned ? m_rangeRect.x() : m_minThumbLeft;
    const int right = skinned ? left + m_rangeRect.width() : m_minThumbLeft;
    start = TrackFraction(left, m_minThumbLeft, m_trackEnd);
    stop = TrackFraction(right, m_minThumbLeft, m_trackEnd);
}

TFixProgress::Part TFixProgress::PartAt(QPoint p) const {
    // Tested before the markers because the thumb is painted on top of them.
    if (m_thumb.Hit(p))
        return Part::Thumb;
    // The markers are laid out one after the other and never overlap.
    if (m_stop.Hit(p))
        return Part::StopMarker;
    if (m_start.Hit(p))
        return Part::StartMarker;
    // A point inside the widget but on no button counts as the bar.
    return rect().contains(p) ? Part::Bar : Part::None;
}

TFixProgress::Button *TFixProgress::ButtonOf(Part part) {
    switch (part) {
    case Part::Thumb:
        return &m_thumb;
    case Part::StartMarker:
        return &m_start;
    case Part::StopMarker:
        return &m_stop;
    default:
        return nullptr;
    }
}

void TFixProgress::DrawButton(QPainter &painter, const Button &button, Part part) const {
    if (!button.present)
        return;
    // The part under the pointer shows its hover frame while nothing is
    // held; held, it shows its normal frame (the strips have no down frame).
    const bool hover = m_hovered == part && m_held == Part::None && button.enabled;
    painter.drawPixmap(button.rect.topLeft(), hover ? button.hover : button.normal);
}

void TFixProgress::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!m_back.isNull())
        painter.drawPixmap(0, 0, m_back);
    if (!m_range.isNull() && m_rangeRect.width() > 0)
        painter.drawPixmap(m_rangeRect, m_range);
    DrawButton(painter, m_start, Part::StartMarker);
    DrawButton(painter, m_stop, Part::StopMarker);
    DrawButton(painter, m_thumb, Part::Thumb);
    // The focus frame is painted last, over every part.
    m_focusFrame.paint(painter, *this, rect());
}

void TFixProgress::Changed(bool dragging) {
    emit positionChanged(m_position, dragging);
}

void TFixProgress::Hover(QPoint p) {
    Part part = PartAt(p);
    // Only buttons hover; the bar has no hover frame.
    if (part != Part::Thumb && part != Part::StartMarker && part != Part::StopMarker)
        part = Part::None;
    if (part != m_hovered) {
        m_hovered = part;
        update();
    }
}

void TFixProgress::mousePressEvent(QMouseEvent *event) {
    // A press of another button while a part is held is ignored.
    if (event->button() != Qt::LeftButton || m_held != Part::None)
        return;
    const QPoint p = event->position().toPoint();
    Part part = PartAt(p);
    // A disabled marker is no obstacle: the press reaches the bar.
    if ((part == Part::StartMarker || part == Part::StopMarker) && !ButtonOf(part)->enabled)
        part = Part::Bar;
    if (part == Part::None)
        return;
    if (part == Part::Bar || part == Part::Thumb) {
        if (!m_thumb.present || !m_thumb.enabled)
            return;
        if (part == Part::Bar) {
            // Centres the thumb on the press: a press at x=100 with a thumb 10 wide puts its left
            // at 95 before MoveThumb clamps it to the travel.
            MoveThumb(p.x() - m_thumb.rect.width() / 2);
            m_dragging = true;
        }
        part = Part::Thumb;
    }
    m_held = part;
    m_pressX = p.x();
    // Moves are measured from the press point and from the part's left edge at that moment, so the
    // part keeps its offset under the pointer; after a bar press this is the already centred
    // thumb.
    m_leftAtPress = ButtonOf(part)->rect.x();
    update();
    if (part == Part::Thumb)
        Changed(true);
}

void TFixProgress::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    // Without the left button, or with nothing held, a move only updates hover.
    if (m_held == Part::None || !(event->buttons() & Qt::LeftButton)) {
        Hover(p);
        return;
    }
    const int left = m_leftAtPress + (p.x() - m_pressX);
    if (m_held == Part::Thumb) {
        MoveThumb(left);
        Changed(true);
    } else if (m_held == Part::StartMarker) {
        // The start marker moves between 0 and the stop marker's left edge minus its own width.
        m_start.MoveLeft(Clamp(left, 0, m_stop.rect.x() - m_start.rect.width()));
        FitRange();
    } else {
        // The stop marker moves from just right of the start marker to the bar's end.
        m_stop.MoveLeft(Clamp(left, m_start.rect.right() + 1, width() - m_stop.rect.width()));
        FitRange();
    }
}

void TFixProgress::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || m_held == Part::None)
        return;
    // m_held and m_dragging are cleared before any signal, so a SetPosition called from a handler
    // takes effect.
    const Part held = std::exchange(m_held, Part::None);
    m_dragging = false;
    update();
    // Hover is taken again at the release point, since held parts show no hover frame.
    Hover(event->position().toPoint());
    if (held == Part::Thumb)
        Changed(false);
    else
        emit rangeMarkReleased(held == Part::StartMarker ? 1 : 0);
}

void TFixProgress::leaveEvent(QEvent *event) {
    // Leaving clears hover, so no part stays in its hover frame.
    if (m_hovered != Part::None) {
        m_hovered = Part::None;
        update();
    }
    QWidget::leaveEvent(event);
}

} // namespace orvo
