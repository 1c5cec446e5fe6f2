/*
 * Paints one pixmap at the top-left corner or centred, repainting after each setter, and lets
 * mouse events pass through while disabled. LoadPictureFile picks a decoder by the file's suffix.
 */
#include "gui/controls/timage.h"

#include "platform/jpegdecoder.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>

namespace orvo {

QImage LoadPictureFile(const QString &path) {
    // The suffix is compared in lower case, so "Photo.JPG" goes to the JPEG decoder; any other
    // suffix, or none, uses QImage's own loader.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg")
        return DecodeJpegFile(path);
    return QImage(path);
}

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::setPicture(const QPixmap &picture) {
    m_picture = picture;
    update();
}

void TImage::setCenter(bool center) {
    m_center = center;
    update();
}

void TImage::setTransparent(bool transparent) {
    m_transparent = transparent;
    update();
}

void TImage::paintEvent(QPaintEvent *) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // In the 1x skin's pixels: a picture drawn for the screen's scale keeps its ratio.
    const QSize size = m_picture.deviceIndependentSize().toSize();
    QPoint at(0, 0);
    if (m_center)
        at = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    painter.drawPixmap(at, m_picture);
}

void TImage::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

} // namespace orvo
