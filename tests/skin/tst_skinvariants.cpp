// The default skins' other sets: the light skin's pictures drawn again at 1.5
// and 2 times the size (Skin/x1.5/, Skin/x2/), the dark skin (SkinDark/) with
// its own. Every picture is in every set at its scaled size and drawn at the
// scale: reduced to 1x it is the 1x picture, and it is sharper than the 1x
// picture enlarged. Key-coloured cut-outs stay where the 1x picture has them
// and no other pixel comes near the key colour. The dark skin places
// everything where the light one does, its windows are dark, its text reads,
// and the main action keeps its amber.
#include "defaultskin.h"
#include "gui/skin/colorregion.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>

using namespace defaultskin;

namespace {

const QString kProgram = QStringLiteral(ORVO_PROGRAM_DIR "/");

// A set of pictures: its folder in the program folder, its scale, and the
// 1x set it is drawn after.
struct Set {
    const char *name;
    const char *folder;
    qreal scale;
    const char *base;
};
const QList<Set> kSets = {{"light x1.5", "Skin/x1.5/", 1.5, "Skin/"},
                          {"light x2", "Skin/x2/", 2, "Skin/"},
                          {"dark", "SkinDark/", 1, "Skin/"},
                          {"dark x1.5", "SkinDark/x1.5/", 1.5, "SkinDark/"},
                          {"dark x2", "SkinDark/x2/", 2, "SkinDark/"}};

// A length of the 1x skin at a scale: the nearest whole pixel, halves up.
int Scaled(int length, qreal scale) {
    return int(std::floor(length * scale + 0.5));
}

QRect Scaled(const QRect &r, qreal scale) {
    return QRect(Scaled(r.x(), scale), Scaled(r.y(), scale), Scaled(r.width(), scale),
                 Scaled(r.height(), scale));
}

QStringList Pictures() {
    QStringList files = QDir(kProgram + "Skin/").entryList(QDir::Files, QDir::Name);
    files.removeOne("Skin.ini");
    files.removeOne("Captions.txt");
    return files;
}

QImage Raw(const QString &folder, const QString &file) {
    return orvo::LoadPictureFile(kProgram + folder + file);
}

// A picture over mid grey, so that a companion's alpha counts too.
QImage Flat(const QImage &picture) {
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(QColor(128, 128, 128));
    QPainter(&flat).drawImage(0, 0, picture);
    return flat;
}

QImage Load(const QString &folder, const QString &file) {
    return Flat(Raw(folder, file));
}

bool IsKey(QRgb pixel) {
    return (pixel & 0xffffff) == (orvo::kKeyColour & 0xffffff);
}

// The absolute Laplacian of the grey levels: its mean, how much fine detail
// there is, and its peak, whether there is an edge at all.
struct Detail {
    double mean = 0;
    int peak = 0;
};

Detail Sharpness(const QImage &picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    Detail detail;
    for (int y = 1; y + 1 < grey.height(); ++y) {
        const uchar *up = grey.constScanLine(y - 1), *row = grey.constScanLine(y),
                    *down = grey.constScanLine(y + 1);
        for (int x = 1; x + 1 < grey.width(); ++x) {
            const int laplacian = qAbs(4 * row[x] - row[x - 1] - row[x + 1] - up[x] - down[x]);
            sum += laplacian;
            detail.peak = qMax(detail.peak, laplacian);
        }
    }
    detail.mean = double(sum) / qMax(1, (grey.width() - 2) * (grey.height() - 2));
    return detail;
}

// The mean difference of two pictures of the 1x size, 0 to 255, leaving out
// the pixels at and beside the key-coloured cut-outs of `cut`: reducing a
// picture mixes the key colour into its neighbours.
double DifferenceBesideCutOuts(const QImage &a, const QImage &b, const QImage &cut) {
    qint64 sum = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool beside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    beside = beside || (cut.rect().contains(x + dx, y + dy) &&
                                        IsKey(cut.pixel(x + dx, y + dy)));
            if (beside)
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return double(sum) / qMax<qint64>(1, count);
}

// The relative luminance of a colour and the contrast of two, as WCAG has them.
double Luminance(QRgb colour) {
    static const auto linear = [] {
        std::array<double, 256> table;
        for (int channel = 0; channel < 256; ++channel) {
            const double c = channel / 255.0;
            table[channel] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return 0.2126 * linear[qRed(colour)] + 0.7152 * linear[qGreen(colour)] +
           0.0722 * linear[qBlue(colour)];
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Captions and notes of the window backgrounds, in the 1x skin's pixels.
struct Caption {
    const char *name;
    const char *file;
    QRect place;
    bool note; // muted text
};
const QList<Caption> kCaptions = {
    {"main title", "Main_Back.bmp", QRect(54, 4, 300, 22), false},
    {"main subtitle", "Main_Back.bmp", QRect(54, 26, 300, 14), true},
    {"clip list", "Main_Back.bmp", QRect(16, 48, 120, 18), false},
    {"clip list note", "Main_Back.bmp", QRect(250, 48, 156, 18), true},
    {"preview", "Main_Back.bmp", QRect(421, 48, 100, 18), false},
    {"preview note", "Main_Back.bmp", QRect(560, 48, 161, 18), true},
    {"device", "Main_Back.bmp", QRect(24, 338, 160, 18), false},
    {"output profile", "Main_Back.bmp", QRect(192, 338, 329, 18), false},
    {"command note", "Main_Back.bmp", QRect(366, 420, 200, 40), true},
    {"step", "Main_Back.bmp", QRect(58, 508, 180, 17), false},
    {"step note", "Main_Back.bmp", QRect(58, 525, 180, 16), true},
    {"progress title", "Progress_Back.bmp", QRect(14, 3, 200, 22), false},
    {"output folder", "Progress_Back.bmp", QRect(20, 34, 90, 19), false},
    {"this clip", "Progress_Back.bmp", QRect(32, 240, 100, 13), false},
    {"whole list", "Progress_Back.bmp", QRect(32, 262, 100, 13), false},
    {"profile name", "Profile_Back.bmp", QRect(40, 34, 94, 19), false},
    {"version", "About_Back.bmp", QRect(120, 88, 60, 13), true},
    {"about note", "About_Back.bmp", QRect(37, 110, 250, 44), true},
};

} // namespace

class SkinVariants : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(kProgram + "Skin/Skin.ini").isFile(), "the default skin is not built");
        QVERIFY(Pictures().size() > 50);
    }

    void everyPictureAtItsScaledSize_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<qreal>("scale");
        for (const Set &set : kSets)
            QTest::newRow(set.name) << QString(set.folder) << set.scale;
    }
    // The same files, each at its 1x size scaled by the rule: a strip's frame
    // rounds, then multiplies. Only a 1x set has a "Skin.ini"; pictures with
    // alpha keep it.
    void everyPictureAtItsScaledSize() {
        QFETCH(QString, folder);
        QFETCH(qreal, scale);
        QStringList files = Pictures();
        if (scale == 1)
            files << "Skin.ini"
                  << "Captions.txt";
        files.sort();
        QCOMPARE(QDir(kProgram + folder).entryList(QDir::Files, QDir::Name), files);
        const QHash<QString, int> frames = StripFrames(kProgram + "Skin/");
        QCOMPARE(frames.value("Main_Convert.bmp"), 4);
        QCOMPARE(frames.value("Main_Convert_Hover.bmp"), 6);
        for (const QString &file : Pictures()) {
            const QImage one = Raw("Skin/", file), scaled = Raw(folder, file);
            QVERIFY2(!scaled.isNull(), qPrintable(file));
            const int n = frames.value(file, 1);
            QCOMPARE(one.width() % n, 0);
            const QSize size(n * Scaled(one.width() / n, scale), Scaled(one.height(), scale));
            QVERIFY2(scaled.size() == size, qPrintable(QString("%1 is %2x%3, not %4x%5")
                                                           .arg(file)
                                                           .arg(scaled.width())
                                                           .arg(scaled.height())
                                                           .arg(size.width())
                                                           .arg(size.height())));
            QCOMPARE(scaled.hasAlphaChannel(), one.hasAlphaChannel());
        }
    }

    // The dark skin's file holds the light one's sections, keys and values;
    // only the colours (highlight, list entries, group boxes) are each skin's own.
    void darkSkinPlacesAlike_data() {
        QTest::addColumn<QString>("section");
        for (const Window &window : Windows())
            QTest::newRow(window.section) << QString(window.section);
    }
    void darkSkinPlacesAlike() {
        QFETCH(QString, section);
        const orvo::IniFile light(kProgram + "Skin/Skin.ini"), dark(kProgram + "SkinDark/Skin.ini");
        QVERIFY(light.keys(section).size() >= WindowOf(section).controls.size());
        QCOMPARE(dark.keys(section), light.keys(section));
        for (const QString &key : light.keys(section)) {
            // The colours each skin hands its windows for what they paint themselves.
            if (QStringList{"Highlight", "ListEntry", "ListEntryText", "GroupFill", "GroupText"}
                    .contains(key)) {
                QVERIFY(QColor(light.readString(section, key, {})).isValid());
                QVERIFY(QColor(dark.readString(section, key, {})).isValid());
                continue;
            }
            QCOMPARE(dark.readString(section, key, {}), light.readString(section, key, {}));
        }
        // Texts read on the fills the skins hand out.
        for (const orvo::IniFile *ini : {&light, &dark})
            for (const auto &[fill, text] :
                 {std::pair{"ListEntry", "ListEntryText"}, std::pair{"GroupFill", "GroupText"}}) {
                const QColor a(ini->readString(section, fill, {}));
                const QColor b(ini->readString(section, text, {}));
                if (a.isValid() || b.isValid())
                    QVERIFY2(Contrast(a.rgb(), b.rgb()) >= 4.5, fill);
            }
    }

    void drawnAtTheScale_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("file");
        for (const Set &set : kSets)
            if (set.scale != 1)
                for (const QString &file : Pictures())
                    QTest::addRow("%s %s", set.name, qPrintable(file))
                        << QString(set.folder) << QString(set.base) << file;
    }
    // Reduced to 1x, a scaled picture is the 1x picture: the same drawing in
    // the same places, its text a little softer after a reduction from 1.5.
    // At 2x it holds clearly more fine detail than the 1x picture enlarged,
    // as a resampled 1x picture would not: its edges are one pixel wide where
    // the enlarged ones spread over two.
    void drawnAtTheScale() {
        QFETCH(QString, folder);
        QFETCH(QString, base);
        QFETCH(QString, file);
        const QImage one = Load(base, file), scaled = Load(folder, file);
        const bool twice = scaled.width() == 2 * one.width();
        const QImage reduced =
            scaled.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = DifferenceBesideCutOuts(reduced, one, Raw(base, file));
        QVERIFY2(difference < (twice ? 5 : 10),
                 qPrintable(QString("reduced, %1 from 1x").arg(difference)));
        if (!twice || Sharpness(one).peak < 64)
            return; // without an edge at 1x there is nothing to sharpen
        const QImage enlarged =
            one.scaled(scaled.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double drawn = Sharpness(scaled).mean, resampled = Sharpness(enlarged).mean;
        QVERIFY2(drawn > 1.5 * resampled,
                 qPrintable(QString("detail %1, enlarged 1x %2").arg(drawn).arg(resampled)));
    }

    void cutOutsStay_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("file");
        QStringList cut;
        for (const QString &file : Pictures()) {
            const QImage one = Raw("Skin/", file);
            for (int y = 0; y < one.height() && !cut.contains(file); ++y)
                for (int x = 0; x < one.width(); ++x)
                    if (IsKey(one.pixel(x, y))) {
                        cut << file;
                        break;
                    }
        }
        QVERIFY(cut.contains("Main_Mask.bmp") && cut.contains("TimeLine_Thumb.bmp"));
        for (const Set &set : kSets)
            for (const QString &file : cut)
                QTest::addRow("%s %s", set.name, qPrintable(file))
                    << QString(set.folder) << QString(set.base) << file;
    }
    // Each pixel of a set stands for the 1x pixel its centre lies in (frame
    // by frame). A key pixel at 1x is key in every pixel that stands for it;
    // a pixel is key at another scale only on the edge of a 1x cut-out or of
    // the picture, where a finer drawing cuts finer.
    void cutOutsStay() {
        QFETCH(QString, folder);
        QFETCH(QString, base);
        QFETCH(QString, file);
        const QImage one = Raw(base, file), scaled = Raw(folder, file);
        const int n = StripFrames(kProgram + "Skin/").value(file, 1);
        const int w1 = one.width() / n, ws = scaled.width() / n;
        const auto keyNear = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!one.rect().contains(x + dx, y + dy) || IsKey(one.pixel(x + dx, y + dy)))
                        return true;
            return false;
        };
        int keys = 0;
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x) {
                const int x1 = x / ws * w1 + int((x % ws + 0.5) * w1 / ws);
                const int y1 = int((y + 0.5) * one.height() / scaled.height());
                const bool key = IsKey(scaled.pixel(x, y));
                keys += key;
                if (IsKey(one.pixel(x1, y1)) && !key)
                    QFAIL(qPrintable(QString("(%1,%2) lost the key colour").arg(x).arg(y)));
                if (key && !keyNear(x1, y1))
                    QFAIL(qPrintable(QString("(%1,%2) is cut out, not at 1x").arg(x).arg(y)));
            }
        QVERIFY(keys > 0);
    }

    void onlyTheExactKeyColour_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("light") << "Skin/";
        for (const Set &set : kSets)
            QTest::newRow(set.name) << QString(set.folder);
    }
    // Antialiasing never leaves a colour near the key colour that is not it.
    void onlyTheExactKeyColour() {
        QFETCH(QString, folder);
        for (const QString &file : Pictures()) {
            if (!file.endsWith(".bmp"))
                continue;
            const QImage picture = Raw(folder, file);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    if (!IsKey(p) && qRed(p) > 190 && qBlue(p) > 190 && qGreen(p) < 80)
                        QFAIL(qPrintable(
                            QString("%1 (%2,%3) is near the key colour").arg(file).arg(x).arg(y)));
                }
        }
    }

    void windowsDarkOrLight_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dark");
        for (const char *file :
             {"Main_Back.bmp", "Progress_Back.bmp", "Profile_Back.bmp", "About_Back.bmp"})
            for (const auto &[folder, dark] :
                 {std::pair{"Skin/", false}, std::pair{"Skin/x2/", false},
                  std::pair{"SkinDark/", true}, std::pair{"SkinDark/x2/", true}})
                QTest::addRow("%s%s", folder, file) << QString(folder) << QString(file) << dark;
    }
    // The mean relative luminance of each window's background.
    void windowsDarkOrLight() {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(bool, dark);
        const QImage picture = Load(folder, file);
        double sum = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                sum += Luminance(picture.pixel(x, y));
        const double mean = sum / (picture.width() * picture.height());
        if (dark)
            QVERIFY2(mean < 0.08, qPrintable(QString("luminance %1").arg(mean)));
        else
            QVERIFY2(mean > 0.6, qPrintable(QString("luminance %1").arg(mean)));
    }

    void captionsRead_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QRect>("place");
        // The light skin's notes are as they always were (4.2:1 on the foot).
        for (const Set &set : QList<Set>{{"light", "Skin/", 1, ""}} + kSets)
            for (const Caption &c : kCaptions)
                if (!c.note || QString(set.folder).startsWith("SkinDark"))
                    QTest::addRow("%s %s", set.name, c.name)
                        << QString(set.folder) << set.scale << QString(c.file) << c.place;
    }
    // Text against the colour most of its place has: the tenth most
    // contrasting pixel, so that text is there and no stray pixel counts.
    void captionsRead() {
        QFETCH(QString, folder);
        QFETCH(qreal, scale);
        QFETCH(QString, file);
        QFETCH(QRect, place);
        // As the program shows it: the captions are drawn over the picture.
        const QString skin = kProgram + folder.section('/', 0, 0) + '/';
        const QImage picture = Flat(CaptionedBackground(skin, folder.section('/', 1), file, scale));
        const QRect area = Scaled(place, scale);
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[picture.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                             [](const auto &a, const auto &b) { return a.second < b.second; })
                ->first;
        QList<double> contrasts;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            for (int k = 0; k < it.value(); ++k)
                contrasts << Contrast(it.key(), background);
        std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
        QVERIFY2(contrasts.at(9) >= 4.5, qPrintable(QString("contrast %1").arg(contrasts.at(9))));
    }

    void mainActionKeepsItsAmber_data() {
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("file");
        for (const auto &[light, dark, scale] : {std::tuple{"Skin/", "SkinDark/", 1.0},
                                                 std::tuple{"Skin/x1.5/", "SkinDark/x1.5/", 1.5},
                                                 std::tuple{"Skin/x2/", "SkinDark/x2/", 2.0}})
            for (const char *file : {"Main_Convert.bmp", "Progress_Start.bmp", "Profile_Ok.bmp"})
                QTest::addRow("%s %s", light, file)
                    << QString(light) << QString(dark) << scale << QString(file);
    }
    // The primary buttons' normal, hover and down faces are the light skin's,
    // inside their rounded border.
    void mainActionKeepsItsAmber() {
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QFETCH(qreal, scale);
        QFETCH(QString, file);
        const QImage a = Load(light, file), b = Load(dark, file);
        QCOMPARE(b.size(), a.size());
        const int width = a.width() / StripFrames(kProgram + "Skin/").value(file);
        const int inset = Scaled(3, scale);
        for (int frame = 0; frame < 3; ++frame) {
            const QRect face =
                QRect(frame * width, 0, width, a.height()).adjusted(inset, inset, -inset, -inset);
            QVERIFY2(MeanDifference(a, b, face) < 1, qPrintable(QString("frame %1").arg(frame)));
        }
    }
};

QTEST_MAIN(SkinVariants)
#include "tst_skinvariants.moc"
