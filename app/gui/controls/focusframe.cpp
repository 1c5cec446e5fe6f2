/*
 * Paints a two-pixel frame in the widget palette's highlight colour over a focused widget. The
 * frame pixmap is cached and rebuilt only when the area's size or that colour changes.
 */
#include "gui/controls/focusframe.h"

#include <QPainter>
#include <QWidget>

namespace orvo {

void FocusFrame::paint(QPainter &painter, const QWidget &widget, const QRect &area) {
    if (!widget.hasFocus() || area.width() < 4 || area.height() < 4)
        return;
    const QColor colour = widget.palette().color(QPalette::Highlight);
    if (m_frame.size() != area.size() || m_colour != colour) {
        m_frame = QPixmap(area.size());
        m_frame.fill(Qt::transparent);
        QPainter frame(&m_frame);
        frame.setPen(QPen(colour, 2));
        frame.setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on the edges at 1 and width-1, so it covers pixels 0–1 and
        // width-2–width-1, inside the pixmap.
        frame.drawRect(QRectF(1, 1, area.width() - 2, area.height() - 2));
        m_colour = colour;
    }
    painter.drawPixmap(area.topLeft(), m_frame);
}

} // namespace orvo
