/*
 * Draws one pixmap either scaled to the whole widget or at its natural size from the top-left
 * corner, repainting after each setter. A disabled instance lets mouse events through, and an
 * enabled one forwards each press as the pressed signal.
 */
#include "gui/controls/stretchedimage.h"

#include <QEvent>
#include <QPainter>

namespace orvo {

StretchedImage::StretchedImage(QWidget *parent) : QWidget(parent) {}

void StretchedImage::SetPicture(const QPixmap &picture) {
    m_picture = picture;
    update();
}

void StretchedImage::SetStretch(bool stretch) {
    m_stretch = stretch;
    update();
}

void StretchedImage::paintEvent(QPaintEvent *) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Drawing into rect() scales to the widget's size without keeping the aspect ratio; the point
    // form draws unscaled and clips at the widget's edges.
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(0, 0, m_picture);
}

void StretchedImage::changeEvent(QEvent *event) {
    // This runs on every enable change, so a disabled part never swallows clicks.
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

void StretchedImage::mousePressEvent(QMouseEvent *event) {
    emit pressed(event);
}

} // namespace orvo
