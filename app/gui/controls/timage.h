#pragma once
// The toolkit's picture control: shows one picture at its top-left corner
// or centred. A disabled image lets mouse input through to what lies
// beneath (the form's drag handlers under a background).
#include <QPixmap>
#include <QWidget>

namespace orvo {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }
    void clearPicture() { setPicture(QPixmap()); }

    void setCenter(bool center);
    bool center() const { return m_center; }
    void setTransparent(bool transparent);
    bool transparent() const { return m_transparent; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPixmap m_picture;
    bool m_center = false;
    bool m_transparent = false;
};

// Loads a picture file by its extension; JPEG through libjpeg-turbo.
QImage LoadPictureFile(const QString &path);

} // namespace orvo
