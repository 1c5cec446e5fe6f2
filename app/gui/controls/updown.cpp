/*
 * Two auto-repeating arrow buttons step a clamped integer position by one and report each step
 * through click. The buttons take no focus, so the owner's edit keeps it, and resizeEvent stacks
 * them in the widget's upper and lower halves.
 */
#include "gui/controls/updown.h"

#include "core/clamp.h"

#include <QToolButton>

namespace orvo {

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    const auto setUp = [this](QToolButton *button, Qt::ArrowType arrowType, Button which) {
        button->setArrowType(arrowType);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, which] { stepBy(which); });
    };
    setUp(m_up, Qt::UpArrow, Button::Up);
    setUp(m_down, Qt::DownArrow, Button::Down);
}

void TUpDown::setRange(int min, int max) {
    m_min = min;
    // Example: setRange(5, 2) gives the range 5..5. Re-clamping the old position then keeps it
    // inside the new range without raising click.
    m_max = max < min ? min : max;
    setPosition(m_position);
}

void TUpDown::setPosition(int position) {
    m_position = Clamp(position, m_min, m_max);
}

void TUpDown::stepBy(Button button) {
    // Widened so that a range reaching INT_MAX cannot overflow.
    const qint64 next = qint64(m_position) + (button == Button::Up ? 1 : -1);
    // At either end the clamp leaves the position unchanged, but click is still emitted.
    m_position = int(Clamp<qint64>(next, m_min, m_max));
    emit click(button);
}

void TUpDown::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // For an odd height such as 21, the up arrow gets 10 pixels and the down arrow 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace orvo
