#pragma once
// The drawing kit of the default skin: one palette, the fonts, and the
// pieces every window is built from (panels, buttons, icons, shaped parts).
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

namespace pal {
inline const QColor NavyDark(0x12, 0x2b, 0x48);
inline const QColor Navy(0x1d, 0x45, 0x6f);
inline const QColor Blue(0x2c, 0x6c, 0xa8);
inline const QColor Sky(0x5c, 0xa7, 0xe8);
inline const QColor Ice(234, 243, 250); // the group boxes' fill
inline const QColor Mist(0xd6, 0xe4, 0xf1);
inline const QColor Body(0xf3, 0xf7, 0xfb);
inline const QColor Card(0xff, 0xff, 0xff);
inline const QColor Line(0xb6, 0xca, 0xdd);
inline const QColor Ink(0x1a, 0x27, 0x37);
inline const QColor Muted(0x5d, 0x70, 0x86);
inline const QColor Amber(0xf3, 0x9a, 0x24);
inline const QColor AmberDark(0xd4, 0x76, 0x10);
inline const QColor Green(0x3b, 0xa7, 0x5a);
inline const QColor Red(0xd6, 0x44, 0x44);
inline const QColor ListBack(0xdc, 0xe7, 0xf1);
inline const QColor Key(255, 0, 255); // cut out of shaped parts and masks
} // namespace pal

// Loads the DejaVu faces; false when they are not installed.
bool LoadFonts();
QFont Font(int pixelSize, bool bold = false);

// An ARGB canvas cleared to transparent, or an RGB one filled with a colour.
QImage Canvas(int width, int height);
QImage Canvas(int width, int height, const QColor &fill);
// A painter with antialiasing for shapes and text.
void Smooth(QPainter &painter);

QPainterPath Rounded(const QRectF &rect, qreal radius);
QLinearGradient Vertical(const QRectF &rect, const QColor &top, const QColor &bottom);
void Text(QPainter &painter, const QRectF &box, int flags, const QString &text, const QFont &font,
          const QColor &colour);
// A white card with a hairline border and a soft shadow beneath.
void CardPanel(QPainter &painter, const QRectF &rect, qreal radius = 6);
// The navy title band across the top of a window with its title.
void TitleBand(QPainter &painter, int width, int height, const QString &title, int titleX);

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
void CheckOff(QPainter &p, const QRectF &box, const QColor &c);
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
    QString label;
    int iconSize = 16;
    int fontSize = 0; // 0: the layout's own size
};

// One frame of a button drawn over the window picture it sits on. A sheen
// in [0, 1] lays a light band across the hover frame at that point.
QImage ButtonFrame(const QImage &backdrop, const ButtonLook &look, State state, qreal sheen = -1);
// Frames side by side.
QImage Strip(const QList<QImage> &frames);
// Normal, hover, down and disabled frames of a button.
QImage ButtonStrip(const QImage &backdrop, const ButtonLook &look);
// The hover animation: a light band sweeping once across the button.
QImage SheenStrip(const QImage &backdrop, const ButtonLook &look, int frames);

// A part cut by the key colour: pixels less than half covered become the
// key colour, the others are laid over the colour they will sit on.
QImage KeyCut(const QImage &argb, const QColor &backdrop);
// A window mask: the rounded window in black, the rest in the key colour.
QImage RoundedMask(int width, int height, qreal radius);
// The companion picture: an antialiased rim over the mask's edge, clear
// inside so that every control stays reachable.
QImage CompanionRim(int width, int height, qreal radius);

} // namespace skingen
