// The batch driver against a test engine whose clips end when the test
// says so: the request of each clip, one clip at a time on the engine's
// end message, stopping, failing clips, and the runs that end before they
// start.
#include "core/convertdef.h"
#include "core/runrecorder.h"
#include "core/runstate.h"
#include "core/timetext.h"
#include "gui/application.h"
#include "gui/controls/imageitem.h"
#include "gui/windows/conversionrun.h"
#include "runfixture.h"
#include "support/clippanel.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

using FinishFn = int (*)(int outcome, const char *reason);
using ArgFn = const char *(*)(int index);
using CountFn = int (*)();
using LeaveOutputFn = void (*)(int on);
using RefuseFn = void (*)(int count);

using test::label;

bool idle(const test::RunWindows &w) {
    return !w.main->queue().converting() && !w.progress->TB_Start->isHidden() &&
           w.progress->TB_Stop->isHidden();
}

} // namespace

class ConversionRunTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_out;

    test::RunWindows makeWindows(const QStringList &profiles = {test::kProfile320}) {
        static int serial = 0;
        m_out = m_dir.path() + QString("/out%1/").arg(++serial);
        return test::makeRunWindows(m_dir.path(),
                                    QString(ORVO_TEST_DIR) + "/engines/scripted/libEncoder.so",
                                    m_out, profiles, test::scriptedChecker());
    }

    static QString arg(const test::RunWindows &w, int index) {
        return QString::fromUtf8(w.entry<ArgFn>("TestEngine_Arg")(index));
    }
    static int converts(const test::RunWindows &w) {
        return w.entry<CountFn>("TestEngine_Converts")();
    }
    // The engine ends the running clip; its message is handled, and the
    // check of a clip written is over.
    static void finish(const test::RunWindows &w, int outcome, const char *reason = nullptr) {
        QCOMPARE(w.entry<FinishFn>("TestEngine_Finish")(outcome, reason), 0);
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(!w.main->queue().checking(), 30000);
    }
    // The request's destination: its last text.
    static QString destination(const test::RunWindows &w) {
        return arg(w, w.entry<CountFn>("TestEngine_ArgCount")() - 1);
    }
    // A status line of the engine, as the engine object hands it on.
    static void status(const test::RunWindows &w, const QString &line) {
        emit w.main->engineObject().statusLine(line);
    }
    static void start(const test::RunWindows &w) {
        emit w.progress->TB_Start->clicked();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { test::usePrivateHome(m_dir.path()); }

    void clipsAreIssuedOneByOneOnTheirEndMessage() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        w.entry<LeaveOutputFn>("TestEngine_LeaveOutput")(1);
        test::addClip(*w.main, "/in1/a.avi", 80, 320, 240, 10, 70);
        test::addClip(*w.main, "/in2/a.avi", 30, 320, 240);
        test::addClip(*w.main, "/in/my.clip.avi", 5, 320, 240);

        start(w);
        QVERIFY(w.main->queue().converting());
        QVERIFY(p.TB_Start->isHidden());
        QVERIFY(!p.TB_Stop->isHidden());
        QCOMPARE(w.entry<CountFn>("TestEngine_CallbackSets")(), 2);
        // The 38 texts of the first five families, and streams that already
        // meet the profile copied: "-copy auto" before the destination.
        QCOMPARE(w.entry<CountFn>("TestEngine_ArgCount")(), 40);
        QCOMPARE(QStringList({arg(w, 37), arg(w, 38)}), QStringList({"-copy", "auto"}));
        const QStringList first{arg(w, 3), arg(w, 5), arg(w, 7), arg(w, 9), destination(w)};
        QCOMPARE(first, (QStringList{"00:00:10", "60", "/in1/a.avi", "100", m_out + "a.MP4"}));
        QCOMPARE(w.main->queue().request().StopText, QString("00:01:10"));
        QCOMPARE(w.main->queue().request().LengthSeconds, 60);
        QCOMPARE(label(p, "Label_SrcName"), QString("a.avi"));
        QCOMPARE(label(p, "Label_StopTime"), QString("00:01:10"));
        QCOMPARE(label(p, "Label_Length"), QString("00:01:00"));

        // Nothing more happens until the engine ends the clip.
        QTest::qWait(50);
        QCOMPARE(converts(w), 1);

        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(converts(w), 2);
        QCOMPARE(w.main->queue().currentIndex(), 1);
        QCOMPARE(label(p, "Label_CP"), QString("0")); // the next clip starts at 0 %
        QCOMPARE(label(p, "Label_TP"), QString("33"));
        QCOMPARE(destination(w), m_out + "a1.MP4"); // a.MP4 is taken now
        QCOMPARE(arg(w, 3), QString("00:00:00"));
        QCOMPARE(arg(w, 5), QString()); // the whole clip: to its real end
        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(destination(w), m_out + "my.clip.MP4");
        QVERIFY(w.main->queue().converting());
        finish(w, ORVO_CLIP_DONE);

        QCOMPARE(converts(w), 3);
        QVERIFY(idle(w));
        QCOMPARE(label(p, "Label_CP"), QString("100"));
        QCOMPARE(label(p, "Label_TP"), QString("100"));
        QCOMPARE(seam.links, QStringList{QUrl::fromLocalFile(m_out).toString()});
        QVERIFY(seam.boxes.isEmpty());
        // A late end message outside a run starts nothing.
        PostMessage(&w.main->engineObject(), ORVO_WM_CLIP_FINISHED, ORVO_CLIP_DONE, 0);
        QCoreApplication::processEvents();
        QCOMPARE(converts(w), 3);
        QCOMPARE(seam.links.size(), 1);
        QVERIFY(seam.boxes.isEmpty());
    }

    // The panel is a view of the clip list the queue works on: it shows
    // each record as it is, also after the user removed clips and when a
    // range changes during a run, and the run converts what it shows.
    void thePanelShowsTheListTheRunConverts() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TListPanel &panel = *w.main->TP_ImageList;
        panel.resize(420, 5 * 66 + 2); // where the skin would place it
        ClipList &clips = w.main->clips();
        const auto same = [&] {
            QStringList differ;
            if (panel.ItemCount() != clips.count())
                differ << QString("%1 entries").arg(panel.ItemCount());
            // Inside its frame, each entry shows its record's picture.
            const QRect inside(2, 2, 384, 60);
            for (int i = 0; i < clips.count(); ++i)
                if (test::shownEntry(panel, i).copy(inside) !=
                    Image_Item(*clips.at(i)).Picture().copy(inside))
                    differ << clips.at(i)->path;
            return differ.join(", ");
        };
        const auto selectOnly = [&](const QList<int> &rows) {
            panel.selectionModel()->clearSelection();
            for (int row : rows)
                panel.selectionModel()->select(clips.index(row), QItemSelectionModel::Select);
        };
        for (const char *name : {"a", "b", "c", "d", "e"})
            test::addClip(*w.main, QString("/in/%1.avi").arg(name), 30, 320, 240);
        QCOMPARE(clips.count(), 5);
        QVERIFY(clips.setPoints(3, 5, 20));
        QVERIFY(!clips.setPoints(3, 25, 20)); // refused: nothing changes
        QCOMPARE(same(), QString());
        const QPersistentModelIndex d = clips.index(3);
        selectOnly({1, 4});
        panel.RemoveSelected(); // b and e
        QCOMPARE(same(), QString());
        QCOMPARE(clips.count(), 3);

        start(w);
        QCOMPARE(arg(w, 7), QString("/in/a.avi"));
        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(arg(w, 7), QString("/in/c.avi"));
        QVERIFY(clips.setPoints(d.row(), 10, 20)); // the next clip, changed during the run
        QCOMPARE(same(), QString());
        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(arg(w, 7), QString("/in/d.avi"));
        QCOMPARE(arg(w, 3), QString("00:00:10"));
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(idle(w));
        QCOMPARE(same(), QString());

        selectOnly({1});
        panel.KeepSelected();
        QCOMPARE(same(), QString());
        QCOMPARE(clips.count(), 1);
        QCOMPARE(clips.at(0)->path, QString("/in/c.avi"));
        panel.ClearItems();
        QCOMPARE(clips.count(), 0);
        QCOMPARE(panel.ItemCount(), 0);
    }

    void theProfileAndPaddingReachTheRequest_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QSize>("clip");
        QTest::addColumn<QStringList>("expected"); // -s -r -b -ab -ar -ac, then the pads
        const QString fmt("P : Video: %1, %2 kbps, %3 fps, Audio: %4 kbps, %5 khps, %6");
        const QString p320 = fmt.arg("320x240", "300", "15", "64", "22.05", "2 Channels Stereo");
        const QString p176 = fmt.arg("176x144", "128", "29.97", "32", "8", "1 Channel Mono");
        const QString p48 = fmt.arg("480x272", "768", "25", "128", "48", "2 Channels Stereo");
        const QStringList r320{"320x240", "15", "300", "64", "22050", "2"};
        const QStringList r176{"176x144", "29.97", "128", "32", "8000", "1"};
        const QStringList r48{"480x272", "25", "768", "128", "48000", "2"};
        // top, bottom, left, right
        QTest::newRow("keep, equal aspects")
            << p320 << true << QSize(640, 480) << r320 + QStringList{"0", "0", "0", "0"};
        QTest::newRow("keep, wider")
            << p320 << true << QSize(1280, 720) << r320 + QStringList{"30", "30", "0", "0"};
        QTest::newRow("keep, wider, odd")
            << p176 << true << QSize(720, 400) << r176 + QStringList{"22", "22", "0", "0"};
        QTest::newRow("keep, narrower, odd")
            << p320 << true << QSize(400, 720) << r320 + QStringList{"0", "0", "92", "92"};
        QTest::newRow("keep, no frame size")
            << p320 << true << QSize(0, 0) << r320 + QStringList{"0", "0", "0", "0"};
        QTest::newRow("off") << p48 << false << QSize(400, 720)
                             << r48 + QStringList{"0", "0", "0", "0"};
    }
    void theProfileAndPaddingReachTheRequest() {
        QFETCH(QString, profile);
        QFETCH(bool, keep);
        QFETCH(QSize, clip);
        QFETCH(QStringList, expected);
        ScriptedSeam seam;
        auto w = makeWindows({profile});
        w.main->TB_AS_Keep->SetChecked(keep);
        test::addClip(*w.main, "/in/c.avi", 10, clip.width(), clip.height());
        start(w);
        QStringList sent;
        for (int i : {22, 24, 26, 34, 32, 30, 14, 16, 18, 20})
            sent << arg(w, i);
        QCOMPARE(sent, expected);
        const QStringList fixed{arg(w, 12), arg(w, 28), arg(w, 36)};
        QCOMPARE(fixed, (QStringList{"mpeg4", "aac", "psp"}));
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(idle(w));
    }

    void callbacksAreRegisteredAtEveryStart() {
        ScriptedSeam seam;
        auto w = makeWindows();
        test::addClip(*w.main, "/in/c.avi", 10, 320, 240);
        start(w);
        finish(w, ORVO_CLIP_DONE);
        start(w);
        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(w.entry<CountFn>("TestEngine_CallbackSets")(), 4);
        QCOMPARE(converts(w), 2);
        QCOMPARE(seam.links.size(), 2);
    }

    void stopEndsTheRunAtTheNextEndMessage() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        w.entry<LeaveOutputFn>("TestEngine_LeaveOutput")(1);
        for (const char *name : {"one", "two", "three"})
            test::addClip(*w.main, QString("/in/%1.avi").arg(name), 10, 320, 240);
        start(w);
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(QFile::exists(m_out + "two.MP4")); // someone else's file under the name

        emit p.TB_Stop->clicked();
        QCOMPARE(w.entry<CountFn>("TestEngine_Stops")(), 1);
        QVERIFY(w.main->queue().converting()); // until the stopped clip's end arrives
        emit p.TB_Close->clicked();
        QCOMPARE(seam.boxes.size(), 1); // refused
        seam.boxes.clear();

        finish(w, ORVO_CLIP_STOPPED);
        QVERIFY(idle(w));
        QVERIFY(QFile::exists(m_out + "one.MP4"));
        // The stopped clip wrote nothing under its name: what stands there
        // is not the run's to delete.
        QVERIFY(QFile::exists(m_out + "two.MP4"));
        QCOMPARE(converts(w), 2); // three never started
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Information);
        QCOMPARE(seam.boxes[0].text, QString("Stop converting process by user!"));
        QVERIFY(seam.links.isEmpty());

        // The next run starts afresh.
        start(w);
        QVERIFY(w.main->queue().converting());
        QCOMPARE(destination(w), m_out + "one1.MP4");
        finish(w, ORVO_CLIP_DONE);
        finish(w, ORVO_CLIP_DONE);
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(idle(w));
        QCOMPARE(seam.links.size(), 1);
    }

    void aClipCompletedAsStopIsPressedIsKept() {
        ScriptedSeam seam;
        auto w = makeWindows();
        w.entry<LeaveOutputFn>("TestEngine_LeaveOutput")(1);
        test::addClip(*w.main, "/in/one.avi", 10, 320, 240);
        test::addClip(*w.main, "/in/two.avi", 10, 320, 240);
        start(w);
        emit w.progress->TB_Stop->clicked();
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(idle(w));
        QVERIFY(QFile::exists(m_out + "one.MP4"));
        QCOMPARE(converts(w), 1);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].text, QString("Stop converting process by user!"));
    }

    // After a run each clip carries how it ended, in the list and in its
    // entry (badge and hover text); the mark stays with its clip when an
    // earlier one goes, leaves when the clip's range changes, and every mark
    // leaves when the next run starts.
    void eachClipShowsHowTheRunEndedForIt() {
        ScriptedSeam seam;
        auto w = makeWindows();
        w.entry<LeaveOutputFn>("TestEngine_LeaveOutput")(1);
        TListPanel &panel = *w.main->TP_ImageList;
        panel.resize(420, 4 * 66 + 2); // where the skin would place it
        ClipList &clips = w.main->clips();
        for (const char *name : {"a", "b", "c", "d"})
            test::addClip(*w.main, QString("/in/%1.avi").arg(name), 10, 320, 240);
        const QImage unmarked = test::shownEntry(panel, 0);
        const QRect mark = Image_Item::MarkRect();
        const auto marks = [&] {
            QStringList shown;
            for (int i = 0; i < clips.count(); ++i) {
                const ClipRecord *clip = clips.at(i);
                shown << QString("%1 %2").arg(clip->path).arg(int(clip->outcome));
                if (test::shownEntry(panel, i).copy(mark) != Image_Item(*clip).Picture().copy(mark))
                    shown.last() += " (entry differs)";
            }
            return shown.join(", ");
        };
        QCOMPARE(marks(), QString("/in/a.avi 0, /in/b.avi 0, /in/c.avi 0, /in/d.avi 0"));

        start(w);
        finish(w, ORVO_CLIP_DONE);
        finish(w, ORVO_CLIP_FAILED, "the source has no video stream");
        emit w.progress->TB_Stop->clicked();
        finish(w, ORVO_CLIP_STOPPED);
        QVERIFY(idle(w));
        // Converted 1, failed 2, stopped 3; d was never reached.
        QCOMPARE(marks(), QString("/in/a.avi 1, /in/b.avi 2, /in/c.avi 3, /in/d.avi 0"));
        QCOMPARE(clips.at(1)->outcomeReason, QString("the source has no video stream"));
        QCOMPARE(test::hoverText(panel, 0), QString("/in/a.avi\nConverted"));
        QCOMPARE(test::hoverText(panel, 1),
                 QString("/in/b.avi\nFailed: the source has no video stream"));
        QCOMPARE(test::hoverText(panel, 2), QString("/in/c.avi\nStopped"));
        QCOMPARE(test::hoverText(panel, 3), QString("/in/d.avi"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(test::shownEntry(panel, i).copy(mark) != unmarked.copy(mark));
        QCOMPARE(test::shownEntry(panel, 3).copy(mark), unmarked.copy(mark));

        // The first clip goes: the others' marks move up with them.
        panel.selectionModel()->select(clips.index(0), QItemSelectionModel::ClearAndSelect);
        panel.RemoveSelected();
        QCOMPARE(marks(), QString("/in/b.avi 2, /in/c.avi 3, /in/d.avi 0"));

        // A new range for the failed clip takes its mark only.
        QVERIFY(clips.setPoints(0, 2, 8));
        QCOMPARE(marks(), QString("/in/b.avi 0, /in/c.avi 3, /in/d.avi 0"));
        QCOMPARE(test::hoverText(panel, 0), QString("/in/b.avi"));
        QCOMPARE(test::shownEntry(panel, 0).copy(mark), unmarked.copy(mark));

        // The next run starts with no marks at all.
        start(w);
        QVERIFY(w.main->queue().converting());
        QCOMPARE(marks(), QString("/in/b.avi 0, /in/c.avi 0, /in/d.avi 0"));
        QCOMPARE(test::shownEntry(panel, 1).copy(mark), unmarked.copy(mark));
        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(marks(), QString("/in/b.avi 1, /in/c.avi 0, /in/d.avi 0"));
        emit w.progress->TB_Stop->clicked();
        finish(w, ORVO_CLIP_DONE); // completed as the stop came: converted
        QVERIFY(idle(w));
        QCOMPARE(marks(), QString("/in/b.avi 1, /in/c.avi 1, /in/d.avi 0"));
    }

    // Copied clips and the checker's verdicts reach the records, the
    // entries' badges and hover texts and the run's end box; the checker is
    // asked about each output what its request implies. Its stand-in here
    // answers from its "answer" file and notes its lines in checks.log.
    void copiedAndUnverifiedClipsShowWhatHappened() {
        ScriptedSeam seam;
        auto w = makeWindows();
        for (const char *name : {"one", "two", "three"})
            test::addClip(*w.main, QString("/in/%1.avi").arg(name), 10, 320, 240);
        const QString folder = test::program().path_Library;
        start(w);
        finish(w, ORVO_CLIP_COPIED, "(i) Copied the picture and the sound");
        QFile answer(folder + "answer");
        QVERIFY(answer.open(QIODevice::WriteOnly));
        answer.write("not verified: the picture is 640x480, not 320x240\n");
        answer.close();
        finish(w, ORVO_CLIP_DONE);
        finish(w, ORVO_CLIP_COPIED, "(i) Copied the picture; the sound was encoded");
        QVERIFY(idle(w));

        const ClipList &clips = w.main->clips();
        const QString why = "the picture is 640x480, not 320x240";
        QCOMPARE(clips.at(0)->outcome, ClipOutcome::Copied);
        QCOMPARE(Image_Item::HoverText(*clips.at(0)), QString("/in/one.avi\nCopied"));
        for (int row : {1, 2}) {
            QCOMPARE(clips.at(row)->outcome, ClipOutcome::NotVerified);
            QCOMPARE(Image_Item::HoverText(*clips.at(row)),
                     clips.at(row)->path + "\nWritten but not verified: " + why);
        }
        // Information lines are no notes: one box, of the clips not verified.
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QCOMPARE(seam.boxes[0].text, "These clips were written but could not be verified:\n"
                                     "two.avi: " +
                                         why + "\nthree.avi: " + why);
        QCOMPARE(seam.links.size(), 1); // written all the same
        QCOMPARE(label(*w.progress, "Label_TP"), QString("100"));

        // One check of each output; a copied picture's pixel format is the
        // source's, so it is asked only of the encoded one.
        QFile log(folder + "checks.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QStringList outputs{"one.MP4", "two.MP4", "three.MP4"};
        for (int i = 0; i < 3; ++i) {
            const QStringList words = lines[i].split('\t', Qt::SkipEmptyParts);
            QCOMPARE(words.value(0), m_out + outputs[i]);
            QVERIFY2(lines[i].contains("--format\tpsp\t--video\tmpeg4\t--profile\tSimple "
                                       "Profile\t--size\t320x240\t--rate\t15\t"),
                     qPrintable(lines[i]));
            QCOMPARE(words.contains("--pixfmt"), i == 1);
        }
    }

    void failedClipsAreReportedByName_data() {
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("opened");
        QTest::newRow("the middle one")
            << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_FAILED, ORVO_CLIP_DONE}
            << "These clips could not be converted:\ntwo.avi: reason 1" << true;
        QTest::newRow("all") << QList<int>{ORVO_CLIP_FAILED, ORVO_CLIP_FAILED, ORVO_CLIP_FAILED}
                             << "These clips could not be converted:\none.avi: reason 0\n"
                                "two.avi: reason 1\nthree.avi: reason 2"
                             << false;
        // Stopped without a stop request: the engine gave up on its own.
        QTest::newRow("stopped by the engine")
            << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_DONE, ORVO_CLIP_STOPPED}
            << "These clips could not be converted:\nthree.avi: reason 2" << true;
    }
    void failedClipsAreReportedByName() {
        QFETCH(QList<int>, outcomes);
        QFETCH(QString, report);
        QFETCH(bool, opened);
        ScriptedSeam seam;
        auto w = makeWindows();
        w.entry<LeaveOutputFn>("TestEngine_LeaveOutput")(1);
        const QStringList names{"one", "two", "three"};
        for (const QString &name : names)
            test::addClip(*w.main, "/in/" + name + ".avi", 10, 320, 240);
        start(w);
        // A written clip's reason is a note of its own (see below).
        for (int i = 0; i < 3; ++i) {
            const QByteArray reason = "reason " + QByteArray::number(i);
            finish(w, outcomes[i], outcomes[i] == ORVO_CLIP_DONE ? nullptr : reason.constData());
        }
        QVERIFY(idle(w));
        for (int i = 0; i < 3; ++i) // nothing under a clip's name is deleted
            QVERIFY(QFile::exists(m_out + names[i] + ".MP4"));
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QCOMPARE(seam.boxes[0].text, report);
        QCOMPARE(seam.links.size(), opened ? 1 : 0);
    }

    // A clip written with a reason from the engine (a source shorter than
    // it said, say) still reaches the user: one box of "name: note" lines,
    // after the failures box.
    void notesOfWrittenClipsFollowTheFailures_data() {
        QTest::addColumn<QList<int>>("outcomes"); // -1: never started
        QTest::addColumn<QStringList>("reasons"); // empty: none
        QTest::addColumn<bool>("stopAfterFirst");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("opened");
        const QString early("The source ends early, at 00:00:01 of its 4 seconds: only that "
                            "part was converted");
        const int info = int(BoxKind::Information);
        QTest::newRow("one note") << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_DONE, ORVO_CLIP_DONE}
                                  << QStringList{QString(), early, QString()} << false
                                  << QList<int>{info} << QStringList{"two.avi: " + early} << true;
        QTest::newRow("after the failures")
            << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_FAILED, ORVO_CLIP_DONE}
            << QStringList{early, "broken", "cut"} << false << QList<int>{int(BoxKind::Error), info}
            << QStringList{"These clips could not be converted:\ntwo.avi: broken",
                           "one.avi: " + early + "\nthree.avi: cut"}
            << true;
        QTest::newRow("after a stop")
            << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_STOPPED, -1}
            << QStringList{early, QString(), QString()} << true << QList<int>{info, info}
            << QStringList{"Stop converting process by user!", "one.avi: " + early} << false;
    }
    void notesOfWrittenClipsFollowTheFailures() {
        QFETCH(QList<int>, outcomes);
        QFETCH(QStringList, reasons);
        QFETCH(bool, stopAfterFirst);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, texts);
        QFETCH(bool, opened);
        ScriptedSeam seam;
        auto w = makeWindows();
        for (const char *name : {"one", "two", "three"})
            test::addClip(*w.main, QString("/in/%1.avi").arg(name), 10, 320, 240);
        start(w);
        for (int i = 0; i < 3 && outcomes[i] >= 0; ++i) {
            const QByteArray reason = reasons[i].toUtf8();
            finish(w, outcomes[i], reasons[i].isEmpty() ? nullptr : reason.constData());
            if (i == 0 && stopAfterFirst)
                emit w.progress->TB_Stop->clicked();
        }
        QVERIFY(idle(w));
        QCOMPARE(seam.boxes.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(int(seam.boxes[i].kind), kinds[i]);
            QCOMPARE(seam.boxes[i].text, texts[i]);
        }
        QCOMPARE(seam.links.size(), opened ? 1 : 0);
    }

    void aFailureWithoutReasonIsStillNamed() {
        ScriptedSeam seam;
        auto w = makeWindows();
        test::addClip(*w.main, "/in/mute.avi", 10, 320, 240);
        start(w);
        finish(w, ORVO_CLIP_FAILED);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].text, QString("These clips could not be converted:\nmute.avi"));
    }

    void clipsAddedDuringARunAreConvertedToo() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::addClip(*w.main, "/in/one.avi", 10, 320, 240);
        test::addClip(*w.main, "/in/two.avi", 10, 320, 240);
        start(w);
        test::addClip(*w.main, "/in/three.avi", 10, 320, 240);
        finish(w, ORVO_CLIP_DONE);
        p.SetProgress(100, w.main->queue().currentIndex(), w.main->queue().clipCount());
        QCOMPARE(label(p, "Label_TP"), QString("66")); // (100 + 100) / 3
        finish(w, ORVO_CLIP_DONE);
        QCOMPARE(arg(w, 7), QString("/in/three.avi"));
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(idle(w));
        QCOMPARE(converts(w), 3);
        QCOMPARE(label(p, "Label_TP"), QString("100"));
    }

    // The record's whole seconds drop a clip's fraction: a stop point at the
    // clip's end sends no length, so the engine converts to the real end.
    void aStopAtTheClipsEndConvertsToTheEnd_data() {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("startPoint");
        QTest::addColumn<int>("stopPoint");
        QTest::addColumn<QString>("length");
        QTest::newRow("whole clip") << 1 << -1 << -1 << QString();
        QTest::newRow("start trimmed") << 30 << 12 << 30 << QString();
        QTest::newRow("stop trimmed") << 30 << 0 << 29 << QString("29");
        QTest::newRow("both trimmed") << 30 << 5 << 20 << QString("15");
        QTest::newRow("under a second") << 0 << -1 << -1 << QString();
    }
    void aStopAtTheClipsEndConvertsToTheEnd() {
        QFETCH(int, duration);
        QFETCH(int, startPoint);
        QFETCH(int, stopPoint);
        QFETCH(QString, length);
        ScriptedSeam seam;
        auto w = makeWindows();
        test::addClip(*w.main, "/in/phone.mp4", duration, 320, 240, startPoint, stopPoint);
        start(w);
        QCOMPARE(arg(w, 4), QString("-t"));
        QCOMPARE(arg(w, 5), length);
        // The window still shows the range of the record.
        QCOMPARE(label(*w.progress, "Label_Length"),
                 FormatTime(w.main->queue().request().StopSeconds -
                            w.main->queue().request().StartSeconds));
    }

    // An engine that refuses a request never posts the clip's end: that clip
    // fails with a reason and the next one is converted.
    void aRefusedRequestFailsItsClipAndTheRunGoesOn() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        for (const char *name : {"one", "two", "three"})
            test::addClip(*w.main, QString("/in/%1.avi").arg(name), 10, 320, 240);
        w.entry<RefuseFn>("TestEngine_Refuse")(1);
        start(w);
        QTRY_COMPARE(converts(w), 2);
        QCOMPARE(arg(w, 7), QString("/in/two.avi"));
        w.entry<RefuseFn>("TestEngine_Refuse")(1);
        finish(w, ORVO_CLIP_DONE);
        QTRY_VERIFY(idle(w));
        QCOMPARE(converts(w), 3);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].text,
                 QString("These clips could not be converted:\none.avi: %1\nthree.avi: %1")
                     .arg(QString::fromUtf8(kRefusedRequestText)));
        QCOMPARE(label(p, "Label_TP"), QString("33")); // one clip of three written

        // Stop while a refused request is on its way ends the run as stopped.
        seam.boxes.clear();
        w.entry<RefuseFn>("TestEngine_Refuse")(3);
        emit p.TB_Start->clicked(); // its failure is still queued at the Stop
        StopRun(*w.main);
        QTRY_VERIFY(idle(w));
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].text, QString::fromUtf8(kStoppedText));
    }

    // At the end of a run the bars show what was written, not 100 % / 100 %.
    void theBarsShowWhatARunWrote_data() {
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("total");
        QTest::newRow("all written") << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_DONE} << "100"
                                     << "100";
        QTest::newRow("the last failed") << QList<int>{ORVO_CLIP_DONE, ORVO_CLIP_FAILED} << "40"
                                         << "50";
        QTest::newRow("none written") << QList<int>{ORVO_CLIP_FAILED, ORVO_CLIP_FAILED} << "40"
                                      << "0";
    }
    void theBarsShowWhatARunWrote() {
        QFETCH(QList<int>, outcomes);
        QFETCH(QString, clip);
        QFETCH(QString, total);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::addClip(*w.main, "/in/one.avi", 10, 320, 240);
        test::addClip(*w.main, "/in/two.avi", 10, 320, 240);
        start(w);
        for (int outcome : outcomes) {
            status(w, "frame=  10 fps= 0 q=2.0 size= 1kB time=4.00 bitrate= 1.0kbits/s");
            finish(w, outcome, "No space left on device");
        }
        QVERIFY(idle(w));
        QCOMPARE(label(p, "Label_CP"), clip);
        QCOMPARE(label(p, "Label_TP"), total);
    }

    // Clips added while the first one converts count in the run at once.
    void clipsAddedDuringAClipCountInTheTotal() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::addClip(*w.main, "/in/one.avi", 10, 320, 240);
        start(w);
        test::addClip(*w.main, "/in/two.avi", 10, 320, 240);
        status(w, "frame=  10 fps= 0 q=2.0 size= 1kB time=5.00 bitrate= 1.0kbits/s");
        QCOMPARE(label(p, "Label_CP"), QString("50"));
        QCOMPARE(label(p, "Label_TP"), QString("25"));
    }

    void runsThatEndBeforeTheyStart_data() {
        QTest::addColumn<QString>("kind"); // what is wrong
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::newRow("empty list") << "empty"
                                    << "No clip to convert!\nPlease add clip to list, then "
                                       "convert it!"
                                    << int(BoxKind::Information);
        QTest::newRow("Add my profile...")
            << "add"
            << "Please select a Output Porfiles!" << int(BoxKind::Information);
        QTest::newRow("frame size too short") << "short" << QString() << -1;
        QTest::newRow("no output folder") << "folder"
                                          << "Can not create output folder!" << int(BoxKind::Error);
    }
    void runsThatEndBeforeTheyStart() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, box);
        ScriptedSeam seam;
        auto w = makeWindows({kind == "short"
                                  ? "S : Video: 1x, 300 kbps, 15 fps, Audio: 64 kbps, 8 khps, 1 C"
                                  : test::kProfile320});
        if (kind != "empty")
            test::addClip(*w.main, "/in/c.avi", 10, 320, 240);
        if (kind == "add")
            w.main->ComboBox_OutputSetting->setCurrentIndex(1);
        const QByteArray home = qgetenv("HOME");
        if (kind == "folder") {
            // Neither the chosen folder (its parent is missing) nor the
            // default one (under a home that is a file) can be made.
            QFile file(m_dir.path() + "/homefile");
            QVERIFY(file.open(QIODevice::WriteOnly));
            qputenv("HOME", file.fileName().toUtf8());
            test::program().path_Work = m_dir.path() + "/missing/parent/out/";
        }
        start(w);
        qputenv("HOME", home);

        QVERIFY(idle(w));
        QCOMPARE(converts(w), 0);
        QCOMPARE(seam.boxes.size(), box < 0 ? 0 : 1);
        if (box >= 0) {
            QCOMPARE(int(seam.boxes[0].kind), box);
            QCOMPARE(seam.boxes[0].buttons, BoxButtons::Ok);
            QCOMPARE(seam.boxes[0].text, text);
        }
        if (kind == "folder")
            QCOMPARE(test::program().path_Work, m_dir.path() + "/homefile/OrvoOutput/");
        QVERIFY(seam.links.isEmpty());
    }

    void aMissingOutputFolderIsMadeOrReplaced() {
        ScriptedSeam seam;
        auto w = makeWindows();
        test::addClip(*w.main, "/in/c.avi", 10, 320, 240);
        // One level is made.
        QVERIFY(!QFileInfo::exists(m_out));
        start(w);
        QVERIFY(QFileInfo(m_out).isDir());
        QCOMPARE(destination(w), m_out + "c.MP4");
        finish(w, ORVO_CLIP_DONE);

        // Missing parents are not: the default folder takes its place.
        test::program().path_Work = m_dir.path() + "/no/such/parent/";
        start(w);
        const QString fallback = m_dir.path() + "/OrvoOutput/";
        QCOMPARE(test::program().path_Work, fallback);
        QVERIFY(QFileInfo(fallback).isDir());
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/no"));
        QCOMPARE(w.progress->Edit_WorkingFolder->text(), fallback);
        QCOMPARE(destination(w), fallback + "c.MP4");
        finish(w, ORVO_CLIP_DONE);
        QVERIFY(seam.boxes.isEmpty());
    }

    // A run the program died in is offered at the next start; declined, it
    // is forgotten and the hidden partial file of the clip it was writing
    // goes with it (another's partial file in the folder stays).
    void aDeclinedRunLeavesNothing() {
        ScriptedSeam seam;
        seam.boxAnswers << BoxAnswer::No;
        auto w = makeWindows();
        QVERIFY(QDir().mkpath(m_out));
        const QString partial = m_out + ".c.MP4.a1b2c3.part";
        const QString others = m_out + ".d.MP4.d4e5f6.part";
        for (const QString &path : {partial, others}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a clip");
        }
        RunState state;
        state.folder = m_out;
        state.family = "psp";
        state.profile = "PSP Normal";
        RunStateClip going;
        going.path = m_dir.path() + "/c.avi";
        going.destination = m_out + "c.MP4";
        state.clips = {going};
        state.current = 0;
        const QString file = m_dir.path() + "/state/run.ini";
        QVERIFY(WriteRunState(file, state));
        RunRecorder recorder(w.main->queue(), w.main->clips(), file);

        OfferWaitingRun(*w.main, *w.progress, recorder);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Confirmation);
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(QFileInfo::exists(others));
        QVERIFY(!ReadRunState(file));
        QCOMPARE(w.main->clips().count(), 0);
        QCOMPARE(converts(w), 0);
    }
};

int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    ConversionRunTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_conversionrun.moc"
