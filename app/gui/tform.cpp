/*
 * Base form. It keeps a component list in creation order, pruned as components die. A left-button
 * drag moves the form, and its companion, by the cursor's travel since the press. A bare Escape
 * closes it when enabled. The custom window-message event is routed to a virtual handler.
 */
#include "gui/tform.h"

#include "platform/windowmessage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace orvo {

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {}

// Child components die after this part of the form: stop listening first.
// The companion follows the form through an event filter; the events the
// rest of the destruction sends (hiding) are no longer a form's.
TForm::~TForm() {
    if (m_companion)
        removeEventFilter(m_companion);
    for (QObject *component : std::as_const(m_components))
        disconnect(component, nullptr, this, nullptr);
}

void TForm::addComponent(QObject *component) {
    m_components.append(component);
    // The lambda drops the pointer when the object is destroyed, so findComponent never meets a
    // dead entry; removeAll also clears an entry appended twice.
    connect(component, &QObject::destroyed, this,
            [this](QObject *gone) { m_components.removeAll(gone); });
}

QObject *TForm::findComponent(const QString &name) const {
    // Case-insensitive, first in creation order wins: "tb_close" finds "TB_Close".
    for (QObject *component : m_components)
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

void TForm::setClientSize(int width, int height) {
    resize(width, height);
}

void TForm::centreOnScreen() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A 392 x 216 form on an area centred at (960, 520) goes to (764, 412).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::centreOn(const QWidget &window) {
    move(window.frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TForm::dragPress(Qt::MouseButton button, const QPoint &globalPos) {
    if (button != Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    m_pressCursor = globalPos;
    // Press-time positions let each move use the total travel rather than summing steps. With the
    // form at (50, 40) and a press at (100, 100), the cursor at (130, 90) puts the form at (80,
    // 30).
    m_pressTopLeft = pos();
    m_dragging = true;
}

void TForm::dragMove(Qt::MouseButtons buttons, const QPoint &globalPos) {
    if (!(buttons & Qt::LeftButton) || !m_dragging)
        return;
    const QPoint target = m_pressTopLeft + (globalPos - m_pressCursor);
    if (target == pos())
        return;
    move(target);
    // The form is raised before the companion moves; the companion's moveEvent then raises itself,
    // so it ends above.
    raise();
    if (m_companion)
        m_companion->move(target);
}

void TForm::dragRelease(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        m_dragging = false;
}

bool TForm::windowMessage(WindowMessageEvent &) {
    return false;
}

bool TForm::event(QEvent *event) {
    if (event->type() == WindowMessageEvent::eventType()) {
        auto *message = static_cast<WindowMessageEvent *>(event);
        // The event is always consumed here; the handler's answer travels in the accepted flag.
        event->setAccepted(windowMessage(*message));
        return true;
    }
    return QWidget::event(event);
}

void TForm::mousePressEvent(QMouseEvent *event) {
    dragPress(event->button(), event->globalPosition().toPoint());
}

void TForm::mouseMoveEvent(QMouseEvent *event) {
    dragMove(event->buttons(), event->globalPosition().toPoint());
}

void TForm::mouseReleaseEvent(QMouseEvent *event) {
    dragRelease(event->button());
}

void TForm::keyPressEvent(QKeyEvent *event) {
    if (m_closesOnEscape && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace orvo
