/*
 * Supplies the skin's painting helpers: the DejaVu faces and fonts, rounded paths, gradients, card
 * panels and title bands, a set of icons and the button pictures. Icons place their points as
 * fractions of their box through At and Box, so one drawing serves any size. Buttons are built in
 * layers. PaintChrome paints the face for a style and state and returns the icon colour and press
 * shift. PaintIcon draws the icon on a separate layer, so that Knock can clear holes in it without
 * cutting the face beneath. Strip lays the state frames side by side.
 */
#include "paint.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace skingen {

bool LoadFonts() {
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    bool ok = true;
    for (const char *face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        ok = QFontDatabase::addApplicationFont(folder + QLatin1String(face)) >= 0 && ok;
    return ok;
}

QFont Font(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void Smooth(QPainter &painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPainterPath Rounded(const QRectF &rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QLinearGradient Vertical(const QRectF &rect, const QColor &top, const QColor &bottom) {
    // Gradient points are absolute, so the gradient lines up only with fills over this same
    // rectangle.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void Text(QPainter &painter, const QRectF &box, int flags, const QString &text, const QFont &font,
          const QColor &colour) {
    // Save and restore leave the caller's font and pen as they were.
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags, text);
    painter.restore();
}

QColor Faint(const QColor &colour, int alpha) {
    QColor faint = colour;
    faint.setAlpha(alpha);
    return faint;
}

void CardPanel(QPainter &painter, const Palette &pal, const QRectF &rect, qreal radius) {
    painter.save();
    painter.setPen(Qt::NoPen);
    // Two faint copies shifted down by 2 and 1 pixels form a soft shadow under the card.
    painter.fillPath(Rounded(rect.translated(0, 2), radius), Faint(pal.shade, 14));
    painter.fillPath(Rounded(rect.translated(0, 1), radius), Faint(pal.shade, 24));
    painter.fillPath(Rounded(rect, radius), pal.card);
    painter.setPen(QPen(pal.line, 1));
    painter.setBrush(Qt::NoBrush);
    // The border path is inset by half a pixel so the 1-pixel stroke falls on whole pixels.
    painter.drawPath(Rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    painter.restore();
}

void TitleBand(QPainter &painter, const Palette &pal, int width, int height, const QString &title,
               int titleX) {
    painter.save();
    const QRectF band(0, 0, width, height);
    painter.fillRect(band, Vertical(band, pal.bandTop, pal.bandBottom));
    // A faint white highlight on the band's top row, the edge colour on its last row, and a shade
    // row just below the band, outside its height.
    painter.fillRect(QRectF(0, 0, width, 1), QColor(255, 255, 255, 40));
    painter.fillRect(QRectF(0, height - 1, width, 1), pal.bandEdge);
    painter.fillRect(QRectF(0, height, width, 1), Faint(pal.shade, 40));
    Text(painter, QRectF(titleX, 0, width - titleX, height), Qt::AlignVCenter | Qt::AlignLeft,
         title, Font(13, true), pal.bandText);
    painter.restore();
}

namespace {

QPointF At(const QRectF &b, qreal x, qreal y) {
    // Maps fractions of a box to a point: (0.5, 0.5) is the centre, (1, 1) the bottom-right
    // corner.
    return {b.left() + x * b.width(), b.top() + y * b.height()};
}

QRectF Box(const QRectF &b, qreal x1, qreal y1, qreal x2, qreal y2) {
    return QRectF(At(b, x1, y1), At(b, x2, y2));
}

QPen Stroke(const QColor &c, qreal width) {
    // Round caps and joins soften the ends and corners of every stroked icon line.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Polygon(QPainter &p, const QRectF &b, const QColor &c, std::initializer_list<QPointF> unit) {
    QPolygonF polygon;
    for (const QPointF &u : unit)
        polygon << At(b, u.x(), u.y());
    // Outlining the fill in the same colour, 8% of the box wide, rounds the polygon's corners.
    p.setPen(Stroke(c, b.width() * 0.08));
    p.setBrush(c);
    p.drawPolygon(polygon);
}

void Polyline(QPainter &p, const QRectF &b, const QColor &c, qreal width,
              std::initializer_list<QPointF> unit) {
    QPolygonF line;
    for (const QPointF &u : unit)
        line << At(b, u.x(), u.y());
    p.setPen(Stroke(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// Clears a shape out of the icon layer, so the button shows through.
void Knock(QPainter &p, const QPainterPath &path) {
    p.save();
    // Clear mode makes every covered pixel transparent, whatever the fill colour, so it must only
    // run on an icon's own layer.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(path, Qt::black);
    p.restore();
}

} // namespace

namespace icon {

void Play(QPainter &p, const QRectF &b, const QColor &c) {
    // A right-pointing triangle.
    Polygon(p, b, c, {{0.26, 0.14}, {0.86, 0.5}, {0.26, 0.86}});
}

void Stop(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(Box(b, 0.2, 0.2, 0.8, 0.8), b.width() * 0.1), c);
}

void Pause(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(Box(b, 0.22, 0.16, 0.42, 0.84), b.width() * 0.06), c);
    p.fillPath(Rounded(Box(b, 0.58, 0.16, 0.78, 0.84), b.width() * 0.06), c);
}

void MarkStart(QPainter &p, const QRectF &b, const QColor &c) {
    // A bracket open to the right, followed by a right-pointing triangle; MarkStop mirrors it.
    Polyline(p, b, c, b.width() * 0.12, {{0.42, 0.14}, {0.18, 0.14}, {0.18, 0.86}, {0.42, 0.86}});
    Polygon(p, b, c, {{0.5, 0.3}, {0.86, 0.5}, {0.5, 0.7}});
}

void MarkStop(QPainter &p, const QRectF &b, const QColor &c) {
    Polygon(p, b, c, {{0.14, 0.3}, {0.5, 0.5}, {0.14, 0.7}});
    Polyline(p, b, c, b.width() * 0.12, {{0.58, 0.14}, {0.82, 0.14}, {0.82, 0.86}, {0.58, 0.86}});
}

void Close(QPainter &p, const QRectF &b, const QColor &c) {
    // Two crossing diagonals, 14% of the box wide.
    p.setPen(Stroke(c, b.width() * 0.14));
    p.drawLine(At(b, 0.24, 0.24), At(b, 0.76, 0.76));
    p.drawLine(At(b, 0.76, 0.24), At(b, 0.24, 0.76));
}

void Minimise(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Stroke(c, b.width() * 0.14));
    p.drawLine(At(b, 0.24, 0.72), At(b, 0.76, 0.72));
}

void Help(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Stroke(c, b.width() * 0.13));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(At(b, 0.3, 0.34));
    // The hook of a question mark, ending above the dot drawn next.
    hook.cubicTo(At(b, 0.3, 0.08), At(b, 0.72, 0.08), At(b, 0.7, 0.34));
    hook.cubicTo(At(b, 0.69, 0.5), At(b, 0.5, 0.48), At(b, 0.5, 0.64));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const qreal dot = b.width() * 0.085;
    p.drawEllipse(At(b, 0.5, 0.86), dot, dot);
}

void AddClip(QPainter &p, const QRectF &b, const QColor &c) {
    // A film frame filled in solid colour, with sprocket holes and a picture window cleared out of
    // it.
    const QRectF film = Box(b, 0.04, 0.16, 0.74, 0.78);
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(film, b.width() * 0.07), c);
    // Sprocket holes along both edges and the picture window.
    for (int i = 0; i < 4; ++i) {
        // Four holes 0.16 apart: the last starts at 0.58 and ends at 0.66, inside the film's 0.04
        // to 0.74 span.
        const qreal x = 0.1 + i * 0.16;
        Knock(p, Rounded(Box(b, x, 0.2, x + 0.08, 0.27), 1));
        Knock(p, Rounded(Box(b, x, 0.67, x + 0.08, 0.74), 1));
    }
    Knock(p, Rounded(Box(b, 0.1, 0.33, 0.68, 0.61), 1.5));
    QPainterPath badge;
    // The circle clears a ring of the film around the badge, so the plus drawn next stands apart
    // from the frame.
    badge.addEllipse(At(b, 0.76, 0.76), b.width() * 0.24, b.height() * 0.24);
    Knock(p, badge);
    p.setPen(Stroke(c, b.width() * 0.1));
    p.drawLine(At(b, 0.76, 0.6), At(b, 0.76, 0.92));
    p.drawLine(At(b, 0.6, 0.76), At(b, 0.92, 0.76));
}

void Delete(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Stroke(c, b.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    // The lid line and, over it, the handle as an open polyline.
    p.drawLine(At(b, 0.16, 0.24), At(b, 0.84, 0.24));
    p.drawPolyline(
        QPolygonF{At(b, 0.38, 0.22), At(b, 0.42, 0.1), At(b, 0.58, 0.1), At(b, 0.62, 0.22)});
    QPainterPath bin;
    bin.moveTo(At(b, 0.24, 0.32));
    bin.lineTo(At(b, 0.3, 0.9));
    bin.lineTo(At(b, 0.7, 0.9));
    bin.lineTo(At(b, 0.76, 0.32));
    p.drawPath(bin);
    p.setPen(Stroke(c, b.width() * 0.07));
    // Two upright slits in the bin body.
    for (qreal x : {0.41, 0.59})
        p.drawLine(At(b, x, 0.42), At(b, x, 0.78));
}

void Edit(QPainter &p, const QRectF &b, const QColor &c) {
    p.save();
    // The pencil is drawn along a rotated axis through the box centre; -45 degrees turns its tip,
    // at +0.44 u, towards the top right.
    p.translate(At(b, 0.5, 0.5));
    p.rotate(-45);
    const qreal u = b.width();
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(QRectF(-0.3 * u, -0.11 * u, 0.5 * u, 0.22 * u), 0.03 * u), c);
    QPainterPath tip;
    tip.moveTo(0.24 * u, -0.11 * u);
    tip.lineTo(0.44 * u, 0);
    tip.lineTo(0.24 * u, 0.11 * u);
    tip.closeSubpath();
    p.fillPath(tip, c);
    // A band 0.03 u wide is cleared across the body near its back end.
    Knock(p, Rounded(QRectF(-0.2 * u, -0.12 * u, 0.03 * u, 0.24 * u), 0));
    p.restore();
    // Drawn after restore, so the underline lies flat and unrotated.
    p.setPen(Stroke(c, b.width() * 0.07));
    p.drawLine(At(b, 0.12, 0.92), At(b, 0.56, 0.92));
}

void Convert(QPainter &p, const QRectF &b, const QColor &c) {
    // A right-pointing arrow with a shaft, as one filled polygon.
    Polygon(
        p, b, c,
        {{0.1, 0.38}, {0.5, 0.38}, {0.5, 0.18}, {0.9, 0.5}, {0.5, 0.82}, {0.5, 0.62}, {0.1, 0.62}});
}

void Tick(QPainter &p, const QRectF &b, const QColor &c) {
    Polyline(p, b, c, b.width() * 0.15, {{0.16, 0.52}, {0.4, 0.76}, {0.86, 0.26}});
}

void Folder(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(Box(b, 0.06, 0.16, 0.44, 0.34), b.width() * 0.05), c);
    p.fillPath(Rounded(Box(b, 0.06, 0.26, 0.94, 0.84), b.width() * 0.07), c);
    // A strip is cleared across the body below the tab.
    Knock(p, Rounded(Box(b, 0.06, 0.36, 0.94, 0.42), 0));
}

void Home(QPainter &p, const QRectF &b, const QColor &c) {
    Polyline(p, b, c, b.width() * 0.1, {{0.1, 0.5}, {0.5, 0.14}, {0.9, 0.5}});
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(Box(b, 0.22, 0.46, 0.78, 0.88), b.width() * 0.04), c);
    // The door is cleared out of the house body.
    Knock(p, Rounded(Box(b, 0.42, 0.6, 0.58, 0.88), b.width() * 0.03));
}

void Mail(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Stroke(c, b.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(Box(b, 0.08, 0.22, 0.92, 0.8), b.width() * 0.06));
    // The flap's two lines meet in the middle of the envelope.
    Polyline(p, b, c, b.width() * 0.09, {{0.1, 0.26}, {0.5, 0.56}, {0.9, 0.26}});
}

void Start(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Stroke(c, b.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Box(b, 0.06, 0.06, 0.94, 0.94));
    Polygon(p, b, c, {{0.4, 0.3}, {0.72, 0.5}, {0.4, 0.7}});
}

void CheckOff(QPainter &p, const QRectF &b, const QColor &c, const QColor &fill) {
    // Inset by half a pixel so the 1.2-wide border stays inside the box.
    const QRectF square = b.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c, 1.2));
    p.setBrush(fill);
    p.drawPath(Rounded(square, 3));
}

void CheckOn(QPainter &p, const QRectF &b, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(b, 3), c);
    QPainterPath tick;
    tick.moveTo(At(b, 0.22, 0.52));
    tick.lineTo(At(b, 0.42, 0.72));
    tick.lineTo(At(b, 0.8, 0.3));
    QPainterPathStroker stroker;
    stroker.setWidth(b.width() * 0.16);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The tick is stroked into a path and cleared out of the filled square, so whatever lies under
    // the icon layer shows as the mark.
    Knock(p, stroker.createStroke(tick));
}

void Logo(QPainter &p, const QRectF &b) {
    p.save();
    // The corner radius is 24% of the width; the logo does not use the caller's colour.
    const qreal r = b.width() * 0.24;
    p.setPen(Qt::NoPen);
    QLinearGradient warm(b.topLeft(), b.bottomRight());
    warm.setColorAt(0, QColor(0xff, 0xc2, 0x4d));
    warm.setColorAt(1, QColor(0xe8, 0x6a, 0x10));
    p.fillPath(Rounded(b, r), warm);
    // A translucent white top half adds a highlight.
    p.fillPath(Rounded(Box(b, 0.0, 0.0, 1.0, 0.5), r), QColor(255, 255, 255, 36));
    // A film frame with a play sign: converting video.
    const QColor white(255, 255, 255);
    p.setPen(QPen(white, b.width() * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(Box(b, 0.2, 0.24, 0.8, 0.76), b.width() * 0.06));
    Polygon(p, b, white, {{0.43, 0.36}, {0.64, 0.5}, {0.43, 0.64}});
    p.restore();
}

} // namespace icon

QColor LabelColour(const Palette &pal, Style style, State state) {
    // Only Tool, Primary and Flat have palette colours; every other style falls back to white,
    // with alpha 90 when disabled, 210 when normal and 255 otherwise.
    const ButtonColours *c = style == Style::Tool      ? &pal.tool[int(state)]
                             : style == Style::Primary ? &pal.primary[int(state)]
                             : style == Style::Flat    ? &pal.flat[int(state)]
                                                       : nullptr;
    if (!c)
        return state == State::Disabled ? QColor(255, 255, 255, 90)
                                        : QColor(255, 255, 255, state == State::Normal ? 210 : 255);
    // A state's label colour wins when set; otherwise the label takes the icon's colour.
    return c->label.isValid() ? c->label : c->icon;
}

LabelPlace ButtonLabel(const ButtonLook &look, const QSize &size) {
    const int s = look.iconSize;
    // A look's own font size wins; otherwise 11 pixels under a top icon and 12 elsewhere. Only
    // Primary labels are bold.
    const int pixels = look.fontSize ? look.fontSize : look.layout == Layout::IconTop ? 11 : 12;
    LabelPlace place;
    place.font = Font(pixels, look.style == Style::Primary);
    const int w = size.width(), h = size.height();
    switch (look.layout) {
    case Layout::IconOnly:
        break;
    case Layout::IconTop:
        // Below the icon, with a little room each side; a long label wraps.
        place.box = QRect(3, 9 + s + 3, w - 6, h - 9 - s - 5);
        place.align = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        break;
    case Layout::IconLeft:
        // Icon and label centred together, within a margin each side.
        place.box = QRect(4, 0, w - 8, h);
        // The lead is the icon's width plus a gap of 7 before the text.
        place.lead = s + 7;
        place.centred = true;
        break;
    case Layout::IconLeftAligned:
        place.box = QRect(6, 0, w - 10, h);
        place.lead = s + 7;
        break;
    }
    return place;
}

int LeadX(const LabelPlace &place, const QString &label) {
    // Uncentred layouts start the icon at the box's left edge.
    if (!place.centred)
        return place.box.x();
    const qreal width = label.isEmpty() ? 0 : QFontMetricsF(place.font).horizontalAdvance(label);
    // Centres icon and text together: a box at 4 and 92 wide, lead 23 and text 40 wide gives 4 +
    // (92 - 23 - 40) / 2 = 18.
    return place.box.x() + int((place.box.width() - place.lead - width) / 2);
}

namespace {

struct Chrome {
    // The icon's colour and how far the icon moves when pressed.
    QColor icon;
    int shift = 0;
};

Chrome PaintChrome(QPainter &p, const Palette &pal, const QRectF &r, Style style, State state) {
    const bool hover = state == State::Hover;
    const bool down = state == State::Down;
    const bool disabled = state == State::Disabled;
    Chrome chrome;
    // A pressed button moves its icon one pixel right and down.
    chrome.shift = down ? 1 : 0;
    switch (style) {
    case Style::Title:
    case Style::TitleClose: {
        // Title buttons are inset by a pixel and get only a hover or press tint.
        const QPainterPath path = Rounded(r.adjusted(1, 1, -1, -1), 4);
        const bool close = style == Style::TitleClose;
        if (hover)
            p.fillPath(path, close ? colours::Red : QColor(255, 255, 255, 46));
        if (down)
            p.fillPath(path, close ? colours::Red.darker(125) : QColor(0, 0, 0, 70));
        // Title buttons carry no label: their icon has the label's colour.
        chrome.icon = LabelColour(pal, style, state);
        break;
    }
    case Style::Tool: {
        const ButtonColours &c = pal.tool[int(state)];
        const QPainterPath path = Rounded(r, 5);
        p.fillPath(path, Vertical(r, c.top, c.bottom));
        p.setPen(QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // A gloss over the upper half, except when pressed or disabled.
        if (!down && !disabled)
            p.fillPath(Rounded(r.adjusted(1, 1, -1, -r.height() / 2), 4), pal.toolGloss);
        chrome.icon = c.icon;
        break;
    }
    case Style::Primary: {
        const ButtonColours &c = pal.primary[int(state)];
        const QPainterPath path = Rounded(r, 6);
        p.fillPath(path, Vertical(r, c.top, c.bottom));
        p.setPen(QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // Primary keeps its gloss when disabled and loses it only when pressed.
        if (!down)
            p.fillPath(Rounded(r.adjusted(1, 1, -1, -r.height() / 2), 5), pal.primaryGloss);
        chrome.icon = c.icon;
        break;
    }
    case Style::Flat: {
        const ButtonColours &c = pal.flat[int(state)];
        const QPainterPath path = Rounded(r, 5);
        // A colour left invalid paints nothing, so a flat button can have no face or border in a
        // given state.
        if (c.top.isValid())
            p.fillPath(path, c.top);
        if (c.border.isValid()) {
            p.setPen(QPen(c.border, 1));
            p.drawPath(path);
        }
        chrome.icon = c.icon;
        break;
    }
    }
    return chrome;
}

// The icon, where the layout and the label place it. The label itself is
// the program's to draw, in the user's language (see CaptionedLook).
void PaintIcon(QPainter &p, const QSize &size, const ButtonLook &look, const Chrome &chrome) {
    // A look without an icon leaves the layer blank.
    if (!look.icon)
        return;
    const int s = look.iconSize;
    QRectF box;
    switch (look.layout) {
    case Layout::IconOnly:
    case Layout::IconTop:
        // Centred across; a top icon sits 9 from the top, as ButtonLabel expects. Integer halves
        // round down.
        box = QRectF((size.width() - s) / 2,
                     look.layout == Layout::IconTop ? 9 : (size.height() - s) / 2, s, s);
        break;
    case Layout::IconLeft:
    case Layout::IconLeftAligned:
        // Left layouts take the icon's x from the same label placement, so icon and text stay
        // together.
        box = QRectF(LeadX(ButtonLabel(look, size), look.label), (size.height() - s) / 2, s, s);
        break;
    }
    look.icon(p, box.translated(chrome.shift, chrome.shift), chrome.icon);
}

} // namespace

QImage ButtonFrame(const Palette &pal, const QImage &backdrop, const ButtonLook &look, State state,
                   qreal sheen) {
    // The frame starts as a copy of the backdrop the button will sit on.
    QImage frame = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRectF area = Area(frame);
    // A half-pixel inset puts 1-pixel borders on whole pixels.
    const QRectF r = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainter p(&frame);
    Smooth(p);
    const Chrome chrome = PaintChrome(p, pal, r, look.style, state);
    // Icons may clear parts of themselves: draw them on a layer of their own.
    QImage layer = Blank(frame);
    {
        QPainter lp(&layer);
        Smooth(lp);
        PaintIcon(lp, area.size().toSize(), look, chrome);
    }
    p.drawImage(0, 0, layer);
    // A negative sheen draws no band.
    if (sheen >= 0) {
        const qreal w = area.width();
        // The band's centre moves from -0.35 w at sheen 0, through 0.5 w at 0.5, to 1.35 w at
        // sheen 1.
        const qreal centre = -0.35 * w + sheen * 1.7 * w;
        QLinearGradient band(QPointF(centre - 0.22 * w, 0), QPointF(centre + 0.22 * w, 0.5 * w));
        band.setColorAt(0, Faint(pal.sheen, 0));
        band.setColorAt(0.5, pal.sheen);
        band.setColorAt(1, Faint(pal.sheen, 0));
        // The band is clipped to the face's own corner radius: 6 for Primary, 5 otherwise.
        const qreal radius = look.style == Style::Primary ? 6 : 5;
        p.fillPath(Rounded(r.adjusted(1, 1, -1, -1), radius), band);
    }
    return frame;
}

QImage Strip(const QList<QImage> &frames) {
    int width = 0;
    int height = 0;
    for (const QImage &frame : frames) {
        // The strip is as wide as all frames together and as high as the tallest.
        width += frame.width();
        height = qMax(height, frame.height());
    }
    // Laid side by side pixel for pixel, whatever their scale.
    QImage strip(width, height, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    int x = 0;
    for (QImage frame : frames) {
        // With the ratio dropped, drawImage places each frame pixel for pixel; the strip then
        // takes the first frame's ratio.
        frame.setDevicePixelRatio(1);
        p.drawImage(x, 0, frame);
        x += frame.width();
    }
    p.end();
    strip.setDevicePixelRatio(frames.first().devicePixelRatio());
    return strip;
}

QImage ButtonStrip(const Palette &pal, const QImage &backdrop, const ButtonLook &look) {
    QList<QImage> frames;
    // Frames go left to right as Normal, Hover, Down, Disabled.
    for (State state : {State::Normal, State::Hover, State::Down, State::Disabled})
        frames << ButtonFrame(pal, backdrop, look, state);
    return Strip(frames);
}

QImage ButtonIconStrip(const Palette &pal, const QImage &backdrop, const ButtonLook &look) {
    QList<QImage> frames;
    for (State state : {State::Normal, State::Hover, State::Down, State::Disabled}) {
        QImage layer = Blank(backdrop);
        QPainter p(&layer);
        Smooth(p);
        // The chrome is painted aside: only its colours and its shift count.
        QImage scratch = Blank(backdrop);
        QPainter aside(&scratch);
        const Chrome chrome = PaintChrome(aside, pal, Area(scratch), look.style, state);
        PaintIcon(p, Area(layer).size().toSize(), look, chrome);
        p.end();
        frames << layer;
    }
    return Strip(frames);
}

QImage SheenStrip(const Palette &pal, const QImage &backdrop, const ButtonLook &look, int frames) {
    QList<QImage> list;
    for (int k = 0; k < frames; ++k)
        list << ButtonFrame(pal, backdrop, look, State::Hover, qreal(k) / (frames - 1));
    return Strip(list);
}

QImage CompanionRim(const Variant &v, int width, int height, qreal radius) {
    QImage rim = Canvas(width, height, v.scale);
    QPainter p(&rim);
    Smooth(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(v.pal.rim, 1.6));
    // A 1.6-wide pen inset by half its width stays inside the picture, and the radius shrinks by
    // the inset to keep the curve concentric.
    p.drawPath(Rounded(QRectF(0.8, 0.8, width - 1.6, height - 1.6), radius - 0.8));
    p.setPen(QPen(v.pal.rimLight, 1));
    // A lighter 1-pixel line just inside the outer rim.
    p.drawPath(Rounded(QRectF(2.1, 2.1, width - 4.2, height - 4.2), radius - 2));
    return rim;
}

} // namespace skingen
