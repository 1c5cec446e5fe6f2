// The ways in besides the Add clips button: files named on the command line,
// files handed over by a second start, files dropped on the clip list; and
// the open dialog starting in the folder clips last came from. All add
// through the real engine, as the button does.
#include "core/folders.h"
#include "core/settings.h"
#include "gui/application.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"
#include "main/startup.h"
#include "platform/singleinstance.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

class AddingWaysTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_media;

    std::unique_ptr<TMainWindow> makeWindow() {
        test::makeProgramFolder(m_dir.path(), test::builtEngine());
        return std::make_unique<TMainWindow>(test::program());
    }

    static QStringList clipFiles(const TMainWindow &w) {
        QStringList files;
        for (int i = 0; i < w.TP_ImageList->ItemCount(); ++i)
            files << w.clips().index(i).data(ClipList::PathRole).toString();
        return files;
    }

    // Drags `data` onto the clip list and drops it; true when the drop was taken.
    static bool drop(TMainWindow &w, QMimeData *data) {
        const QPointF at = w.TP_ImageList->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(w.TP_ImageList, &enter);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(w.TP_ImageList, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }

private slots:
    void initTestCase() {
        test::usePrivateHome(m_dir.path());
        qputenv("TMPDIR", m_dir.path().toUtf8());
        m_media = m_dir.path() + "/media/";
        QVERIFY(QDir().mkpath(m_media + "sub"));
        QVERIFY(!test::makeClip(m_media + "four.avi", 4, 320, 240, true,
                                {"-c:v", "mpeg4", "-c:a", "mp2"})
                     .isEmpty());
        QVERIFY(!test::makeClip(m_media + "six.mp4", 6, 176, 144).isEmpty());
        QVERIFY(!test::makeClip(m_media + "sub/two.mov", 2, 640, 480, false).isEmpty());
        QFile broken(m_dir.path() + "/broken.avi");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(5000, 'z'));
    }

    void init() { QDir(m_dir.path() + "/config").removeRecursively(); }

    void commandLineFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList{"OrvoConverter"} << QStringList{};
        QTest::newRow("relative and absolute, in order")
            << QStringList{"OrvoConverter", "b.avi", "/v/a.mp4", "../up/c.mov"}
            << QStringList{"/home/u/b.avi", "/v/a.mp4", "/home/up/c.mov"};
        QTest::newRow("file addresses")
            << QStringList{"OrvoConverter", "file:///v/with%20space.avi"}
            << QStringList{"/v/with space.avi"};
        QTest::newRow("names that look like options or addresses")
            << QStringList{"OrvoConverter", "-x.avi", "clip:1.avi"}
            << QStringList{"/home/u/-x.avi", "/home/u/clip:1.avi"};
    }
    void commandLineFiles() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QCOMPARE(CommandLineFiles(arguments, "/home/u"), files);
    }

    // A second start of the real program hands its files (relative to its
    // own working folder) to the running one, which adds them in order and
    // comes back from the task bar; the second start ends with -1.
    void secondStartHandsItsFilesOver() {
        ScriptedSeam seam;
        auto w = makeWindow();
        SingleInstance marker(kInstanceMarker);
        QVERIFY(marker.claim());
        connect(&marker, &SingleInstance::handedOver, this,
                [&w](const QStringList &files) { TakeHandedOverFiles(*w, files); });
        w->show();
        w->showMinimized();

        QProcess second;
        second.setWorkingDirectory(m_media);
        second.start(QString(ORVO_PROGRAM_DIR) + "/OrvoConverter",
                     {"six.mp4", m_dir.path() + "/broken.avi", "sub/two.mov"});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 255);
        QTRY_COMPARE_WITH_TIMEOUT(
            clipFiles(*w), (QStringList{m_media + "six.mp4", m_media + "sub/two.mov"}), 30000);
        QVERIFY(!w->isMinimized());
        // The file that is no clip is named, as Add clips names it.
        QTRY_COMPARE_WITH_TIMEOUT(seam.boxes.size(), 1, 30000);
        QVERIFY2(seam.boxes[0].text.contains("broken.avi"), qPrintable(seam.boxes[0].text));
    }

    // Files that arrive while a list is still being added join its end.
    void filesArrivingWhileAddingWaitTheirTurn() {
        ScriptedSeam seam;
        auto w = makeWindow();
        w->AddClipFiles({m_media + "four.avi", m_media + "six.mp4"});
        QVERIFY(w->adding());
        w->AddClipFiles({m_media + "sub/two.mov"});
        QTRY_COMPARE_WITH_TIMEOUT(
            clipFiles(*w),
            (QStringList{m_media + "four.avi", m_media + "six.mp4", m_media + "sub/two.mov"}),
            30000);
    }

    // Files handed over while the list is being converted wait until the
    // progress window is gone (one file would be added before returning).
    void filesArrivingDuringAConversionWait() {
        ScriptedSeam seam;
        auto w = makeWindow();
        TProgressWindow progress(test::program(), w->queue());
        w->SetWindows({&progress});
        progress.show();
        w->AddClipFiles({m_media + "four.avi"});
        QCoreApplication::processEvents();
        QCOMPARE(w->TP_ImageList->ItemCount(), 0);
        progress.hide();
        QTRY_COMPARE_WITH_TIMEOUT(clipFiles(*w), QStringList{m_media + "four.avi"}, 30000);
    }

    // Several files and folders dropped from a file manager are added in the
    // order of the drag, a folder as the clips under it by name; addresses
    // that are no local file are left out.
    void dropOnTheClipList() {
        ScriptedSeam seam;
        auto w = makeWindow();
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(m_media + "sub/two.mov"),
                        QUrl("https://www.orvo.example/clip.avi"), QUrl::fromLocalFile(m_media),
                        QUrl::fromLocalFile(m_media + "four.avi")});
        QVERIFY(drop(*w, files));
        const QStringList expected{m_media + "sub/two.mov", m_media + "four.avi",
                                   m_media + "six.mp4", m_media + "sub/two.mov",
                                   m_media + "four.avi"};
        QTRY_COMPARE_WITH_TIMEOUT(clipFiles(*w), expected, 30000);

        // Text, a web address alone: not taken, nothing added.
        const QList<std::function<void(QMimeData &)>> others{
            [](QMimeData &d) { d.setText("four.avi"); },
            [](QMimeData &d) { d.setUrls({QUrl("https://www.orvo.example/clip.avi")}); }};
        for (const auto &fill : others) {
            std::unique_ptr<QMimeData> data(new QMimeData);
            fill(*data);
            QVERIFY(!drop(*w, data.get()));
        }
        delete files;
        QCoreApplication::processEvents();
        QCOMPARE(w->TP_ImageList->ItemCount(), expected.size());

        // A folder alone is taken: its clips join the end.
        auto folder = std::make_unique<QMimeData>();
        folder->setUrls({QUrl::fromLocalFile(m_media + "sub")});
        QVERIFY(drop(*w, folder.get()));
        QTRY_COMPARE_WITH_TIMEOUT(clipFiles(*w), expected + QStringList{m_media + "sub/two.mov"},
                                  30000);
    }

    // The dialog opens in the folder the last clip came from, also after a
    // restart; a refused file does not move it.
    void openDialogStartsWhereClipsLastCameFrom() {
        {
            ScriptedSeam seam;
            auto w = makeWindow();
            seam.fileAnswers.enqueue({m_media + "sub/two.mov"});
            seam.fileAnswers.enqueue({m_dir.path() + "/broken.avi"});
            w->AddFiles();
            w->AddFiles();
            w->AddFiles();
            QCOMPARE(seam.fileRequests.size(), 3);
            QCOMPARE(seam.fileRequests[1].directory, m_media + "sub/");
            QCOMPARE(seam.fileRequests[2].directory, m_media + "sub/");
            QCOMPARE(w->TP_ImageList->ItemCount(), 1);
        }
        test::program().path_LastAdd.clear();
        ScriptedSeam seam;
        auto w = makeWindow();
        w->AddFiles();
        QCOMPARE(seam.fileRequests.size(), 1);
        QCOMPARE(seam.fileRequests[0].directory, m_media + "sub/");
    }

    // A thumbnail folder that cannot be made is reported once, naming it;
    // the window still comes up with its profiles.
    void unmakeableThumbnailFolderIsReportedOnce() {
        ScriptedSeam seam;
        const QString folder = test::makeProgramFolder(m_dir.path(), test::builtEngine());
        QVERIFY(QFile::copy(QString(ORVO_PROGRAM_DIR) + "/Output.dll", folder + "Output.dll"));
        QFile blocker(folder + "Snapshot");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TMainWindow w(test::program());
        w.SelectFamily(1);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QVERIFY(seam.boxes[0].text.contains(folder + "Snapshot/"));
        QVERIFY(w.ComboBox_OutputSetting->count() > 1);
    }
};

int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    AddingWaysTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_addingways.moc"
