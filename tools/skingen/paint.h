#pragma once
// The drawing kit of the default skins: the fonts and the pieces every
// window is built from (panels, buttons, icons, shaped parts) in a palette's
// colours, drawn in logical pixels on canvases at a scale (canvas.h).
#include "canvas.h"
#include "palette.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <functional>

namespace skingen {

// One drawing of a skin's pictures: its colours and its scale.
struct Variant {
    const Palette &pal;
    qreal scale = 1;
};

// Loads the DejaVu faces; false when they are not installed.
bool LoadFonts();
QFont Font(int pixelSize, bool bold = false);

// A painter with antialiasing for shapes and text.
void Smooth(QPainter &painter);

// The colour with another alpha.
QColor Faint(const QColor &colour, int alpha);

QPainterPath Rounded(const QRectF &rect, qreal radius);
QLinearGradient Vertical(const QRectF &rect, const QColor &top, const QColor &bottom);
void Text(QPainter &painter, const QRectF &box, int flags, const QString &text, const QFont &font,
          const QColor &colour);
// A raised card with a hairline border and a soft shadow beneath.
void CardPanel(QPainter &painter, const Palette &pal, const QRectF &rect, qreal radius = 6);
// The title band across the top of a window with its title.
void TitleBand(QPainter &painter, const Palette &pal, int width, int height, const QString &title,
               int titleX);

// Icons drawn into a box in one colour.
using Icon = std::function<void(QPainter &, const QRectF &, const QColor &)>;
namespace icon {
void Play(QPainter &p, const QRectF &box, const QColor &c);
void Stop(QPainter &p, const QRectF &box, const QColor &c);
void Pause(QPainter &p, const QRectF &box, const QColor &c);
void MarkStart(QPainter &p, const QRectF &box, const QColor &c);
void MarkStop(QPainter &p, const QRectF &box, const QColor &c);
void Close(QPainter &p, const QRectF &box, const QColor &c);
void Minimise(QPainter &p, const QRectF &box, const QColor &c);
void Help(QPainter &p, const QRectF &box, const QColor &c);
void AddClip(QPainter &p, const QRectF &box, const QColor &c);
void Delete(QPainter &p, const QRectF &box, const QColor &c);
void Edit(QPainter &p, const QRectF &box, const QColor &c);
void Convert(QPainter &p, const QRectF &box, const QColor &c);
void Tick(QPainter &p, const QRectF &box, const QColor &c);
void Folder(QPainter &p, const QRectF &box, const QColor &c);
void Home(QPainter &p, const QRectF &box, const QColor &c);
void Mail(QPainter &p, const QRectF &box, const QColor &c);
void Start(QPainter &p, const QRectF &box, const QColor &c);
void CheckOff(QPainter &p, const QRectF &box, const QColor &c, const QColor &fill);
void CheckOn(QPainter &p, const QRectF &box, const QColor &c);
void Logo(QPainter &p, const QRectF &box);
} // namespace icon

// Title: on the title band; Tool: a light raised button; Primary: the
// amber call to action; Flat: no chrome until the pointer comes.
enum class Style { Title, TitleClose, Tool, Primary, Flat };
enum class Layout { IconOnly, IconLeft, IconTop, IconLeftAligned };
enum class State { Normal, Hover, Down, Disabled };

struct ButtonLook {
    Style style = Style::Tool;
    Layout layout = Layout::IconOnly;
    Icon icon;
    QString label; // a caption the program draws; it places a centred icon
    int iconSize = 16;
    int fontSize = 0; // 0: the layout's own size
};

// Where a button's label goes in its frame, and in what font. A label
// with a lead follows an icon of that width plus its gap; centred, the
// icon and the label are centred together in the box.
struct LabelPlace {
    QRect box;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;
    int lead = 0;
    bool centred = false;
};
LabelPlace ButtonLabel(const ButtonLook &look, const QSize &size);
// Where the icon (or, without one, the label) of a lead starts for a label.
int LeadX(const LabelPlace &place, const QString &label);
// The colour of a button's label in a state.
QColor LabelColour(const Palette &pal, Style style, State state);

// One frame of a button drawn over the window picture it sits on. A sheen
// in [0, 1] lays a light band across the hover frame at that point.
// The frame has the backdrop's size and scale.
QImage ButtonFrame(const Palette &pal, const QImage &backdrop, const ButtonLook &look, State state,
                   qreal sheen = -1);
// Frames of one size and scale side by side.
QImage Strip(const QList<QImage> &frames);
// Normal, hover, down and disabled frames of a button.
QImage ButtonStrip(const Palette &pal, const QImage &backdrop, const ButtonLook &look);
// The icon alone on clear frames, in the four states, where the look's
// label places it: the layer a caption of another width moves.
QImage ButtonIconStrip(const Palette &pal, const QImage &backdrop, const ButtonLook &look);
// The hover animation: a light band sweeping once across the button.
QImage SheenStrip(const Palette &pal, const QImage &backdrop, const ButtonLook &look, int frames);

// The companion picture: an antialiased rim over the mask's edge, clear
// inside so that every control stays reachable.
QImage CompanionRim(const Variant &v, int width, int height, qreal radius);

} // namespace skingen
