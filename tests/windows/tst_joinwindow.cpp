// Joining clips from the windows with the real engine: the selected clips
// of the list, each with its range, become one output named after the
// first, judged by ffprobe; the run is not kept to be resumed, a stopped
// join says so, and fewer than two clips join nothing.
#include "core/devicefamily.h"
#include "core/runrecorder.h"
#include "gui/application.h"
#include "runfixture.h"
#include "support/clippanel.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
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

} // namespace

class JoinWindow : public QObject {
    Q_OBJECT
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
    // not recorded to be resumed.
    void selectedClipsJoinIntoOne() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TMainWindow &main = *w.main;
        const QString state = m_dir.path() + "/run.ini";
        RunRecorder recorder(main.queue(), main.clips(), state);
        bool recorded = false;
        connect(&main.queue(), &ConversionQueue::clipStarted, this,
                [&] { recorded = recorded || QFileInfo::exists(state); });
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
        QCOMPARE(main.clips().at(0)->outcome, ClipOutcome::Converted);
        QCOMPARE(main.clips().at(1)->outcome, ClipOutcome::None);
        QVERIFY(!recorded);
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
        emit w.progress->TB_Start->clicked();
        test::waitForTheEnd(main);

        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));
        QCOMPARE(main.clips().at(0)->outcome, ClipOutcome::Copied);
        const QStringList written = folderContent(m_out);
        QCOMPARE(written.size(), 1);
        QVERIFY2(written[0].startsWith("VID_0."), qPrintable(written[0]));
        const double lasts =
            streamOf(m_out + written[0], "video")["duration"].toString().toDouble();
        QVERIFY2(std::abs(lasts - 6.0) <= 3.0 / 30, qPrintable(QString::number(lasts)));
    }

    // Stopped, a join says that it is not kept to be resumed, and leaves no file.
    void aStoppedJoinSaysItIsNotKept() {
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
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Information);
        QCOMPARE(seam.boxes[0].text,
                 QString("Stop converting process by user!\nA join is not kept to be resumed: "
                         "join the clips again to make it."));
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
    OrvoApplication app(argc, argv);
    JoinWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_joinwindow.moc"
