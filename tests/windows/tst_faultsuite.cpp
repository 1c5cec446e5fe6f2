// The faults a user meets during a conversion run, through the program's
// windows, the real engine and clips made by the ffmpeg program: the output
// folder removed, read-only or full, an earlier run killed, Stop at every
// stage and a second Start. Each ends with a message where the user must
// know, and no file is lost, overwritten or left half-written.
#include "gui/application.h"
#include "runfixture.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

const QString kEngine = test::builtEngine();
const QString kStopped = "Stop converting process by user!";
const QString kFailedHead = "These clips could not be converted:\n";

using test::label;

// Every entry of a folder, hidden ones included.
QStringList folderContent(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray digest(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
               : QByteArray();
}

double duration(const QString &file) {
    const QJsonObject json = QJsonDocument::fromJson(test::probeJson(file)).object();
    return json["format"].toObject()["duration"].toString().toDouble();
}

// A file size limit for this process, lifted again when it goes. Writes
// past it fail with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace

class FaultSuite : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_media;
    QString m_out;
    QString m_mounted; // a folder of ours that has a file system mounted on it

    test::RunWindows makeWindows() {
        static int serial = 0;
        m_out = m_dir.path() + QString("/out%1/").arg(++serial);
        return test::makeRunWindows(m_dir.path(), kEngine, m_out);
    }

    // A tmpfs on the (made) output folder; false where mounting is not allowed.
    bool mountOnOutput(const QString &options, unsigned long flags) {
        QDir().mkpath(m_out);
        if (::mount("tmpfs", qPrintable(m_out), "tmpfs", flags, qPrintable(options)) != 0)
            return false;
        m_mounted = m_out;
        return true;
    }

    // The engine's status lines have moved the position shown: a clip is
    // well under way.
    static void waitForProgress(const test::RunWindows &w) {
        QTRY_VERIFY_WITH_TIMEOUT(label(*w.progress, "Label_CurrentTime") != "00:00:00", 60000);
        QVERIFY(w.main->queue().converting());
    }
    // The run's predicted size passes the free space of a small tmpfs: Start
    // asks first (the seam answers yes) and the run goes on.
    static void takeSpaceQuestion(ScriptedSeam &seam) {
        QVERIFY(!seam.boxes.isEmpty());
        QVERIFY2(seam.boxes[0].text.endsWith("Convert anyway?"), qPrintable(seam.boxes[0].text));
        seam.boxes.removeFirst();
    }
    static void start(const test::RunWindows &w) {
        emit w.progress->TB_Start->clicked();
        QVERIFY(w.main->queue().converting());
    }

private slots:
    void initTestCase() {
        ORVO_SKIP_WITHOUT_ENGINE();
        test::usePrivateHome(m_dir.path());
        m_media = m_dir.path() + "/media/";
        QDir().mkpath(m_media);
        const QStringList mpeg4{"-c:v", "mpeg4", "-q:v", "5"};
        QVERIFY(!test::makeClip(m_media + "short.mp4", 2, 320, 240, true, mpeg4).isEmpty());
        QVERIFY(!test::makeClip(m_media + "long.mp4", 60, 640, 480, true, mpeg4).isEmpty());
    }

    void cleanup() {
        if (!m_mounted.isEmpty())
            ::umount2(qPrintable(m_mounted), MNT_DETACH);
        m_mounted.clear();
    }

    // The folder goes while a clip is written: that clip and the next fail
    // with the engine's reasons, and no folder or file is left behind.
    void theOutputFolderIsRemovedDuringARun() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::addClip(*w.main, m_media + "long.mp4", 60, 640, 480);
        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240);
        start(w);
        waitForProgress(w);
        QVERIFY(QDir(m_out).removeRecursively());
        test::waitForTheEnd(*w.main);

        QVERIFY(!QFileInfo::exists(m_out));
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        const QStringList lines = seam.boxes[0].text.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0] + '\n', kFailedHead);
        QVERIFY2(lines[1].startsWith("long.mp4: ") && lines[1].size() > 11, qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith("short.mp4: ") && lines[2].size() > 12, qPrintable(lines[2]));
        QVERIFY(seam.links.isEmpty());
        QCOMPARE(label(p, "Label_TP"), QString("0"));
    }

    // Root writes through permissions: for root the folder is a tmpfs
    // mounted read-only, for anybody else a folder without write permission.
    void aReadOnlyOutputFolder() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        if (geteuid() == 0) {
            if (!mountOnOutput("size=64k", MS_RDONLY))
                QSKIP("running as root where a read-only tmpfs cannot be mounted");
        } else {
            QVERIFY(QDir().mkpath(m_out));
            QVERIFY(QFile::setPermissions(m_out, QFile::ReadOwner | QFile::ExeOwner));
        }
        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240);
        test::addClip(*w.main, m_media + "long.mp4", 60, 640, 480);
        start(w);
        test::waitForTheEnd(*w.main);

        QCOMPARE(folderContent(m_out), QStringList());
        if (geteuid() == 0)
            takeSpaceQuestion(seam);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        const QStringList lines = seam.boxes[0].text.split('\n');
        QCOMPARE(lines.size(), 3);
        for (const QString &line : lines.mid(1))
            QVERIFY2(line.contains(
                         QRegularExpression(": The destination folder .*cannot be written to")),
                     qPrintable(line));
        QVERIFY(seam.links.isEmpty());
        QCOMPARE(label(p, "Label_TP"), QString("0"));
        QFile::setPermissions(m_out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The disk fills during the second clip: the first stays whole, the
    // second leaves nothing, the user is told and the bars show one of two.
    void aFullDisk_data() {
        QTest::addColumn<bool>("smallFileSystem"); // or a file size limit
        QTest::newRow("a small file system") << true;
        QTest::newRow("a file size limit") << false;
    }
    void aFullDisk() {
        QFETCH(bool, smallFileSystem);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        const rlim_t room = 512 * 1024;
        std::unique_ptr<FileSizeLimit> limit;
        if (smallFileSystem) {
            if (geteuid() != 0 || !mountOnOutput(QString("size=%1").arg(room), 0))
                QSKIP("a small file system cannot be mounted here");
        } else {
            QVERIFY(QDir().mkpath(m_out));
        }
        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240);
        test::addClip(*w.main, m_media + "long.mp4", 60, 640, 480);
        if (!smallFileSystem)
            limit = std::make_unique<FileSizeLimit>(room);
        start(w);
        test::waitForTheEnd(*w.main);
        limit.reset();

        QCOMPARE(folderContent(m_out), QStringList{"short.MP4"});
        QVERIFY(qAbs(duration(m_out + "short.MP4") - 2) < 0.35);
        if (smallFileSystem)
            takeSpaceQuestion(seam);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QVERIFY2(
            seam.boxes[0].text.startsWith(kFailedHead + "long.mp4: The destination disk is full"),
            qPrintable(seam.boxes[0].text));
        QCOMPARE(label(p, "Label_TP"), QString("50"));
        QVERIFY(label(p, "Label_CP") != "100");
        QCOMPARE(seam.links, QStringList{QUrl::fromLocalFile(m_out).toString()});
    }

    // An earlier run killed while it wrote left its hidden temporary file;
    // the next run into that folder removes it and touches nothing else.
    void aRunAfterOneThatWasKilled() {
        ScriptedSeam seam;
        auto w = makeWindows();
        QVERIFY(QDir().mkpath(m_out));
        QFile mine(m_out + "short.MP4");
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("a file of the user's");
        mine.close();
        QProcess earlier;
        earlier.start(ORVO_PROGRAM_DIR "/orvoencode",
                      {"-y", "-ss", "0", "-t", "", "-i", m_media + "long.mp4", "-s", "640x480",
                       "-f", "psp", m_out + "long.MP4"});
        QVERIFY(earlier.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList parts = folderContent(m_out).filter(".part");
                return parts.size() == 1 && QFileInfo(m_out + parts[0]).size() > 0;
            }(),
            60000);
        earlier.kill();
        QVERIFY(earlier.waitForFinished());
        const QString part = folderContent(m_out).filter(".part").value(0);
        QVERIFY2(part.startsWith(".long.MP4."), qPrintable(part));

        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240);
        start(w);
        test::waitForTheEnd(*w.main);
        QCOMPARE(folderContent(m_out), (QStringList{"short.MP4", "short1.MP4"}));
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), QByteArray("a file of the user's"));
        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));
    }

    // Stop at each stage of a run: what was complete stays, nothing
    // half-written is left, and the user is told the run was stopped.
    void stopAtEveryStage_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("right after Start") << "start" << QStringList();
        QTest::newRow("during the first clip") << "first" << QStringList();
        QTest::newRow("as the first clip ends") << "between" << QStringList{"short.MP4"};
        QTest::newRow("during the last clip") << "last" << QStringList{"short.MP4"};
    }
    void stopAtEveryStage() {
        QFETCH(QString, stage);
        QFETCH(QStringList, left);
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        if (stage == "first")
            test::addClip(*w.main, m_media + "long.mp4", 60, 640, 480);
        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240);
        test::addClip(*w.main, m_media + "long.mp4", 60, 640, 480);
        start(w);
        if (stage == "first" || stage == "last") {
            if (stage == "last")
                QTRY_COMPARE_WITH_TIMEOUT(w.main->queue().currentIndex(), 1, 60000);
            waitForProgress(w);
        } else if (stage == "between") {
            // The clip's file is complete and its end message on its way;
            // Stop comes before the window has handled it.
            QElapsedTimer clock;
            clock.start();
            while (!QFile::exists(m_out + "short.MP4") && clock.elapsed() < 60000)
                QThread::msleep(5);
        }
        emit p.TB_Stop->clicked();
        test::waitForTheEnd(*w.main);

        QCOMPARE(folderContent(m_out), left);
        for (const QString &name : left)
            QVERIFY(qAbs(duration(m_out + name) - 2) < 0.35);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Information);
        QCOMPARE(seam.boxes[0].text, kStopped);
        QVERIFY(seam.links.isEmpty());
        QVERIFY(!p.TB_Start->isHidden());
        QVERIFY(p.TB_Stop->isHidden());
    }

    // A second Start during a run changes nothing; one after it writes new
    // files beside the first ones, which stay as they were.
    void aSecondStart() {
        ScriptedSeam seam;
        auto w = makeWindows();
        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240);
        test::addClip(*w.main, m_media + "short.mp4", 2, 320, 240, 0, 1);
        start(w);
        StartRun(*w.main, *w.progress);
        QCOMPARE(w.main->queue().currentIndex(), 0);
        test::waitForTheEnd(*w.main);
        QCOMPARE(folderContent(m_out), (QStringList{"short.MP4", "short1.MP4"}));
        const QByteArray first = digest(m_out + "short.MP4");
        const QByteArray second = digest(m_out + "short1.MP4");

        start(w);
        test::waitForTheEnd(*w.main);
        QCOMPARE(folderContent(m_out),
                 (QStringList{"short.MP4", "short1.MP4", "short2.MP4", "short3.MP4"}));
        QCOMPARE(digest(m_out + "short.MP4"), first);
        QCOMPARE(digest(m_out + "short1.MP4"), second);
        QVERIFY(qAbs(duration(m_out + "short3.MP4") - 1) < 0.35);
        QVERIFY(seam.boxes.isEmpty());
        QCOMPARE(seam.links.size(), 2);
    }
};

int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    FaultSuite test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_faultsuite.moc"
