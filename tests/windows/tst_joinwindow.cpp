// Joining clips from the windows with the real engine: the selected clips
// of the list, each with its range, become one output named after the
// first, judged by ffprobe; the window predicts that one output (and Start
// asks when it passes the free space), its outcome marks every joined clip,
// the run is kept as a join while it goes and taken up as one, a stopped
// join leaves nothing, and fewer than two clips join nothing.
#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/runrecorder.h"
#include "core/runstate.h"
#include "core/sizeplan.h"
#include "core/sizeplanner.h"
#include "gui/application.h"
#include "gui/windows/conversionrun.h"
#include "runfixture.h"
#include "support/clippanel.h"
#include "support/privatemounts.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

const QString kEngine = test::builtEngine();
constexpr double kFrame = 1.0 / 15; // the profile's rate

QJsonObject streamOf(const QString &file, const QString &type) {
    const QJsonObject json = QJsonDocument::fromJson(test::probeJson(file)).object();
    for (const QJsonValue &stream : json["streams"].toArray())
        if (stream["codec_type"].toString() == type)
            return stream.toObject();
    return {};
}

QStringList folderContent(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The figure the window shows for what Start would write, once the
// engine's plan is in; negative unless it is the engine's plan of one
// output.
qint64 shownPrediction(TMainWindow &main, const TProgressWindow &progress) {
    const SizePlanner &planner = main.planner();
    if (!QTest::qWaitFor([&] { return planner.settled(); }, 120000) ||
        planner.clips().size() != 1 || !planner.clips()[0].fromEngine)
        return -1;
    const QString text = test::label(progress, "Label_Predicted");
    return text.startsWith("Predicted size: " + SizeText(planner.totalBytes()) + ", ")
               ? planner.totalBytes()
               : -2;
}

} // namespace

Q_DECLARE_METATYPE(orvo::BoxAnswer)

class JoinWindow : public QObject {
    Q_OBJECT
    const QString m_mounts; // empty: this process may mount
    QTemporaryDir m_dir;
    QString m_media;
    QString m_out;

    test::RunWindows makeWindows() {
        static int serial = 0;
        m_out = m_dir.path() + QString("/out%1/").arg(++serial);
        return test::makeRunWindows(m_dir.path(), kEngine, m_out);
    }

    // Selects the rows of the list as Ctrl+clicks do.
    static void select(TMainWindow &main, const QList<int> &rows) {
        test::clickEntry(*main.TP_ImageList, rows.first());
        for (int row : rows.mid(1))
            test::clickEntry(*main.TP_ImageList, row, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(main.TP_ImageList->SelectedRows(), rows);
    }

    // "Join selected clips" from the list's menu.
    static void joinFromMenu(TMainWindow &main) {
        test::clickEntry(*main.TP_ImageList, main.TP_ImageList->SelectedRows().first(),
                         Qt::RightButton);
        QMenu *menu = main.TP_ImageList->ContextMenu();
        QVERIFY(menu);
        QAction *join = menu->findChild<QAction *>("Join");
        QVERIFY(join);
        QCOMPARE(join->text(), QString("Join selected clips\tCtrl+J"));
        menu->close();
        join->trigger();
    }

public:
    explicit JoinWindow(const QString &mounts) : m_mounts(mounts) {}

private slots:
    void initTestCase() {
        ORVO_SKIP_WITHOUT_ENGINE();
        test::usePrivateHome(m_dir.path());
        m_media = m_dir.path() + "/media/";
        QDir().mkpath(m_media);
        const QStringList mpeg4{"-c:v", "mpeg4", "-q:v", "5"};
        QVERIFY(!test::makeClip(m_media + "a.mp4", 4, 320, 240, true, mpeg4).isEmpty());
        QVERIFY(!test::makeClip(m_media + "skipped.mp4", 2, 320, 240, true, mpeg4).isEmpty());
        // Another size, rate and sound layout: 30 fps, stereo 48 kHz.
        QVERIFY(!test::makeMedia(m_media + "b wide.mp4",
                                 {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=3",
                                  "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=3", "-ac",
                                  "2", "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac"})
                     .isEmpty());
        // Portrait, 24 fps, no sound.
        QVERIFY(!test::makeMedia(m_media + "c.tall.mkv",
                                 {"-f", "lavfi", "-i", "testsrc2=size=240x432:rate=24:duration=5",
                                  "-c:v", "mpeg4", "-q:v", "5"})
                     .isEmpty());
        QVERIFY(!test::makeClip(m_media + "long.mp4", 60, 640, 480, true, mpeg4).isEmpty());
    }

    // Three selected clips of four, from the list's menu: one output under
    // the first one's name (numbered past a file that holds it), as long
    // as their ranges together, at the profile's size and sound; the run is
    // recorded as the join while it goes, and forgotten at its end.
    void selectedClipsJoinIntoOne() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        const QString state = m_dir.path() + "/run.ini";
        RunRecorder recorder(main.queue(), main.clips(), state);
        std::optional<RunState> recorded;
        connect(&main.queue(), &ConversionQueue::clipStarted, this,
                [&] { recorded = ReadRunState(state); });
        test::addClip(main, m_media + "a.mp4", 4, 320, 240, 1, 3);
        test::addClip(main, m_media + "skipped.mp4", 2, 320, 240);
        test::addClip(main, m_media + "b wide.mp4", 3, 640, 360);
        test::addClip(main, m_media + "c.tall.mkv", 5, 240, 432, 0, 4);
        QVERIFY(QDir().mkpath(m_out));
        QFile taken(m_out + "a.MP4");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
        taken.close();

        select(main, {0, 2, 3});
        joinFromMenu(main);
        QVERIFY(w.progress->isVisible());
        const qint64 predicted = shownPrediction(main, *w.progress);
        QVERIFY2(predicted > 0, qPrintable(test::label(*w.progress, "Label_Predicted")));
        QCOMPARE(main.planner().clips()[0].joined,
                 (QStringList{m_media + "a.mp4", m_media + "b wide.mp4", m_media + "c.tall.mkv"}));
        emit w.progress->TB_Start->clicked();
        QVERIFY(main.queue().converting());
        test::waitForTheEnd(main);

        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));
        QCOMPARE(folderContent(m_out), (QStringList{"a.MP4", "a1.MP4"}));
        const QString out = m_out + "a1.MP4";
        const QJsonObject video = streamOf(out, "video");
        QCOMPARE(QSize(video["width"].toInt(), video["height"].toInt()), QSize(320, 240));
        const double lasts = video["duration"].toString().toDouble();
        QVERIFY2(std::abs(lasts - 9.0) <= 3 * kFrame, qPrintable(QString::number(lasts)));
        const QJsonObject sound = streamOf(out, "audio");
        QCOMPARE(sound["sample_rate"].toString(), QString("22050"));
        QCOMPARE(sound["channels"].toInt(), 2);
        // The engine's plan at a bit rate is good to 5 %.
        const double error = double(predicted) / QFileInfo(out).size() - 1;
        QVERIFY2(
            std::abs(error) <= 0.05,
            qPrintable(
                QString("predicted %1, written %2").arg(predicted).arg(QFileInfo(out).size())));
        for (int row : {0, 2, 3})
            QCOMPARE(main.clips().at(row)->outcome, ClipOutcome::Converted);
        QCOMPARE(main.clips().at(1)->outcome, ClipOutcome::None);
        QVERIFY(recorded);
        QVERIFY(recorded->join);
        QCOMPARE(recorded->current, 0);
        QCOMPARE(recorded->clips.size(), 3);
        QCOMPARE(recorded->clips[1].path, m_media + "b wide.mp4");
        QCOMPARE(recorded->clips[2].start, 0);
        QCOMPARE(recorded->clips[2].stop, 4);
        QCOMPARE(recorded->clips[0].destination, out);
        QVERIFY(!QFileInfo::exists(state));
        QCOMPARE(test::label(*w.progress, "Label_TP"), QString("100"));

        // Convert opens the window for the whole list again.
        w.progress->hide();
        main.ConvertCommand();
        QVERIFY(!main.JoinPending());
    }

    // A phone's recording in parts of one format joins by copying on the
    // phone family's profile: the output is marked copied and verified.
    void partsOfOneRecordingAreCopied() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        // The shipped catalogue holds the family's profiles.
        test::program().path_Shipped = QStringLiteral(ORVO_SOURCE_DIR "/data/");
        main.ComboBox_DeviceChange(kFamilyPhone);
        QVERIFY(main.SelectedProfile().modern);
        const QString whole = test::makeMedia(
            m_media + "recording.mp4",
            {"-f",         "lavfi", "-i",   "testsrc2=size=640x360:rate=30:duration=6",
             "-f",         "lavfi", "-i",   "sine=sample_rate=48000:duration=6",
             "-ac",        "2",     "-c:v", "libx264",
             "-profile:v", "high",  "-g",   "30",
             "-c:a",       "aac",   "-b:a", "128k",
             "-shortest"});
        QVERIFY(!whole.isEmpty());
        QVERIFY(!test::makeMedia(m_media + "VID_%d.mp4",
                                 {"-i", whole, "-c", "copy", "-f", "segment", "-segment_time", "2",
                                  "-reset_timestamps", "1"})
                     .isEmpty());
        for (int i = 0; i < 3; ++i)
            test::addClip(main, m_media + QString("VID_%1.mp4").arg(i), 2, 640, 360);
        select(main, {0, 1, 2});
        main.JoinCommand();
        const qint64 predicted = shownPrediction(main, *w.progress);
        QVERIFY2(predicted > 0, qPrintable(test::label(*w.progress, "Label_Predicted")));
        QVERIFY(main.planner().clips()[0].copy);
        emit w.progress->TB_Start->clicked();
        test::waitForTheEnd(main);

        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(main.clips().at(row)->outcome, ClipOutcome::Copied);
        const QStringList written = folderContent(m_out);
        QCOMPARE(written.size(), 1);
        // A copy's plan counts the packets it takes: good to 1 %.
        const double error = double(predicted) / QFileInfo(m_out + written[0]).size() - 1;
        QVERIFY2(std::abs(error) <= 0.01, qPrintable(QString::number(error)));
        QVERIFY2(written[0].startsWith("VID_0."), qPrintable(written[0]));
        const double lasts =
            streamOf(m_out + written[0], "video")["duration"].toString().toDouble();
        QVERIFY2(std::abs(lasts - 6.0) <= 3.0 / 30, qPrintable(QString::number(lasts)));
    }

    // Stopped, a join says so as any run does, leaves no file and marks
    // each of its clips stopped.
    void aStoppedJoinLeavesNothing() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        test::addClip(main, m_media + "long.mp4", 60, 640, 480);
        test::addClip(main, m_media + "a.mp4", 4, 320, 240);
        select(main, {0, 1});
        main.JoinCommand();
        emit w.progress->TB_Start->clicked();
        QTRY_VERIFY_WITH_TIMEOUT(test::label(*w.progress, "Label_CurrentTime") != "00:00:00",
                                 60000);
        emit w.progress->TB_Stop->clicked();
        test::waitForTheEnd(main);

        QCOMPARE(folderContent(m_out), QStringList());
        for (int row = 0; row < 2; ++row)
            QCOMPARE(main.clips().at(row)->outcome, ClipOutcome::Stopped);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Information);
        QCOMPARE(seam.boxes[0].text, QString("Stop converting process by user!"));
    }

    // A part gone before Start fails the join: each of its clips is marked
    // failed, none converted.
    void aFailedJoinMarksEachClipFailed() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        const QString gone = m_media + "gone.mp4";
        QVERIFY(QFile::copy(m_media + "skipped.mp4", gone));
        test::addClip(main, m_media + "a.mp4", 4, 320, 240);
        test::addClip(main, gone, 2, 320, 240);
        QVERIFY(QFile::remove(gone));
        select(main, {0, 1});
        main.JoinCommand();
        emit w.progress->TB_Start->clicked();
        test::waitForTheEnd(main);

        QCOMPARE(folderContent(m_out), QStringList());
        for (int row = 0; row < 2; ++row)
            QCOMPARE(main.clips().at(row)->outcome, ClipOutcome::Failed);
        QVERIFY(!seam.boxes.isEmpty());
        QCOMPARE(seam.boxes.last().kind, BoxKind::Error);
    }

    // A join predicted past the folder's free space (a small tmpfs of the
    // test's own): Start asks first; No starts nothing, Yes starts the join.
    void aJoinPastTheFreeSpaceAsksFirst_data() {
        QTest::addColumn<BoxAnswer>("answer");
        QTest::newRow("go on") << BoxAnswer::Yes;
        QTest::newRow("cancel") << BoxAnswer::No;
    }
    void aJoinPastTheFreeSpaceAsksFirst() {
        QFETCH(BoxAnswer, answer);
        if (!m_mounts.isEmpty())
            QSKIP(qPrintable("no file systems of the test's own: " + m_mounts));
        const QString small = m_dir.path() + "/small";
        const QString mounted = test::mountTmpfs(small, 256);
        QVERIFY2(mounted.isEmpty(), qPrintable(mounted));
        const auto unmount = qScopeGuard([&] { test::unmount(small); });
        ScriptedSeam seam;
        seam.boxAnswers << answer;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        test::program().path_Work = small + "/";
        test::addClip(main, m_media + "a.mp4", 4, 320, 240);
        test::addClip(main, m_media + "long.mp4", 60, 640, 480);
        test::addClip(main, m_media + "b wide.mp4", 3, 640, 360);
        select(main, {0, 2});
        main.JoinCommand();
        const qint64 predicted = shownPrediction(main, *w.progress);
        const qint64 free = QStorageInfo(small).bytesAvailable();
        // 7 s at 364 kbit/s; the whole list would be ten times that.
        QVERIFY2(predicted > free && predicted < 2 * free,
                 qPrintable(QString("predicted %1, %2 free").arg(predicted).arg(free)));
        emit w.progress->TB_Start->clicked();

        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Confirmation);
        QCOMPARE(seam.boxes[0].buttons, BoxButtons::YesNo);
        QCOMPARE(seam.boxes[0].text, NoRoomQuestion(predicted, free));
        const bool goesOn = answer == BoxAnswer::Yes;
        QCOMPARE(main.queue().converting(), goesOn);
        QCOMPARE(main.queue().joining(), goesOn);
        QCOMPARE(w.progress->TB_Start->isHidden(), goesOn);
        if (goesOn) {
            emit w.progress->TB_Stop->clicked();
            test::waitForTheEnd(main);
        }
        QCOMPARE(folderContent(small), QStringList());
    }

    // A join the program died in is offered at the next start and, taken
    // up, made again whole: one output as long as its clips' ranges, every
    // clip of it marked, the interrupted partial file gone, nothing kept.
    void aKeptJoinIsTakenUpAsTheJoin() {
        ScriptedSeam seam;
        seam.boxAnswers << BoxAnswer::Yes;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        // The run's profile, as the catalogue holds it.
        const QString catalogue = test::program().path_Config + kCatalogueName;
        QVERIFY(QDir().mkpath(test::program().path_Config));
        QFile profiles(catalogue);
        QVERIFY(profiles.open(QIODevice::WriteOnly));
        profiles.write("[psp]\nProfileCount=1\nProfile0=" + test::kProfile320.toUtf8() +
                       "\nDefaultIndex=0\n");
        profiles.close();
        const auto noCatalogue = qScopeGuard([&] { QFile::remove(catalogue); });
        QVERIFY(QDir().mkpath(m_out));
        const QString partial = m_out + ".a.MP4.0a0b0c.part";
        QFile half(partial);
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.close();

        RunState kept;
        kept.folder = m_out;
        kept.family = "psp";
        kept.profile = "Small";
        kept.join = true;
        RunStateClip first;
        first.path = m_media + "a.mp4";
        first.start = 1;
        first.stop = 3;
        first.destination = m_out + "a.MP4";
        RunStateClip second;
        second.path = m_media + "b wide.mp4";
        second.stop = 3;
        kept.clips = {first, second};
        kept.current = 0;
        const QString state = m_dir.path() + "/kept.ini";
        QVERIFY(WriteRunState(state, kept));
        RunRecorder recorder(main.queue(), main.clips(), state);

        OfferWaitingRun(main, *w.progress, recorder);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Confirmation);
        QVERIFY(main.JoinPending());
        QTRY_VERIFY_WITH_TIMEOUT(main.queue().converting(), 30000);
        test::waitForTheEnd(main);

        QVERIFY2(seam.boxes.size() == 1, qPrintable(seam.boxes.last().text));
        QCOMPARE(folderContent(m_out), QStringList{"a.MP4"});
        const double lasts = streamOf(m_out + "a.MP4", "video")["duration"].toString().toDouble();
        QVERIFY2(std::abs(lasts - 5.0) <= 3 * kFrame, qPrintable(QString::number(lasts)));
        for (int row = 0; row < 2; ++row)
            QCOMPARE(main.clips().at(row)->outcome, ClipOutcome::Converted);
        QVERIFY(!QFileInfo::exists(state));
    }

    // Ctrl+J with one clip selected refuses with a box and opens nothing.
    void oneClipJoinsNothing() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        test::addClip(main, m_media + "a.mp4", 4, 320, 240);
        test::addClip(main, m_media + "skipped.mp4", 2, 320, 240);
        select(main, {1});
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].text, QString("Select two or more clips in the list to join them."));
        QVERIFY(seam.modalWindows.isEmpty());
        QVERIFY(!main.JoinPending());
    }
};

int main(int argc, char **argv) {
    // While the process has its one thread.
    const QString mounts = orvo::test::enterPrivateMounts();
    OrvoApplication app(argc, argv);
    JoinWindow test(mounts);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_joinwindow.moc"
