// The installed program: `cmake --install` into a prefix the user cannot
// write, started as a user of its own (nobody, when the tests run as root)
// with its own XDG folders; files on the command line, a second start, the
// session's end. Then the desktop files and the Debian package, each with
// both skins whole.
#include "main/startup.h"
#include "platform/singleinstance.h"
#include "support/testmedia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBuild = QStringLiteral(ORVO_BUILD_DIR);
const QString kAppId = QStringLiteral("example.orvo.Converter");

// Every file below `root` with its size, to see that nothing was written.
QStringList Listing(const QString &root) {
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << it.filePath() + ' ' + QString::number(it.fileInfo().size());
    }
    files.sort();
    return files;
}

// The files below `root`, relative to it, with their sizes.
QStringList Files(const QString &root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << it.filePath().mid(root.size()) + ' ' + QString::number(it.fileInfo().size());
    }
    files.sort();
    return files;
}

// Both skins below `share` hold every file the build drew, scaled sets too.
void SkinsWhole(const QString &share) {
    for (const char *skin : {"/Skin", "/SkinDark"}) {
        const QStringList drawn = Files(kBuild + "/bin" + skin);
        QVERIFY(drawn.filter("/x2/Main_Back.bmp ").size() == 1);
        QVERIFY(drawn.filter("/x1.5/startup.jpg ").size() == 1);
        QCOMPARE(Files(share + skin), drawn);
    }
}

// Where `ldd`'s listing says `library` was found, as a clean path.
QString FoundLibrary(const QByteArray &listing, const QString &library) {
    for (const QString &line : QString::fromLocal8Bit(listing).split('\n')) {
        const QStringList parts = line.simplified().split(' ');
        if (parts.size() >= 3 && parts[0] == library && parts[1] == "=>")
            return QDir::cleanPath(parts[2]);
    }
    return QString();
}

bool Run(const QString &program, const QStringList &args, QByteArray *out = nullptr) {
    return orvo::test::runProgram(program, args, out, 300000) == 0;
}

} // namespace

class InstalledTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_prefix, m_user, m_media;
    bool m_asNobody = getuid() == 0;

    // The installed program as the user, in `folder`.
    void start(QProcess &process, const QStringList &files, const QString &folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_user);
        env.insert("XDG_CONFIG_HOME", m_user + "/config");
        env.insert("XDG_DATA_HOME", m_user + "/data");
        env.insert("XDG_CACHE_HOME", m_user + "/cache");
        env.insert("TMPDIR", m_user + "/tmp");
        env.remove("XDG_RUNTIME_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString program = m_prefix + "/bin/OrvoConverter";
        if (m_asNobody)
            process.start("setpriv", QStringList{"--reuid=nobody", "--regid=nogroup",
                                                 "--clear-groups", program} +
                                         files);
        else
            process.start(program, files);
    }

    QString lastAddFolder() const {
        QSettings ini(m_user + "/config/Orvomp4/Orvomp4.ini", QSettings::IniFormat);
        return ini.value("LastAddFolder").toString();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Others must reach the media and the prefix, as under /usr.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        m_prefix = m_dir.path() + "/prefix";
        m_user = m_dir.path() + "/user";
        m_media = m_dir.path() + "/media";
        QVERIFY(Run("cmake", {"--install", kBuild, "--prefix", m_prefix}));
        QVERIFY(QDir().mkpath(m_media + "/a") && QDir().mkpath(m_media + "/b"));
        QVERIFY(!orvo::test::makeClip(m_media + "/a/four.avi", 4, 320, 240, true,
                                      {"-c:v", "mpeg4", "-c:a", "mp2"})
                     .isEmpty());
        QVERIFY(!orvo::test::makeClip(m_media + "/b/two clips.mp4", 2, 176, 144).isEmpty());
        QVERIFY(QDir().mkpath(m_user + "/tmp"));
        if (m_asNobody)
            QVERIFY(Run("chown", {"-R", "nobody:nogroup", m_user}));
        QVERIFY(Run("chmod", {"-R", "a-w", m_prefix}));
    }

    void cleanupTestCase() { Run("chmod", {"-R", "u+w", m_prefix}); }

    void layout() {
        for (const QString &file :
             QStringList{"bin/OrvoConverter", "lib/orvo/liborvo_main.so", "lib/orvo/liborvo_gui.so",
                         "lib/orvo/liborvo_core.so", "lib/orvo/libEncoder.so",
                         "lib/orvo/libEncoderHdr.so", "lib/orvo/libPlayFile.so",
                         "lib/orvo/orvocheck", "share/orvo/Output.dll", "share/orvo/Skin/Skin.ini",
                         "share/orvo/Skin/startup.jpg", "share/applications/" + kAppId + ".desktop",
                         "share/metainfo/" + kAppId + ".metainfo.xml"})
            QVERIFY2(QFileInfo(m_prefix + '/' + file).isFile(), qPrintable(file));
        SkinsWhole(m_prefix + "/share/orvo");
        // Nothing but the program in bin/: its libraries and the checker of
        // written clips are private. The checker runs from there.
        QCOMPARE(QDir(m_prefix + "/bin").entryList(QDir::Files), QStringList{"OrvoConverter"});
        QByteArray verdict;
        QCOMPARE(orvo::test::runProgram(m_prefix + "/lib/orvo/orvocheck",
                                        {m_media + "/b/two clips.mp4", "--duration", "2"},
                                        &verdict),
                 0);
        QCOMPARE(verdict, QByteArray("verified\n"));
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(QString("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                                  .arg(m_prefix)
                                  .arg(size)
                                  .arg(kAppId));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
            // Drawn, not blank: its centre is opaque.
            QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        }
    }

    void desktopFilesValidate() {
        const QString entry = m_prefix + "/share/applications/" + kAppId + ".desktop";
        QByteArray out;
        QVERIFY2(Run("desktop-file-validate", {entry}, &out), out.constData());
        QVERIFY2(
            Run("appstreamcli",
                {"validate", "--no-net", m_prefix + "/share/metainfo/" + kAppId + ".metainfo.xml"},
                &out),
            out.constData());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("\nExec=OrvoConverter %F\n"));
        QVERIFY(text.contains("\nIcon=" + kAppId + "\n"));
        const QRegularExpressionMatch line =
            QRegularExpression("\nMimeType=([^\n]*)\n").match(text);
        QVERIFY(line.hasMatch());
        const QStringList listed = line.captured(1).split(';', Qt::SkipEmptyParts);
        // Every container the engine reads, so the file manager offers the
        // converter for each: Matroska, WebM, Ogg, FLV, MPEG-TS, MP4, M4V,
        // MOV, AVI, MPEG-PS, 3GP, WMV and ASF.
        for (const char *type :
             {"video/x-matroska", "video/webm", "video/ogg", "video/x-flv", "video/mp2t",
              "video/mp4", "video/x-m4v", "video/quicktime", "video/x-msvideo", "video/mpeg",
              "video/3gpp", "video/3gpp2", "video/x-ms-wmv", "video/x-ms-asf"})
            QVERIFY2(listed.contains(QString::fromLatin1(type)), type);
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    }

    // Files on the command line become clips; a second start hands its file
    // over and ends with -1; the session's end closes the program, which
    // empties its thumbnail folder. Nothing is written into the prefix.
    void runsReadOnlyAsAnotherUser() {
        const QStringList before = Listing(m_prefix);
        // Another user's converter (this test's, as root) in the same
        // temporary folder neither refuses this user's start, nor receives
        // its files, nor loses its marker.
        qputenv("TMPDIR", QFile::encodeName(m_user + "/tmp"));
        orvo::SingleInstance otherUser(orvo::kInstanceMarker);
        QVERIFY(!m_asNobody || otherUser.claim());
        QStringList toOtherUser;
        connect(&otherUser, &orvo::SingleInstance::handedOver,
                [&](const QStringList &files) { toOtherUser << files << "(hand-over)"; });
        QProcess first;
        start(first, {m_media + "/a/four.avi"}, m_user);
        QVERIFY(first.waitForStarted());
        // The folder is remembered once a clip was taken: the engine was
        // found, probed the file and its thumbnail was made in the cache.
        QTRY_COMPARE_WITH_TIMEOUT(lastAddFolder(), m_media + "/a/", 60000);

        QProcess second;
        start(second, {"two clips.mp4"}, m_media + "/b");
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 255);
        QTRY_COMPARE_WITH_TIMEOUT(lastAddFolder(), m_media + "/b/", 60000);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(QDir(m_user + "/cache/orvo/Snapshot").exists());
        QVERIFY(QDir(m_user + "/cache/orvo/Snapshot").isEmpty());
        // No profile was saved: the shipped catalogue was only read.
        QVERIFY(!QFileInfo::exists(m_user + "/data/orvo/Output.dll"));
        QCOMPARE(Listing(m_prefix), before);
        if (m_asNobody) {
            QCoreApplication::processEvents();
            QVERIFY(toOtherUser.isEmpty());
            QVERIFY(otherUser.handOver({}));
        }
    }

    // The Debian package: its dependencies and the files it installs.
    void debianPackage() {
        const QString out = m_dir.path() + "/deb";
        QVERIFY(Run("cpack", {"-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B", out}));
        const QStringList debs = QDir(out).entryList({"*.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = out + '/' + debs.first();
        QByteArray depends;
        QVERIFY(Run("dpkg-deb", {"-f", deb, "Depends"}, &depends));
        for (const char *package :
             {"libqt6widgets6", "libqt6network6", "libavcodec", "libavformat", "libswscale",
              "libavfilter", "libmpv", "libjpeg62-turbo", "libc6"})
            QVERIFY2(depends.contains(package), depends.constData());
        const QString root = m_dir.path() + "/debroot";
        QVERIFY(Run("dpkg", {"-x", deb, root}));
        for (const QString &file :
             QStringList{"usr/bin/OrvoConverter", "usr/lib/orvo/liborvo_main.so",
                         "usr/lib/orvo/liborvo_gui.so", "usr/lib/orvo/liborvo_core.so",
                         "usr/lib/orvo/libEncoder.so", "usr/lib/orvo/libEncoderHdr.so",
                         "usr/lib/orvo/libPlayFile.so", "usr/lib/orvo/orvocheck",
                         "usr/share/orvo/Output.dll", "usr/share/orvo/Skin/Skin.ini",
                         "usr/share/applications/" + kAppId + ".desktop",
                         "usr/share/metainfo/" + kAppId + ".metainfo.xml",
                         "usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png"})
            QVERIFY2(QFileInfo(root + '/' + file).isFile(), qPrintable(file));
        SkinsWhole(root + "/usr/share/orvo");
        // The program finds its layers and the player library in the
        // package's own folder, not in the build.
        QByteArray libraries;
        QVERIFY(Run("ldd", {root + "/usr/bin/OrvoConverter"}, &libraries));
        for (const QString library :
             {"liborvo_main.so", "liborvo_gui.so", "liborvo_core.so", "libPlayFile.so"}) {
            QVERIFY2(FoundLibrary(libraries, library) ==
                         QDir::cleanPath(root + "/usr/lib/orvo/" + library),
                     libraries.constData());
        }
    }
};

QTEST_MAIN(InstalledTest)
#include "tst_installed.moc"
