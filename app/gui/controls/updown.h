#pragma once
// The toolkit's up-down arrows: two arrow buttons that step a position by 1
// within a range, repeating while held, and stopping at either end (no
// wrap-around). They are not tied to an edit; the owner keeps its edit in
// step from the click event.
#include <QWidget>

class QToolButton;

namespace orvo {

class TUpDown : public QWidget {
    Q_OBJECT
public:
    enum class Button { Up, Down };

    explicit TUpDown(QWidget *parent = nullptr);

    // Sets the range (max below min counts as min) and limits the position to it.
    void setRange(int min, int max);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Position() const { return m_position; }
    // Limited to the range; raises no click.
    void setPosition(int position);

    QToolButton *arrow(Button button) const { return button == Button::Up ? m_up : m_down; }

signals:
    // An arrow was pressed (or repeated); the position has already moved,
    // or stayed at its end.
    void click(orvo::TUpDown::Button button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void stepBy(Button button);

    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};

} // namespace orvo
