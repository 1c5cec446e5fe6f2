/*
 * Implements skinned push buttons. The base class cuts a strip into per-state pixmaps and swaps
 * which one paints as pointer, mouse, keyboard and enabled state change. A checkable subclass
 * swaps between two cut sets, and an animated one steps through frames on a timer while the
 * pointer rests on it. m_images is what the states show now, and m_cut keeps what SetImage cut so
 * subclasses can restore it. SetCheckedImage and SetFrames cut at the widget's current size, so
 * they must follow a successful SetImage.
 */
#include "gui/controls/imagebutton.h"

#include "core/controlrules.h"
#include "gui/skin/colorregion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdint>

namespace orvo {

namespace {

// A strip drawn for a screen scale carries its ratio: frames are cut and
// measured in the 1x skin's pixels and keep the ratio, so they draw sharp.
int LogicalWidth(const QImage &strip) {
    // deviceIndependentSize divides by the device pixel ratio: a 240-pixel strip at ratio 2
    // measures 120.
    return qRound(strip.deviceIndependentSize().width());
}

// Both ends come from rounding the same products, so neighbouring frames share an edge. At index
// 1, w 40, scale 1.5: left 60, right 120, width 60.
QImage Frame(const QImage &strip, int index, int w, int h) {
    const qreal scale = strip.devicePixelRatio();
    const int left = qRound(index * w * scale);
    QImage frame = strip.copy(left, 0, qRound((index + 1) * w * scale) - left, qRound(h * scale));
    frame.setDevicePixelRatio(scale);
    return frame;
}

} // namespace

TImageButton::TImageButton(QWidget *parent) : QWidget(parent) {
    // The button promises to cover its whole rectangle, so Qt does not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    setVisible(false);
}

TImageButton::ImageSet TImageButton::CutImageSet(const QImage &strip, int w, int h, bool hasHover,
                                                 bool hasDown, bool hasDisabled) {
    // A negative index marks an absent state, which falls back to the normal frame below.
    const StripLayout layout = CutStrip(hasHover, hasDown, hasDisabled);
    const auto frame = [&](int index) { return QPixmap::fromImage(Frame(strip, index, w, h)); };
    ImageSet set;
    set.normal = frame(0);
    set.hover = layout.hover >= 0 ? frame(layout.hover) : set.normal;
    set.down = layout.down >= 0 ? frame(layout.down) : set.normal;
    set.disabled = layout.disabled >= 0 ? frame(layout.disabled) : set.normal;
    return set;
}

bool TImageButton::SetImage(const QImage &bitmap, int frameWidth, int frameHeight, bool shaped,
                            bool hasHover, bool hasDown, bool hasDisabled) {
    const int count = CutStrip(hasHover, hasDown, hasDisabled).count;
    // The widths are compared in logical pixels. The product is widened so that a large frameWidth
    // times count cannot overflow int.
    if (bitmap.isNull() || qint64(LogicalWidth(bitmap)) < qint64(frameWidth) * count)
        return false;
    // The size is set before the mask, because the mask is built from rect().
    resize(frameWidth, frameHeight);
    m_cut = CutImageSet(bitmap, frameWidth, frameHeight, hasHover, hasDown, hasDisabled);
    m_images = m_cut;
    ShowImage(m_images.normal);
    setVisible(true);
    m_shaped = shaped;
    if (shaped) {
        // The cut-outs of a scaled strip stay where the 1x strip has them.
        const QImage normal =
            Frame(bitmap, 0, frameWidth, frameHeight)
                .scaled(frameWidth, frameHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The kKeyColour pixels of the frame are taken out of the whole rectangle, so only the
        // rest of the button receives the mouse.
        setMask(QRegion(rect()) - BitmapColorRegion(normal, kKeyColour));
    } else {
        // Without this, a mask left by an earlier shaped SetImage would remain.
        clearMask();
    }
    return true;
}

void TImageButton::SetButtonEnabled(bool enabled) {
    setEnabled(enabled);
    ShowImage(enabled ? m_images.normal : m_images.disabled);
}

void TImageButton::ShowImage(const QPixmap &image) {
    m_current = image;
    update();
}

void TImageButton::paintEvent(QPaintEvent *) {
    // Nothing has been shown yet, and the button stays hidden until SetImage shows a frame.
    if (m_current.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_current);
    // The focus frame is drawn after the image so that it lies on top.
    m_focusFrame.paint(painter, *this, rect());
}

void TImageButton::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so only that modifier is allowed. Other keys and
    // modified presses go to QWidget, which ignores them so the parent sees them.
    if (!press || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key press neither shows the down frame nor sets Pressed.
    Click();
}

void TImageButton::Click() {
    if (isEnabled())
        emit clicked();
}

void TImageButton::focusInEvent(QFocusEvent *event) {
    // The repaint makes the focus frame appear; FocusFrame paints only while the widget has focus.
    update();
    QWidget::focusInEvent(event);
}

void TImageButton::focusOutEvent(QFocusEvent *event) {
    update();
    QWidget::focusOutEvent(event);
}

void TImageButton::enterEvent(QEnterEvent *event) {
    // When false, the frame showing is kept at entry.
    if (m_showHoverImage)
        ShowImage(m_images.hover);
    m_inside = true;
    QWidget::enterEvent(event);
}

void TImageButton::leaveEvent(QEvent *event) {
    // This also replaces a down frame left by a press that was dragged out of the button.
    ShowImage(isEnabled() ? m_images.normal : m_images.disabled);
    m_inside = false;
    QWidget::leaveEvent(event);
}

void TImageButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        // Only the left button shows the down frame and arms a click; other buttons are just
        // forwarded.
        ShowImage(m_images.down);
        m_pressed = true;
    }
    emit mouseDown(event);
}

void TImageButton::mouseMoveEvent(QMouseEvent *event) {
    emit mouseMove(event);
}

void TImageButton::mouseReleaseEvent(QMouseEvent *event) {
    bool click = false;
    if (event->button() == Qt::LeftButton) {
        // The position words are unsigned: left of or above the button is
        // far beyond its right or bottom edge.
        const auto x = uint16_t(event->position().toPoint().x());
        const auto y = uint16_t(event->position().toPoint().y());
        // For example, x = -3 becomes 65533, which is not below width().
        m_inside = x < width() && y < height();
        ShowImage(m_inside ? m_images.hover : m_images.normal);
        // A click needs a press that began on the button. Clearing m_pressed stops a later release
        // from counting again.
        click = m_pressed && m_inside;
        m_pressed = false;
    }
    // mouseUp reaches owners before clicked().
    emit mouseUp(event);
    if (click)
        emit clicked();
}

TCheckImageButton::TCheckImageButton(QWidget *parent) : TImageButton(parent) {}

bool TCheckImageButton::SetCheckedImage(const QImage &bitmap, bool hasHover, bool hasDown,
                                        bool hasDisabled) {
    // The unchecked set is whatever a successful SetImage cut before this call.
    if (bitmap.isNull() || CutImages().normal.isNull())
        return false;
    m_uncheckedSet = CutImages();
    const int count = CutStrip(hasHover, hasDown, hasDisabled).count;
    // The button's size is the frame size that SetImage set.
    if (qint64(LogicalWidth(bitmap)) < qint64(width()) * count)
        return false;
    m_checkedSet = CutImageSet(bitmap, width(), height(), hasHover, hasDown, hasDisabled);
    m_hasCheckedSet = true;
    return true;
}

void TCheckImageButton::SetChecked(bool value) {
    m_checked = value;
    if (m_hasCheckedSet)
        Images() = value ? m_checkedSet : m_uncheckedSet;
    else
        Images() = CutImages();
    setToolTip(value ? m_checkedHint : m_uncheckedHint);
    // The Pressed state is not consulted, so a down frame gives way to hover or normal.
    if (!isEnabled())
        ShowImage(Images().disabled);
    else
        ShowImage(Inside() ? Images().hover : Images().normal);
}

void TCheckImageButton::SetHints(const QString &text) {
    const ButtonHints hints = SplitHints(text);
    m_uncheckedHint = hints.unchecked;
    m_checkedHint = hints.checked;
}

TDynamicImageButton::TDynamicImageButton(QWidget *parent)
    : TImageButton(parent), m_timer(new QTimer(this)) {
    // Tick sets the interval again on every timeout, so a loop pause lasts for only one wait.
    m_timer->setInterval(m_frameInterval);
    connect(m_timer, &QTimer::timeout, this, &TDynamicImageButton::Tick);
}

bool TDynamicImageButton::SetFrames(const QImage &bitmap, int frameInterval, int loopPause) {
    // The frames list is kept, but the hover frame shows again at entry.
    if (bitmap.isNull()) {
        m_timer->stop();
        SetShowHoverImage(true);
        return false;
    }
    // A strip drawn for a screen scale holds frames of the button's scaled size.
    const qreal scale = bitmap.devicePixelRatio();
    // For a button 40 wide and a strip at ratio 2, frames are 80 strip pixels wide, and a
    // 400-pixel strip gives 5 frames.
    const int frameWidth = qRound(width() * scale);
    const int count = AnimationFrameCount(bitmap.width(), frameWidth);
    if (count < 0)
        return false;
    // A refused strip returned earlier, leaving a running animation untouched.
    m_timer->stop();
    m_frameInterval = frameInterval;
    m_loopPause = loopPause;
    m_loop = loopPause > 0;
    m_frames.clear();
    for (int i = 0; i < count; ++i) {
        QImage frame = bitmap.copy(i * frameWidth, 0, frameWidth, qRound(height() * scale));
        frame.setDevicePixelRatio(scale);
        m_frames.append(QPixmap::fromImage(frame));
    }
    // The new frames first play at the next entry, through FollowPointer.
    SetShowHoverImage(false);
    return true;
}

void TDynamicImageButton::enterEvent(QEnterEvent *event) {
    // The base class updates Inside first, and FollowPointer reads it.
    TImageButton::enterEvent(event);
    FollowPointer();
}

void TDynamicImageButton::leaveEvent(QEvent *event) {
    TImageButton::leaveEvent(event);
    FollowPointer();
}

void TDynamicImageButton::mousePressEvent(QMouseEvent *event) {
    TImageButton::mousePressEvent(event);
    // Pressing stops the animation and shows the down frame. A release does not restart it: the
    // base class shows hover, and the next entry plays again.
    if (event->button() == Qt::LeftButton)
        FollowPointer();
}

void TDynamicImageButton::FollowPointer() {
    const bool animate = Inside() && !Pressed() && isEnabled();
    if (!animate) {
        m_timer->stop();
        if (!isEnabled())
            ShowImage(Images().disabled);
        else if (Inside())
            ShowImage(Pressed() ? Images().down : Images().hover);
        else
            ShowImage(Images().normal);
        return;
    }
    // A running timer means the animation is already playing and is not restarted from frame 0.
    if (!m_timer->isActive()) {
        m_currentFrame = 0;
        m_timer->setInterval(m_frameInterval);
        m_timer->start();
    }
}

void TDynamicImageButton::Tick() {
    m_timer->setInterval(m_frameInterval);
    // With 5 frames, timeouts 1–5 show frames 0–4 and timeout 6 shows the hover frame.
    if (m_currentFrame < m_frames.size()) {
        ShowImage(m_frames.at(m_currentFrame));
        ++m_currentFrame;
    } else {
        ShowImage(Images().hover);
        m_timer->stop();
        // After the pause, the next Tick restores the frame interval and shows frame 0.
        if (m_loop) {
            m_currentFrame = 0;
            m_timer->setInterval(m_loopPause);
            m_timer->start();
        }
    }
    // The frame paints now, at the tick, not when the update queued by ShowImage is processed.
    repaint();
}

} // namespace orvo
