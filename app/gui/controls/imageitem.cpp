#include "gui/controls/imageitem.h"

#include "core/controlrules.h"
#include "core/timetext.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvo {

namespace {

const QColor kGrey(128, 128, 128);
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

// The outline a 2-pixel pen leaves around the rectangle (l, t)-(r, b) whose
// right and bottom edges are exclusive: one pixel outside and one inside on
// the left and top, the last two pixels inside on the right and bottom.
void Outline(QPainter &painter, int l, int t, int r, int b, const QColor &colour) {
    painter.fillRect(QRect(QPoint(l - 1, t - 1), QPoint(r - 1, t)), colour);
    painter.fillRect(QRect(QPoint(l - 1, b - 2), QPoint(r - 1, b - 1)), colour);
    painter.fillRect(QRect(QPoint(l - 1, t - 1), QPoint(l, b - 1)), colour);
    painter.fillRect(QRect(QPoint(r - 2, t - 1), QPoint(r - 1, b - 1)), colour);
}

// Text with its top-left corner at (x, y), no background.
void Text(QPainter &painter, int x, int y, const QString &text) {
    painter.drawText(QRect(x, y, Image_Item::kWidth, Image_Item::kHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

QString FromEngine(const char *text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

Image_Item::Image_Item(QWidget *owner) : QWidget(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(2, 0, kWidth, kHeight);
}

QFont Image_Item::TextFont() {
    QFont font;
    // A condensed face stands in for Tahoma's narrow letters where it is
    // missing, so that the right-hand column stays inside the entry.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(11);
    return font;
}

QImage &Image_Item::Canvas() {
    if (m_picture.isNull()) {
        m_picture = QImage(kWidth, kHeight, QImage::Format_RGB32);
        m_picture.fill(Qt::white);
    }
    return m_picture;
}

bool Image_Item::SetClipInfo(const ClipInfo *info, const QImage &thumbnail) {
    if (!info || thumbnail.isNull())
        return false;
    ClipRecord &r = m_record;
    r.path = FromEngine(info->path);
    r.duration = info->duration;
    r.videoFormat = FromEngine(info->video_format);
    r.audioFormat = FromEngine(info->audio_format);
    r.media = {info->width,     info->height,    info->values[0], info->values[1],
               info->values[2], info->values[3], info->values[4], info->values[5]};

    QPainter painter(&Canvas());
    painter.fillRect(m_picture.rect(), kGrey);
    Outline(painter, 0, 0, kWidth, kHeight, Qt::black);
    painter.drawImage(2, 2, thumbnail);
    painter.setFont(TextFont());
    painter.setPen(Qt::black);
    Text(painter, 90, 4, QStringLiteral("Clip Name : ") + r.path);
    Text(painter, 90, 18, QStringLiteral("Clip Duration : ") + FormatTime(r.duration));
    Text(painter, 250, 18,
         QStringLiteral("Clip Resolution : %1x%2").arg(FrameWidth()).arg(FrameHeight()));
    Text(painter, 90, 32, QStringLiteral("Video Format : ") + r.videoFormat);
    Text(painter, 250, 32, QStringLiteral("Audio Format : ") + r.audioFormat);
    painter.end();

    r.startPoint = 0;
    r.stopPoint = r.duration;
    DrawPointRow();
    hide();
    return true;
}

bool Image_Item::SetPoints(int32_t start, int32_t stop) {
    if (!PointsAcceptable(start, stop, m_record.duration, m_record.startPoint, m_record.stopPoint))
        return false;
    m_record.startPoint = start;
    m_record.stopPoint = stop;
    DrawPointRow();
    emit pointsChanged(this);
    return true;
}

void Image_Item::DrawPointRow() {
    QPainter painter(&Canvas());
    // The erased band is what a grey 2-pixel rectangle (90,46)-(385,61) covers.
    painter.fillRect(QRect(QPoint(89, 45), QPoint(384, 60)), kGrey);
    painter.setFont(TextFont());
    painter.setPen(Qt::black);
    Text(painter, 90, 46, QStringLiteral("Start Point : ") + FormatTime(m_record.startPoint));
    Text(painter, 250, 46, QStringLiteral("Stop Point : ") + FormatTime(m_record.stopPoint));
    painter.end();
    update();
}

void Image_Item::DrawFrame(QColor colour) {
    QPainter painter(&Canvas());
    Outline(painter, 1, 1, kWidth, kHeight, colour);
    painter.end();
    update();
}

void Image_Item::Select() {
    m_selected = true;
    DrawFrame(kLime);
}

void Image_Item::Deselect() {
    m_selected = false;
    DrawFrame(kGrey);
}

void Image_Item::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), kGrey);
    else
        painter.drawImage(0, 0, m_picture);
}

void Image_Item::enterEvent(QEnterEvent *event) {
    DrawFrame(kRed);
    QWidget::enterEvent(event);
}

void Image_Item::leaveEvent(QEvent *event) {
    if (m_selected)
        Select();
    else
        Deselect();
    QWidget::leaveEvent(event);
}

void Image_Item::mousePressEvent(QMouseEvent *event) {
    emit mousePressed(this, event);
}

void Image_Item::mouseReleaseEvent(QMouseEvent *event) {
    emit mouseReleased(this, event);
}

} // namespace orvo
