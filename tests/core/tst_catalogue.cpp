// The profile catalogue: numbered lists, values, writes of the editor.
#include "core/catalogue.h"
#include "core/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

namespace {

// Replaces the file's whole content. The QVERIFY and QCOMPARE inside return only from this helper,
// so a failed write ends the helper while the calling test goes on and fails at its later
// comparisons.
void writeAll(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// content instead of failing here.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every test works on one catalogue file inside a temporary folder that lives as long as this
// object. The folder is removed when the object is destroyed, after all tests have run.
class CatalogueTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Holds the shipped and user folders that the ProfileCatalogue(ProgramContext) constructor
    // reads. The object outlives each test, so paths set by one test stay set for the next; each
    // test that uses it assigns both paths itself.
    ProgramContext m_program;
    QString m_file;

private slots:
    // Runs before every test function and every data row. It rebuilds the direct path and removes
    // any file left behind, so each row starts with no catalogue at that path.
    void init() {
        m_file = m_dir.filePath(kCatalogueName);
        QFile::remove(m_file);
    }

    // Family numbers 0 to 9 map to section names in this order. A number just outside the range on
    // either side gives an empty name.
    void sections_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("section");
        QTest::newRow("0") << 0 << "3gp";
        QTest::newRow("1") << 1 << "psp";
        QTest::newRow("2") << 2 << "ipod";
        QTest::newRow("3") << 3 << "pda";
        QTest::newRow("4") << 4 << "mp4";
        QTest::newRow("5") << 5 << "phone";
        QTest::newRow("6") << 6 << "newphone";
        QTest::newRow("7") << 7 << "web";
        QTest::newRow("8") << 8 << "tv";
        QTest::newRow("9") << 9 << "keepsize";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("10") << 10 << "";
    }

    void sections() {
        QFETCH(int, family);
        QFETCH(QString, section);
        QCOMPARE(CatalogueSection(family), section);
    }

    // Each row is the body of [psp], placed between a [3gp] and an [ipod] section that hold decoy
    // Resolution entries, so a reader that strays outside [psp] fails. Expected items are the
    // entries numbered 0 to Count-1 that exist and are not exactly NoData, in number order. The
    // expected index counts within those kept items, and is -1 when out of range.
    void lists_data() {
        QTest::addColumn<QByteArray>("keys"); // lines of section [psp]
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("index");

        // With Resolution1 absent, the list shrinks instead of holding a gap, so list positions
        // stop matching entry numbers.
        QTest::newRow("missing entry skipped")
            << QByteArray("ResolutionCount=3\nResolution0=a\nResolution2=c\n")
            << QStringList{"a", "c"} << 0;
        // NoData is matched with its letter case: only the exact word drops an entry, while a
        // lowercase value is kept as an item.
        QTest::newRow("NoData skipped, nodata kept")
            << QByteArray("ResolutionCount=3\nResolution0=NoData\nResolution1=nodata\n"
                          "Resolution2=x\n")
            << QStringList{"nodata", "x"} << 0;
        // An empty value is a real item, unlike a missing key.
        QTest::newRow("empty entry kept")
            << QByteArray("ResolutionCount=1\nResolution0=\n") << QStringList{""} << 0;
        QTest::newRow("index inside")
            << QByteArray("ResolutionCount=3\nResolution0=a\nResolution1=b\nResolution2=c\n"
                          "ResolutionIndex=2\n")
            << QStringList{"a", "b", "c"} << 2;
        // The index is checked against the two kept items, not against Count 3. Index 2 equals the
        // size of {a, c}, so it becomes -1.
        QTest::newRow("index equal to the listed items")
            << QByteArray("ResolutionCount=3\nResolution0=a\nResolution2=c\nResolutionIndex=2\n")
            << QStringList{"a", "c"} << -1;
        // Any index below zero gives -1.
        QTest::newRow("negative index")
            << QByteArray("ResolutionCount=1\nResolution0=a\nResolutionIndex=-1\n")
            << QStringList{"a"} << -1;
        // A non-numeric index reads as 0, which is in range here.
        QTest::newRow("unreadable index counts as 0")
            << QByteArray("ResolutionCount=2\nResolution0=a\nResolution1=b\nResolutionIndex=x\n")
            << QStringList{"a", "b"} << 0;
        // At the largest int, the last number below Count (2147483646) is still listed and Count
        // itself is not.
        QTest::newRow("count 2147483647")
            << QByteArray("ResolutionCount=2147483647\nResolution0=a\nResolution1=b\n"
                          "Resolution2147483646=last\nResolution2147483647=beyond\n")
            << QStringList{"a", "b", "last"} << 0;
        // A negative count gives no items and index -1, even though Resolution0 is present.
        QTest::newRow("count -5") << QByteArray("ResolutionCount=-5\nResolution0=a\n")
                                  << QStringList{} << -1;
        // A count far above the keys present still yields only the existing entries, with no
        // placeholders for the missing numbers.
        QTest::newRow("count far beyond the entries")
            << QByteArray("ResolutionCount=100000000\nResolution0=a\nResolution7=b\n")
            << QStringList{"a", "b"} << 0;
        // Entries numbered at or beyond Count are ignored.
        QTest::newRow("count below the entries")
            << QByteArray("ResolutionCount=2\nResolution0=a\nResolution1=b\nResolution2=c\n")
            << QStringList{"a", "b"} << 0;
        // Without a Count key, nothing is listed and the index is -1.
        QTest::newRow("count absent") << QByteArray("Resolution0=a\n") << QStringList{} << -1;
        // Key names match in any letter case, and entries come out ordered by number, not by their
        // place in the file.
        QTest::newRow("number order, any case")
            << QByteArray("resolutionCOUNT=3\nresolution2=c\nRESOLUTION0=a\nResolution1=b\n")
            << QStringList{"a", "b", "c"} << 0;
        // Only plain decimal numbers count as entry numbers: 01 and +2 are not entries 1 and 2.
        QTest::newRow("leading zeros and signs are other keys")
            << QByteArray("ResolutionCount=3\nResolution01=x\nResolution+2=y\nResolution1=b\n")
            << QStringList{"b"} << 0;
        // An entry key is the exact prefix followed by digits. A different suffix, a longer word
        // or another key's prefix adds nothing.
        QTest::newRow("other words are no entries")
            << QByteArray("ResolutionCount=2\nResolutionX=x\nResolutions1=y\nVideoFrameRate0=z\n")
            << QStringList{} << -1;
        // When two keys differ only in case, the one earlier in the file wins.
        QTest::newRow("first of two equal keys")
            << QByteArray("ResolutionCount=1\nResolution0=a\nresolution0=b\n") << QStringList{"a"}
            << 0;
    }

    // Reads the same file through both readers. readEntries must give exactly readList's items, so
    // both follow the same skipping rules.
    void lists() {
        QFETCH(QByteArray, keys);
        QFETCH(QStringList, items);
        QFETCH(int, index);
        // The row keys are joined directly between the decoy sections, so every row's text ends
        // with a newline to keep [ipod] on its own line.
        writeAll(m_file, "[3gp]\nResolutionCount=1\nResolution0=wrong section\n[psp]\n" + keys +
                             "[ipod]\nResolution1=wrong section\n");
        const ProfileCatalogue catalogue(m_file);
        const ChoiceList list = catalogue.readList("psp", "Resolution");
        QCOMPARE(list.items, items);
        QCOMPARE(list.index, index);
        QCOMPARE(catalogue.readEntries("psp", "Resolution"), items);
    }

    // Starts with no file at all, because init removed it. Reads then fall back to an empty list,
    // index -1 and the given defaults. The file is written after the catalogue was built and is
    // still seen. Sections and keys match in any case, but a section absent from the file still
    // yields the default.
    void missingFileOrSection() {
        const ProfileCatalogue catalogue(m_file);
        QCOMPARE(catalogue.readList("psp", "Resolution").items, QStringList{});
        QCOMPARE(catalogue.readList("psp", "Resolution").index, -1);
        QCOMPARE(catalogue.readInteger("psp", "ProfileCount", 0), 0);
        QCOMPARE(catalogue.readText("psp", "DefaultBitRate", "200"), QString("200"));
        writeAll(m_file, "[3gp]\nDefaultName=Mine\n");
        QCOMPARE(catalogue.readText("psp", "DefaultName", "DefaultName"), QString("DefaultName"));
        QCOMPARE(catalogue.readText("3GP", "defaultname", "DefaultName"), QString("Mine"));
    }

    // The editor appends a profile: Profile + count, then the count raised;
    // everything else in the file stays as it was.
    void appendProfileKeepsTheRest() {
        // The CRLF line ends, the comment line and the blank line are there so the byte comparison
        // below shows that all of them survive a write.
        const QByteArray before = "; shipped catalogue\r\n"
                                  "[psp]\r\n"
                                  "ProfileCount=2\r\n"
                                  "Profile0=zero\r\n"
                                  "Profile1=one\r\n"
                                  "DefaultIndex=0\r\n"
                                  "\r\n"
                                  "[ipod]\r\n"
                                  "ProfileCount=0\r\n";
        writeAll(m_file, before);
        const ProfileCatalogue catalogue(m_file);
        const int count = catalogue.readInteger("psp", "ProfileCount", 0);
        // Profile2 is written before the count is raised. Both writes report success.
        QVERIFY(catalogue.writeText("psp", "Profile" + QString::number(count), "two"));
        QVERIFY(catalogue.writeInteger("psp", "ProfileCount", count + 1));
        QCOMPARE(catalogue.readEntries("psp", "Profile"), (QStringList{"zero", "one", "two"}));
        // Expected bytes: ProfileCount is rewritten where it stood, and the new key is added after
        // the section's last key, ahead of the blank line, with a CRLF end like its neighbours.
        QByteArray after = before;
        after.replace("ProfileCount=2\r\n", "ProfileCount=3\r\n");
        after.replace("DefaultIndex=0\r\n", "DefaultIndex=0\r\nProfile2=two\r\n");
        QCOMPARE(readAll(m_file), after);
    }

    // No file exists, so the first write creates both the file and the [mp4] section. The count
    // written afterwards lets readEntries list the new profile.
    void writeCreatesFileAndSection() {
        const ProfileCatalogue catalogue(m_file);
        QVERIFY(catalogue.writeText("mp4", "Profile0", "p"));
        QVERIFY(catalogue.writeInteger("mp4", "ProfileCount", 1));
        QCOMPARE(catalogue.readEntries("mp4", "Profile"), QStringList{"p"});
    }

    // The file is read-only, so both writes report false and the bytes stay as written. Write
    // permission is given back before the test ends.
    void readOnlyCatalogueRefusesWrites() {
        writeAll(m_file, "[psp]\nProfileCount=1\nProfile0=p\n");
        QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner));
        const ProfileCatalogue catalogue(m_file);
        QVERIFY(!catalogue.writeText("psp", "Profile1", "q"));
        QVERIFY(!catalogue.writeInteger("psp", "ProfileCount", 2));
        QCOMPARE(readAll(m_file), QByteArray("[psp]\nProfileCount=1\nProfile0=p\n"));
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Each operation opens the file anew: a change made by anyone else is
    // seen by the next read.
    void noCaching() {
        // The second write goes around the catalogue object, which is const, yet the following
        // reads return the new value.
        writeAll(m_file, "[psp]\nProfileCount=1\nProfile0=old\n");
        const ProfileCatalogue catalogue(m_file);
        QCOMPARE(catalogue.readEntries("psp", "Profile"), QStringList{"old"});
        writeAll(m_file, "[psp]\nProfileCount=1\nProfile0=new\n");
        QCOMPARE(catalogue.readEntries("psp", "Profile"), QStringList{"new"});
        QCOMPARE(catalogue.readText("psp", "Profile0", ""), QString("new"));
    }
    // Installed, the shipped catalogue is read until the first save, which
    // copies it into the user's folder (made then) and changes only the
    // copy; from then on the copy is read. A user folder that cannot be
    // made refuses the save and names the user's file.
    void userCopyOfTheShippedCatalogue() {
        // The shipped file is made read-only, so a save that wrote to it would fail. The user
        // folder is not created here.
        const QString shipped = m_dir.filePath("share/");
        QVERIFY(QDir().mkpath(shipped));
        const QByteArray original = "[psp]\nProfileCount=1\nProfile0=shipped one\n";
        writeAll(shipped + kCatalogueName, original);
        QVERIFY(QFile::setPermissions(shipped + kCatalogueName, QFile::ReadOwner));
        m_program.path_Shipped = shipped;
        m_program.path_Config = m_dir.filePath("user/data/orvo/");

        // Reading alone picks the shipped file and does not create the user folder.
        const ProfileCatalogue reading(m_program);
        QCOMPARE(reading.file(), shipped + kCatalogueName);
        QCOMPARE(reading.readEntries("psp", "Profile"), QStringList{"shipped one"});
        QVERIFY(!QDir(m_program.path_Config).exists());

        // The first write copies the shipped catalogue into the user folder and changes only the
        // copy. From then on file() names the copy, and the shipped bytes are unchanged.
        const ProfileCatalogue saving(m_program);
        QVERIFY(saving.writeText("psp", "Profile1", "mine"));
        QVERIFY(saving.writeInteger("psp", "ProfileCount", 2));
        QCOMPARE(saving.file(), m_program.path_Config + kCatalogueName);
        QCOMPARE(readAll(shipped + kCatalogueName), original);

        // A fresh object on the same context finds the copy and lists both profiles, so both
        // writes above landed in it.
        const ProfileCatalogue next(m_program);
        QCOMPARE(next.file(), m_program.path_Config + kCatalogueName);
        QCOMPARE(next.readEntries("psp", "Profile"), (QStringList{"shipped one", "mine"}));
        // The copy is the user's to change again.
        QVERIFY(next.writeText("psp", "Profile0", "renamed"));
        // A temporary built on the same context sees the renamed entry, so the rewrite stayed in
        // the copy.
        QCOMPARE(ProfileCatalogue(m_program).readEntries("psp", "Profile"),
                 (QStringList{"renamed", "mine"}));

        // A plain file named blocked sits where a folder of the user path must be made, so making
        // the user folder fails. The write reports false, file() already names the user's file,
        // and the shipped file keeps its bytes.
        writeAll(m_dir.filePath("blocked"), "a file where the folder must go");
        m_program.path_Config = m_dir.filePath("blocked/orvo/");
        const ProfileCatalogue refused(m_program);
        QVERIFY(!refused.writeText("psp", "Profile1", "lost"));
        QCOMPARE(refused.file(), m_program.path_Config + kCatalogueName);
        QCOMPARE(readAll(shipped + kCatalogueName), original);
    }

    // A user copy made before a family existed lacks its section: that
    // section is read from the shipped catalogue, and its first change takes
    // the shipped section into the copy, keeping the user's own profiles of
    // the other families and the shipped file as they were.
    void olderUserCopyTakesNewSectionsFromTheShipped() {
        // The shipped file holds a [web] section, with a Codec key, that the older user copy
        // lacks.
        const QString shipped = m_dir.filePath("newer/");
        QVERIFY(QDir().mkpath(shipped));
        const QByteArray newer = "[psp]\nProfileCount=1\nProfile0=shipped psp\n"
                                 "[web]\nProfileCount=1\nProfile0=shipped web\nCodec=libvpx-vp9\n";
        writeAll(shipped + kCatalogueName, newer);
        m_program.path_Shipped = shipped;
        m_program.path_Config = m_dir.filePath("older/");
        QVERIFY(QDir().mkpath(m_program.path_Config));
        const QString own = m_program.path_Config + kCatalogueName;
        writeAll(own, "[psp]\nProfileCount=2\nProfile0=shipped psp\nProfile1=my psp\n");

        // Reading picks a source per section: psp from the user copy and web from the shipped
        // file. tv is absent from both, so it gives an empty list.
        const ProfileCatalogue reading(m_program);
        QCOMPARE(reading.readEntries("psp", "Profile"), (QStringList{"shipped psp", "my psp"}));
        QCOMPARE(reading.readEntries("web", "Profile"), QStringList{"shipped web"});
        QCOMPARE(reading.readText("web", "Codec", ""), QString("libvpx-vp9"));
        QCOMPARE(reading.readEntries("tv", "Profile"), QStringList{});

        // The first change to web brings the shipped web section, Codec included, into the user
        // copy. The user's psp profiles and the shipped file stay as they were.
        QVERIFY(reading.writeText("web", "Profile1", "my web"));
        QVERIFY(reading.writeInteger("web", "ProfileCount", 2));
        const ProfileCatalogue next(m_program);
        QCOMPARE(next.readEntries("web", "Profile"), (QStringList{"shipped web", "my web"}));
        QCOMPARE(next.readText("web", "Codec", ""), QString("libvpx-vp9"));
        QCOMPARE(next.readEntries("psp", "Profile"), (QStringList{"shipped psp", "my psp"}));
        QVERIFY(readAll(own).contains("Codec=libvpx-vp9"));
        QCOMPARE(readAll(shipped + kCatalogueName), newer);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
