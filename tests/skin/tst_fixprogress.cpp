// The time-line bar on a 300-wide bar with 10-wide markers and a 12-wide
// thumb (minimum 10, maximum 278, track end 290): thumb position, jumps,
// drags, the range markers, the signals they emit, and how the one
// drawn control finds the part under the pointer.
#include "controlkit.h"

#include "core/controlrules.h"
#include "gui/controls/fixprogress.h"
#include "gui/skin/colorregion.h"

#include <cmath>
#include <limits>

using namespace orvo;
using controlkit::Strip;

namespace {

// One positionChanged emission; the defaulted == lets QCOMPARE compare whole lists of them.
struct Change {
    double position;
    bool dragging;
    bool operator==(const Change &other) const = default;
};
// What the bar reported: positionChanged and rangeMarkReleased.
QList<Change> g_changes;
// Each rangeMarkReleased argument; markerDrags expects 1 for the start marker and 0 for the stop
// marker.
QList<int> g_marks;

// Three distinct colours let PaintedAt show which thumb frame is on screen; no test expects the
// third frame to be painted.
const QColor kThumbNormal(200, 0, 0);
const QColor kThumbHover(0, 200, 0);
const QColor kUnusedFrame(0, 0, 200);

struct Parts {
    // The defaults give a minimum thumb left of 10 (one marker width), a maximum of 300 - 10 - 12
    // = 278, and a track end of 300 - 10 = 290.
    int width = 300;
    int thumbWidth = 12;
    // With 0 the markers are null images: the thumb then travels from 0 to 288 and the track ends
    // at 300.
    int markerWidth = 10; // 0: no markers
    qreal scale = 1;      // the strips drawn for a screen of this scale
};

// A strip of frames w x h logical pixels drawn at a scale.
QImage ScaledStrip(const QList<QColor> &frames, int w, int h, qreal scale) {
    // The strip is drawn in device pixels; for example, a 12-wide frame at scale 1.5 becomes 18
    // pixels.
    QImage strip = Strip(frames, qRound(w * scale), qRound(h * scale));
    // The device pixel ratio makes the bar read the strip at its logical size, which partsOfAScale
    // checks.
    strip.setDevicePixelRatio(scale);
    return strip;
}

} // namespace

namespace QTest {
template <> char *toString(const Change &change) {
    // Lets QCOMPARE print a Change on failure; qstrdup gives the copy on the heap that QTest
    // expects to free.
    return qstrdup(qPrintable(QString("(%1, %2)").arg(change.position).arg(change.dragging)));
}
} // namespace QTest

class TimeLine : public QObject {
    Q_OBJECT
    controlkit::MessageLog *m_window = nullptr;
    TFixProgress *m_bar = nullptr;

    // Connects the signals before skinning and clears g_changes afterwards, so nothing emitted
    // during setup is counted; && stops at the first setter that fails, and the later ones are
    // then not called.
    bool Build(const Parts &parts = {}) {
        m_bar = new TFixProgress(m_window);
        QObject::connect(m_bar, &TFixProgress::positionChanged, [](double position, bool dragging) {
            g_changes.append({position, dragging});
        });
        QObject::connect(m_bar, &TFixProgress::rangeMarkReleased,
                         [](int which) { g_marks.append(which); });
        m_bar->move(20, 20);
        const bool markers = parts.markerWidth > 0;
        const qreal scale = parts.scale;
        const QImage marker =
            markers ? ScaledStrip({Qt::yellow, Qt::cyan, Qt::white}, parts.markerWidth, 16, scale)
                    : QImage();
        const bool ok =
            m_bar->SetBackImage(ScaledStrip({Qt::darkGray}, parts.width, 20, scale)) &&
            m_bar->SetRangeImage(ScaledStrip({Qt::darkGreen}, 4, 6, scale)) &&
            m_bar->SetButtonImages(
                ScaledStrip({kThumbNormal, kThumbHover, kUnusedFrame}, parts.thumbWidth, 16, scale),
                marker, marker) &&
            m_bar->ApplySkin();
        m_bar->show();
        g_changes.clear();
        return ok;
    }
    // In the bar's own coordinates, like every rectangle the bar reports.
    int ThumbLeft() const { return m_bar->ThumbRect().x(); }
    // y 10 is the middle of the 20-high bar; points are mapped into the window because the mouse
    // events are sent to the window.
    QPoint OnBar(int x) const { return m_bar->mapTo(m_window, QPoint(x, 10)); }
    // Drags the marker drawn at `marker` by dx, in window coordinates (the
    // marker moves under the pointer).
    void DragMarker(const QRect &marker, int dx) {
        // Grips the marker at its horizontal middle and 8 pixels down, inside the 16-high marker.
        const QPoint grip =
            m_bar->mapTo(m_window, marker.topLeft() + QPoint(marker.width() / 2, 8));
        QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
        // A move to halfway and then to the end, so the marker follows in steps before the
        // release.
        QTest::mouseMove(m_window, grip + QPoint(dx / 2, 0));
        QTest::mouseMove(m_window, grip + QPoint(dx, 0));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip + QPoint(dx, 0));
    }

private slots:
    void init() {
        m_window = new controlkit::MessageLog;
        // A new window is shown for each test; the bar is its child, so cleanup deletes both and
        // only needs to clear the pointer.
        QVERIFY(controlkit::ShowAndWait(m_window));
        g_changes.clear();
        g_marks.clear();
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
        // The 16-high thumb is centred in the 20-high bar at y 2, and the 6-high range at y 7;
        // before any SetRange the range is empty at the minimum.
        QCOMPARE(m_bar->ThumbRect(), QRect(10, 2, 12, 16));
        QCOMPARE(m_bar->RangeRect(), QRect(10, 7, 0, 6));
    }

    void setPosition_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("left");
        QTest::addColumn<double>("position");
        // The thumb travels 278 - 10 = 268 pixels: 50 % gives 10 + 134 = 144, 33.3 % gives about
        // 99, and -1 clamps to 0 %.
        QTest::newRow("50") << 50.0 << 144 << 50.0;
        QTest::newRow("-1") << -1.0 << 10 << 0.0;
        QTest::newRow("0") << 0.0 << 10 << 0.0;
        QTest::newRow("100") << 100.0 << 278 << 100.0;
        QTest::newRow("33.3 keeps the value given") << 33.3 << 99 << 33.3;
    }
    void setPosition() {
        QFETCH(double, percent);
        QVERIFY(Build());
        // Starting from 77 means each row really moves the thumb; SetPosition emits nothing, so
        // g_changes stays empty.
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
        // The thumb is centred on the press: 5 - 6 = -1, clamped to 10.
        QTest::newRow("x 5 clamps to the minimum") << 5 << 10 << 0.0;
        // 150 - 6 = 144, and (144 - 10) x 100 / 268 gives the position.
        QTest::newRow("x 150") << 150 << 144 << 13400.0 / 268;
        // 295 - 6 = 289, clamped to 278.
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
        // The press alone reports exactly one change, with dragging true.
        QCOMPARE(g_changes, (QList<Change>{{position, true}}));

        QTest::mouseMove(m_window, OnBar(x - 40));
        // The thumb follows the pointer by the same 40 pixels within its bounds; from 144 it moves
        // to 104, position 94 x 100 / 268.
        const int dragged = qBound(10, left - 40, 278);
        QCOMPARE(ThumbLeft(), dragged);
        const double draggedPosition = (dragged - 10) * 100 / 268.0;
        QCOMPARE(g_changes.last(), (Change{draggedPosition, true}));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, OnBar(x - 40));
        QVERIFY(!m_bar->Dragging());
        QCOMPARE(g_changes.last(), (Change{draggedPosition, false}));
        // Press, move and release give three changes, and only the release has dragging false.
        QCOMPARE(g_changes.size(), 3);
    }

    // The keys seek from 50 % as a click on the bar would, each once, with
    // dragging false; a disabled thumb takes none.
    void keysSeek_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("target");
        // Right and Left step by 1 %, Page Up and Page Down by 10 %, Home and End go to the ends.
        QTest::newRow("Right") << int(Qt::Key_Right) << true << 51.0;
        QTest::newRow("Left") << int(Qt::Key_Left) << true << 49.0;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << true << 60.0;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << true << 40.0;
        QTest::newRow("Home") << int(Qt::Key_Home) << true << 0.0;
        QTest::newRow("End") << int(Qt::Key_End) << true << 100.0;
        QTest::newRow("disabled") << int(Qt::Key_Right) << false << 50.0;
    }
    void keysSeek() {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(double, target);
        QVERIFY(Build());
        QCOMPARE(m_bar->focusPolicy(), Qt::TabFocus);
        QVERIFY(m_bar->SetPosition(50.0));
        m_bar->SetThumbEnabled(enabled);
        QTest::keyClick(m_bar, Qt::Key(key));
        // ThumbLeftForPercent gives the left edge for a percent over the 10 to 278 travel; a
        // disabled thumb stays at 50 %.
        QCOMPARE(ThumbLeft(), ThumbLeftForPercent(target, 10, 278));
        if (!enabled) {
            QVERIFY(g_changes.isEmpty());
            return;
        }
        QCOMPARE(g_changes.size(), 1);
        QCOMPARE(g_changes[0].dragging, false);
        QCOMPARE(g_changes[0].position, m_bar->Position());
        // The reported position must lie within half a percent of the key's target.
        QVERIFY(qAbs(m_bar->Position() - target) < 0.5);
    }

    void barPressNeedsTheLeftButtonAndAnEnabledThumb() {
        QVERIFY(Build());
        // A right-button click neither moves the thumb nor reports a change.
        QTest::mouseClick(m_window, Qt::RightButton, {}, OnBar(150));
        QCOMPARE(ThumbLeft(), 10);
        m_bar->SetThumbEnabled(false);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, OnBar(150));
        QCOMPARE(ThumbLeft(), 10);
        QVERIFY(g_changes.isEmpty());
    }

    void thumbDrag() {
        QVERIFY(Build());
        m_bar->SetPosition(50);
        // At 50 % the thumb spans 144 to 155, so x 150 grips the thumb itself and it does not
        // jump.
        const QPoint grip = OnBar(150);
        QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
        QCOMPARE(g_changes, (QList<Change>{{50.0, true}}));
        // 144 + 67 = 211, and (211 - 10) x 100 / 268 = 75.
        QTest::mouseMove(m_window, grip + QPoint(67, 0));
        QCOMPARE(ThumbLeft(), 211);
        QCOMPARE(g_changes.last(), (Change{75.0, true}));
        // 144 + 200 = 344 clamps to 278, which is 100 %.
        QTest::mouseMove(m_window, grip + QPoint(200, 0));
        QCOMPARE(ThumbLeft(), 278);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip + QPoint(200, 0));
        QCOMPARE(g_changes.last(), (Change{100.0, false}));
        // Press, two moves and release make four changes.
        QCOMPARE(g_changes.size(), 4);

        // A right click afterwards adds no change.
        QTest::mouseClick(m_window, Qt::RightButton, {}, OnBar(280));
        QCOMPARE(g_changes.size(), 4);
    }

    // Playback never moves the thumb out of the user's hand.
    void setPositionWhileHeld_data() {
        QTest::addColumn<int>("pressAt");
        // x 150 falls on the 50 % thumb (144 to 155), while x 100 falls on the bar and makes the
        // thumb jump to 94.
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
        // While the thumb is held, SetPosition returns true yet moves nothing; once released the
        // same call takes effect.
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
        // The start marker moves over 0 to 280 and the stop marker over 10 to 290: 0.25 x 280 = 70
        // and 10 + 0.75 x 280 = 220.
        QTest::newRow("0.25 to 0.75") << QList<float>{0.25f, 0.75f} << 70 << 220 << true
                                      << QRect(70, 7, 150, 6) << 0.25f << 0.75f;
        // A second SetRange replaces the first: 0.5 x 280 = 140 and 10 + 0.875 x 280 = 255.
        QTest::newRow("0.125 to 0.25, then 0.5 to 0.875")
            << QList<float>{0.125f, 0.25f, 0.5f, 0.875f} << 140 << 255 << true
            << QRect(140, 7, 115, 6) << 0.5f << 0.875f;
        // -1 for both ends disables the markers and parks them at 0 and 290; GetRange then reports
        // 0 to 1, and the range keeps its old left with width 0.
        QTest::newRow("no range") << QList<float>{0.25f, 0.75f, -1.0f, -1.0f} << 0 << 290 << false
                                  << QRect(70, 7, 0, 6) << 0.0f << 1.0f;
        QTest::newRow("whole clip")
            << QList<float>{0.0f, 1.0f} << 0 << 290 << true << QRect(0, 7, 290, 6) << 0.0f << 1.0f;
        // A stop before the start is raised to meet it: both become 0.25, so the stop's left is
        // 80, touching the start marker at 70.
        QTest::newRow("reversed: the markers touch")
            << QList<float>{0.5f, 0.25f} << 70 << 80 << true << QRect(70, 7, 10, 6) << 0.25f
            << 0.25f;
        // NaN ends are read as 0 and 0, leaving the markers touching at the minimum.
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
        QTEST(m_bar->StartMarkerRect().x(), "startLeft");
        QTEST(m_bar->StopMarkerRect().x(), "stopLeft");
        QCOMPARE(m_bar->MarkersEnabled(), enabled);
        QTEST(m_bar->RangeRect(), "range");
        // -7 is a sentinel, so the checks show that GetRange wrote both values.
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
        // Without markers the range spans the full 300 pixels: 0.25 x 300 = 75, with width 75.
        QCOMPARE(m_bar->RangeRect(), QRect(75, 7, 75, 6));
        float start = 0, stop = 0;
        m_bar->GetRange(start, stop);
        QCOMPARE(start, 0.25f);
        QCOMPARE(stop, 0.5f);
    }

    // The markers stop where they touch or at the ends and report their
    // release; they never report a position.
    void markerDrags_data() {
        QTest::addColumn<bool>("startMarker");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("left");
        QTest::addColumn<QRect>("range");
        // The start stops at 220 - 10 = 210, touching the stop marker, and the range shrinks to
        // the 10 pixels between them.
        QTest::newRow("start right onto the stop") << true << 400 << 210 << QRect(210, 7, 10, 6);
        QTest::newRow("start a little right") << true << 20 << 90 << QRect(90, 7, 130, 6);
        QTest::newRow("start far left") << true << -400 << 0 << QRect(0, 7, 220, 6);
        // The stop stops at 70 + 10 = 80, touching the start marker.
        QTest::newRow("stop left onto the start") << false << -400 << 80 << QRect(70, 7, 10, 6);
        QTest::newRow("stop far right") << false << 300 << 290 << QRect(70, 7, 220, 6);
    }
    void markerDrags() {
        QFETCH(bool, startMarker);
        QFETCH(int, dx);
        QVERIFY(Build());
        m_bar->SetRange(0.25f, 0.75f);
        DragMarker(startMarker ? m_bar->StartMarkerRect() : m_bar->StopMarkerRect(), dx);
        QTEST((startMarker ? m_bar->StartMarkerRect() : m_bar->StopMarkerRect()).x(), "left");
        QTEST(m_bar->RangeRect(), "range");
        // Exactly one release report, naming the marker dragged.
        QCOMPARE(g_marks, QList<int>{startMarker ? 1 : 0});
        QVERIFY(g_changes.isEmpty());
        // Whatever the drag, the start marker's right edge never passes the stop marker's left
        // edge.
        QVERIFY(m_bar->StartMarkerRect().x() + 10 <= m_bar->StopMarkerRect().x());
    }

    // Without a SetRange the markers are disabled and parked, so a drag neither moves the stop
    // marker from 290 nor reports a release.
    void parkedMarkersIgnoreThePointer() {
        QVERIFY(Build());
        DragMarker(m_bar->StopMarkerRect(), -100);
        QCOMPARE(m_bar->StopMarkerRect().x(), 290);
        QVERIFY(g_marks.isEmpty());
    }

    // The thumb shows its hover frame under the pointer and its normal
    // frame while held; leaving the bar brings the normal frame back.
    void thumbFrames() {
        Parts parts;
        // A 30-wide thumb leaves its centre well inside the thumb for both painting and hit
        // testing.
        parts.thumbWidth = 30;
        QVERIFY(Build(parts));
        const QRect thumb = m_bar->ThumbRect();
        QCOMPARE(thumb.size(), QSize(30, 16));
        const QPoint at = thumb.center();
        QCOMPARE(controlkit::PaintedAt(m_bar, at), kThumbNormal);
        QTest::mouseMove(m_bar, at);
        QCOMPARE(m_bar->PartAt(at), TFixProgress::Part::Thumb);
        QCOMPARE(controlkit::PaintedAt(m_bar, at), kThumbHover);
        QTest::mousePress(m_bar, Qt::LeftButton, {}, at);
        QCOMPARE(controlkit::PaintedAt(m_bar, at), kThumbNormal);
        QTest::mouseRelease(m_bar, Qt::LeftButton, {}, at);
        QCOMPARE(controlkit::PaintedAt(m_bar, at), kThumbHover);
        // Moving the pointer far outside the bar counts as leaving it.
        QTest::mouseMove(m_window, QPoint(600, 400));
        QCOMPARE(controlkit::PaintedAt(m_bar, at), kThumbNormal);
    }

    // Key-colour pixels of a part are not the part's: they show and take
    // presses for what lies beneath (here the bar, whose press jumps).
    void keyColourPixelsBelongToTheBar() {
        QVERIFY(Build());
        // The first 4 columns of the normal frame become the key colour, a third of its 12-pixel
        // width.
        QImage thumb = Strip({kThumbNormal, kThumbHover, kUnusedFrame}, 12, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 4; ++x)
                thumb.setPixel(x, y, kKeyColour); // the normal frame's left third
        // Null markers remove the markers, so 50 % lands at 0 + 0.5 x 288 = 144.
        QVERIFY(m_bar->SetButtonImages(thumb, QImage(), QImage()));
        QVERIFY(m_bar->ApplySkin());
        m_bar->SetPosition(50); // without markers: a 288-pixel travel
        const QRect r = m_bar->ThumbRect();
        QCOMPARE(r.x(), 144);
        // x 145 lies in the keyed columns 144 to 147 and x 152 in the solid part.
        const QPoint keyed(r.x() + 1, 10), solid(r.x() + 8, 10);
        QCOMPARE(m_bar->PartAt(keyed), TFixProgress::Part::Bar);
        QCOMPARE(m_bar->PartAt(solid), TFixProgress::Part::Thumb);
        QCOMPARE(controlkit::PaintedAt(m_bar, keyed), QColor(Qt::darkGray));
        QCOMPARE(controlkit::PaintedAt(m_bar, solid), kThumbNormal);
        QTest::mousePress(m_bar, Qt::LeftButton, {}, keyed);
        QVERIFY2(m_bar->Dragging(), "a press on the keyed pixels is a press on the bar");
        // The press at 145 is a press on the bar, so the 12-wide thumb centres on it: 145 - 6 =
        // 139.
        QCOMPARE(ThumbLeft(), keyed.x() - 6);
        QTest::mouseRelease(m_bar, Qt::LeftButton, {}, keyed);
    }

    // Strips drawn for a screen scale give the parts their logical sizes,
    // and the key-colour pixels of the scaled thumb (its left third) go to
    // the bar, for the pointer and on the screen.
    void partsOfAScale_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void partsOfAScale() {
        QFETCH(qreal, scale);
        Parts parts;
        parts.scale = scale;
        QVERIFY(Build(parts));
        QCOMPARE(m_bar->size(), QSize(300, 20));
        QCOMPARE(m_bar->ThumbRect().size(), QSize(12, 16));
        QCOMPARE(m_bar->StartMarkerRect().size(), QSize(10, 16));
        QCOMPARE(m_bar->MinThumbLeft(), 10);
        QCOMPARE(m_bar->MaxThumbLeft(), 278);
        // At scale 1.5 each frame is 18 device pixels wide, and qRound(4 x 1.5) = 6 of them are
        // keyed, still 4 logical pixels.
        QImage thumb = ScaledStrip({kThumbNormal, kThumbHover, kUnusedFrame}, 12, 16, scale);
        for (int y = 0; y < thumb.height(); ++y)
            for (int x = 0; x < qRound(4 * scale); ++x)
                thumb.setPixel(x, y, kKeyColour);
        QVERIFY(m_bar->SetButtonImages(thumb, QImage(), QImage()));
        QVERIFY(m_bar->ApplySkin());
        m_bar->SetPosition(50);
        const QRect r = m_bar->ThumbRect();
        // The same logical offsets as in the unscaled test must give the same parts and colours.
        const QPoint keyed(r.x() + 1, 10), solid(r.x() + 8, 10);
        QCOMPARE(m_bar->PartAt(keyed), TFixProgress::Part::Bar);
        QCOMPARE(m_bar->PartAt(solid), TFixProgress::Part::Thumb);
        QCOMPARE(controlkit::PaintedAt(m_bar, keyed), QColor(Qt::darkGray));
        QCOMPARE(controlkit::PaintedAt(m_bar, solid), kThumbNormal);
    }

    void buttonImageRefusals() {
        QVERIFY(Build());
        const QImage marker = Strip({Qt::yellow, Qt::cyan, Qt::white}, 10, 16);
        const QImage wideThumb = Strip({kThumbNormal, kThumbHover, kUnusedFrame}, 20, 16);
        // A null thumb is refused.
        QVERIFY(!m_bar->SetButtonImages(QImage(), marker, marker));
        // Only one marker is refused, yet the thumb is still taken and the earlier markers are
        // kept.
        QVERIFY(!m_bar->SetButtonImages(wideThumb, marker, QImage()));
        QCOMPARE(m_bar->ThumbRect().width(), 20); // the thumb is still updated
        QVERIFY(m_bar->HasMarkers());
        QVERIFY(!m_bar->SetButtonImages(wideThumb, QImage(), marker));
        // A thumb with no markers at all is accepted and removes the markers.
        QVERIFY(m_bar->SetButtonImages(wideThumb, QImage(), QImage()));
        QVERIFY(!m_bar->HasMarkers());
        QVERIFY(m_bar->ApplySkin());
        QCOMPARE(m_bar->MinThumbLeft(), 0);
        // Without markers a 20-wide thumb travels from 0 to 300 - 20 = 280.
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
        // Null back and range images are refused.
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
        // ApplySkin fails when any part is missing and leaves the bar's size as it was.
        QVERIFY(!m_bar->ApplySkin());
        QCOMPARE(m_bar->size(), before);
        QVERIFY(m_bar->SetPosition(50)); // unskinned: nothing to move, no crash
        float start = -1, stop = -1;
        m_bar->GetRange(start, stop);
        // An unskinned bar reports the range 0 to 0.
        QCOMPARE(start, 0.0f);
        QCOMPARE(stop, 0.0f);
    }

    // A skin without travel or track: nothing divides by zero.
    void noTravel() {
        Parts parts;
        // Thumb 280 with 10-wide markers: the maximum left is 300 - 10 - 280 = 10, equal to the
        // minimum, so the thumb has no travel.
        parts.thumbWidth = 280;
        parts.markerWidth = 10;
        QVERIFY(Build(parts));
        QCOMPARE(m_bar->MaxThumbLeft(), 10);
        QTest::mousePress(m_window, Qt::LeftButton, {}, OnBar(5));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, OnBar(5));
        // With no travel every reported position is 0 and each one is finite.
        QCOMPARE(m_bar->Position(), 0.0);
        for (const Change &change : std::as_const(g_changes))
            QVERIFY(std::isfinite(change.position));

        parts.thumbWidth = 12;
        // 150-wide markers make the track end (300 - 150) equal the minimum thumb left of 150, a
        // track of zero length.
        parts.markerWidth = 150;
        // The old bar is deleted by hand because Build creates a new one on the same window.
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
