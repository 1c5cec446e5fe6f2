// The captions a skin lists in "Captions.txt": the skin loader draws them
// into a button's frames in the colour of each frame's state (one pixel
// right and down in the down frame), in the program's language, moving an
// icon that is centred with its text; a skin without the file shows its
// pictures as they are.
#include "gui/controls/imagebutton.h"
#include "gui/skin/skin.h"
#include "gui/tform.h"
#include "skinkit.h"
#include "support/scriptedseam.h"

#include <QTranslator>
#include <QtTest>

using namespace orvo;
using namespace skinkit;

namespace {

const QColor kFace(128, 128, 128);
const QList<QColor> kStateColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// Where a picture differs from the button's face by more than `far`, and
// how many such pixels there are.
struct Ink {
    QRect box;
    int pixels = 0;
};

Ink InkOf(const QImage &picture, int far = 60) {
    Ink ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAbs(qRed(p) - kFace.red()) + qAbs(qGreen(p) - kFace.green()) +
                    qAbs(qBlue(p) - kFace.blue()) >
                far) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.pixels;
            }
        }
    return ink;
}

int PixelsNear(const QImage &picture, const QColor &colour) {
    int near = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            near += qAbs(qRed(p) - colour.red()) + qAbs(qGreen(p) - colour.green()) +
                        qAbs(qBlue(p) - colour.blue()) <
                    40;
        }
    return near;
}

// A form with one plain skinned button, "TB_Go", of four frames.
struct Fixture {
    TForm form;
    TImageButton *button;
    Fixture() : button(form.own(new TImageButton(&form))) {
        form.setObjectName("Form");
        button->setObjectName("TB_Go");
    }
    QImage Shown() const {
        return button->CurrentImage().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

bool WriteSkin(const SkinDir &skin, QSize size, const QString &captions) {
    const QString entry =
        QString("go.bmp,,,0,0,%1,%2,1,1,0,0,Go,1,1,1,").arg(size.width()).arg(size.height());
    return skin.Ini("[Form]\nTB_Go=" + entry + "\n") &&
           skin.Picture("go.bmp", Solid(size.width() * 4, size.height(), kFace)) &&
           (captions.isEmpty() || skin.Write("Captions.txt", captions.toUtf8()));
}

} // namespace

class SkinCaptions : public QObject {
    Q_OBJECT
    test::ScriptedSeam *m_seam = nullptr;

private slots:
    void init() { m_seam = new test::ScriptedSeam; }
    void cleanup() {
        delete m_seam;
        m_seam = nullptr;
    }

    void eachStateInItsColour() {
        SkinDir skin;
        QVERIFY(WriteSkin(skin, {60, 30},
                          "; a note\nForm\tTB_Go\t0 0 60 30\t20\tbold\thcenter vcenter\t"
                          "#ff0000 #00ff00 #0000ff #ffff00\t0\t-\tMM\n"));
        Fixture f;
        QVERIFY(SkinForm(f.form, skin.folder()));
        QList<QImage> states{f.Shown()};
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(f.button, &enter);
        states << f.Shown();
        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        states << f.Shown();
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        f.button->SetButtonEnabled(false);
        states << f.Shown();
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 4; ++c) {
                const int near = PixelsNear(states[s], kStateColours[c]);
                QVERIFY2(
                    s == c ? near > 40 : near == 0,
                    qPrintable(QString("state %1, colour %2: %3 pixels").arg(s).arg(c).arg(near)));
            }
        // Pressed, the caption sinks with the button's face.
        QCOMPARE(InkOf(states[2]).box, InkOf(states[0]).box.translated(1, 1));
    }

    void withoutCaptionsThePictureStays() {
        SkinDir skin;
        QVERIFY(WriteSkin(skin, {60, 30}, QString()));
        Fixture f;
        QVERIFY(SkinForm(f.form, skin.folder()));
        QCOMPARE(InkOf(f.Shown(), 0).pixels, 0);
        QCOMPARE(f.Shown().size(), QSize(60, 30));
    }

    // A translation of another width moves the icon with it: the icon
    // (a black square in its layer) stays just left of the text, and the
    // two stay centred on the button together.
    void centredIconFollowsTheTranslation() {
        SkinDir skin;
        const QSize size(180, 40);
        const int lead = 16 + 7;
        // The icon where the generator puts it for the English text: the
        // group of icon and "Convert" centred in the box (4, 0, 172, 40).
        const QFont font = [] {
            QFont f("DejaVu Sans");
            f.setPixelSize(17);
            f.setBold(true);
            return f;
        }();
        const int english =
            4 + int((172 - lead - QFontMetricsF(font).horizontalAdvance("Convert")) / 2);
        QImage layer(size.width() * 4, size.height(), QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        for (int frame = 0; frame < 4; ++frame)
            QPainter(&layer).fillRect(frame * size.width() + english, 12, 16, 16, Qt::black);
        QVERIFY(skin.Picture("icon.png", layer, "PNG"));
        QVERIFY(WriteSkin(skin, size,
                          QString("Form\tTB_Go\t4 0 172 40\t17\tbold\tleft vcenter\t#ffffff\t"
                                  "centred %1\ticon.png\tConvert\n")
                              .arg(lead)));
        QTranslator german;
        QVERIFY(german.load(QString(ORVO_PROGRAM_DIR) + "/translations/orvo_de"));
        QCOMPARE(german.translate("Skin", "Convert"), QString("Konvertieren"));
        for (const bool translated : {false, true}) {
            if (translated)
                QCoreApplication::installTranslator(&german);
            Fixture f;
            QVERIFY(SkinForm(f.form, skin.folder()));
            QCoreApplication::removeTranslator(&german);
            const QImage shown = f.Shown();
            const Ink icon = [&] {
                Ink black;
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, 20) == qRgb(0, 0, 0))
                        black.box |= QRect(x, 20, 1, 1);
                return black;
            }();
            const Ink text = InkOf(
                shown.copy(icon.box.right() + 1, 0, shown.width() - icon.box.right() - 1, 40));
            QCOMPARE(icon.box.width(), 16);
            if (!translated)
                QCOMPARE(icon.box.left(), english);
            else
                QVERIFY2(icon.box.left() < english - 10,
                         qPrintable(QString("the icon stays at %1").arg(icon.box.left())));
            // Text starts after the icon's gap; the group is centred.
            const int textLeft = icon.box.right() + 1 + text.box.left();
            const int textRight = icon.box.right() + 1 + text.box.right();
            QVERIFY2(
                textLeft >= icon.box.right() + 6 && textLeft <= icon.box.right() + 10,
                qPrintable(
                    QString("text at %1, icon ends at %2").arg(textLeft).arg(icon.box.right())));
            QVERIFY2(qAbs(icon.box.left() - (size.width() - 1 - textRight)) <= 3,
                     qPrintable(QString("group %1 to %2").arg(icon.box.left()).arg(textRight)));
        }
    }
};

QTEST_MAIN(SkinCaptions)
#include "tst_skincaptions.moc"
