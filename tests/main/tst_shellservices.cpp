// Folders, settings, time text, file helpers and the mail link.
#include "core/fileops.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/timetext.h"
#include "gui/links.h"
#include "support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

namespace {
// Fills the file with exactly the given number of 'x' bytes, so the size cases control the byte
// count; a count of 0 still creates an empty file. A failed QVERIFY here only leaves the helper,
// and the caller's test is marked as failed.
void writeFile(const QString &path, qint64 bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}
} // namespace

// Tests for time text, file sizes, folder clearing, program path layout, folder preparation,
// stored settings and the support mail link. All of them run against a private home folder.
class ShellServices : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // The one context every test reads and writes; init resets its paths and the keep-ratio flag
    // before each test.
    ProgramContext m_program;

    // Where the settings file is expected under the private home; several tests write or block
    // this file directly to see how LoadSettings and SaveSettings react.
    QString configFile() const { return m_home.path() + "/config/Orvomp4/Orvomp4.ini"; }

private slots:
    // Runs once before any test. Later checks compare against both QDir::homePath() and m_home, so
    // both must name the same temporary folder.
    void initTestCase() { test::usePrivateHome(m_home.path()); }

    // Removes any stored settings and output folder and rebuilds the paths for a fresh program
    // folder, so no test sees what an earlier one saved or created.
    void init() {
        QDir(m_home.path() + "/config").removeRecursively();
        QDir(m_home.path() + "/OrvoOutput").removeRecursively();
        InitPaths(m_program, m_home.path() + "/program");
        // Sets a known baseline, because settingsRoundTrip and the unopenable-settings test set
        // the flag to true.
        m_program.b_KeepRatio = false;
    }

    // Expected text is hours, minutes and seconds as two-digit fields: 3599 is 0 h 59 min 59 s, so
    // "00:59:59". Values up to a full day (86400, "24:00:00") are formatted. Anything above a day,
    // any negative value and the most negative int all give "00:00:00".
    void formatTime_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("minute and one") << 61 << "00:01:01";
        QTest::newRow("75 s") << 75 << "00:01:15";
        QTest::newRow("last second of an hour") << 3599 << "00:59:59";
        QTest::newRow("ten hours") << 36000 << "10:00:00";
        QTest::newRow("a whole day") << 86400 << "24:00:00";
        QTest::newRow("more than a day") << 86401 << "00:00:00";
        QTest::newRow("negative") << -5 << "00:00:00";
        QTest::newRow("most negative") << int(INT32_MIN) << "00:00:00";
    }
    void formatTime() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatTime(seconds), text);
    }

    // Sizes are rounded down to whole 1024-byte kilobytes: 1023 bytes gives 0, and 3071 = 2 × 1024
    // + 1023 gives 2.
    void fileSizeKB_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("kb");
        QTest::newRow("empty") << qint64(0) << 0;
        QTest::newRow("1023 bytes") << qint64(1023) << 0;
        QTest::newRow("1024 bytes") << qint64(1024) << 1;
        QTest::newRow("2048 bytes") << qint64(2048) << 2;
        QTest::newRow("3071 bytes") << qint64(3071) << 2;
    }
    void fileSizeKB() {
        QFETCH(qint64, bytes);
        QFETCH(int, kb);
        QTemporaryDir dir;
        writeFile(dir.filePath("f"), bytes);
        QCOMPARE(FileSizeKB(dir.filePath("f")), kb);
    }
    // A path that does not exist and a path that is a folder both report 0 rather than failing.
    void fileSizeOfMissingFileOrFolderIsZero() {
        QTemporaryDir dir;
        QCOMPARE(FileSizeKB(dir.filePath("missing")), 0);
        QCOMPARE(FileSizeKB(dir.path()), 0);
    }

    // Without recursion, only files directly in the folder are deleted, hidden ones included;
    // files in subfolders survive. The test builds paths with a trailing separator but passes the
    // folder without one, so both spellings must name the same folder.
    void clearFolderDeletesFilesOnly() {
        QTemporaryDir dir;
        const QString base = dir.path() + "/"; // with the trailing separator
        writeFile(base + "a.jpg", 10);
        writeFile(base + ".hidden", 10);
        QVERIFY(QDir().mkpath(base + "sub/deeper"));
        writeFile(base + "sub/keep.jpg", 10);
        writeFile(base + "sub/deeper/keep.jpg", 10);
        ClearFolder(dir.path(), false); // and without it
        QVERIFY(!QFile::exists(base + "a.jpg"));
        QVERIFY(!QFile::exists(base + ".hidden"));
        QVERIFY(QFile::exists(base + "sub/keep.jpg"));
        QVERIFY(QFile::exists(base + "sub/deeper/keep.jpg"));
    }
    // With recursion, files in nested folders are deleted but the folders themselves remain. Here
    // the path is passed with its trailing separator.
    void clearFolderRecursingKeepsSubFolders() {
        QTemporaryDir dir;
        const QString base = dir.path() + "/";
        QVERIFY(QDir().mkpath(base + "sub/deeper"));
        writeFile(base + "sub/deeper/gone.jpg", 10);
        ClearFolder(base, true);
        QVERIFY(!QFile::exists(base + "sub/deeper/gone.jpg"));
        QVERIFY(QDir(base + "sub/deeper").exists());
    }
    // A symbolic link to a folder elsewhere must not be entered while recursing; otherwise files
    // outside the cleared tree would be deleted.
    void clearFolderNeverFollowsLinkedFolders() {
        QTemporaryDir dir, outside;
        writeFile(outside.filePath("precious"), 10);
        QVERIFY(QFile::link(outside.path(), dir.filePath("link")));
        ClearFolder(dir.path(), true);
        QVERIFY(QFile::exists(outside.filePath("precious")));
    }

    // For a plain program folder every path ends in a separator. Program, library, shipped data
    // and config all resolve to the folder itself, and Skin and Snapshot are subfolders of it. The
    // output folder is OrvoOutput in the home folder, whatever the program folder is.
    void pathsEndInSeparator() {
        InitPaths(m_program, "/opt/orvo");
        QCOMPARE(m_program.path_Program, QString("/opt/orvo/"));
        QCOMPARE(m_program.path_Library, QString("/opt/orvo/"));
        QCOMPARE(m_program.path_Skin, QString("/opt/orvo/Skin/"));
        QCOMPARE(m_program.path_Shipped, QString("/opt/orvo/"));
        QCOMPARE(m_program.path_Config, QString("/opt/orvo/"));
        QCOMPARE(m_program.path_Snapshot, QString("/opt/orvo/Snapshot/"));
        QCOMPARE(m_program.path_Work, QDir::homePath() + "/OrvoOutput/");
    }

    // An installed prefix reads from lib/orvo and share/orvo and writes into
    // the user's XDG folders; a folder with its own Skin/ stays self-contained
    // even when a share/orvo lies beside it.
    void installedLayout_data() {
        QTest::addColumn<bool>("ownSkin");
        QTest::newRow("installed prefix") << false;
        QTest::newRow("program folder beside a prefix") << true;
    }
    // The XDG variables are set only around InitPaths, and the prefix is removed before the
    // checks, so the expected paths depend only on what InitPaths saw when it ran.
    void installedLayout() {
        QFETCH(bool, ownSkin);
        const QString prefix = m_home.path() + "/prefix";
        QVERIFY(QDir().mkpath(prefix + "/share/orvo/Skin"));
        QVERIFY(QDir().mkpath(prefix + "/bin"));
        // A Skin folder beside the binary makes the folder self-contained, even though
        // share/orvo/Skin also exists.
        if (ownSkin)
            QVERIFY(QDir().mkpath(prefix + "/bin/Skin"));
        qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (m_home.path() + "/cache").toUtf8());
        InitPaths(m_program, prefix + "/bin");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
        QDir(prefix).removeRecursively();
        QCOMPARE(m_program.path_Program, prefix + "/bin/");
        if (ownSkin) {
            QCOMPARE(m_program.path_Skin, prefix + "/bin/Skin/");
            QCOMPARE(m_program.path_Config, prefix + "/bin/");
            return;
        }
        // Without its own Skin, the library path is prefix/lib/orvo even though that folder was
        // never created. Skin and shipped data come from prefix/share/orvo, config goes under
        // XDG_DATA_HOME/orvo and snapshots under XDG_CACHE_HOME/orvo/Snapshot.
        QCOMPARE(m_program.path_Library, prefix + "/lib/orvo/");
        QCOMPARE(m_program.path_Skin, prefix + "/share/orvo/Skin/");
        QCOMPARE(m_program.path_Shipped, prefix + "/share/orvo/");
        QCOMPARE(m_program.path_Config, m_home.path() + "/data/orvo/");
        QCOMPARE(m_program.path_Snapshot, m_home.path() + "/cache/orvo/Snapshot/");

        // The thumbnail folder is made several levels deep; the user's
        // catalogue folder only by the first save.
        QVERIFY(PrepareFolders(m_program));
        QVERIFY(QDir(m_program.path_Snapshot).exists());
        QVERIFY(!QDir(m_program.path_Config).exists());
    }

    // A thumbnail folder that cannot be made is named for the caller to
    // report; the output folder is still prepared.
    void unmakeableSnapshotFolderIsNamed() {
        // A plain file named blocked makes every path below it impossible to create.
        writeFile(m_home.path() + "/blocked", 1);
        m_program.path_Snapshot = m_home.path() + "/blocked/orvo/Snapshot/";
        QString unwritable;
        // Failure is reported both by the return value and by the optional out-parameter, which
        // receives the snapshot path exactly as set.
        QVERIFY(!PrepareFolders(m_program, &unwritable));
        QCOMPARE(unwritable, m_program.path_Snapshot);
        QFile::remove(m_home.path() + "/blocked");
        // Once the blocking file is removed the same call succeeds and writes nothing into the
        // cleared out-parameter.
        unwritable.clear();
        QVERIFY(PrepareFolders(m_program, &unwritable));
        QVERIFY(unwritable.isEmpty());
    }

    // An output folder that exists, or that needs only its last level made, is kept as asked.
    // Otherwise it falls back to OrvoOutput in the home folder. For example, "no/such/" needs both
    // no and such made, so it falls back; so do a path under a file and an empty path.
    void prepareFolders_data() {
        QTest::addColumn<QString>("work"); // relative to home; "" = use as given
        QTest::addColumn<bool>("fallsBack");
        QTest::newRow("existing") << "existing/" << false;
        QTest::newRow("creatable one level") << "new/" << false;
        QTest::newRow("two levels missing") << "no/such/" << true;
        QTest::newRow("under a file") << "afile/out/" << true;
        QTest::newRow("empty") << "" << true;
    }
    void prepareFolders() {
        QFETCH(QString, work);
        QFETCH(bool, fallsBack);
        // These fixtures are made again for every row, since the end of each row wipes the whole
        // home folder.
        QVERIFY(QDir().mkpath(m_home.path() + "/existing"));
        writeFile(m_home.path() + "/afile", 1);
        m_program.path_Work = work.isEmpty() ? QString() : m_home.path() + "/" + work;
        const QString asked = m_program.path_Work;
        QVERIFY(PrepareFolders(m_program));
        QVERIFY(QDir(m_program.path_Config).exists());
        QVERIFY(QDir(m_program.path_Snapshot).exists());
        QCOMPARE(m_program.path_Work, fallsBack ? m_home.path() + "/OrvoOutput/" : asked);
        QVERIFY(QDir(m_program.path_Work).exists());
        // Wiping home after each row keeps folders made by one row, including the fallback
        // OrvoOutput, from letting the next row pass without creating them.
        QDir(m_home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_home.path()));
    }
    // With the program folder under a file, config and snapshot cannot be made either, and
    // PrepareFolders reports failure instead of falling back.
    void prepareFoldersFailsWhenNothingCanBeMade() {
        writeFile(m_home.path() + "/blocker", 1);
        InitPaths(m_program, m_home.path() + "/blocker/program");
        QVERIFY(!PrepareFolders(m_program));
        QFile::remove(m_home.path() + "/blocker");
    }

    // With no settings file, the output folder is the home folder's OrvoOutput and keep ratio
    // stays false.
    void settingsDefaultsWhenAbsent() {
        LoadSettings(m_program);
        QCOMPARE(m_program.path_Work, m_home.path() + "/OrvoOutput/");
        QCOMPARE(m_program.b_KeepRatio, false);
    }
    // Values survive a save and a load. They are stored in the INI file under the keys
    // OutputFolder and KeepRatio, with a true keep ratio written as 1.
    void settingsRoundTrip() {
        m_program.path_Work = "/media/player/videos/";
        m_program.b_KeepRatio = true;
        SaveSettings(m_program);
        m_program.path_Work.clear();
        m_program.b_KeepRatio = false;
        LoadSettings(m_program);
        QCOMPARE(m_program.path_Work, QString("/media/player/videos/"));
        QCOMPARE(m_program.b_KeepRatio, true);
        QSettings stored(configFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("OutputFolder").toString(), QString("/media/player/videos/"));
        QCOMPARE(stored.value("KeepRatio").toString(), QString("1"));
    }
    // Any non-zero integer, here 7, is read as true.
    void settingsKeepRatioReadsNonZeroAsTrue() {
        QVERIFY(QDir().mkpath(QFileInfo(configFile()).path()));
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nKeepRatio=7\n");
        file.close();
        LoadSettings(m_program);
        QCOMPARE(m_program.b_KeepRatio, true);
    }
    // Content that cannot be read as settings leaves keep ratio at its earlier false value, and
    // still leaves an output folder that PrepareFolders can create.
    void settingsGarbageFallsBackToDefaults() {
        QVERIFY(QDir().mkpath(QFileInfo(configFile()).path()));
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xff\xfe garbage [[[\n=\nKeepRatio=yes please\n\x01\x02\n");
        file.close();
        m_program.b_KeepRatio = false;
        LoadSettings(m_program);
        QCOMPARE(m_program.b_KeepRatio, false);
        QVERIFY(PrepareFolders(m_program));
        QVERIFY(QDir(m_program.path_Work).exists());
    }
    void settingsThatCannotBeOpenedKeepDefaultsAndSaveNothing() {
        // A folder where the file should be: no process can open it for writing.
        QVERIFY(QDir().mkpath(configFile()));
        // These non-default values show that a settings file that cannot be opened leaves the
        // context as it was instead of resetting it. Saving then neither throws nor replaces the
        // folder with a file.
        m_program.path_Work = "/somewhere/";
        m_program.b_KeepRatio = true;
        LoadSettings(m_program);
        QCOMPARE(m_program.path_Work, QString("/somewhere/"));
        QCOMPARE(m_program.b_KeepRatio, true);
        SaveSettings(m_program);
        QVERIFY(QFileInfo(configFile()).isDir());
    }
    // When the config folder itself cannot be created, both load and save throw SettingsError.
    // This differs from the case where only the file cannot be opened.
    void settingsFolderThatCannotBeCreatedRaises() {
        writeFile(m_home.path() + "/config", 1); // a file where the folder must go
        QVERIFY_THROWS_EXCEPTION(SettingsError, LoadSettings(m_program));
        QVERIFY_THROWS_EXCEPTION(SettingsError, SaveSettings(m_program));
        // init removes config only as a folder, so this file must be deleted here or later tests
        // would inherit it.
        QFile::remove(m_home.path() + "/config");
    }

    // The body is appended after "&body=" as it is, with newlines and ampersands unencoded. An
    // empty body leaves out the body parameter entirely.
    void mailLink_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("link");
        const QString base = "mailto:support@orvo.example?subject=Orvo Video Converter";
        QTest::newRow("empty body") << "" << base;
        QTest::newRow("two lines kept raw")
            << "first line\nsecond & line" << base + "&body=first line\nsecond & line";
    }
    void mailLink() {
        QFETCH(QString, body);
        QFETCH(QString, link);
        QCOMPARE(SupportMailLink(body), link);
    }
};

// Runs without a GUI application, since none of these tests shows a window.
QTEST_GUILESS_MAIN(ShellServices)
#include "tst_shellservices.moc"
