#pragma once
// The keyboard focus as the skinned controls show it: a two-pixel frame in
// the skin's highlight colour (the window's QPalette::Highlight, which the
// skin loader sets from the window's "Highlight" entry), drawn from a pixmap
// made once per size and colour rather than the platform's dotted rectangle.
// UI thread.
#include <QColor>
#include <QPixmap>
#include <QSize>

class QPainter;
class QWidget;

namespace orvo {

class FocusFrame {
public:
    // Paints the frame over area's rectangle of widget's painter when widget
    // has the focus; nothing otherwise.
    void paint(QPainter &painter, const QWidget &widget, const QRect &area);

private:
    QPixmap m_frame;
    QColor m_colour;
};

} // namespace orvo
