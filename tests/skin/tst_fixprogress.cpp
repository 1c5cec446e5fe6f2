// The time-line bar on a 300-wide bar with 10-wide markers and a 12-wide
// thumb (minimum 10, maximum 278, track end 290): thumb position, jumps,
// drags, the range markers and the callback and message they produce.
#include "controlkit.h"

#include "skin/fixprogress.h"
#include "skin/imagebutton.h"

#include <cmath>
#include <limits>

using namespace orvo;
using controlkit::Strip;

namespace {

struct Change {
    double position;
    bool dragging;
    bool operator==(const Change &other) const = default;
};
QList<Change> g_changes;
TFixProgress *g_bar = nullptr;
bool g_rightBar = true;

void RecordChange(double position, bool dragging, TFixProgress *bar) {
    g_changes.append({position, dragging});
    g_rightBar = g_rightBar && bar == g_bar;
}

const QColor kThumbNormal(200, 0, 0);
const QColor kThumbHover(0, 200, 0);
const QColor kUnusedFrame(0, 0, 200);

struct Parts {
    int width = 300;
    int thumbWidth = 12;
    int markerWidth = 10; // 0: no markers
};

} // namespace

namespace QTest {
template <> char *toString(const Change &change) {
    return qstrdup(qPrintable(QString("(%1, %2)").arg(change.position).arg(change.dragging)));
}
} // namespace QTest

class TimeLine : public QObject {
    Q_OBJECT
    controlkit::MessageLog *m_window = nullptr;
    TFixProgress *m_bar = nullptr;

    bool Build(const Parts &parts = {}) {
        m_bar = new TFixProgress(m_window);
        g_bar = m_bar;
        m_bar->SetOnChange(RecordChange);
        m_bar->move(20, 20);
        const bool markers = parts.markerWidth > 0;
        const QImage marker =
            markers ? Strip({Qt::yellow, Qt::cyan, Qt::white}, parts.markerWidth, 16) : QImage();
        const bool ok = m_bar->SetBackImage(Strip({Qt::darkGray}, parts.width, 20)) &&
                        m_bar->SetRangeImage(Strip({Qt::darkGreen}, 4, 6)) &&
                        m_bar->SetButtonImages(
                            Strip({kThumbNormal, kThumbHover, kUnusedFrame}, parts.thumbWidth, 16),
                            marker, marker) &&
                        m_bar->ApplySkin();
        m_bar->show();
        g_changes.clear();
        return ok;
    }
    int ThumbLeft() const { return m_bar->Thumb()->x(); }
    QPoint OnBar(int x) const { return m_bar->mapTo(m_window, QPoint(x, 10)); }
    // Drags a marker by dx, in window coordinates (the marker moves under
    // the pointer).
    void DragMarker(TImageButton *marker, int dx) {
        const QPoint grip = marker->mapTo(m_window, QPoint(marker->width() / 2, 8));
        QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
        QTest::mouseMove(m_window, grip + QPoint(dx / 2, 0));
        QTest::mouseMove(m_window, grip + QPoint(dx, 0));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip + QPoint(dx, 0));
    }

private slots:
    void init() {
        m_window = new controlkit::MessageLog;
        QVERIFY(controlkit::ShowAndWait(m_window));
        g_changes.clear();
        g_rightBar = true;
    }
    void cleanup() {
        delete m_window;
        m_window = nullptr;
        m_bar = nullptr;
    }

    void geometry() {
        QVERIFY(Build());
        QCOMPARE(m_bar->size(), QSize(300, 20));
        QCOMPARE(m_bar->MinThumbLeft(), 10);
        QCOMPARE(m_bar->MaxThumbLeft(), 278);
        QCOMPARE(m_bar->TrackEnd(), 290);
        QCOMPARE(m_bar->Thumb()->geometry(), QRect(10, 2, 12, 16));
        QCOMPARE(m_bar->RangeImage()->geometry(), QRect(10, 7, 0, 6));
    }

    void setPosition_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("left");
        QTest::addColumn<double>("position");
        QTest::newRow("50") << 50.0 << 144 << 50.0;
        QTest::newRow("-1") << -1.0 << 10 << 0.0;
        QTest::newRow("0") << 0.0 << 10 << 0.0;
        QTest::newRow("100") << 100.0 << 278 << 100.0;
        QTest::newRow("33.3 keeps the value given") << 33.3 << 99 << 33.3;
    }
    void setPosition() {
        QFETCH(double, percent);
        QVERIFY(Build());
        QVERIFY(m_bar->SetPosition(77.0));
        QVERIFY(m_bar->SetPosition(percent));
        QTEST(ThumbLeft(), "left");
        QTEST(m_bar->Position(), "position");
        QVERIFY(g_changes.isEmpty());
    }

    // A press on the bar centres the thumb on it and the drag goes on with
    // the thumb until the release.
    void barPressJumps_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("left");
        QTest::addColumn<double>("position");
        QTest::newRow("x 5 clamps to the minimum") << 5 << 10 << 0.0;
        QTest::newRow("x 150") << 150 << 144 << 13400.0 / 268;
        QTest::newRow("x 295 clamps to the maximum") << 295 << 278 << 100.0;
    }
    void barPressJumps() {
        QFETCH(int, x);
        QFETCH(int, left);
        QFETCH(double, position);
        QVERIFY(Build());
        QTest::mousePress(m_window, Qt::LeftButton, {}, OnBar(x));
        QCOMPARE(ThumbLeft(), left);
        QCOMPARE(m_bar->Position(), position);
        QVERIFY(m_bar->Dragging());
        QCOMPARE(g_changes, (QList<Change>{{position, true}}));

        QTest::mouseMove(m_window, OnBar(x - 40));
        const int dragged = qBound(10, left - 40, 278);
        QCOMPARE(ThumbLeft(), dragged);
        const double draggedPosition = (dragged - 10) * 100 / 268.0;
        QCOMPARE(g_changes.last(), (Change{draggedPosition, true}));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, OnBar(x - 40));
        QVERIFY(!m_bar->Dragging());
        QCOMPARE(g_changes.last(), (Change{draggedPosition, false}));
        QCOMPARE(g_changes.size(), 3);
        QVERIFY(g_rightBar);
    }

    void barPressNeedsTheLeftButtonAndAnEnabledThumb() {
        QVERIFY(Build());
        QTest::mouseClick(m_window, Qt::RightButton, {}, OnBar(150));
        QCOMPARE(ThumbLeft(), 10);
        m_bar->Thumb()->SetButtonEnabled(false);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, OnBar(150));
        QCOMPARE(ThumbLeft(), 10);
        QVERIFY(g_changes.isEmpty());
    }

    void thumbDrag() {
        QVERIFY(Build());
        m_bar->SetPosition(50);
        const QPoint grip = OnBar(150);
        QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
        QCOMPARE(g_changes, (QList<Change>{{50.0, true}}));
        QTest::mouseMove(m_window, grip + QPoint(67, 0));
        QCOMPARE(ThumbLeft(), 211);
        QCOMPARE(g_changes.last(), (Change{75.0, true}));
        QTest::mouseMove(m_window, grip + QPoint(200, 0));
        QCOMPARE(ThumbLeft(), 278);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip + QPoint(200, 0));
        QCOMPARE(g_changes.last(), (Change{100.0, false}));
        QCOMPARE(g_changes.size(), 4);

        QTest::mouseClick(m_window, Qt::RightButton, {}, OnBar(280));
        QCOMPARE(g_changes.size(), 4);
    }

    // Playback never moves the thumb out of the user's hand.
    void setPositionWhileHeld_data() {
        QTest::addColumn<int>("pressAt");
        QTest::newRow("holding the thumb") << 150;
        QTest::newRow("dragging from the bar") << 100;
    }
    void setPositionWhileHeld() {
        QFETCH(int, pressAt);
        QVERIFY(Build());
        m_bar->SetPosition(50);
        QTest::mousePress(m_window, Qt::LeftButton, {}, OnBar(pressAt));
        const int held = ThumbLeft();
        const double position = m_bar->Position();
        QVERIFY(m_bar->SetPosition(80));
        QCOMPARE(ThumbLeft(), held);
        QCOMPARE(m_bar->Position(), position);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, OnBar(pressAt));
        m_bar->SetPosition(80);
        QCOMPARE(m_bar->Position(), 80.0);
    }

    void setRange_data() {
        QTest::addColumn<QList<float>>("ranges"); // pairs, applied in turn
        QTest::addColumn<int>("startLeft");
        QTest::addColumn<int>("stopLeft");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRect>("range");
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("stop");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("0.25 to 0.75") << QList<float>{0.25f, 0.75f} << 70 << 220 << true
                                      << QRect(70, 7, 150, 6) << 0.25f << 0.75f;
        QTest::newRow("0.125 to 0.25, then 0.5 to 0.875")
            << QList<float>{0.125f, 0.25f, 0.5f, 0.875f} << 140 << 255 << true
            << QRect(140, 7, 115, 6) << 0.5f << 0.875f;
        QTest::newRow("no range") << QList<float>{0.25f, 0.75f, -1.0f, -1.0f} << 0 << 290 << false
                                  << QRect(70, 7, 0, 6) << 0.0f << 1.0f;
        QTest::newRow("whole clip")
            << QList<float>{0.0f, 1.0f} << 0 << 290 << true << QRect(0, 7, 290, 6) << 0.0f << 1.0f;
        QTest::newRow("reversed: the markers touch")
            << QList<float>{0.5f, 0.25f} << 70 << 80 << true << QRect(70, 7, 10, 6) << 0.25f
            << 0.25f;
        QTest::newRow("0 / 0 of a clip without duration")
            << QList<float>{nan, nan} << 0 << 10 << true << QRect(0, 7, 10, 6) << 0.0f << 0.0f;
    }
    void setRange() {
        QFETCH(QList<float>, ranges);
        QFETCH(bool, enabled);
        QFETCH(float, start);
        QFETCH(float, stop);
        QVERIFY(Build());
        for (qsizetype i = 0; i < ranges.size(); i += 2)
            m_bar->SetRange(ranges[i], ranges[i + 1]);
        QTEST(m_bar->StartMarker()->x(), "startLeft");
        QTEST(m_bar->StopMarker()->x(), "stopLeft");
        QCOMPARE(m_bar->StartMarker()->isEnabled(), enabled);
        QCOMPARE(m_bar->StopMarker()->isEnabled(), enabled);
        QTEST(m_bar->RangeImage()->geometry(), "range");
        float gotStart = -7, gotStop = -7;
        m_bar->GetRange(gotStart, gotStop);
        QCOMPARE(gotStart, start);
        QCOMPARE(gotStop, stop);
    }

    void rangeWithoutMarkers() {
        Parts parts;
        parts.markerWidth = 0;
        QVERIFY(Build(parts));
        QCOMPARE(m_bar->MinThumbLeft(), 0);
        QCOMPARE(m_bar->MaxThumbLeft(), 288);
        QCOMPARE(m_bar->TrackEnd(), 300);
        m_bar->SetRange(0.25f, 0.5f);
        QCOMPARE(m_bar->RangeImage()->geometry(), QRect(75, 7, 75, 6));
        float start = 0, stop = 0;
        m_bar->GetRange(start, stop);
        QCOMPARE(start, 0.25f);
        QCOMPARE(stop, 0.5f);
    }

    // The markers stop where they touch or at the ends and report their
    // release; they never call OnChange.
    void markerDrags_data() {
        QTest::addColumn<bool>("startMarker");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("left");
        QTest::addColumn<QRect>("range");
        QTest::newRow("start right onto the stop") << true << 400 << 210 << QRect(210, 7, 10, 6);
        QTest::newRow("start a little right") << true << 20 << 90 << QRect(90, 7, 130, 6);
        QTest::newRow("start far left") << true << -400 << 0 << QRect(0, 7, 220, 6);
        QTest::newRow("stop left onto the start") << false << -400 << 80 << QRect(70, 7, 10, 6);
        QTest::newRow("stop far right") << false << 300 << 290 << QRect(70, 7, 220, 6);
    }
    void markerDrags() {
        QFETCH(bool, startMarker);
        QFETCH(int, dx);
        QVERIFY(Build());
        m_bar->SetRange(0.25f, 0.75f);
        TImageButton *marker = startMarker ? m_bar->StartMarker() : m_bar->StopMarker();
        DragMarker(marker, dx);
        QTEST(marker->x(), "left");
        QTEST(m_bar->RangeImage()->geometry(), "range");
        const QList<controlkit::Message> marks = m_window->Of(ORVO_WM_RANGEMARK);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].wParam, uintptr_t(startMarker ? 1 : 0));
        QCOMPARE(marks[0].lParam, 0);
        QVERIFY(g_changes.isEmpty());
        QVERIFY(m_bar->StartMarker()->x() + 10 <= m_bar->StopMarker()->x());
    }

    void parkedMarkersIgnoreThePointer() {
        QVERIFY(Build());
        DragMarker(m_bar->StopMarker(), -100);
        QCOMPARE(m_bar->StopMarker()->x(), 290);
        QVERIFY(m_window->Of(ORVO_WM_RANGEMARK).isEmpty());
    }

    void thumbFrames() {
        Parts parts;
        parts.thumbWidth = 30;
        QVERIFY(Build(parts));
        TImageButton *thumb = m_bar->Thumb();
        QCOMPARE(thumb->size(), QSize(30, 16));
        QVERIFY(thumb->Shaped());
        QCOMPARE(controlkit::PaintedAt(thumb, QPoint(15, 8)), kThumbNormal);
        QTest::mouseMove(thumb, QPoint(15, 8));
        QCOMPARE(controlkit::PaintedAt(thumb, QPoint(15, 8)), kThumbHover);
        QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(15, 8));
        QCOMPARE(controlkit::PaintedAt(thumb, QPoint(15, 8)), kThumbNormal);
        QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(15, 8));
    }

    void buttonImageRefusals() {
        QVERIFY(Build());
        const QImage marker = Strip({Qt::yellow, Qt::cyan, Qt::white}, 10, 16);
        const QImage wideThumb = Strip({kThumbNormal, kThumbHover, kUnusedFrame}, 20, 16);
        QVERIFY(!m_bar->SetButtonImages(QImage(), marker, marker));
        QVERIFY(!m_bar->SetButtonImages(wideThumb, marker, QImage()));
        QCOMPARE(m_bar->Thumb()->width(), 20); // the thumb is still updated
        QVERIFY(m_bar->StartMarker() && m_bar->StopMarker());
        QVERIFY(!m_bar->SetButtonImages(wideThumb, QImage(), marker));
        QVERIFY(m_bar->SetButtonImages(wideThumb, QImage(), QImage()));
        QCOMPARE(m_bar->StartMarker(), nullptr);
        QCOMPARE(m_bar->StopMarker(), nullptr);
        QVERIFY(m_bar->ApplySkin());
        QCOMPARE(m_bar->MinThumbLeft(), 0);
        QCOMPARE(m_bar->MaxThumbLeft(), 280);
    }

    void applySkinNeedsEveryPart_data() {
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("no background") << false << true << true;
        QTest::newRow("no range image") << true << false << true;
        QTest::newRow("no thumb") << true << true << false;
    }
    void applySkinNeedsEveryPart() {
        QFETCH(bool, back);
        QFETCH(bool, range);
        QFETCH(bool, buttons);
        m_bar = new TFixProgress(m_window);
        QVERIFY(!m_bar->SetBackImage(QImage()));
        QVERIFY(!m_bar->SetRangeImage(QImage()));
        if (back)
            QVERIFY(m_bar->SetBackImage(Strip({Qt::darkGray}, 300, 20)));
        if (range)
            QVERIFY(m_bar->SetRangeImage(Strip({Qt::darkGreen}, 4, 6)));
        if (buttons)
            QVERIFY(m_bar->SetButtonImages(Strip({Qt::red, Qt::green, Qt::blue}, 12, 16), QImage(),
                                           QImage()));
        const QSize before = m_bar->size();
        QVERIFY(!m_bar->ApplySkin());
        QCOMPARE(m_bar->size(), before);
        QVERIFY(m_bar->SetPosition(50)); // unskinned: nothing to move, no crash
        float start = -1, stop = -1;
        m_bar->GetRange(start, stop);
        QCOMPARE(start, 0.0f);
        QCOMPARE(stop, 0.0f);
    }

    // A skin without travel or track: nothing divides by zero.
    void noTravel() {
        Parts parts;
        parts.thumbWidth = 280;
        parts.markerWidth = 10;
        QVERIFY(Build(parts));
        QCOMPARE(m_bar->MaxThumbLeft(), 10);
        QTest::mousePress(m_window, Qt::LeftButton, {}, OnBar(5));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, OnBar(5));
        QCOMPARE(m_bar->Position(), 0.0);
        for (const Change &change : std::as_const(g_changes))
            QVERIFY(std::isfinite(change.position));

        parts.thumbWidth = 12;
        parts.markerWidth = 150;
        delete m_bar;
        QVERIFY(Build(parts));
        QCOMPARE(m_bar->TrackEnd(), m_bar->MinThumbLeft());
        m_bar->SetRange(0.25f, 0.75f);
        float start = -1, stop = -1;
        m_bar->GetRange(start, stop);
        QVERIFY(std::isfinite(start) && std::isfinite(stop));
    }
};

QTEST_MAIN(TimeLine)
#include "tst_fixprogress.moc"
