// The run's predicted size against the output folder's free space, on small
// tmpfs file systems of the test's own (a mount namespace, see
// support/privatemounts.h): the progress window shows both under the
// folder, and Start asks before a run predicted larger than the free space,
// going on or not as answered. The clips run on the scripted engine.
// A FAT32 card is mounted through FUSE (this kernel may have no vfat).
#include "core/sizeplan.h"
#include "gui/application.h"
#include "runfixture.h"
#include "support/privatemounts.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

using FinishFn = int (*)(int outcome, const char *reason);
using CountFn = int (*)();

qint64 freeBytes(const QString &folder) {
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

// kProfile320 for 10 s with sound: (300 + 64) kbit/s, and MP4's 800 bytes
// plus 5 for each of 150 pictures and 16 for each of 215 sound packets.
const qint64 kPredicted = 455000 + 4995;

} // namespace

Q_DECLARE_METATYPE(orvo::BoxAnswer)

class RunSpaceTest : public QObject {
    Q_OBJECT
    const QString m_mounts; // empty: this process may mount
    QTemporaryDir m_dir;
    QString m_small; // a tmpfs of 1 MiB
    QString m_other; // one of 2 MiB

    test::RunWindows makeWindows(const QString &out) {
        return test::makeRunWindows(m_dir.path() + "/programs",
                                    QString(ORVO_TEST_DIR) + "/engines/scripted/libEncoder.so", out,
                                    {test::kProfile320}, test::scriptedChecker());
    }

public:
    explicit RunSpaceTest(const QString &mounts) : m_mounts(mounts) {}

private slots:
    void initTestCase() {
        if (!m_mounts.isEmpty())
            QSKIP(qPrintable("no file systems of the test's own: " + m_mounts));
        test::usePrivateHome(m_dir.path());
        m_small = m_dir.path() + "/small";
        m_other = m_dir.path() + "/other";
        const QString small = test::mountTmpfs(m_small, 1024);
        QVERIFY2(small.isEmpty(), qPrintable(small));
        const QString other = test::mountTmpfs(m_other, 2048);
        QVERIFY2(other.isEmpty(), qPrintable(other));
    }
    void cleanupTestCase() {
        test::unmount(m_small);
        test::unmount(m_other);
    }

    // Shown with the window, and again for the folder Browse chose.
    void thePredictionAndTheFreeSpaceShowUnderTheFolder() {
        ScriptedSeam seam;
        auto w = makeWindows(m_small + "/out/"); // made at Start: its file system is judged
        test::addClip(*w.main, "/in/a.avi", 10, 320, 240);
        const QLabel *shown = w.progress->Label_Predicted;
        w.main->ConvertCommand();
        QCOMPARE(seam.modalWindows.size(), 1);
        QCOMPARE(shown->text(),
                 "Predicted size: 460 KB, " + SizeText(freeBytes(m_small)) + " free");
        QCOMPARE(SizeText(freeBytes(m_small)), QString("1.05 MB"));
        seam.folderAnswers << m_other;
        w.progress->BrowseClick();
        QCOMPARE(shown->text(), QString("Predicted size: 460 KB, 2.10 MB free"));
        // Nothing to predict for an empty list.
        w.main->clips().clear();
        emit w.progress->predictionWanted();
        QCOMPARE(shown->text(), QString());
    }

    void startAsksWhenTheClipsWouldNotFit_data() {
        QTest::addColumn<BoxAnswer>("answer");
        QTest::newRow("go on") << BoxAnswer::Yes;
        QTest::newRow("cancel") << BoxAnswer::No;
    }
    void startAsksWhenTheClipsWouldNotFit() {
        QFETCH(BoxAnswer, answer);
        // Nearly full: 900 KiB of the 1 MiB taken.
        QFile filler(m_small + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        QCOMPARE(filler.write(QByteArray(900 * 1024, 'x')), qint64(900 * 1024));
        filler.close();
        const auto empty = qScopeGuard([&] { filler.remove(); });
        const qint64 free = freeBytes(m_small);
        QVERIFY2(free < kPredicted, qPrintable(QString::number(free)));

        ScriptedSeam seam;
        seam.boxAnswers << answer;
        auto w = makeWindows(m_small + "/");
        test::addClip(*w.main, "/in/a.avi", 10, 320, 240);
        emit w.progress->TB_Start->clicked();

        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Confirmation);
        QCOMPARE(seam.boxes[0].buttons, BoxButtons::YesNo);
        QCOMPARE(seam.boxes[0].text, NoRoomQuestion(kPredicted, free));
        QVERIFY(seam.boxes[0].text.startsWith("The clips are predicted to take 460 KB, but only "));
        const bool goesOn = answer == BoxAnswer::Yes;
        QCOMPARE(w.main->queue().converting(), goesOn);
        QCOMPARE(w.entry<CountFn>("TestEngine_Converts")(), goesOn ? 1 : 0);
        QCOMPARE(w.progress->TB_Start->isHidden(), goesOn);
        if (goesOn) {
            QCOMPARE(w.entry<FinishFn>("TestEngine_Finish")(ORVO_CLIP_STOPPED, nullptr), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!w.main->queue().converting(), 30000);
        }
    }

    // Where the clips fit, Start asks nothing.
    void startAsksNothingWhereTheClipsFit() {
        ScriptedSeam seam;
        auto w = makeWindows(m_small + "/");
        test::addClip(*w.main, "/in/a.avi", 10, 320, 240);
        QVERIFY(freeBytes(m_small) > kPredicted);
        emit w.progress->TB_Start->clicked();
        QVERIFY(seam.boxes.isEmpty());
        QVERIFY(w.main->queue().converting());
        QCOMPARE(w.entry<FinishFn>("TestEngine_Finish")(ORVO_CLIP_STOPPED, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!w.main->queue().converting(), 30000);
    }

    // A FAT32 card (through FUSE, which tells no free space): Start refuses
    // a clip whose output would pass 4 GiB, naming it, and converts
    // nothing; the window shows no free space it never heard of. A small
    // clip starts there without a question.
    void aFat32CardRefusesAnOutputPast4GiB() {
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            QSKIP("FUSE is not open to this user");
        const QString card = m_dir.path() + "/card";
        QCOMPARE(test::mountFat32(card, card + ".img", 64), QString());
        const auto unmount = qScopeGuard([&] { test::unmount(card); });
        ScriptedSeam seam;
        auto w = makeWindows(card + "/");
        // A day and more of a security camera: 4.96 GB at the profile's rate.
        test::addClip(*w.main, "/in/camera.avi", 30 * 3600, 320, 240);
        w.main->ConvertCommand();
        const QString predicted = w.progress->Label_Predicted->text();
        QVERIFY2(predicted.startsWith("Predicted size: 4.9") && !predicted.contains("free"),
                 qPrintable(predicted));
        emit w.progress->TB_Start->clicked();
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QVERIFY2(seam.boxes[0].text.startsWith(TooLargeForFatText({})) &&
                     seam.boxes[0].text.endsWith("\ncamera.avi (about 4.96 GB)"),
                 qPrintable(QString(seam.boxes[0].text).replace(QChar(10), "|")));
        QVERIFY(!w.main->queue().converting());
        QCOMPARE(w.entry<CountFn>("TestEngine_Converts")(), 0);

        w.main->clips().clear();
        test::addClip(*w.main, "/in/a.avi", 10, 320, 240);
        emit w.progress->TB_Start->clicked();
        QCOMPARE(seam.boxes.size(), 1);
        QVERIFY(w.main->queue().converting());
        QCOMPARE(w.entry<FinishFn>("TestEngine_Finish")(ORVO_CLIP_STOPPED, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!w.main->queue().converting(), 30000);
    }
};

int main(int argc, char **argv) {
    // While the process has its one thread.
    const QString mounts = orvo::test::enterPrivateMounts();
    OrvoApplication app(argc, argv);
    RunSpaceTest test(mounts);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_runspace.moc"
