#pragma once
// A plain picture part of a composite control (track, range, background,
// bottom strip): the picture fills the part, stretched when asked. A
// disabled part lets the pointer through to its parent; an enabled one
// reports presses.
#include <QPixmap>
#include <QWidget>

namespace orvo {

class StretchedImage : public QWidget {
    Q_OBJECT
public:
    explicit StretchedImage(QWidget *parent = nullptr);

    void SetPicture(const QPixmap &picture);
    const QPixmap &Picture() const { return m_picture; }
    void SetStretch(bool stretch);

signals:
    void pressed(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
};

} // namespace orvo
