/*
 * Collects a skin in memory while writing its pictures straight to the folder, then writes the two
 * text files at the end. Begin opens a section, and Set and Caption add to the last section
 * opened, so Begin must come before them; PictureCaption names its own window. Bmp, Jpeg and Png
 * convert the image and pass it to Save, which clears m_ok when a write fails. Finish writes
 * Captions.txt and then Skin.ini through save files, and only when nothing has failed and the
 * scale is 1.
 */
#include "skinset.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace skingen {

// Always yields exactly 15 comma-terminated fields: entries past the fifteenth are dropped and
// missing ones become empty, so {"a","b"} gives "a,b," followed by thirteen more commas.
QString Fields(const QStringList &fields) {
    QString entry;
    for (int i = 0; i < 15; ++i)
        entry += (i < fields.size() ? fields.at(i) : QString()) + QLatin1Char(',');
    return entry;
}

SkinSet::SkinSet(QString folder, const Variant &variant)
    : m_folder(std::move(folder)), m_variant(variant) {
    // mkpath also succeeds when the folder already exists; on failure the set keeps going, but
    // ok() and Finish report false.
    if (!QDir().mkpath(m_folder)) {
        std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(m_folder));
        m_ok = false;
    }
}

void SkinSet::Begin(const QString &section) {
    // Sections keep the order they were opened in; a repeated name adds a second section of that
    // name rather than merging into the first.
    m_sections.append({section, {}});
}

void SkinSet::Set(const QString &key, const QString &value) {
    // Precondition: Begin has been called, since last() needs a non-empty list.
    m_sections.last().keys.append({key, value});
}

namespace {

QString AlignWords(int align) {
    QStringList words;
    const std::pair<int, const char *> names[] = {
        {Qt::AlignLeft, "left"},   {Qt::AlignRight, "right"},     {Qt::AlignHCenter, "hcenter"},
        {Qt::AlignTop, "top"},     {Qt::AlignVCenter, "vcenter"}, {Qt::AlignBottom, "bottom"},
        {Qt::TextWordWrap, "wrap"}};
    for (const auto &[flag, name] : names)
        if (align & flag)
            words << QLatin1String(name);
    return words.join(QLatin1Char(' '));
}

} // namespace

void SkinSet::Caption(const QString &control, const QString &text, const LabelPlace &place,
                      const QList<QColor> &colours, const QString &iconLayer) {
    // Recorded under the name of the section opened last.
    AddCaption(m_sections.last().name, control, text, place, colours, iconLayer);
}

void SkinSet::PictureCaption(const QString &window, const QString &file, const QString &text,
                             const LabelPlace &place, const QColor &colour) {
    // A single colour and no icon layer, so the icon field is written as "-".
    AddCaption(window, file, text, place, {colour}, QString());
}

void SkinSet::AddCaption(const QString &window, const QString &control, const QString &text,
                         const LabelPlace &place, const QList<QColor> &colours,
                         const QString &iconLayer) {
    // Opaque colours become #rrggbb and translucent ones #aarrggbb, so their length tells them
    // apart.
    QStringList names;
    for (const QColor &colour : colours)
        names << colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    const QRect &b = place.box;
    // Builds one tab-separated line of ten fields in the order the Captions.txt header lists, with
    // the text last; a centred lead of 4 is written as "centred 4", a plain one as "4".
    m_captions
        << QStringList{window,
                       control,
                       QString("%1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()),
                       QString::number(place.font.pixelSize()),
                       place.font.bold() ? "bold" : "normal",
                       AlignWords(place.align),
                       names.join(QLatin1Char(' ')),
                       place.centred ? QString("centred %1").arg(place.lead)
                                     : QString::number(place.lead),
                       iconLayer.isEmpty() ? QStringLiteral("-") : iconLayer,
                       text}
               .join(QLatin1Char('\t'));
}

// Plain writes: "Skin.ini", written last through a save file, marks a
// complete run, and a run that fails fails the build, which draws again. A
// new file each time: a file system may flush a truncated one on closing.
void SkinSet::Save(const QString &name, const QImage &image, const char *format, int quality) {
    QFile file(m_folder + QLatin1Char('/') + name);
    // The result of remove is not checked, and it returns false when there is no file; open then
    // creates a new one.
    file.remove();
    // A failure to open, encode or flush clears m_ok, and the run continues with the next picture.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format, quality) || !file.flush()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(name));
        m_ok = false;
    }
}

void SkinSet::Bmp(const QString &name, const QImage &image) {
    // RGB32 drops alpha, so the BMP is written with no transparency; a quality of -1 leaves the
    // encoder's default.
    Save(name, image.convertToFormat(QImage::Format_RGB32), "BMP", -1);
}

void SkinSet::Jpeg(const QString &name, const QImage &image) {
    // Quality 92 on Qt's 0 to 100 scale; alpha is dropped as for BMP.
    Save(name, image.convertToFormat(QImage::Format_RGB32), "JPG", 92);
}

void SkinSet::Png(const QString &name, const QImage &image) {
    // ARGB32 keeps the alpha channel in the PNG.
    Save(name, image.convertToFormat(QImage::Format_ARGB32), "PNG", -1);
}

bool SkinSet::Finish() {
    // After any failed picture write, neither text file is written.
    if (!m_ok)
        return false;
    // Other scales write only pictures, so success here means their pictures were all written.
    if (m_variant.scale != 1)
        return true;
    // Header lines start with ';'. Captions follow in the order they were added, one per line,
    // with a final newline.
    const QByteArray captions =
        "; The captions of the default skin, drawn by the program over its pictures in\n"
        "; the user's language. One a line, fields parted by tabs: window, control,\n"
        "; box (x y width height), font pixels, weight, alignment, colours (one, or\n"
        "; normal hover down disabled), lead, icon layer (or -), English text. The\n"
        "; windows Devices (the device pictures) and StartUp (the splash) name each\n"
        "; picture by its file.\n" +
        m_captions.join(QLatin1Char('\n')).toUtf8() + '\n';
    // Skin.ini is written only after Captions.txt has committed.
    QSaveFile captionFile(m_folder + QStringLiteral("/Captions.txt"));
    // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves any
    // earlier Captions.txt in place.
    if (!captionFile.open(QIODevice::WriteOnly) || captionFile.write(captions) != captions.size() ||
        !captionFile.commit()) {
        std::fprintf(stderr, "skingen: cannot write Captions.txt\n");
        return false;
    }
    QByteArray text = "; The default skin, written by skingen. One section per window, one key\n"
                      "; per control; fields as the skin loader reads them.\n";
    // Each section becomes a [name] line and then key=value lines in the order Set added them;
    // names and values are written as they are, with no escaping.
    for (const Section &section : std::as_const(m_sections)) {
        text += "\n[" + section.name.toUtf8() + "]\n";
        for (const auto &key : section.keys)
            text += key.first.toUtf8() + '=' + key.second.toUtf8() + '\n';
    }
    QSaveFile file(m_folder + QStringLiteral("/Skin.ini"));
    // Replaced only on a successful commit, as for Captions.txt.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "skingen: cannot write Skin.ini\n");
        return false;
    }
    return true;
}

} // namespace skingen
