#pragma once
// The skin being written: picture files, the sections of "Skin.ini" and
// the captions the program draws over the pictures in the user's language
// ("Captions.txt", read by app/gui/skin/captions.h). A set drawn at another
// scale than 1 writes its pictures only: the 1x files place everything in
// logical pixels at every scale.
#include "paint.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace skingen {

// A skin entry: the fields in order, each followed by a comma, padded to 15.
QString Fields(const QStringList &fields);

class SkinSet {
public:
    SkinSet(QString folder, const Variant &variant);

    const Variant &variant() const { return m_variant; }

    void Begin(const QString &section);
    void Set(const QString &key, const QString &value);

    // A caption of a control of the current section: its English text
    // (marked for translation under "Skin"), drawn by the program in the
    // label's box and font, in one colour or one per button state (normal,
    // hover, down, disabled). An icon layer moves with a centred lead.
    void Caption(const QString &control, const QString &text, const LabelPlace &place,
                 const QList<QColor> &colours, const QString &iconLayer = QString());
    // A caption of a picture that no section names (a device picture, the
    // splash): listed under `window`, its control the picture's file name.
    void PictureCaption(const QString &window, const QString &file, const QString &text,
                        const LabelPlace &place, const QColor &colour);

    // 24-bit BMP, so that the key colour survives exactly.
    void Bmp(const QString &name, const QImage &image);
    void Jpeg(const QString &name, const QImage &image);
    void Png(const QString &name, const QImage &image);

    // Writes "Skin.ini" (at 1x) last, so that its presence means a complete
    // skin.
    bool Finish();
    bool ok() const { return m_ok; }

private:
    void AddCaption(const QString &window, const QString &control, const QString &text,
                    const LabelPlace &place, const QList<QColor> &colours,
                    const QString &iconLayer);
    void Save(const QString &name, const QImage &image, const char *format, int quality);

    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    QString m_folder;
    Variant m_variant;
    QList<Section> m_sections;
    QStringList m_captions;
    bool m_ok = true;
};

} // namespace skingen
