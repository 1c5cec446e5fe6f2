// The progress window: its parts, the idle picture, the two percentages and
// their bars, status lines arriving from the engine's thread, the run's
// times, the desktop notice at a run's end, Close refused during a run,
// Browse, and presses that reach the drag handlers.
#include "core/convertdef.h"
#include "core/timetext.h"
#include "gui/application.h"
#include "gui/controls/timage.h"
#include "platform/desktopnotice.h"
#include "platform/settingsstore.h"
#include "runfixture.h"
#include "support/notificationbus.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
// Presses go through the window, so they land where a user's would.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

using InfoFromThread = int (*)(const char *const *lines, int count);
using FinishFn = int (*)(int outcome, const char *reason);

using test::label;

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The session bus of this process, with a notification service on it.
    test::PrivateBus m_bus;
    test::NotificationRecorder m_notices;

    // Each call builds a fresh main and progress window whose program folder is the temporary
    // directory, whose engine is the scripted test library, and whose output goes to the
    // directory's out/ folder. The output uses the single kProfile320 profile and the scripted
    // checker. Slots call it after their ScriptedSeam, so the windows are built while that seam is
    // in place.
    test::RunWindows makeWindows() {
        return test::makeRunWindows(
            m_dir.path(), QString(ORVO_TEST_DIR) + "/engines/scripted/libEncoder.so",
            m_dir.path() + "/out/", {test::kProfile320}, test::scriptedChecker());
    }

    // A clip from start lasting length seconds, shown as the run shows it.
    static void showClip(TProgressWindow &w, int32_t start, int32_t length) {
        // StopSeconds is start plus length, so showClip(p, 10, 60) gives a stop of 70 s, which the
        // window shows as 00:01:10.
        ConvertDef def;
        def.StartSeconds = start;
        def.StopSeconds = start + length;
        def.LengthSeconds = length;
        // Both paths have a folder and more than one dot, so the labels are expected to show only
        // the last path part with its whole name, such as clip.one.avi.
        def.SourcePath = "/media/in/clip.one.avi";
        def.DestinationPath = "/media/out/clip.one1.MP4";
        def.StartText = FormatTime(start);
        def.StopText = FormatTime(start + length);
        // ShowClip only fills the clip's labels. The percentage labels and bars keep whatever
        // SetProgress last gave them.
        w.ShowClip(def);
    }
    // The main window's queue runs its clips on the scripted engine, which
    // holds each until finish().
    static void startRun(const test::RunWindows &w) {
        // The Start button's signal is emitted directly instead of pressing it, so no visible
        // window or mouse is needed to start the queue.
        emit w.progress->TB_Start->clicked();
        // Checked at once, with no waiting: the click alone is expected to put the queue into
        // converting.
        QVERIFY(w.main->queue().converting());
    }
    static void finish(const test::RunWindows &w, int outcome) {
        // The exported TestEngine_Finish ends the clip the scripted engine is holding, with the
        // outcome given. A return of 0 is the only answer the test accepts.
        QCOMPARE(w.entry<FinishFn>("TestEngine_Finish")(outcome, nullptr), 0);
        // Lets queued events from the engine's end of the clip reach the queue before the wait
        // below.
        QCoreApplication::processEvents();
        // The run ends once the clip written is checked.
        QTRY_VERIFY_WITH_TIMEOUT(!w.main->queue().checking(), 30000);
    }

private slots:
    // Runs once before all slots. The home folder and session bus set here are shared by every
    // test in this object.
    void initTestCase() {
        // Settings and program folders then live under the temporary directory, away from the
        // user's own home.
        test::usePrivateHome(m_dir.path());
        QVERIFY2(!m_bus.address().isEmpty(), "dbus-daemon does not start");
        // Set before any notice is sent, so DesktopNotice talks to the private bus and never to
        // the user's desktop.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        // From here on, the recorder answers as the notification service, and every notice sent on
        // the bus is appended to m_notices.notices.
        QVERIFY(m_notices.serve(m_bus.connect("notification service")));
    }

    void partsAreCreatedInOrderWhereTheSkinFindsThem() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        QStringList created;
        // components() gives the window's parts in creation order. Class name plus object name
        // pins both the type and the name the skin looks up.
        for (const QObject *component : p.components())
            created << QString(component->metaObject()->className()) + " " +
                           component->objectName();
        QCOMPARE(created,
                 (QStringList{
                     "orvo::TImage Img_Background", "orvo::TImage Img_Progress",
                     "orvo::TImage Img_CP", "orvo::TImage Img_TP",
                     "orvo::TDynamicImageButton TB_Start", "orvo::TDynamicImageButton TB_Stop",
                     "orvo::TDynamicImageButton TB_Close", "orvo::TDynamicImageButton TB_Browse",
                     "orvo::TDynamicImageButton TB_Pause", "orvo::TDynamicImageButton TB_Resume"}));
        // Without Process.png no companion is made, so exactly ten components are listed above.
        QVERIFY(!p.companion()); // no "Process.png" in the skin folder
        QCOMPARE(p.size(), QSize(546, 346));
        QCOMPARE(p.objectName(), QString("ProgressWindow"));
        QCOMPARE(p.Img_Background->parentWidget(), &p);
        // A disabled background takes no input of its own. pressesOnTheSurfaceStartADrag checks
        // that a press on it still starts a drag.
        QVERIFY(!p.Img_Background->isEnabled());
        // Index 0 among the window's children means it is stacked first, under every later
        // sibling.
        QCOMPARE(p.children().indexOf(p.Img_Background), 0); // behind everything
        for (TImage *bar : {p.Img_Progress, p.Img_CP, p.Img_TP})
            QCOMPARE(bar->parentWidget(), p.Panel_Progress);
        // The two moving bars are transparent, so the Img_Progress bar under them shows through.
        QVERIFY(p.Img_CP->transparent() && p.Img_TP->transparent());
        // Stacking order within the panel: background bar, moving bars, numbers.
        const QObjectList stack = p.Panel_Progress->children();
        QCOMPARE(stack.indexOf(p.Img_Progress), 0);
        // A number label after Img_TP in the panel's child list is stacked above the bars, so the
        // percentages stay readable over a full bar.
        for (QLabel *number : {p.Label_CP, p.Label_TP, p.Label10, p.Label9})
            QVERIFY(stack.indexOf(number) > stack.indexOf(p.Img_TP));

        // The fixed texts and the idle picture of a fresh window.
        const std::pair<const char *, const char *> texts[] = {
            {"Label1", "Current Clip :"},
            {"Label2", "Destination Name :"},
            {"Label5", "Start Time :"},
            {"Label6", "Stop Time :"},
            {"Label3", "Total Length :"},
            {"Label4", "Current Time :"},
            {"Label10", "%"},
            {"Label9", "%"},
            {"Label_SrcName", ""},
            {"Label_DesName", ""},
            {"Label_StartTime", "00:00:00"},
            {"Label_StopTime", "00:00:00"},
            {"Label_Length", "00:00:00"},
            {"Label_CurrentTime", "00:00:00"},
            {"Label_CP", "0"},
            {"Label_TP", "0"},
            {"Label11", "Elapsed :"},
            {"Label_Elapsed", "00:00:00"},
            {"Label_ClipLeft", "--:--:-- left"},
            {"Label_TotalLeft", "--:--:-- left"}};
        // Each name is looked up with test::label and compared with the exact text; an empty text
        // must be empty, not only blank.
        for (const auto &[name, text] : texts)
            QCOMPARE(label(p, name), QString(text));
        // In the idle picture only Start shows, and Stop, Pause and Resume stay hidden until a run
        // starts.
        QVERIFY(!p.TB_Start->isHidden());
        QVERIFY(p.TB_Stop->isHidden());
        QVERIFY(p.TB_Pause->isHidden() && p.TB_Resume->isHidden());
        QVERIFY(p.Edit_WorkingFolder->isReadOnly());
        // The folder field shows the program's work path as it was when the window was made.
        QCOMPARE(p.Edit_WorkingFolder->text(), test::program().path_Work);
    }

    void theCompanionComesFromProcessPng() {
        ScriptedSeam seam;
        auto w = makeWindows();
        // The first progress window is destroyed before Process.png exists, so the one rebuilt
        // below is the window that finds the image.
        w.progress.reset();
        QVERIFY(QDir().mkpath(test::program().path_Skin));
        // A half-transparent 60 by 40 image is enough; the test only checks that a companion
        // exists, not how it looks.
        QImage png(60, 40, QImage::Format_ARGB32);
        png.fill(QColor(0, 128, 255, 128));
        QVERIFY(png.save(test::program().path_Skin + "Process.png"));
        // The rebuilt window shares the program and the main window's queue, just as the one from
        // makeRunWindows does.
        w.progress = std::make_unique<TProgressWindow>(test::program(), w.main->queue());
        TProgressWindow &p = *w.progress;

        QVERIFY(p.companion());
        // Eleven parts: the ten of the plain window plus the companion, which is made last.
        QCOMPARE(p.components().size(), 11);
        QCOMPARE(p.components().last(), p.companion());
        QCOMPARE(p.companion()->metaObject()->className(), "orvo::TTrans");
        p.show();
        // The companion follows the window: it shows with it and hides when the window closes.
        QVERIFY(p.companion()->isVisible());
        p.close();
        QVERIFY(!p.companion()->isVisible());
    }

    void resetBringsBackTheIdlePicture() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // Three clips make the earlier SetProgress(70, 2, 3) a valid position in the list.
        for (int i = 0; i < 3; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        showClip(p, 30, 40);
        p.SetProgress(70, 2, 3);
        p.TB_Start->hide();
        p.TB_Stop->show();
        // The work path is changed after the window was made, to show that ResetProgress reads it
        // again and does not keep the old text.
        test::program().path_Work = "/elsewhere/";

        // Reset clears the clip labels, zeroes both numbers, swaps Stop back for Start and
        // refreshes the folder field.
        p.ResetProgress();
        QCOMPARE(label(p, "Label_SrcName"), QString());
        QCOMPARE(label(p, "Label_StopTime"), QString("00:00:00"));
        QCOMPARE(label(p, "Label_CP"), QString("0"));
        QCOMPARE(label(p, "Label_TP"), QString("0"));
        QCOMPARE(p.Edit_WorkingFolder->text(), QString("/elsewhere/"));
        QVERIFY(!p.TB_Start->isHidden());
        QVERIFY(p.TB_Stop->isHidden());
    }

    void showClipTakesTheRequest() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // Set before ShowClip, so the 40 below shows that ShowClip does not touch the clip
        // percentage.
        p.SetProgress(40, 0, 1);
        showClip(p, 10, 60);
        QCOMPARE(label(p, "Label_SrcName"), QString("clip.one.avi"));
        QCOMPARE(label(p, "Label_DesName"), QString("clip.one1.MP4"));
        // Start 10 s, stop 70 s and length 60 s appear as hh:mm:ss. The current time starts at
        // zero, not at the clip's start.
        QCOMPARE(label(p, "Label_StartTime"), QString("00:00:10"));
        QCOMPARE(label(p, "Label_StopTime"), QString("00:01:10"));
        QCOMPARE(label(p, "Label_Length"), QString("00:01:00"));
        QCOMPARE(label(p, "Label_CurrentTime"), QString("00:00:00"));
        // The bars are the run's to set (a clip starts at 0 % on clipStarted).
        QCOMPARE(label(p, "Label_CP"), QString("40"));
    }

    // In every row the bar's left edge is its width times the shown percent over 100, minus 280.
    // For example, four clips at index 2 and 50 % give a total of (2 * 100 + 50) / 4 = 62, and 280
    // * 62 / 100 = 173, so the left edge is 173 - 280 = -107.
    void percentagesAndBars_data() {
        QTest::addColumn<int>("clips");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("clipLeft");
        QTest::addColumn<int>("totalLeft");
        QTest::newRow("4 clips, index 2, 50 %") << 4 << 2 << 50 << 280 << "50"
                                                << "62" << -140 << -107;
        // At 100 % the first of three clips is a third of the list: 100 / 3 gives 33, and 280 * 33
        // / 100 = 92, so the edge is 92 - 280 = -188.
        QTest::newRow("3 clips, index 0, 100 %") << 3 << 0 << 100 << 280 << "100"
                                                 << "33" << 0 << -188;
        // Percentages outside 0..100 are clamped. -5 shows as 0 with the bar fully off to the left
        // at -280, and 130 shows as 100 with the edge at 0.
        QTest::newRow("-5") << 1 << 0 << -5 << 280 << "0"
                            << "0" << -280 << -280;
        QTest::newRow("130") << 1 << 0 << 130 << 280 << "100"
                             << "100" << 0 << 0;
        // A 300 px bar at 100 % gives 300 - 280 = 20. The offset is against 280, not against the
        // bar's own width.
        QTest::newRow("300 px bars at 100 %") << 1 << 0 << 100 << 300 << "100"
                                              << "100" << 20 << 20;
        // With no clips the total is 0, with no division by the empty count, while the clip still
        // shows 60: 280 * 60 / 100 = 168 gives -112.
        QTest::newRow("empty list") << 0 << 0 << 60 << 280 << "60"
                                    << "0" << -112 << -280;
    }
    void percentagesAndBars() {
        QFETCH(int, clips);
        QFETCH(int, index);
        QFETCH(int, percent);
        QFETCH(int, barWidth);
        QFETCH(QString, clip);
        QFETCH(QString, total);
        QFETCH(int, clipLeft);
        QFETCH(int, totalLeft);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        for (int i = 0; i < clips; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        // Clips are added first, so the reset starts from the idle picture of a window that has
        // this list.
        p.ResetProgress();
        // As the skin places them: both bars in the panel's two rows.
        p.Img_CP->setGeometry(0, 2, barWidth, 8);
        // The bars sit in rows 2 and 22 of the panel. SetProgress moves only x, so y is compared
        // unchanged below.
        p.Img_TP->setGeometry(0, 22, barWidth, 8);
        // clips is given as the count here, not read from the list, so the empty-list row divides
        // by nothing.
        p.SetProgress(percent, index, clips);
        QCOMPARE(label(p, "Label_CP"), clip);
        QCOMPARE(label(p, "Label_TP"), total);
        QCOMPARE(p.Img_CP->pos(), QPoint(clipLeft, 2));
        QCOMPARE(p.Img_TP->pos(), QPoint(totalLeft, 22));
    }

    void theTotalStaysWithinTheListWhenClipsAreAddedDuringARun() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        for (int i = 0; i < 2; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        // The run starts with two clips; two more are added while it runs.
        startRun(w);
        for (int i = 2; i < 4; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        for (int i = 0; i < 3; ++i)
            finish(w, ORVO_CLIP_DONE);
        // A 20 s clip at 10 s is 50 %, so the total is (3 * 100 + 50) / 4 = 350 / 4, which
        // truncates to 87.
        emit w.main->engineObject().statusLine("time=10.00 bitrate=1");
        QCOMPARE(label(p, "Label_TP"), QString("87")); // (300 + 50) / 4
        // At 20 s the fourth clip is done, and (300 + 100) / 4 = 100. The total stays within 100
        // because the divisor grew with the list.
        emit w.main->engineObject().statusLine("time=20.00 bitrate=1");
        QCOMPARE(label(p, "Label_TP"), QString("100"));
        // The last held clip is ended so the run is over before the windows go away.
        finish(w, ORVO_CLIP_DONE);
    }

    // Each row gives the lines sent from the engine's thread, the clip's start and length in
    // seconds, and the expected percentage and current time.
    void statusLinesFromTheEngineThread_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("current");
        // The window shows 7 % and 00:00:01 before each case.
        QTest::newRow("spaces around the time")
            << QByteArrayList{"frame= 250 time= 10.00  bitrate= 300.0kbits/s"} << 30 << 40 << "25"
            << "00:00:40";
        // 40.5 s of a 40 s clip is still taken, clamped to 100 %, with the current time held at
        // start plus length.
        QTest::newRow("just past the end, shown as 100")
            << QByteArrayList{"time=40.50 bitrate=1"} << 0 << 40 << "100"
            << "00:00:40";
        // 41 s, a full second past a 40 s clip, changes nothing: the window keeps the 7 % and
        // 00:00:01 set before each case.
        QTest::newRow("a second past the end is ignored")
            << QByteArrayList{"time=41.0 bitrate=1"} << 0 << 40 << "7"
            << "00:00:01";
        // Without a bitrate field the time reads as 0, so the clip shows 0 % and the current time
        // equals its start of 30 s.
        QTest::newRow("no bitrate reads 0")
            << QByteArrayList{"frame= 9 time=12.00"} << 30 << 40 << "0"
            << "00:00:30";
        // A zero-length clip shows 0 % with no division by its length, and its current time stays
        // at the start, 7 s.
        QTest::newRow("clip of length 0") << QByteArrayList{"time=0.5 bitrate=1"} << 7 << 0 << "0"
                                          << "00:00:07";
        // Only the last line of a burst counts: 12.34 s of a 60 s clip is 20.5 %, shown as 20, and
        // 00:00:12 as the current time.
        QTest::newRow("the latest of a burst")
            << QByteArrayList{"time=1.00 bitrate=1", "time=2.00 bitrate=1",
                              "frame=  300 fps= 75 q=2.0 size=  512kB time=12.34 bitrate= "
                              "339.9kbits/s"}
            << 0 << 60 << "20"
            << "00:00:12";
    }
    void statusLinesFromTheEngineThread() {
        QFETCH(QByteArrayList, lines);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, percent);
        QFETCH(QString, current);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // The clip is cut from start to start + length inside a 100 s source, so its length is the
        // row's length.
        test::addClip(*w.main, "/in/c.avi", 100, 320, 240, start, start + length);
        startRun(w);
        // Known values are set after startRun, so any change below can only come from the status
        // lines.
        p.SetProgress(7, 0, 1);
        p.Label_CurrentTime->setText("00:00:01");

        // The pointers borrow from lines, which outlives the call below.
        std::vector<const char *> texts;
        for (const QByteArray &line : lines)
            texts.push_back(line.constData());
        // TestEngine_InfoFromThread hands the lines to the window from the engine's own thread,
        // with their count passed as an int.
        QCOMPARE(
            w.entry<InfoFromThread>("TestEngine_InfoFromThread")(texts.data(), int(texts.size())),
            0);
        // Nothing is drawn from the engine's thread: the display follows on
        // the window's own.
        QCOMPARE(label(p, "Label_CP"), QString("7"));
        QCOMPARE(label(p, "Label_CurrentTime"), QString("00:00:01"));
        // Processing events delivers the queued update to the window's thread, and only then must
        // the labels show the new values.
        QCoreApplication::processEvents();
        QCOMPARE(label(p, "Label_CP"), percent);
        QCOMPARE(label(p, "Label_CurrentTime"), current);
        finish(w, ORVO_CLIP_DONE);
    }

    // The run's times lie in the window's free places: inside the client
    // area, clear of every other label, the bars, the folder and the
    // buttons where the default skin puts them, and wide enough for their
    // longest text.
    void theTimesHaveRoomOfTheirOwn() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // box maps a widget to window coordinates, so labels inside Panel_Progress are compared on
        // the same grid as the window's own.
        const auto box = [&p](const QWidget *widget) {
            return QRect(widget->mapTo(&p, QPoint(0, 0)), widget->size());
        };
        // Three fixed rectangles stand for where the default skin puts the buttons, as the comment
        // above says; the panel and folder field are measured.
        QList<QRect> taken{QRect(218, 300, 110, 34), QRect(416, 31, 96, 24), QRect(516, 4, 22, 20),
                           box(p.Panel_Progress), box(p.Edit_WorkingFolder)};
        const QList<QLabel *> times{p.Label11, p.Label_Elapsed, p.Label_ClipLeft,
                                    p.Label_TotalLeft};
        // Only labels placed directly on the window are added. Labels in the panel are covered by
        // the panel's own box.
        for (QLabel *other : p.findChildren<QLabel *>())
            if (!times.contains(other) && other->parentWidget() == &p)
                taken << box(other);
        // The widest text each time label must fit, in the same order as times.
        const QStringList longest{"Elapsed :", "00:00:00", "00:00:00 left", "00:00:00 left"};
        for (int i = 0; i < times.size(); ++i) {
            const QRect place = box(times[i]);
            QVERIFY2(QRect(0, 0, 546, 346).contains(place), qPrintable(times[i]->objectName()));
            QVERIFY2(times[i]->fontMetrics().horizontalAdvance(longest[i]) <= place.width(),
                     qPrintable(times[i]->objectName()));
            for (const QRect &other : taken)
                QVERIFY2(!place.intersects(other), qPrintable(times[i]->objectName()));
            // Each time label is also checked against the ones before it, so no two of the four
            // overlap.
            for (int j = 0; j < i; ++j)
                QVERIFY(!place.intersects(box(times[j])));
        }
    }

    // Elapsed and time left during a run: nothing left is shown in the
    // first seconds, then the clip's and the list's from this run's speed;
    // a finished run has 0 left, a stopped one nothing known.
    void theTimesFollowTheRun() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // Two 20 s clips, so at 5 s into the first there are 15 s of it and 20 s of the next still
        // to go.
        for (int i = 0; i < 2; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        // The label's text is read as seconds, with an optional " left". Any other text, such as
        // the unknown "--:--:-- left", gives -1.
        const auto seconds = [&p](const char *name) {
            const QRegularExpressionMatch time =
                QRegularExpression("^(\\d\\d):(\\d\\d):(\\d\\d)( left)?$").match(label(p, name));
            return time.hasMatch() ? time.captured(1).toInt() * 3600 +
                                         time.captured(2).toInt() * 60 + time.captured(3).toInt()
                                   : -1;
        };
        startRun(w);
        emit w.main->engineObject().statusLine("time=1.00 bitrate=1");
        // Waits until at least 3 s of the run have passed. Even then, with only 1 s converted, no
        // time left is shown yet.
        QTRY_VERIFY_WITH_TIMEOUT(seconds("Label_Elapsed") >= 3, 20000);
        QCOMPARE(label(p, "Label_TotalLeft"), QString("--:--:-- left"));
        emit w.main->engineObject().statusLine("time=5.00 bitrate=1");
        // After 5 s of the clip a time left appears; the waiting ends at the first value of 0 or
        // more.
        QTRY_VERIFY_WITH_TIMEOUT(seconds("Label_TotalLeft") >= 0, 20000);
        // 15 s of this clip and 20 s of the next at one speed.
        const int clipLeft = seconds("Label_ClipLeft");
        const int totalLeft = seconds("Label_TotalLeft");
        // The two times should stand in the ratio 35 to 15 within a slack of 50. For example, a
        // clip left of 15 and a total left of 35 give 35 * 15 = 15 * 35 = 525, a difference of 0.
        QVERIFY2(clipLeft > 0 && qAbs(totalLeft * 15 - clipLeft * 35) <= 35 + 15,
                 qPrintable(QString("%1 and %2").arg(clipLeft).arg(totalLeft)));
        finish(w, ORVO_CLIP_DONE);
        finish(w, ORVO_CLIP_DONE);
        // Once both clips are done, the times left read zero instead of unknown.
        QCOMPARE(label(p, "Label_ClipLeft"), QString("00:00:00 left"));
        QCOMPARE(label(p, "Label_TotalLeft"), QString("00:00:00 left"));
        // The elapsed time of the finished run is kept on show after the run.
        QVERIFY(seconds("Label_Elapsed") >= 3);

        startRun(w);
        // A new run starts its elapsed time again from zero.
        QCOMPARE(label(p, "Label_Elapsed"), QString("00:00:00"));
        emit p.TB_Stop->clicked();
        finish(w, ORVO_CLIP_STOPPED);
        QVERIFY(!w.main->queue().converting());
        // A run ended by Stop leaves its time left unknown rather than zero.
        QCOMPARE(label(p, "Label_TotalLeft"), QString("--:--:-- left"));
        // Reset after the run also clears the elapsed time back to zero.
        p.ResetProgress();
        QCOMPARE(label(p, "Label_Elapsed"), QString("00:00:00"));
    }

    // Pause holds the engine's conversion and Resume lets it go on; a stop
    // ends a paused run. With an engine that cannot pause the button is
    // there, disabled, and asks nothing of the engine.
    void pauseAndResume_data() {
        // enginePauses decides whether the engine's pause entry is kept or removed before the run.
        QTest::addColumn<bool>("enginePauses");
        QTest::newRow("engine with pause") << true;
        QTest::newRow("older engine") << false;
    }
    void pauseAndResume() {
        QFETCH(bool, enginePauses);
        using CountFn = int (*)();
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        if (!enginePauses)
            w.main->engine().pause = nullptr;
        // TestEngine_Paused reports whether the engine is paused now (1 or 0); TestEngine_Pauses
        // is a running count, read before and after the run.
        const auto paused = w.entry<CountFn>("TestEngine_Paused");
        const auto pauses = w.entry<CountFn>("TestEngine_Pauses");
        const int pausesBefore = pauses();
        for (int i = 0; i < 2; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        startRun(w);
        QVERIFY(!p.TB_Pause->isHidden() && p.TB_Resume->isHidden());
        // Pause shows during a run whatever the engine, but is enabled only when the engine can
        // pause.
        QCOMPARE(p.TB_Pause->isEnabled(), enginePauses);

        emit p.TB_Pause->clicked();
        QCOMPARE(w.main->queue().paused(), enginePauses);
        QCOMPARE(paused(), int(enginePauses));
        // After a press, Pause hides and Resume shows only if the pause took effect; with no pause
        // entry the buttons stay as they were.
        QCOMPARE(p.TB_Pause->isHidden(), enginePauses);
        QCOMPARE(p.TB_Resume->isHidden(), !enginePauses);
        if (!enginePauses) {
            // The counter is unchanged, so the engine was asked nothing.
            QCOMPARE(pauses(), pausesBefore);
            return;
        }
        emit p.TB_Resume->clicked();
        QVERIFY(!w.main->queue().paused());
        QCOMPARE(paused(), 0);
        QVERIFY(!p.TB_Pause->isHidden() && p.TB_Resume->isHidden());
        // The next clip goes on unpaused; a stop ends a paused run.
        finish(w, ORVO_CLIP_DONE);
        emit p.TB_Pause->clicked();
        QCOMPARE(paused(), 1);
        // Stop clears the engine's pause and the queue's flag before the held clip is ended.
        emit p.TB_Stop->clicked();
        QCOMPARE(paused(), 0);
        QVERIFY(!w.main->queue().paused());
        finish(w, ORVO_CLIP_STOPPED);
        QVERIFY(!w.main->queue().converting());
        // With the run over, both Pause and Resume hide.
        QVERIFY(p.TB_Pause->isHidden() && p.TB_Resume->isHidden());
        // By the end of the run the engine's counter has grown by three.
        QCOMPARE(pauses(), pausesBefore + 3);
    }

    void runEndNoticeTexts_data() {
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("failed");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        // "clip" is singular only for a count of 1; 0 and 3 take the plural, as in the rows below.
        QTest::newRow("all written") << 3 << 0 << false << "Conversion finished"
                                     << "3 clips converted, 0 failed";
        QTest::newRow("one of each") << 1 << 1 << false << "Conversion finished"
                                     << "1 clip converted, 1 failed";
        // Stopped changes only the summary; the body counts clips the same way.
        QTest::newRow("stopped at once") << 0 << 0 << true << "Conversion stopped"
                                         << "0 clips converted, 0 failed";
        QTest::newRow("all failed") << 0 << 2 << false << "Conversion finished"
                                    << "0 clips converted, 2 failed";
    }
    void runEndNoticeTexts() {
        QFETCH(int, converted);
        QFETCH(int, failed);
        QFETCH(bool, stopped);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        // The two texts are free functions, checked here without a window or bus.
        QCOMPARE(RunEndSummary(stopped), summary);
        QCOMPARE(RunEndBody(converted, failed), body);
    }

    // A run that ends while the converter is the active window tells the
    // desktop nothing; one that ends while the user is elsewhere does.
    void theDesktopHearsOfARunThatEndsWhileTheUserIsElsewhere() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        for (int i = 0; i < 2; ++i)
            test::addClip(*w.main, QString("/in/c%1.avi").arg(i), 20, 320, 240);
        // Runs of the tests before may have told the desktop too; their
        // notices come before a marker sent now on the same bus.
        DesktopNotice marker;
        marker.show("marker", QString());
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_notices.notices.isEmpty() && m_notices.notices.last().summary == "marker", 20000);
        m_notices.notices.clear();
        p.show();
        p.activateWindow();
        // The window must really be active before the first run, or that run would count as ending
        // while the user is elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(&p));
        startRun(w);
        finish(w, ORVO_CLIP_DONE);
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(!w.main->queue().converting());

        p.hide();
        // With the window hidden no window of the application is active, so the second run ends
        // while the user is elsewhere.
        QTRY_VERIFY(!QApplication::activeWindow());
        startRun(w);
        finish(w, ORVO_CLIP_DONE);
        // One clip done and one failed give the counts the notice body reports.
        finish(w, ORVO_CLIP_FAILED);
        // The bus keeps the order: a notice of the first run would come first.
        QTRY_COMPARE_WITH_TIMEOUT(m_notices.notices.size(), 1, 20000);
        const test::RecordedNotice &notice = m_notices.notices[0];
        QCOMPARE(notice.appName, QString("Orvo Video Converter"));
        QCOMPARE(notice.summary, QString("Conversion finished"));
        QCOMPARE(notice.body, QString("1 clip converted, 1 failed"));
    }

    // A run is live from startRun until the clip is finished, and both ways of closing are tried
    // inside it.
    void closeIsRefusedDuringARun() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::addClip(*w.main, "/in/c.avi", 10, 320, 240);
        p.show();
        startRun(w);
        emit p.TB_Close->clicked();
        QVERIFY(p.isVisible());
        // close() goes through the window's close handling, which also refuses and also shows the
        // box.
        p.close(); // any other way of closing too
        QVERIFY(p.isVisible());
        // One information box for each refused close: the button press and close().
        QCOMPARE(seam.boxes.size(), 2);
        for (const auto &box : seam.boxes) {
            QCOMPARE(box.kind, BoxKind::Information);
            QCOMPARE(box.buttons, BoxButtons::Ok);
            QCOMPARE(box.text, QString("Converting clips now!\nPlease stop it first!"));
        }
        finish(w, ORVO_CLIP_DONE);
        // The boxes are cleared so the check below sees only what the close after the run shows.
        seam.boxes.clear();
        emit p.TB_Close->clicked();
        QVERIFY(!p.isVisible());
        QVERIFY(seam.boxes.isEmpty());
    }

    void browseStoresTheFolder_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        // A separator is added to a chosen folder that lacks one, and one already present is not
        // doubled.
        QTest::newRow("folder") << "/data/Video"
                                << "/data/Video/";
        QTest::newRow("already ending in a separator") << "/data/Video/"
                                                       << "/data/Video/";
        QTest::newRow("root") << "/"
                              << "/";
        // An empty answer stands for a cancelled dialog, and the earlier work path stays.
        QTest::newRow("cancelled") << ""
                                   << "/before/";
    }
    void browseStoresTheFolder() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::program().path_Work = "/before/";
        // Reset puts the new work path into the field and the idle buttons in place, so Browse is
        // allowed.
        p.ResetProgress();
        // The seam answers the folder dialog with this text instead of showing a dialog.
        seam.folderAnswers.enqueue(chosen);
        emit p.TB_Browse->clicked();
        QVERIFY(seam.folderAnswers.isEmpty());                // the dialog was asked
        // The dialog opens in the current work folder, the one stored before.
        QCOMPARE(seam.folderStarts, QStringList{"/before/"}); // in the output folder
        QCOMPARE(test::program().path_Work, stored);
        QCOMPARE(p.Edit_WorkingFolder->text(), stored);
        // Stored at once, not only when the program ends normally.
        SettingsStore store;
        QCOMPARE(store.open(), SettingsStore::Access::Ok);
        // Only a chosen folder is checked in the store; a cancelled choice writes nothing to
        // compare.
        if (!chosen.isEmpty())
            QCOMPARE(store.text("OutputFolder"), stored);
    }

    void browseDoesNothingDuringARun() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::program().path_Work = "/before/";
        p.TB_Start->hide();
        // Stop shown and Start hidden is enough for Browse to refuse, even though no queue run was
        // started.
        p.TB_Stop->show();
        seam.folderAnswers.enqueue("/data/Video");
        emit p.TB_Browse->clicked();
        // The answer is still queued, so no folder dialog was opened.
        QCOMPARE(seam.folderAnswers.size(), 1); // no dialog
        QCOMPARE(test::program().path_Work, QString("/before/"));
        // After the run it works again.
        p.ResetProgress();
        // The answer left over from before is now used, and a separator is added to it.
        emit p.TB_Browse->clicked();
        QCOMPARE(test::program().path_Work, QString("/data/Video/"));
    }

    void pressesOnTheSurfaceStartADrag_data() {
        QTest::addColumn<QPoint>("at");
        // The points fall on the bare background, on a label, and 60 by 10 px into the progress
        // panel, which starts at (139, 241).
        QTest::newRow("background") << QPoint(500, 320);
        QTest::newRow("a label") << QPoint(40, 92);
        QTest::newRow("the progress panel") << QPoint(139 + 60, 241 + 10);
    }
    void pressesOnTheSurfaceStartADrag() {
        QFETCH(QPoint, at);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // As the skin leaves them: a background over the whole form, bars
        // filling the panel.
        p.Img_Background->setGeometry(0, 0, 546, 346);
        p.Img_Progress->setGeometry(0, 0, 280, 33);
        p.Img_CP->setGeometry(0, 0, 280, 12);
        // At 100 % the clip bar covers the panel's top, so the press in the panel lands on a bar.
        p.SetProgress(100, 0, 1);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // The press goes through the window as a user's would, with the mouse handling set before
        // QtTest is included.
        QTest::mousePress(&p, Qt::LeftButton, {}, at);
        QVERIFY(p.isDragging());
        // Releasing the button ends the drag.
        QTest::mouseRelease(&p, Qt::LeftButton, {}, at);
        QVERIFY(!p.isDragging());
    }
};

int main(int argc, char **argv) {
    // The application object is made before the test object, so the windows the slots build have
    // one to live in.
    OrvoApplication app(argc, argv);
    ProgressWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_progresswindow.moc"
