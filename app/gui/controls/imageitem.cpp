#include "gui/controls/imageitem.h"

#include "core/controlrules.h"
#include "core/timetext.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

namespace orvo {

namespace {

const QColor kLime(0, 255, 0);
// The outcome badges take the default skin's green, red and amber.
const QColor kConvertedColour(0x3b, 0xa7, 0x5a);
const QColor kFailedColour(0xd6, 0x44, 0x44);
const QColor kStoppedColour(0xf3, 0x9a, 0x24);
// Copied and not verified: the skin's blue and a violet of the same weight.
const QColor kCopiedColour(0x2f, 0x7f, 0xd0);
const QColor kNotVerifiedColour(0x8e, 0x5b, 0xc8);

QColor BadgeColour(ClipOutcome outcome) {
    switch (outcome) {
    case ClipOutcome::Converted:
        return kConvertedColour;
    case ClipOutcome::Failed:
        return kFailedColour;
    case ClipOutcome::Copied:
        return kCopiedColour;
    case ClipOutcome::NotVerified:
        return kNotVerifiedColour;
    case ClipOutcome::None:
    case ClipOutcome::Stopped:
        break;
    }
    return kStoppedColour;
}

constexpr int kLeftColumn = 90;
constexpr int kRightColumn = 250;
constexpr int kRowTops[] = {4, 18, 32, 46};
constexpr int kColumnGap = 6;
// Texts end before the frame's two pixels.
constexpr int kTextRight = Image_Item::kWidth - 2;

// The outline a 2-pixel pen leaves around the rectangle (l, t)-(r, b) whose
// right and bottom edges are exclusive: one pixel outside and one inside on
// the left and top, the last two pixels inside on the right and bottom.
void Outline(QPainter &painter, int l, int t, int r, int b, const QColor &colour) {
    painter.fillRect(QRect(QPoint(l - 1, t - 1), QPoint(r - 1, t)), colour);
    painter.fillRect(QRect(QPoint(l - 1, b - 2), QPoint(r - 1, b - 1)), colour);
    painter.fillRect(QRect(QPoint(l - 1, t - 1), QPoint(l, b - 1)), colour);
    painter.fillRect(QRect(QPoint(r - 2, t - 1), QPoint(r - 1, b - 1)), colour);
}

void Text(QPainter &painter, const EntryText &text) {
    painter.drawText(text.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.text);
}

// label + value in a box at (x, y) of width, the value shortened by mode
// where the whole does not fit.
EntryText Fitted(const QFontMetrics &metrics, int x, int y, int width, const QString &label,
                 const QString &value, Qt::TextElideMode mode = Qt::ElideRight) {
    const int room = width - metrics.horizontalAdvance(label);
    return {QRect(x, y, width, metrics.height()),
            label + metrics.elidedText(value, mode, std::max(room, 0))};
}

} // namespace

QFont Image_Item::TextFont() {
    QFont font;
    // A condensed face stands in for Tahoma's narrow letters where it is
    // missing, so that the right-hand column stays inside the entry.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(11);
    return font;
}

QList<EntryText> Image_Item::LayOutTexts(const ClipRecord &r) {
    const QFontMetrics metrics(TextFont());
    // The right-hand column moves left only where the largest frame size
    // would otherwise run into the frame.
    const int widest = metrics.horizontalAdvance(
        QCoreApplication::translate("orvo::Image_Item", "Clip Resolution : ") +
        QStringLiteral("10000x10000"));
    const int right = std::min(kRightColumn, kTextRight - widest);
    const int leftWidth = right - kColumnGap - kLeftColumn;
    const int rightWidth = kTextRight - right;
    const QString size = QStringLiteral("%1x%2").arg(r.frameWidth()).arg(r.frameHeight());
    return {
        Fitted(metrics, kLeftColumn, kRowTops[0], kTextRight - kLeftColumn,
               QCoreApplication::translate("orvo::Image_Item", "Clip Name : "), r.path,
               Qt::ElideMiddle),
        Fitted(metrics, kLeftColumn, kRowTops[1], leftWidth,
               QCoreApplication::translate("orvo::Image_Item", "Clip Duration : "),
               FormatTime(r.duration)),
        Fitted(metrics, right, kRowTops[1], rightWidth,
               QCoreApplication::translate("orvo::Image_Item", "Clip Resolution : "), size),
        Fitted(metrics, kLeftColumn, kRowTops[2], leftWidth,
               QCoreApplication::translate("orvo::Image_Item", "Video Format : "), r.videoFormat),
        Fitted(metrics, right, kRowTops[2], rightWidth,
               QCoreApplication::translate("orvo::Image_Item", "Audio Format : "), r.audioFormat),
        Fitted(metrics, kLeftColumn, kRowTops[3], leftWidth,
               QCoreApplication::translate("orvo::Image_Item", "Start Point : "),
               FormatTime(r.startPoint)),
        Fitted(metrics, right, kRowTops[3], rightWidth,
               QCoreApplication::translate("orvo::Image_Item", "Stop Point : "),
               FormatTime(r.stopPoint)),
    };
}

QRect Image_Item::MarkRect() {
    // The thumbnail's lower right corner (80 x 60 at (2, 2)): no text there.
    return QRect(64, 44, 16, 16);
}

Image_Item::Image_Item(const ClipRecord &record, qreal scale, const EntryColours &colours)
    : m_picture(qRound(kWidth * scale), qRound(kHeight * scale), QImage::Format_RGB32),
      m_fill(colours.fill) {
    m_picture.setDevicePixelRatio(scale);
    QPainter painter(&m_picture);
    painter.fillRect(QRect(0, 0, kWidth, kHeight), m_fill);
    Outline(painter, 0, 0, kWidth, kHeight, Qt::black);
    if (!record.thumbnail.isNull()) {
        const QRect frame(QPoint(2, 2), record.thumbnail.size());
        painter.fillRect(frame, Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(ThumbnailRect(frame.size(), record.frameWidth(), record.frameHeight()),
                          record.thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter.setFont(TextFont());
    painter.setPen(colours.text);
    const QList<EntryText> texts = LayOutTexts(record);
    for (int i = 0; i < 5; ++i)
        Text(painter, texts[i]);
    // The point row sits on a band of its own: what a grey 2-pixel
    // rectangle (90,46)-(385,61) covers.
    painter.fillRect(QRect(QPoint(89, 45), QPoint(384, 60)), m_fill);
    Text(painter, texts[5]);
    Text(painter, texts[6]);
    painter.end();
    DrawMark(record.outcome);
}

void Image_Item::DrawMark(ClipOutcome outcome) {
    if (outcome == ClipOutcome::None)
        return;
    const QRect mark = MarkRect();
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge = QRectF(mark).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(BadgeColour(outcome));
    painter.drawEllipse(badge);
    // The sign in white on a 16-pixel badge, in the badge's coordinates.
    painter.translate(mark.topLeft());
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (outcome) {
    case ClipOutcome::Converted:
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
        break;
    case ClipOutcome::Failed:
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case ClipOutcome::Copied:
        // Two sheets, one over the other.
        painter.setPen(QPen(Qt::white, 1.2));
        painter.drawRect(QRectF(4.5, 4.5, 5, 5));
        painter.fillRect(QRectF(6.5, 6.5, 5, 5), kCopiedColour);
        painter.drawRect(QRectF(6.5, 6.5, 5, 5));
        break;
    case ClipOutcome::NotVerified:
        // A question mark: written, but nobody could vouch for it.
        painter.drawArc(QRectF(5.5, 3.5, 5, 4.5), 150 * 16, -240 * 16);
        painter.drawLine(QPointF(8, 8), QPointF(8, 9.5));
        painter.drawPoint(QPointF(8, 12));
        break;
    case ClipOutcome::None:
    case ClipOutcome::Stopped:
        painter.fillRect(QRectF(5, 5, 6, 6), Qt::white);
        break;
    }
}

QString Image_Item::HoverText(const ClipRecord &record) {
    QString text = record.path;
    switch (record.outcome) {
    case ClipOutcome::None:
        break;
    case ClipOutcome::Converted:
        text += '\n' + QCoreApplication::translate("orvo::Image_Item", "Converted");
        break;
    case ClipOutcome::Failed:
        text += record.outcomeReason.isEmpty()
                    ? '\n' + QCoreApplication::translate("orvo::Image_Item", "Failed")
                    : '\n' + QCoreApplication::translate("orvo::Image_Item", "Failed: ") +
                          record.outcomeReason;
        break;
    case ClipOutcome::Stopped:
        text += '\n' + QCoreApplication::translate("orvo::Image_Item", "Stopped");
        break;
    case ClipOutcome::Copied:
        text += QStringLiteral("\nCopied");
        break;
    case ClipOutcome::NotVerified:
        text += QStringLiteral("\nWritten but not verified: ") + record.outcomeReason;
        break;
    }
    // A path with something like a tag in it is still shown as it is.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

QRect Image_Item::ThumbnailRect(QSize frameSize, int width, int height) {
    const QSize shape = width > 0 && height > 0
                            ? QSize(width, height).scaled(frameSize, Qt::KeepAspectRatio)
                            : frameSize;
    return QRect(QPoint(2 + (frameSize.width() - shape.width()) / 2,
                        2 + (frameSize.height() - shape.height()) / 2),
                 shape);
}

void Image_Item::SetLook(Look look, const QColor &highlight) {
    const QColor colour = look == Look::Hot ? highlight : look == Look::Selected ? kLime : m_fill;
    QPainter painter(&m_picture);
    Outline(painter, 1, 1, kWidth, kHeight, colour);
    m_look = look;
}

} // namespace orvo
