// Skin entries: how fields are cut and read, and the window region a mask
// bitmap gives, against the per-pixel definition.
#include "gui/skin/skinfield.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace orvo;

// Table-driven checks of the skin-entry field helpers, and of SkinMaskRegion against a comparison
// made pixel by pixel.
class SkinFields : public QObject {
    Q_OBJECT
private slots:
    // Fields are numbered from 1, and each must end in a comma: "a,b,c" holds only two fields, so
    // field 3 reads as empty, as does any field past the last comma.
    void field_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::newRow("first") << "a.bmp,b.bmp,c.bmp," << 1 << "a.bmp";
        QTest::newRow("middle") << "a.bmp,b.bmp,c.bmp," << 2 << "b.bmp";
        QTest::newRow("last with comma") << "a.bmp,b.bmp,c.bmp," << 3 << "c.bmp";
        QTest::newRow("past the end") << "a.bmp,b.bmp,c.bmp," << 4 << "";
        QTest::newRow("last without comma") << "a,b,c" << 3 << "";
        QTest::newRow("only field, no comma") << "back.bmp" << 1 << "";
        // Blanks and tabs are trimmed at both ends only, so "  a b  " gives "a b" and "\t 12 \t"
        // gives "12".
        QTest::newRow("blanks trimmed") << "  a b  ,\t 12 \t," << 1 << "a b";
        QTest::newRow("tabs trimmed") << "  a b  ,\t 12 \t," << 2 << "12";
        QTest::newRow("empty field") << "a,,c," << 2 << "";
        // Empty fields still count: ",,,x," holds "", "", "" and "x", so x is field 4.
        QTest::newRow("leading empties") << ",,,x," << 4 << "x";
        QTest::newRow("empty value") << "" << 1 << "";
        QTest::newRow("keyword has no fields") << "Invisible" << 1 << "";
        QTest::newRow("hint keeps its inner blanks and #")
            << "s,,,1,2,3,4,1,1,0,0, on # off ," << 12 << "on # off";
        // Twenty comma-terminated fields, so fields 15 and 1 are read from an entry with more
        // fields than that.
        const QString twenty = "f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12,f13,f14,f15,f16,f17,f18,f19,"
                               "f20,";
        QTest::newRow("more than 15 fields: 15") << twenty << 15 << "f15";
        QTest::newRow("more than 15 fields: 1") << twenty << 1 << "f1";
    }
    void field() {
        QFETCH(QString, entry);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(GetSkinField(entry, n), field);
    }

    // Each text becomes field 3. The integer is its leading digits after trimming, with an
    // optional sign, and 0 when there are none or the number overflows an int.
    void integerAndFlag_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("flag");
        QTest::newRow("plain") << "12" << 12 << true;
        QTest::newRow("negative") << "-280" << -280 << true;
        QTest::newRow("plus sign") << "+7" << 7 << true;
        // In every row the flag is true exactly when the integer is non-zero, so "0", words, an
        // empty field and overflow all read as false.
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("leading digits only") << "12px" << 12 << true;
        QTest::newRow("not a number") << "yes" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("blanks around") << "  42  " << 42 << true;
        QTest::newRow("too large") << "99999999999" << 0 << false;
    }
    void integerAndFlag() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, flag);
        // The empty second field puts the text third, and the trailing comma is what makes it a
        // field at all.
        const QString entry = "x.bmp,," + text + ",";
        QCOMPARE(SkinFieldInteger(entry, 3), value);
        QCOMPARE(SkinFieldFlag(entry, 3), flag);
    }

    void maskWithoutKeyColourIsTheRectangle() {
        QImage mask(7, 5, QImage::Format_RGB32);
        mask.fill(QColor(254, 0, 255)); // one step from the key colour
        QCOMPARE(SkinMaskRegion(mask), QRegion(0, 0, 7, 5));
    }

    void wholeKeyColourMaskIsEmpty() {
        QImage mask(7, 5, QImage::Format_RGB32);
        mask.fill(QColor(255, 0, 255));
        QVERIFY(SkinMaskRegion(mask).isEmpty());
        // A null image gives an empty region as well.
        QVERIFY(SkinMaskRegion(QImage()).isEmpty());
    }

    // Every pixel is in the region exactly when it is not of the key colour;
    // near misses of the key colour stay.
    void maskMatchesEveryPixel() {
        // A fixed seed keeps the random mask, and so any failure, reproducible.
        QRandomGenerator random(20070315);
        // Three of these differ from the key colour by one step in a single channel; the region
        // must keep those pixels.
        const QColor colours[] = {QColor(255, 0, 255), QColor(255, 0, 254), QColor(254, 0, 255),
                                  QColor(255, 1, 255), Qt::black,           Qt::white};
        QImage mask(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                mask.setPixelColor(x, y, colours[random.bounded(6)]);
        // A full key-coloured row and column, where runs meet the edges.
        for (int x = 0; x < mask.width(); ++x)
            mask.setPixelColor(x, 4, colours[0]);
        for (int y = 0; y < mask.height(); ++y)
            mask.setPixelColor(36, y, colours[0]);

        const QRegion region = SkinMaskRegion(mask);
        // The region may not reach beyond the image's 37 x 23 pixels.
        QVERIFY(QRect(0, 0, 37, 23).contains(region.boundingRect()));
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                // Format_RGB32 pixels read back with alpha 255, as qRgb builds them, so only the
                // colour is compared.
                const bool key = mask.pixel(x, y) == qRgb(255, 0, 255);
                // A pixel fails when being in the region matches being key: key pixels must be out
                // and all others in.
                if (region.contains(QPoint(x, y)) == key)
                    QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            }
    }
};

QTEST_GUILESS_MAIN(SkinFields)
#include "tst_skinfield.moc"
