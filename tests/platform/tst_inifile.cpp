// The INI class: lookups, integers, writes that keep every other byte, and
// writes that must fail without touching the file.
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;

namespace {

// Returns the file's bytes, or the marker text "<unreadable>" when it cannot be opened, so a
// missing file never compares equal to an expected empty or fixture content.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Truncate makes each call replace whatever an earlier row left in the file. A failing check here
// returns only from this helper; the failure is still recorded for the running test.
void writeAll(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A catalogue-like file with comments, blank lines, unknown keys and
// foreign sections.
const QByteArray kFixture = "; profiles of the test\n"
                            "\n"
                            "[Other]\n"
                            "Foo = bar \n"
                            "\n"
                            "; psp follows\n"
                            "[psp]\n"
                            "ProfileCount=2\n"
                            "Profile0 = first\n"
                            "Unknown=keep me\n"
                            "\n"
                            "; ipod follows\n"
                            "[ipod]\n"
                            "ProfileCount=0\n";

} // namespace

// Every test function works on the one path m_file inside a temporary folder that lives as long as
// the test object, and init clears that path before each function and each data row.
class IniFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of test.ini inside m_dir, set again by init before every function and row.
    QString m_file;

private slots:
    // Runs before each function and each data row. Owner read and write come back first, so a
    // read-only file left by a refusedWrites row cannot get in the way of the removal, and every
    // row starts with no file at all, which writeCreatesMissingFile relies on.
    void init() {
        m_file = m_dir.filePath("test.ini");
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(m_file);
    }

    // Each row gives file content, section, key and the result readString must give; lookup also
    // expects hasKey to be false exactly when that result is the default.
    void lookup_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Same text as the default lookup passes, so rows expecting it stand for a key that is not
        // there.
        const QString absent = "DEF";
        // Names match regardless of case: "psp" finds [PsP] and "PROFILECOUNT" finds ProfileCount.
        QTest::newRow("case of section and key") << QByteArray("[PsP]\nProfileCount=3\n") << "psp"
                                                 << "PROFILECOUNT"
                                                 << "3";
        // Blanks and tabs are trimmed from both ends of key and value, while the blank inside
        // "some value" stays.
        QTest::newRow("blanks around key and value")
            << QByteArray("[a]\n  Key \t=   some value  \t\n") << "a"
            << "key"
            << "some value";
        // Blanks both outside and inside the brackets are ignored, so "  [ a ]  " opens section
        // "a".
        QTest::newRow("blanks around the section name") << QByteArray("  [ a ]  \nk=v\n") << "a"
                                                        << "k"
                                                        << "v";
        // Only the first = splits key from value, so the value is "x=y".
        QTest::newRow("value holding =") << QByteArray("[a]\nk=x=y\n") << "a"
                                         << "k"
                                         << "x=y";
        // Quotes are not removed: the value is the three characters "q" with its quotes.
        QTest::newRow("quotes are part of the value") << QByteArray("[a]\nk=\"q\"\n") << "a"
                                                      << "k"
                                                      << "\"q\"";
        // A key with nothing after = gives the empty string, not the default, and counts as
        // present.
        QTest::newRow("empty value is not absent") << QByteArray("[a]\nk=\n") << "a"
                                                   << "k" << QString("");
        QTest::newRow("absent key") << QByteArray("[a]\nx=1\n") << "a"
                                    << "k" << absent;
        QTest::newRow("absent section") << QByteArray("[a]\nk=1\n") << "b"
                                        << "k" << absent;
        // A key belongs only to the section header nearest above it, so k under [b] is not found
        // in [a].
        QTest::newRow("key of another section") << QByteArray("[a]\nx=1\n[b]\nk=2\n") << "a"
                                                << "k" << absent;
        // A key above the first header belongs to no section.
        QTest::newRow("key before any section") << QByteArray("k=1\n[a]\n") << "a"
                                                << "k" << absent;
        // A line whose first non-blank character is ; is a comment, even when indented.
        QTest::newRow("comment is no key") << QByteArray("[a]\n;k=1\n  ; k=2\n") << "a"
                                           << "k" << absent;
        // K and k are the same key, and the first one in the file gives the value 1.
        QTest::newRow("first occurrence wins") << QByteArray("[a]\nk=1\nK=2\n") << "a"
                                               << "k"
                                               << "1";
        // [a] and [A] are one section spread over two blocks; the search goes on into the later
        // block, where k=2 is found.
        QTest::newRow("section repeated") << QByteArray("[a]\nx=1\n[b]\nk=3\n[A]\nk=2\n") << "a"
                                          << "k"
                                          << "2";
        // Lines without =, an unclosed header, a line with an empty key and stray bytes are all
        // skipped; "[unclosed" does not open a section, so k=v still counts as part of [a].
        QTest::newRow("garbage lines")
            << QByteArray("[a]\ngarbage line\n[unclosed\n=no key\n\x01\x02\xff\nk=v\n") << "a"
            << "k"
            << "v";
        // The \r of a CRLF end is not part of the value: "v", not "v\r".
        QTest::newRow("CRLF line ends") << QByteArray("[a]\r\nx=1\r\nk=v\r\n") << "a"
                                        << "k"
                                        << "v";
        // The last line is read even without a line end after it.
        QTest::newRow("no trailing line end") << QByteArray("[a]\nk=v") << "a"
                                              << "k"
                                              << "v";
        // A UTF-8 byte-order mark before the first header is skipped, so that line is still read
        // as [a].
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[a]\nk=v\n") << "a"
                                         << "k"
                                         << "v";
        // The value is decoded as UTF-8, and the key is asked for as "K" to check case folding on
        // the same line.
        QTest::newRow("UTF-8") << QByteArray("[a]\nk=Gr\xc3\xb6\xc3\x9f\x65\n") << "a"
                               << "K" << QString::fromUtf8("Gr\xc3\xb6\xc3\x9f\x65");
        // A value of 1 << 20 = 1048576 bytes comes back whole, and the following [b] section does
        // not leak into it.
        QTest::newRow("1 MB value")
            << QByteArray("[a]\nk=") + QByteArray(1 << 20, 'v') + QByteArray("\n[b]\nk=short")
            << "a"
            << "k" << QString(1 << 20, 'v');
        // The same file asked for [b]: the long line before it does not disturb the lines after
        // it.
        QTest::newRow("after a 1 MB value")
            << QByteArray("[a]\nk=") + QByteArray(1 << 20, 'v') + QByteArray("\n[b]\nk=short")
            << "b"
            << "k"
            << "short";
    }

    // The object is const, so readString and hasKey must both work on a const IniFile.
    void lookup() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeAll(m_file, content);
        const IniFile ini(m_file);
        QCOMPARE(ini.readString(section, key, "DEF"), expected);
        QCOMPARE(ini.hasKey(section, key), expected != "DEF");
    }

    // Each row is one line under [s]; 77 is the default readInteger must give whenever the line
    // holds no usable int.
    void integers_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("n=12") << 12;
        QTest::newRow("negative") << QByteArray("n=-5") << -5;
        QTest::newRow("plus sign") << QByteArray("n=+7") << 7;
        QTest::newRow("blanks around") << QByteArray("n=  42 \t") << 42;
        // Reading stops at the first character that is not a digit, so "12abc" gives 12.
        QTest::newRow("leading digits only") << QByteArray("n=12abc") << 12;
        // No hex prefix is understood: "0x10" reads the 0 and stops at the x.
        QTest::newRow("hex is its leading 0") << QByteArray("n=0x10") << 0;
        QTest::newRow("no digits") << QByteArray("n=abc") << 77;
        QTest::newRow("empty") << QByteArray("n=") << 77;
        // A sign must be followed directly by a digit, so "- 5" gives the default.
        QTest::newRow("sign without digits") << QByteArray("n=- 5") << 77;
        QTest::newRow("largest") << QByteArray("n=2147483647") << 2147483647;
        // Written as a cast of a long long because the literal 2147483648 does not fit in int
        // before it is negated.
        QTest::newRow("smallest") << QByteArray("n=-2147483648") << int(-2147483648LL);
        // One past the int maximum gives the default rather than a wrapped number, and so do 20
        // digits.
        QTest::newRow("too large") << QByteArray("n=2147483648") << 77;
        QTest::newRow("far too large") << QByteArray("n=99999999999999999999") << 77;
        QTest::newRow("absent") << QByteArray("m=1") << 77;
    }

    // The file spells section and key in lower case and the call in upper case, so readInteger
    // matches regardless of case too.
    void integers() {
        QFETCH(QByteArray, line);
        QFETCH(int, expected);
        writeAll(m_file, "[s]\n" + line + "\n");
        QCOMPARE(IniFile(m_file).readInteger("S", "N", 77), expected);
    }

    // Each row gives the file before a write and its exact bytes after it; in every row the write
    // changes only the value of one line or adds lines, never anything else.
    void writes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // Found as "PSP"/"profile0", the line keeps its own spelling and its " = " spacing; only
        // the value text is replaced.
        QByteArray replaced = kFixture;
        replaced.replace("Profile0 = first\n", "Profile0 = new text\n");
        QTest::newRow("existing key, other case") << kFixture << "PSP"
                                                  << "profile0"
                                                  << "new text" << replaced;

        // A new key goes straight after the last key line of its section, Unknown=keep me, ahead
        // of the blank line and the comment that come before [ipod], and is written as key=value
        // without blanks.
        QByteArray inserted = kFixture;
        inserted.replace("Unknown=keep me\n", "Unknown=keep me\nProfile2=added\n");
        QTest::newRow("missing key goes after the section's last key") << kFixture << "psp"
                                                                       << "Profile2"
                                                                       << "added" << inserted;
        // In the last section the new line is appended at the end of the file.
        QTest::newRow("missing key in the last section") << kFixture << "ipod"
                                                         << "Profile0"
                                                         << "x" << kFixture + "Profile0=x\n";
        // A section that does not exist is appended at the end as a header line followed by the
        // key line.
        QTest::newRow("missing section") << kFixture << "pda"
                                         << "ProfileCount"
                                         << "1" << kFixture + "[pda]\nProfileCount=1\n";

        // The whole fixture with CRLF ends: lines added to such a file also end in CRLF.
        QByteArray crlf = kFixture;
        crlf.replace("\n", "\r\n");
        QByteArray crlfInserted = crlf;
        crlfInserted.replace("Unknown=keep me\r\n", "Unknown=keep me\r\nNew=1\r\n");
        QTest::newRow("CRLF file gets CRLF lines") << crlf << "psp"
                                                   << "New"
                                                   << "1" << crlfInserted;
        // Replacing a value keeps the line's CRLF end.
        QByteArray crlfReplaced = crlf;
        crlfReplaced.replace("ProfileCount=0\r\n", "ProfileCount=1\r\n");
        QTest::newRow("CRLF file, existing key") << crlf << "ipod"
                                                 << "ProfileCount"
                                                 << "1" << crlfReplaced;

        // A line end is put after the old last line before the new line is added, and the new line
        // gets its own \n.
        QTest::newRow("no trailing line end") << QByteArray("[a]\nk=1") << "a"
                                              << "j"
                                              << "2" << QByteArray("[a]\nk=1\nj=2\n");
        // Replacing the value on a last line without a line end adds none.
        QTest::newRow("no trailing line end, existing key") << QByteArray("[a]\nk=1") << "a"
                                                            << "k"
                                                            << "2" << QByteArray("[a]\nk=2");
        // In a section with no keys the new key goes right after the header, ahead of the blank
        // line.
        QTest::newRow("section without keys") << QByteArray("[a]\n\n[b]\nk=1\n") << "a"
                                              << "k"
                                              << "v" << QByteArray("[a]\nk=v\n\n[b]\nk=1\n");
        // Only the first of two equal keys changes, the same one a lookup returns.
        QTest::newRow("first of two equal keys") << QByteArray("[a]\nk=1\nk=2\n") << "a"
                                                 << "k"
                                                 << "3" << QByteArray("[a]\nk=3\nk=2\n");
        // The blanks between = and the old value stay, while the trailing blanks of the old value
        // go: "k =  old  " becomes "k =  new".
        QTest::newRow("blanks after = are kept") << QByteArray("[a]\nk =  old  \n") << "a"
                                                 << "k"
                                                 << "new" << QByteArray("[a]\nk =  new\n");
        // The byte-order mark stays at the start of the file.
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbf[a]\nk=1\n") << "a"
                                              << "j"
                                              << "2" << QByteArray("\xef\xbb\xbf[a]\nk=1\nj=2\n");
        // Unreadable lines, the stray bytes and the unclosed header after the section are all kept
        // byte for byte.
        QTest::newRow("garbage lines kept")
            << QByteArray("junk\n[a]\n\xff\xfe\nk=1\n[broken\n") << "a"
            << "k"
            << "2" << QByteArray("junk\n[a]\n\xff\xfe\nk=2\n[broken\n");
    }

    // After the write the same object must return the new value, and so must a fresh IniFile on
    // the file; writeInteger then goes through the same object and a fresh object must read -5.
    void writes() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        writeAll(m_file, before);
        IniFile ini(m_file);
        QVERIFY(ini.writeString(section, key, value));
        QCOMPARE(readAll(m_file), after);
        QCOMPARE(ini.readString(section, key, "DEF"), value);
        QCOMPARE(IniFile(m_file).readString(section, key, "DEF"), value);
        // A second write goes through the re-read state of the object.
        QVERIFY(ini.writeInteger(section, key, -5));
        QCOMPARE(IniFile(m_file).readInteger(section, key, 0), -5);
    }

    // init has removed the file, so the read gives the default, and the write creates a file
    // holding only the header and the key, with \n ends.
    void writeCreatesMissingFile() {
        IniFile ini(m_file);
        QCOMPARE(ini.readString("a", "k", "DEF"), QString("DEF"));
        QVERIFY(ini.writeString("a", "k", "v"));
        QCOMPARE(readAll(m_file), QByteArray("[a]\nk=v\n"));
    }

    // Each row either makes the file read-only or hands over a name or value that would change the
    // file's line structure; every such write must return false.
    void refusedWrites_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only file") << "psp"
                                        << "Profile0"
                                        << "x" << true;
        QTest::newRow("read-only file, new section") << "pda"
                                                     << "k"
                                                     << "x" << true;
        // Written as it stands, this value would put an [evil] section into the file.
        QTest::newRow("line break in value") << "psp"
                                             << "Profile0"
                                             << "a\n[evil]\nk=1" << false;
        // A lone carriage return is refused just as a line feed is.
        QTest::newRow("carriage return in value") << "psp"
                                                  << "Profile9"
                                                  << "a\rb" << false;
        // An = in the key would move the point where the line is split.
        QTest::newRow("= in key") << "psp"
                                  << "a=b"
                                  << "x" << false;
        // A ] in the section name would end the header early.
        QTest::newRow("] in section") << "ps]p"
                                      << "k"
                                      << "x" << false;
        // A key of blanks only is empty once trimmed.
        QTest::newRow("empty key") << "psp"
                                   << " "
                                   << "x" << false;
        // A key starting with ; would be read back as a comment line.
        QTest::newRow("comment as key") << "psp"
                                        << ";k"
                                        << "x" << false;
    }

    // A refused write must leave the file's bytes and modification time as they were, keep the old
    // value in the object, and leave no other file in the folder.
    void refusedWrites() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, readOnly);
        writeAll(m_file, kFixture);
        if (readOnly)
            QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup));
        // Taken before the object exists, so even a rewrite with the same bytes would show as a
        // changed time.
        const QDateTime modified = QFileInfo(m_file).lastModified();
        IniFile ini(m_file);
        QVERIFY(!ini.writeString(section, key, value));
        QCOMPARE(readAll(m_file), kFixture);
        QCOMPARE(QFileInfo(m_file).lastModified(), modified);
        QCOMPARE(ini.readString("psp", "Profile0", "DEF"), QString("first"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"test.ini"});
    }

    // The write does not create the missing folder, and no file appears.
    void writeToMissingFolderFails() {
        const QString file = m_dir.filePath("missing/test.ini");
        QVERIFY(!IniFile(file).writeString("a", "k", "v"));
        QVERIFY(!QFileInfo::exists(file));
    }

    // A path naming a folder is refused, and the folder stays a folder.
    void writeToFolderFails() {
        const QString folder = m_dir.filePath("folder.ini");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!IniFile(folder).writeString("a", "k", "v"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Mode owner read and write plus group read must survive a write, with no extra file left in
    // the folder.
    void writeKeepsPermissionsAndLeavesNoTemporaries() {
        writeAll(m_file, kFixture);
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(m_file, mode));
        QVERIFY(IniFile(m_file).writeString("psp", "Profile1", "second"));
        // QFile::permissions also reports what the current user may do; masking with the owner,
        // group and other bits keeps only the file's own mode for the comparison.
        const auto fileBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(m_file) & fileBits, mode);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"test.ini"});
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
