#pragma once
// The toolkit's form: a borderless top-level window that keeps the
// components it owns in creation order (the skin loader walks that list),
// receives numbered window messages and is dragged by its own surface,
// moving its companion window in step. A form that is a dialog closes on
// Escape (setClosesOnEscape), as its close button does.
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace orvo {

class WindowMessageEvent;

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // Components owned by this form, in the order they were created.
    const QList<QObject *> &components() const { return m_components; }
    // Registers a component as owned (it is usually also a child widget).
    template <class T> T *own(T *component) {
        addComponent(component);
        return component;
    }
    QObject *findComponent(const QString &name) const;

    void setClientSize(int width, int height);
    void centreOnScreen();
    // Centred on another window (a dialog over the window it serves).
    void centreOn(const QWidget &window);
    void setClosesOnEscape(bool closes) { m_closesOnEscape = closes; }

    // The companion window moved with this form while it is dragged.
    void setCompanion(QWidget *companion) { m_companion = companion; }
    QWidget *companion() const { return m_companion; }

    // The three drag handlers, also bound to the companion's mouse events.
    void dragPress(Qt::MouseButton button, const QPoint &globalPos);
    void dragMove(Qt::MouseButtons buttons, const QPoint &globalPos);
    void dragRelease(Qt::MouseButton button);
    bool isDragging() const { return m_dragging; }

protected:
    // Handles one numbered message; return false to leave it unhandled.
    virtual bool windowMessage(WindowMessageEvent &message);

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addComponent(QObject *component);

    QList<QObject *> m_components;
    QPointer<QWidget> m_companion;
    bool m_dragging = false;
    bool m_closesOnEscape = false;
    QPoint m_pressCursor;
    QPoint m_pressTopLeft;
};

} // namespace orvo
