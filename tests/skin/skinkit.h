#pragma once
// A skin folder made in the test: "Skin.ini" text and pictures drawn here.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTemporaryDir>

namespace skinkit {

class SkinDir {
public:
    bool ok() const { return m_dir.isValid(); }
    // The folder as the loader takes it, ending in "/".
    QString folder() const { return m_dir.path() + "/"; }
    QString file(const QString &name) const { return folder() + name; }

    bool Write(const QString &name, const QByteArray &bytes) const {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    bool Ini(const QString &text) const { return Write("Skin.ini", text.toUtf8()); }
    bool Picture(const QString &name, const QImage &image, const char *format = "BMP") const {
        return image.save(file(name), format);
    }

private:
    QTemporaryDir m_dir;
};

inline QImage Solid(int width, int height, const QColor &colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Frames side by side, each one colour.
inline QImage Frames(const QList<QColor> &colours, int frameWidth, int height) {
    QImage strip(frameWidth * int(colours.size()), height, QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * frameWidth, 0, frameWidth, height, colours.at(i));
    return strip;
}

// The first bytes of a valid BMP: a header that ends too soon.
inline QByteArray TruncatedBmp() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Solid(16, 16, Qt::red).save(&buffer, "BMP");
    return bytes.left(20);
}

} // namespace skinkit
