// A camera roll in one go: folders chosen in the open dialog are added with
// the videos under them on all levels, told apart from other files by the
// real engine's probe (not by their extensions), in the order of their
// names or of the dates they were taken; names typed in the dialog are
// added or named in the refusal box whatever their extension. Thumbnails
// are taken as entries come into view and kept in the user's cache, so a
// second add of the same clips takes none. The progress window's "Keep the
// folders of the source" is remembered.
#include "core/clipadder.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/thumbnailcache.h"
#include "gui/application.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

class FolderAddTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_roll; // the camera roll: Roll/
    QString m_typed;

    std::unique_ptr<TMainWindow> makeWindow() {
        // The skin gives the list its scroll bar.
        test::makeProgramFolder(m_dir.path(), test::builtEngine(), true);
        auto window = std::make_unique<TMainWindow>(test::program());
        if (!window->Initialise())
            qFatal("the skin did not load");
        window->show();
        return window;
    }

    static QStringList clipPaths(const TMainWindow &w) {
        QStringList paths;
        for (int i = 0; i < w.clips().count(); ++i)
            paths << w.clips().at(i)->path;
        return paths;
    }

    static void addAndWait(TMainWindow &w, ScriptedSeam &seam, const QStringList &chosen) {
        seam.fileAnswers.enqueue(chosen);
        w.AddFiles();
        QVERIFY(w.adding());
        QTRY_VERIFY_WITH_TIMEOUT(!w.adding(), 60000);
    }

    // The cache's files with their modification times.
    static QMap<QString, QDateTime> cacheFiles() {
        QMap<QString, QDateTime> files;
        const QDir cache(ThumbnailCacheFolder());
        for (const QFileInfo &file : cache.entryInfoList(QDir::Files))
            files.insert(file.fileName(), file.lastModified());
        return files;
    }

    void writeText(const QString &path, const QByteArray &text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void initTestCase() {
        test::usePrivateHome(m_dir.path());
        qputenv("XDG_CACHE_HOME", (m_dir.path() + "/cache").toUtf8());
        m_roll = m_dir.path() + "/Roll/";
        QVERIFY(QDir().mkpath(m_roll + "trip/day2"));
        // Named against the order they were taken.
        QVERIFY(!test::makeClip(m_roll + "clip10.mp4", 2, 176, 144, true,
                                {"-metadata", "creation_time=2022-01-01T10:00:00Z"})
                     .isEmpty());
        QVERIFY(!test::makeClip(m_roll + "clip2.mp4", 2, 176, 144, false,
                                {"-metadata", "creation_time=2022-01-03T10:00:00Z"})
                     .isEmpty());
        QVERIFY(!test::makeClip(m_roll + "trip/clip.mov", 2, 320, 240, false,
                                {"-metadata", "creation_time=2022-01-02T10:00:00Z"})
                     .isEmpty());
        QVERIFY(!test::makeClip(m_roll + "trip/day2/clip.mp4", 2, 320, 240, false,
                                {"-metadata", "creation_time=2021-12-31T10:00:00Z"})
                     .isEmpty());
        // A real clip under an extension no filter knows: the probe takes it.
        QVERIFY(!test::makeClip(m_roll + "trip/camera.dat", 2, 160, 120, false, {"-f", "matroska"})
                     .isEmpty());
        // Files of video names that are none: left out without a word.
        writeText(m_roll + "notes.mp4", "these are notes, not a clip\n");
        writeText(m_roll + "trip/day2/empty.mov", QByteArray());
        writeText(m_roll + "readme.txt", "roll\n");
        m_typed = m_dir.path() + "/typed.clip";
        QVERIFY(!test::makeClip(m_typed, 2, 160, 120, false, {"-f", "mp4"}).isEmpty());
    }

    void init() {
        QDir(m_dir.path() + "/config").removeRecursively();
        QDir(m_dir.path() + "/cache").removeRecursively();
        test::program().b_AddByDate = false;
    }

    // A folder and a typed name in one answer of the dialog: the roll's
    // videos by name on all levels, the typed clip of an odd extension
    // added, a typed name that is no file named; files of the folder that
    // are no clips left out quietly.
    void folderAndTypedNamesFromTheDialog() {
        ScriptedSeam seam;
        auto w = makeWindow();
        const QString missing = m_dir.path() + "/missing.mkv";
        addAndWait(*w, seam, {m_roll, m_typed, missing});
        QTRY_COMPARE(seam.boxes.size(), 1);
        QCOMPARE(clipPaths(*w), (QStringList{m_roll + "clip2.mp4", m_roll + "clip10.mp4",
                                             m_roll + "trip/camera.dat", m_roll + "trip/clip.mov",
                                             m_roll + "trip/day2/clip.mp4", m_typed}));
        QStringList subfolders;
        for (int i = 0; i < w->clips().count(); ++i)
            subfolders << w->clips().at(i)->subfolder;
        QCOMPARE(subfolders, (QStringList{"Roll/", "Roll/", "Roll/trip/", "Roll/trip/",
                                          "Roll/trip/day2/", ""}));
        QCOMPARE(w->clips().at(2)->media[0], 160); // what the engine read of the .dat
        QCOMPARE(seam.boxes[0].text,
                 QString::fromUtf8(kRefusedFilesText) + "\nmissing.mkv: the file cannot be read");
    }

    // The order chosen in the list's menu (also from a right click beside
    // the entries of an empty list) is kept in the settings and orders the
    // next folder add by the dates in the clips' headers.
    void orderByDateTakenFromTheMenu() {
        ScriptedSeam seam;
        auto w = makeWindow();
        QWidget *area = w->TP_ImageList->ListArea();
        QTest::mousePress(area, Qt::RightButton, {}, QPoint(100, 200));
        QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(100, 200));
        QMenu *menu = w->TP_ImageList->ContextMenu();
        QVERIFY(menu);
        QVERIFY(menu->findChild<QAction *>("OrderByName")->isChecked());
        menu->findChild<QAction *>("OrderByDate")->trigger();
        menu->close();
        QVERIFY(test::program().b_AddByDate);
        ProgramContext reread;
        LoadSettings(reread);
        QVERIFY(reread.b_AddByDate);

        addAndWait(*w, seam, {m_roll + "trip", m_roll});
        QCOMPARE(clipPaths(*w),
                 (QStringList{m_roll + "trip/day2/clip.mp4", m_roll + "trip/clip.mov",
                              m_roll + "trip/camera.dat", m_roll + "trip/day2/clip.mp4",
                              m_roll + "clip10.mp4", m_roll + "trip/clip.mov", m_roll + "clip2.mp4",
                              m_roll + "trip/camera.dat"}));
    }

    // Thirty clips of one folder: only the entries in view get a picture,
    // the rest when they are scrolled to; a second add of the same folder
    // finds every picture in the cache and the engine writes none.
    void thumbnailsComeIntoViewAndAreKept() {
        const QString many = m_dir.path() + "/many/";
        QVERIFY(QDir().mkpath(many));
        for (int i = 0; i < 30; ++i)
            QVERIFY(QFile::link(m_roll + "clip10.mp4",
                                many + QString("c%1.mp4").arg(i, 2, 10, QChar('0'))) ||
                    QFileInfo::exists(many + QString("c%1.mp4").arg(i, 2, 10, QChar('0'))));
        ScriptedSeam seam;
        auto w = makeWindow();
        addAndWait(*w, seam, {many});
        QCOMPARE(w->clips().count(), 30);
        const auto thumbnail = [&w](int row) { return w->clips().at(row)->thumbnail; };
        // The entries in view, the last maybe in part.
        const int shown = (w->TP_ImageList->height() + 63) / 66;
        QVERIFY(shown >= 2 && shown < 20);
        const auto inViewTaken = [&] {
            const int first = w->TP_ImageList->FirstVisibleRow();
            for (int row = first; row < qMin(first + shown, 30); ++row)
                if (thumbnail(row).isNull())
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inViewTaken(), 30000);
        QCOMPARE(thumbnail(0).size(), QSize(80, 60));
        QTest::qWait(300);
        QVERIFY(thumbnail(29).isNull()); // never in view
        const int made = int(cacheFiles().size());
        QVERIFY2(made >= shown && made <= shown + 1, qPrintable(QString::number(made)));

        w->TP_ImageList->ScrollEntries(30);
        QTRY_VERIFY_WITH_TIMEOUT(inViewTaken(), 30000);
        QVERIFY(!thumbnail(29).isNull());
        // Back at the top, where the next add shows its first entries.
        w->TP_ImageList->ScrollEntries(-30);
        QTest::qWait(300);
        const QMap<QString, QDateTime> kept = cacheFiles();
        QVERIFY(kept.size() > made);

        w->TP_ImageList->ClearItems();
        QTest::qWait(1100); // a rewritten file would show a later time
        addAndWait(*w, seam, {many});
        QTRY_VERIFY_WITH_TIMEOUT(inViewTaken(), 30000);
        w->TP_ImageList->ScrollEntries(30);
        QTRY_VERIFY_WITH_TIMEOUT(inViewTaken(), 30000);
        QTest::qWait(300);
        QCOMPARE(cacheFiles(), kept);
    }

    // The check box sets the run's choice, the settings keep it, and the
    // next start's window shows it.
    void keepTheFoldersIsRemembered() {
        ScriptedSeam seam;
        auto w = makeWindow();
        {
            TProgressWindow progress(test::program(), w->queue());
            QVERIFY(!progress.CB_MirrorFolders->isChecked());
            progress.CB_MirrorFolders->click();
            QVERIFY(test::program().b_MirrorFolders);
        }
        w.reset(); // saves the settings
        test::program().b_MirrorFolders = false;
        w = makeWindow();
        QVERIFY(test::program().b_MirrorFolders);
        TProgressWindow progress(test::program(), w->queue());
        QVERIFY(progress.CB_MirrorFolders->isChecked());
    }
};

int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    FolderAddTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_folderadd.moc"
