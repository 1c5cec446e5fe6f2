/*
 * Reads skin caption lines from Captions.txt into SkinCaption records and paints their translated
 * text into skin pictures and button strips. ReadCaptions parses each line through ReadLine, and
 * CaptionsOf picks those of one window and control. CaptionedPicture and CaptionedStrip paint
 * every caption through Paint. Paint places text with CaptionTextRect, the same rectangle
 * CaptionFits measures against, and moves any icon by as far as the translated text moved from
 * where the English text sat. In strips each frame is clipped and translated, so captions use
 * frame-local coordinates.
 */
#include "gui/skin/captions.h"

#include "core/appearance.h"
#include "gui/controls/timage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>

namespace orvo {
namespace {

// ORs together the flags of the known words; unknown words are ignored and repeats add nothing, so
// "left foo left" gives Qt::AlignLeft and no known word gives 0.
int AlignOf(const QString &words) {
    static const QList<std::pair<QString, int>> names = {
        {"left", Qt::AlignLeft},   {"right", Qt::AlignRight},     {"hcenter", Qt::AlignHCenter},
        {"top", Qt::AlignTop},     {"vcenter", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom},
        {"wrap", Qt::TextWordWrap}};
    int align = 0;
    for (const QString &word : words.split(' ', Qt::SkipEmptyParts))
        for (const auto &[name, flag] : names)
            if (word == name)
                align |= flag;
    return align;
}

// The face and hinting the skin's pictures were drawn with.
QFont CaptionFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// A line needs exactly ten tab fields, four box numbers, a non-empty lead field, a positive font
// size and non-empty text; otherwise it returns false and ReadCaptions drops it.
bool ReadLine(const QString &line, SkinCaption &caption) {
    const QStringList f = line.split('\t');
    if (f.size() != 10)
        return false;
    const QStringList box = f[2].split(' ', Qt::SkipEmptyParts);
    const QStringList lead = f[7].split(' ', Qt::SkipEmptyParts);
    if (box.size() != 4 || lead.isEmpty() || f[3].toInt() <= 0 || f[9].isEmpty())
        return false;
    caption.window = f[0];
    caption.control = f[1];
    caption.box = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
    caption.font = CaptionFont(f[3].toInt(), f[4] == QLatin1String("bold"));
    caption.align = AlignOf(f[5]);
    for (const QString &name : f[6].split(' ', Qt::SkipEmptyParts))
        caption.colours << QColor(name);
    // With "centred 6" the first word sets centred and the last gives lead 6; a lone "6" gives
    // centred false and lead 6, since first and last are the same word.
    caption.centred = lead.first() == QLatin1String("centred");
    caption.lead = lead.last().toInt();
    caption.iconLayer = f[8] == QLatin1String("-") ? QString() : f[8];
    caption.text = f[9];
    // Only the first colour has to parse; later colours are appended whether valid or not.
    return !caption.colours.isEmpty() && caption.colours.first().isValid();
}

// The picture's logical rectangle of frame `index` of a strip, cut where
// the button cuts its frames.
QRectF FrameRect(qreal scale, int index, int w, int h) {
    // The left edge is rounded to a whole device pixel and converted back: at scale 1.5 with w 25,
    // frame 1 starts at qRound(37.5) = 38 device pixels, 25.33 logical.
    return QRectF(qRound(index * w * scale) / scale, 0, w, h);
}

// The icon layer is laid out in CaptionState order, not in the strip's frame order. Its edges are
// rounded like FrameRect's, and each width is the next edge minus this one, so neighbouring frames
// neither gap nor overlap.
QImage IconFrame(const QImage &layer, CaptionState state, int w, int h) {
    if (layer.isNull())
        return {};
    const qreal scale = layer.devicePixelRatio();
    const int left = qRound(int(state) * w * scale);
    QImage frame =
        layer.copy(left, 0, qRound((int(state) + 1) * w * scale) - left, qRound(h * scale));
    frame.setDevicePixelRatio(scale);
    return frame;
}

void Paint(QPainter &painter, const SkinCaption &caption, CaptionState state,
           const QImage &iconFrame) {
    const QString text = CaptionText(caption);
    const QRectF place = CaptionTextRect(caption, text);
    if (!iconFrame.isNull()) {
        // The icon was drawn where the English text put it; it moves by
        // whole pixels of the picture, so it stays sharp.
        const qreal scale = iconFrame.devicePixelRatio();
        const QRectF english = CaptionTextRect(caption, caption.text);
        // At scale 2, a shift of 3.3 logical pixels becomes qRound(6.6) = 7 device pixels, drawn
        // at 3.5.
        const qreal shift = qRound((place.left() - english.left()) * scale) / scale;
        painter.drawImage(QPointF(shift, 0), iconFrame);
    }
    // A caption with fewer colours than states uses its last colour for the rest, so a single
    // colour serves all four states.
    const int colour = qMin(int(state), int(caption.colours.size()) - 1);
    // Only the text is offset in the down state; the icon stays put.
    const qreal down = state == CaptionState::Down ? 1 : 0;
    painter.setFont(caption.font);
    painter.setPen(caption.colours.at(colour));
    painter.drawText(place.translated(down, down), caption.align, text);
}

void Smooth(QPainter &painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

} // namespace

// Comment lines and lines ReadLine rejects, empty ones included, are dropped; a file that cannot
// be opened gives an empty list.
QList<SkinCaption> ReadCaptions(const QString &skinFolder) {
    QFile file(skinFolder + QStringLiteral("Captions.txt"));
    QList<SkinCaption> captions;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return captions;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        SkinCaption caption;
        if (!line.startsWith(';') && ReadLine(line, caption))
            captions << caption;
    }
    return captions;
}

QList<SkinCaption> CaptionsOf(const QList<SkinCaption> &captions, const QString &window,
                              const QString &control) {
    QList<SkinCaption> own;
    for (const SkinCaption &caption : captions)
        if (caption.window == window && caption.control == control)
            own << caption;
    return own;
}

// The English text is the lookup key in context "Skin"; with no translation, Qt returns the key,
// so the English shows.
QString CaptionText(const SkinCaption &caption) {
    return QCoreApplication::translate("Skin", caption.text.toUtf8().constData());
}

// With lead 0 the whole box is used and centred is ignored. Otherwise the text starts lead pixels
// in, and a centred icon-plus-text block is centred with truncation: box 100 wide, lead 20, text
// 50 gives offset 15 and text at +35, 65 wide. The right edge stays at the box's right edge.
QRectF CaptionTextRect(const SkinCaption &caption, const QString &text) {
    const QRectF box = caption.box;
    if (caption.lead == 0)
        return box;
    qreal left = box.left();
    if (caption.centred) {
        const qreal width = QFontMetricsF(caption.font).horizontalAdvance(text);
        left += int((box.width() - caption.lead - width) / 2);
    }
    return QRectF(left + caption.lead, box.top(), box.left() + box.width() - left - caption.lead,
                  box.height());
}

bool CaptionFits(const SkinCaption &caption, const QString &text) {
    const QRectF place = CaptionTextRect(caption, text);
    const QRectF taken = QFontMetricsF(caption.font).boundingRect(place, caption.align, text);
    // A line that is not wrapped only has to fit across.
    const bool wraps = caption.align & Qt::TextWordWrap;
    // A centred text wider than the box pushes the left edge before the box, which fails the first
    // test.
    return place.left() >= caption.box.left() && taken.width() <= place.width() &&
           (!wraps || taken.height() <= place.height());
}

// Returns the input unchanged when there is nothing to draw; otherwise paints into a premultiplied
// ARGB copy.
QImage CaptionedPicture(const QImage &picture, const QList<SkinCaption> &captions) {
    if (captions.isEmpty() || picture.isNull())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Smooth(painter);
    for (const SkinCaption &caption : captions)
        Paint(painter, caption, CaptionState::Normal, QImage());
    return image;
}

QImage CaptionedSkinPicture(const QString &skinFolder, const QString &window, const QString &file,
                            qreal ratio) {
    const ScaledPicture sharp = PictureForScale(skinFolder, file, ratio);
    QImage picture = LoadPictureFile(sharp.path);
    picture.setDevicePixelRatio(sharp.scale);
    // Captions.txt is read again on each call.
    return CaptionedPicture(picture, CaptionsOf(ReadCaptions(skinFolder), window, file));
}

// Each caption's icon layer is loaded once at the strip's scale, then painted into every frame i
// in states[i].
QImage CaptionedStrip(const QImage &strip, int frameWidth, int frameHeight,
                      const QList<CaptionState> &states, const QList<SkinCaption> &captions,
                      const QString &skinFolder) {
    if (captions.isEmpty() || strip.isNull())
        return strip;
    const qreal scale = strip.devicePixelRatio();
    QImage image = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Smooth(painter);
    for (const SkinCaption &caption : captions) {
        QImage layer;
        if (!caption.iconLayer.isEmpty()) {
            const ScaledPicture picture = PictureForScale(skinFolder, caption.iconLayer, scale);
            layer = QImage(picture.path);
            layer.setDevicePixelRatio(picture.scale);
        }
        for (qsizetype i = 0; i < states.size(); ++i) {
            const QRectF frame = FrameRect(scale, int(i), frameWidth, frameHeight);
            // The clip keeps a caption out of neighbouring frames; restore drops clip and
            // translation before the next frame.
            painter.save();
            painter.setClipRect(frame);
            painter.translate(frame.topLeft());
            Paint(painter, caption, states[i],
                  IconFrame(layer, states[i], frameWidth, frameHeight));
            painter.restore();
        }
    }
    return image;
}

} // namespace orvo
