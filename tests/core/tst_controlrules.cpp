// Arithmetic of the skinned controls: strip cutting, hints, scroll mapping,
// time-line mapping, clip ranges and key-colour shapes.
#include "core/controlrules.h"
#include "gui/skin/colorregion.h"

#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace orvo;

// Table-driven test class: QtTest runs each foo_data slot first to build named rows, then runs foo
// once per row. Inside foo, QFETCH reads a column of the current row, and QTEST compares a value
// with the column of the given name.
class ControlRules : public QObject {
    Q_OBJECT
private slots:
    // In every row the normal frame holds index 0 and count is one plus the number of states
    // present. Present states take the next indices in the order hover, down, disabled, and an
    // absent one gets -1. For example, down and disabled give 3 frames, with down at 1 and
    // disabled at 2.
    void cutStrip_data() {
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("hoverAt");
        QTest::addColumn<int>("downAt");
        QTest::addColumn<int>("disabledAt");
        QTest::newRow("normal only") << false << false << false << 1 << -1 << -1 << -1;
        QTest::newRow("hover and down") << true << true << false << 3 << 1 << 2 << -1;
        QTest::newRow("all four") << true << true << true << 4 << 1 << 2 << 3;
        QTest::newRow("down and disabled") << false << true << true << 3 << -1 << 1 << 2;
        QTest::newRow("hover and disabled") << true << false << true << 3 << 1 << -1 << 2;
        QTest::newRow("disabled only") << false << false << true << 2 << -1 << -1 << 1;
    }
    void cutStrip() {
        QFETCH(bool, hover);
        QFETCH(bool, down);
        QFETCH(bool, disabled);
        const StripLayout layout = CutStrip(hover, down, disabled);
        QTEST(layout.count, "count");
        QTEST(layout.hover, "hoverAt");
        QTEST(layout.down, "downAt");
        QTEST(layout.disabled, "disabledAt");
    }

    // The rows expect the text to split at its first '#' only, with both halves trimmed: "a # b #
    // c" gives "a" and "b # c". Text without a mark becomes the checked hint alone, as in "  Keep
    // ", which gives an empty unchecked hint and "Keep" as the checked one.
    void splitHints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unchecked");
        QTest::addColumn<QString>("checked");
        QTest::newRow("two words, blanks") << "Keep ratio  #  Stretch"
                                           << "Keep ratio"
                                           << "Stretch";
        QTest::newRow("three parts") << "a # b # c"
                                     << "a"
                                     << "b # c";
        QTest::newRow("single word") << "  Keep  "
                                     << ""
                                     << "Keep";
        QTest::newRow("mark first") << "#checked"
                                    << ""
                                    << "checked";
        QTest::newRow("mark last") << "unchecked#"
                                   << "unchecked"
                                   << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void splitHints() {
        QFETCH(QString, text);
        const ButtonHints hints = SplitHints(text);
        QTEST(hints.unchecked, "unchecked");
        QTEST(hints.checked, "checked");
    }

    // A frame count is expected only when the strip is a whole, non-zero multiple of a positive
    // frame width: 300 on 60 gives 5. A remainder (310 leaves 10), a strip narrower than one
    // frame, and a zero or negative width all give -1.
    void animationFrames_data() {
        QTest::addColumn<int>("strip");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("frames");
        QTest::newRow("300 on 60") << 300 << 60 << 5;
        QTest::newRow("310 on 60") << 310 << 60 << -1;
        QTest::newRow("one frame") << 60 << 60 << 1;
        QTest::newRow("narrower than a frame") << 30 << 60 << -1;
        QTest::newRow("button without width") << 300 << 0 << -1;
        QTest::newRow("negative width") << 300 << -60 << -1;
    }
    void animationFrames() {
        QFETCH(int, strip);
        QFETCH(int, frame);
        QTEST(AnimationFrameCount(strip, frame), "frames");
    }

    // The scrolled count truncates toward zero. A thumb at 140 of 0..280 over 5 steps gives 2.5,
    // so 2, and 279 gives 4 rather than 5. With arrows, travel runs 16..264, so a top of 264 is
    // the end. A zero or negative travel gives 0, as does a list that fits.
    void scrollMapping_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("minTop");
        QTest::addColumn<int>("maxTop");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("scrolled");
        QTest::newRow("3 in 300, thumb at end") << 3 << 300 << 280 << 0 << 280 << 0 << 0;
        QTest::newRow("10 in 300, thumb at end") << 10 << 300 << 280 << 0 << 280 << 5 << 5;
        QTest::newRow("10 in 300, thumb at start") << 10 << 300 << 0 << 0 << 280 << 5 << 0;
        QTest::newRow("10 in 300, thumb halfway") << 10 << 300 << 140 << 0 << 280 << 5 << 2;
        QTest::newRow("10 in 300, just short of end") << 10 << 300 << 279 << 0 << 280 << 5 << 4;
        QTest::newRow("arrows, thumb at end") << 10 << 300 << 264 << 16 << 264 << 5 << 5;
        QTest::newRow("no travel") << 10 << 300 << 0 << 0 << 0 << 5 << 0;
        QTest::newRow("thumb taller than bar") << 10 << 300 << 16 << 16 << -4 << 5 << 0;
        QTest::newRow("empty list") << 0 << 300 << 280 << 0 << 280 << 0 << 0;
    }
    // The content height comes from the entry count times the item pitch, so ScrollSteps and
    // ScrolledEntries see the same list height within each row.
    void scrollMapping() {
        QFETCH(int, entries);
        QFETCH(int, listHeight);
        QFETCH(int, top);
        QFETCH(int, minTop);
        QFETCH(int, maxTop);
        const int content = entries * kItemPitch;
        QTEST(ScrollSteps(content, listHeight), "steps");
        QTEST(ScrolledEntries(top, minTop, maxTop, content, listHeight), "scrolled");
    }

    // The rows pin the boundary between content 131 pixels shorter than the list (arrows may move)
    // and 132 shorter (they may not). An empty list never moves, while content taller than the
    // list always does.
    void arrowsMayMove_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<bool>("moves");
        QTest::newRow("3 entries in 300: -102 truncates to -1") << 198 << 300 << true;
        QTest::newRow("131 short") << 169 << 300 << true;
        QTest::newRow("132 short") << 168 << 300 << false;
        QTest::newRow("empty list in 300") << 0 << 300 << false;
        QTest::newRow("longer than the list") << 660 << 300 << true;
    }
    void arrowsMayMove() {
        QFETCH(int, content);
        QFETCH(int, listHeight);
        QTEST(ArrowsMayMove(content, listHeight), "moves");
    }

    // The expected top is minTop plus y minus half the thumb height, with odd heights halved down
    // (21 gives 10), then kept within minTop..maxTop. For example, y 100 with a 20 thumb and a 16
    // arrow gives 16 + 100 - 10 = 106. When maxTop is below minTop, minTop wins.
    void trackClick_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("thumbHeight");
        QTest::addColumn<int>("minTop");
        QTest::addColumn<int>("maxTop");
        QTest::addColumn<int>("top");
        QTest::newRow("y 10, thumb 20") << 10 << 20 << 0 << 280 << 0;
        QTest::newRow("centres") << 100 << 20 << 0 << 280 << 90;
        QTest::newRow("odd thumb halves down") << 100 << 21 << 0 << 280 << 90;
        QTest::newRow("below the end") << 299 << 20 << 0 << 280 << 280;
        QTest::newRow("with up arrow") << 100 << 20 << 16 << 264 << 106;
        QTest::newRow("no travel") << 100 << 20 << 16 << 10 << 16;
    }
    void trackClick() {
        QFETCH(int, y);
        QFETCH(int, thumbHeight);
        QFETCH(int, minTop);
        QFETCH(int, maxTop);
        QTEST(TrackClickTop(y, thumbHeight, minTop, maxTop), "top");
    }

    // The 300-wide bar with 10-wide markers and a 12-wide thumb.
    void thumbMapping_data() {
        // Travel is 268 pixels from 10 to 278, so 50% lands at 10 + 134 = 144. Percentages above
        // 100, however large, stop at 278, while NaN gives the minimum, 10.
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("left");
        QTest::newRow("50") << 50.0 << 144;
        QTest::newRow("0") << 0.0 << 10;
        QTest::newRow("100") << 100.0 << 278;
        QTest::newRow("beyond 100") << 250.0 << 278;
        QTest::newRow("huge") << 1e300 << 278;
        QTest::newRow("not a number") << std::nan("") << 10;
    }
    void thumbMapping() {
        QFETCH(double, percent);
        QTEST(ThumbLeftForPercent(percent, 10, 278), "left");
    }

    // This is the inverse mapping: (x - minLeft) / (maxLeft - minLeft) * 100, so 144 of 10..278
    // gives 134 / 268, which is 50. A zero or negative travel must give 0 rather than a division
    // by zero.
    void thumbPercent_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("minLeft");
        QTest::addColumn<int>("maxLeft");
        QTest::addColumn<double>("percent");
        QTest::newRow("144 of 10..278") << 144 << 10 << 278 << 50.0;
        QTest::newRow("minimum") << 10 << 10 << 278 << 0.0;
        QTest::newRow("maximum") << 278 << 10 << 278 << 100.0;
        QTest::newRow("a third") << 100 << 0 << 300 << 100.0 / 3.0;
        QTest::newRow("no travel") << 10 << 10 << 10 << 0.0;
        QTest::newRow("negative travel") << 10 << 10 << 4 << 0.0;
    }
    // isfinite is checked first, so a NaN or infinity fails plainly. QCOMPARE on doubles is fuzzy,
    // which lets the row for a third match 100.0 / 3.0.
    void thumbPercent() {
        QFETCH(int, x);
        QFETCH(int, minLeft);
        QFETCH(int, maxLeft);
        QFETCH(double, percent);
        const double got = ThumbPercent(x, minLeft, maxLeft);
        QVERIFY(std::isfinite(got));
        QCOMPARE(got, percent);
    }

    // The pixel is 10 + fraction * 280, so 0.875 gives 255. Fractions below 0 or above 1 are held
    // to 10..290, NaN gives 10 and infinity gives 290; the row names give the divisions that
    // produce those two values.
    void trackFractions_data() {
        QTest::addColumn<float>("fraction");
        QTest::addColumn<int>("pixel");
        QTest::newRow("0.25") << 0.25f << 80;
        QTest::newRow("0.75") << 0.75f << 220;
        QTest::newRow("0.875") << 0.875f << 255;
        QTest::newRow("0") << 0.0f << 10;
        QTest::newRow("1") << 1.0f << 290;
        QTest::newRow("below 0") << -0.5f << 10;
        QTest::newRow("above 1") << 7.0f << 290;
        QTest::newRow("0 / 0") << std::numeric_limits<float>::quiet_NaN() << 10;
        QTest::newRow("x / 0") << std::numeric_limits<float>::infinity() << 290;
    }
    void trackFractions() {
        QFETCH(float, fraction);
        QTEST(TrackPixel(fraction, 10, 290), "pixel");
    }

    // This is the inverse of TrackPixel: 80 of 10..290 is 70 / 280, which is 0.25. A span of zero
    // or a reversed span gives 0.
    void trackFractionBack() {
        QCOMPARE(TrackFraction(80, 10, 290), 0.25f);
        QCOMPARE(TrackFraction(290, 10, 290), 1.0f);
        QCOMPARE(TrackFraction(10, 10, 10), 0.0f);
        QCOMPARE(TrackFraction(10, 10, 5), 0.0f);
    }

    // The rows accept a range only when 0 <= start <= stop <= duration and it touches or overlaps
    // the current range. Start may equal the current stop (20..20 against 10..20), but 30..40 and
    // 0..5 against 10..20 are refused. With duration 0, only 0..0 passes.
    void points_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("curStart");
        QTest::addColumn<int>("curStop");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("start beyond current stop") << 30 << 40 << 100 << 10 << 20 << false;
        QTest::newRow("whole clip") << 0 << 100 << 100 << 10 << 20 << true;
        QTest::newRow("reversed") << 20 << 10 << 100 << 10 << 20 << false;
        QTest::newRow("past the end") << 0 << 101 << 100 << 10 << 20 << false;
        QTest::newRow("stop before current start") << 0 << 5 << 100 << 10 << 20 << false;
        QTest::newRow("negative start") << -1 << 20 << 100 << 10 << 20 << false;
        QTest::newRow("empty range inside") << 15 << 15 << 100 << 10 << 20 << true;
        QTest::newRow("start at current stop") << 20 << 20 << 100 << 10 << 20 << true;
        QTest::newRow("duration 0, 0 to 0") << 0 << 0 << 0 << 0 << 0 << true;
        QTest::newRow("duration 0, 0 to 1") << 0 << 1 << 0 << 0 << 0 << false;
    }
    void points() {
        QFETCH(int, start);
        QFETCH(int, stop);
        QFETCH(int, duration);
        QFETCH(int, curStart);
        QFETCH(int, curStop);
        QTEST(PointsAcceptable(start, stop, duration, curStart, curStop), "accepted");
    }

    // The interior is painted through QPainter, and the painter is ended before the single pixel
    // is written directly. That pixel at (2,1) differs from the key by one in blue, so only an
    // exact colour match may count as key. The loop then requires every pixel to be in the region
    // exactly when it is the key colour, naming the failing x,y.
    void colorRegion() {
        // A 6 x 4 bitmap: a magenta border of 1 pixel around grey, and one
        // near-magenta pixel that must stay.
        QImage bitmap(6, 4, QImage::Format_RGB32);
        bitmap.fill(QColor(255, 0, 255));
        QPainter painter(&bitmap);
        painter.fillRect(1, 1, 4, 2, Qt::gray);
        painter.end();
        bitmap.setPixelColor(2, 1, QColor(255, 0, 254));
        const QRegion region = BitmapColorRegion(bitmap, kKeyColour);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool key = bitmap.pixelColor(x, y) == QColor(255, 0, 255);
                QVERIFY2(region.contains(QPoint(x, y)) == key,
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }

    // An image with no key pixels gives an empty region. An image that is all key must give
    // exactly the 5 x 5 rectangle, shown by an empty XOR. A null image gives an empty region.
    void colorRegionExtremes() {
        QImage none(5, 5, QImage::Format_RGB32);
        none.fill(Qt::white);
        QVERIFY(BitmapColorRegion(none, kKeyColour).isEmpty());
        QImage all(5, 5, QImage::Format_RGB32);
        all.fill(QColor(255, 0, 255));
        QVERIFY(BitmapColorRegion(all, kKeyColour).xored(QRegion(0, 0, 5, 5)).isEmpty());
        QVERIFY(BitmapColorRegion(QImage(), kKeyColour).isEmpty());
    }
};

// This creates a QCoreApplication without GUI and runs the slots. The .moc include is needed
// because this Q_OBJECT class is declared in the .cpp itself.
QTEST_GUILESS_MAIN(ControlRules)
#include "tst_controlrules.moc"
