// What a folder add turns into before any probe: the files under a folder
// on all levels with the sub-folders a mirrored run writes into, by name
// (numbers as numbers) or by the date the clips were taken, read from the
// movie header that the ffmpeg program writes and from the modification
// time where a container has none.
#include "core/folderscan.h"
#include "support/testmedia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

namespace {

void touch(const QString &path, const QDateTime &modified = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("x");
    file.flush(); // before the time is set: a later write would move it
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QStringList relativePaths(const QList<ScannedFile> &files, const QString &root) {
    QStringList paths;
    for (const ScannedFile &file : files)
        paths << QDir(root).relativeFilePath(file.path);
    return paths;
}

const QDateTime kDay(QDate(2021, 6, 1), QTime(10, 0), Qt::UTC);

} // namespace

class FolderScanTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every level, numbers compared as numbers, hidden entries left out,
    // each file with its sub-folder led by the folder's own name; a file
    // named beside the folder passes through unscanned and in its place.
    void foldersByName() {
        const QString roll = m_dir.path() + "/Roll";
        QVERIFY(QDir().mkpath(roll + "/2024/May"));
        QVERIFY(QDir().mkpath(roll + "/.thumbs"));
        for (const char *name : {"clip10.mp4", "clip2.mp4", "2024/b.mov", "2024/May/a.mp4",
                                 ".hidden.mp4", ".thumbs/t.mp4", "notes.txt"})
            touch(roll + '/' + name);
        const QString single = m_dir.path() + "/single.avi";
        touch(single);

        const QList<ScannedFile> files =
            ExpandFolders({single, roll + '/', m_dir.path() + "/missing.avi"}, AddOrder::Name);
        QCOMPARE(
            relativePaths(files, m_dir.path()),
            (QStringList{"single.avi", "Roll/2024/b.mov", "Roll/2024/May/a.mp4", "Roll/clip2.mp4",
                         "Roll/clip10.mp4", "Roll/notes.txt", "missing.avi"}));
        QStringList subfolders;
        QList<bool> found;
        for (const ScannedFile &file : files) {
            subfolders << file.subfolder;
            found << file.found;
        }
        QCOMPARE(subfolders,
                 (QStringList{"", "Roll/2024/", "Roll/2024/May/", "Roll/", "Roll/", "Roll/", ""}));
        QCOMPARE(found, (QList<bool>{false, true, true, true, true, true, false}));
    }

    // Clips named against the order they were taken: the movie headers and
    // the Matroska segment date decide, a clip without one (AVI) goes by its
    // modification time, and
    // two of the same time keep the order of their names.
    void foldersByDateTaken() {
        const QString roll = m_dir.path() + "/Dated";
        QVERIFY(QDir().mkpath(roll + "/sub"));
        const auto clip = [&](const QString &name, const QString &created) {
            QStringList extra{"-t", "1", "-c:v", "mpeg4"};
            if (!created.isEmpty())
                extra << "-metadata"
                      << "creation_time=" + created;
            return !test::makeMedia(roll + '/' + name,
                                    QStringList{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5"} +
                                        extra)
                        .isEmpty();
        };
        QVERIFY(clip("a_last.mp4", "2021-06-03T08:00:00Z"));
        QVERIFY(clip("sub/b_first.mov", "2021-05-30T08:00:00Z"));
        QVERIFY(clip("c_second.3gp", "2021-06-01T09:00:00Z"));
        QVERIFY(clip("d_noheader.avi", ""));
        QVERIFY(clip("b_then.mkv", "2021-05-31T08:00:00Z"));
        // After c_second (09:00) and before a_last; the MP4s' own file times
        // (now) must not count.
        QFile avi(roll + "/d_noheader.avi");
        QVERIFY(avi.open(QIODevice::ReadWrite));
        QVERIFY(avi.setFileTime(kDay, QFileDevice::FileModificationTime));
        avi.close();
        touch(roll + "/e_same.txt", kDay);
        touch(roll + "/f_same.txt", kDay);

        QCOMPARE(DateTaken(roll + "/a_last.mp4"),
                 QDateTime(QDate(2021, 6, 3), QTime(8, 0), Qt::UTC));
        QCOMPARE(DateTaken(roll + "/d_noheader.avi"), kDay);
        QCOMPARE(DateTaken(roll + "/b_then.mkv"),
                 QDateTime(QDate(2021, 5, 31), QTime(8, 0), Qt::UTC));
        const QList<ScannedFile> files = ExpandFolders({roll}, AddOrder::DateTaken);
        QCOMPARE(relativePaths(files, roll),
                 (QStringList{"sub/b_first.mov", "b_then.mkv", "c_second.3gp", "d_noheader.avi",
                              "e_same.txt", "f_same.txt", "a_last.mp4"}));
    }

    // Damaged headers fall back to the file's time and never hang the scan.
    void damagedHeadersFallBack_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("box larger than the file") << QByteArray::fromHex("7fffffff6d6f6f76");
        QTest::newRow("box of size 4") << QByteArray::fromHex("000000046d6f6f76");
        QTest::newRow("moov without mvhd")
            << QByteArray::fromHex("000000106d6f6f760000000866726565");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("Matroska header only") << QByteArray::fromHex("1a45dfa3ff");
        QTest::newRow("Matroska size past the end")
            << QByteArray::fromHex("1a45dfa380185380670115");
    }
    void damagedHeadersFallBack() {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.path() + "/damaged.mp4";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.flush();
        QVERIFY(file.setFileTime(kDay, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(DateTaken(path), kDay);
    }
};

QTEST_GUILESS_MAIN(FolderScanTest)
#include "tst_folderscan.moc"
