// Bad input through the engine's probe, thumbnail and convert entries, as
// the program calls them when a user adds and converts whatever lies in a
// folder: broken, odd and hostile files made at test time. For each: no
// crash, an answer within a time limit, a reason for every refused
// conversion, and an output folder holding the finished clip or nothing.
#include "enginekit.h"
#include "support/testmedia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <future>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace orvo::test;

namespace {

// What a case must come to.
enum class Expect {
    Either,  // refused or converted: only the rules common to all hold
    Convert, // a sound clip under an awkward name or form: must convert
    Refuse,  // nothing to convert: the conversion must fail, with its reason
};

// Generous: the machine may be loaded and the build instrumented.
constexpr int kCallLimitMs = 60000;
constexpr int kConvertLimitMs = 180000;

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Flips `count` bits at places drawn from the seed, past the first 16 bytes
// so that the container is still recognised and its parser goes deeper.
QByteArray flipBits(QByteArray bytes, quint32 seed, int count) {
    QRandomGenerator random(seed);
    for (int i = 0; i < count && bytes.size() > 16; ++i) {
        const qsizetype at = 16 + random.bounded(bytes.size() - 16);
        bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
    }
    return bytes;
}

QByteArray randomBytes(quint32 seed, int size) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Runs fn on a thread of its own and waits up to limitMs for it; false when
// it did not return in time, after unblock() has freed it and it has ended.
bool withinLimit(const std::function<void()> &fn, int limitMs,
                 const std::function<void()> &unblock = {}) {
    std::packaged_task<void()> task(fn);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool inTime =
        done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready;
    if (!inTime && unblock)
        unblock();
    thread.join();
    return inTime;
}

// A reader blocked on a pipe with no writer gets its end of file when a
// writer comes and goes. Nothing for other kinds of file.
void releasePipeReader(const QString &fifo) {
    struct stat info;
    if (::stat(QFile::encodeName(fifo).constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

class TestEngineInputs : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    EngineKit engine_;
    QString good_; // a sound 2 s clip, the base of the broken ones

    QString in(const QString &name) const { return folder_.filePath("in/" + name); }

    // The engine's calls for one case on a thread whose effective user is
    // uid: the conversion thread the engine starts inherits it.
    static void asUser(uid_t uid, const std::function<void()> &fn) {
        std::thread thread([&] {
            // The raw call changes this thread only, not the whole process.
            if (syscall(SYS_setresuid, -1, uid, -1) != 0)
                return;
            fn();
        });
        thread.join();
    }

private slots:
    void initTestCase() {
        QVERIFY2(engine_.loaded(), "libEncoder.so with its eight entries");
        QVERIFY(QDir(folder_.path()).mkpath("in"));
        QVERIFY(QDir(folder_.path()).mkpath("pictures"));
        // Room for the unprivileged user of the unreadable case.
        for (const QString &f : {folder_.path(), in({}), folder_.filePath("pictures")})
            QVERIFY(QFile::setPermissions(f, QFileDevice::Permissions(0x7777)));
        const QStringList faststart{"-c:v", "mpeg4", "-c:a", "aac", "-movflags", "+faststart"};
        good_ = makeClip(folder_.filePath("good.mp4"), 2, 160, 120, true, faststart);
        QVERIFY(!good_.isEmpty());
        const QString avi =
            makeClip(folder_.filePath("good.avi"), 2, 160, 120, true, {"-c:v", "mpeg4"});
        QVERIFY(!avi.isEmpty());
    }

    void badInput_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maker"); // how the file is made, see make()
        QTest::addColumn<int>("expect");
        const auto row = [](const char *tag, const char *name, const char *maker,
                            Expect expect = Expect::Either) {
            QTest::newRow(tag) << QString::fromUtf8(name) << QString(maker) << int(expect);
        };
        row("zero bytes", "empty.mp4", "empty", Expect::Refuse);
        row("random bytes", "random.mp4", "random:1:65536", Expect::Refuse);
        row("a few random bytes", "few.avi", "random:2:100", Expect::Refuse);
        row("text named as a clip", "notes.mp4", "text", Expect::Refuse);
        row("mp4 magic then noise", "magic.mp4", "magic");
        row("truncated at 10 %", "cut10.mp4", "cut:mp4:10");
        row("truncated at 50 %", "cut50.mp4", "cut:mp4:50");
        row("truncated at 90 %", "cut90.mp4", "cut:mp4:90");
        row("avi truncated at 50 %", "cut50.avi", "cut:avi:50");
        row("header only", "header.mp4", "header");
        row("bits flipped, seed 1", "flip1.mp4", "flip:mp4:1");
        row("bits flipped, seed 2", "flip2.mp4", "flip:mp4:2");
        row("bits flipped, seed 3", "flip3.mp4", "flip:mp4:3");
        row("bits flipped, seed 4", "flip4.mp4", "flip:mp4:4");
        row("avi bits flipped, seed 5", "flip5.avi", "flip:avi:5");
        row("avi bits flipped, seed 6", "flip6.avi", "flip:avi:6");
        // The video profiles need a picture: refused, with a reason.
        row("audio only", "tone.m4a", "ffmpeg:-f lavfi -i sine=d=2 -c:a aac", Expect::Refuse);
        row("still picture", "still.png", "ffmpeg:-f lavfi -i testsrc2=s=160x120 -frames:v 1");
        row("still jpeg", "still.jpg", "ffmpeg:-f lavfi -i testsrc2=s=160x120 -frames:v 1");
        row("1x1 video", "one.mkv",
            "ffmpeg:-f lavfi -i testsrc2=s=16x16:d=1 -vf scale=1:1 -c:v ffv1 -pix_fmt yuv444p");
        row("4x4 video", "four.mp4",
            "ffmpeg:-f lavfi -i testsrc2=s=4x4:d=1 -c:v libx264 -pix_fmt yuv420p", Expect::Convert);
        row("odd 7x5 video", "odd.mkv",
            "ffmpeg:-f lavfi -i testsrc2=s=7x5:d=1 -c:v ffv1 -pix_fmt yuv444p");
        row("one frame", "oneframe.mp4",
            "ffmpeg:-f lavfi -i testsrc2=s=160x120:d=1 -frames:v 1 -c:v mpeg4", Expect::Convert);
        row("8 audio streams", "eight.mkv", "eight", Expect::Convert);
        row("subtitle only", "subtitle.mkv", "subtitle", Expect::Refuse);
        row("a directory", "folder.mp4", "directory", Expect::Refuse);
        row("a pipe without writer", "pipe.mp4", "fifo", Expect::Refuse);
        row("unreadable", "locked.mp4", "unreadable", Expect::Refuse);
        row("dangling link", "gone.mp4", "dangling", Expect::Refuse);
        row("spaces", "name with  spaces .mp4", "copy", Expect::Convert);
        row("quotes", "it's \"quoted\" `x`.mp4", "copy", Expect::Convert);
        row("unicode", "ünïcødé 名前 🎬.mp4", "copy", Expect::Convert);
        row("leading dash", "-i -y.mp4", "copy", Expect::Convert);
        row("mp4 named .avi", "really-mp4.avi", "copy", Expect::Convert);
    }

    void badInput() {
        QFETCH(QString, name);
        QFETCH(QString, maker);
        QFETCH(int, expect);
        const QString source = in(name);
        QVERIFY2(make(source, maker), qPrintable(maker));
        const bool locked = maker == "unreadable";
        // As the superuser a file without permissions is still readable: the
        // engine's calls then run as nobody, to whom it is not.
        const passwd *nobody = getpwnam("nobody");
        const bool dropPrivileges = locked && geteuid() == 0;
        if (dropPrivileges && !nobody)
            QSKIP("running as root without a user 'nobody' to read as");
        // Frees a reader blocked on a pipe; nothing for other files.
        const auto unblock = [&] { releasePipeReader(source); };

        const QString out = folder_.filePath("out-" + QString::number(qHash(name)));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(QFile::setPermissions(out, QFileDevice::Permissions(0x7777)));
        const QString picture =
            folder_.filePath("pictures/" + QString::number(qHash(name)) + ".jpg");
        const QString destination = out + "/clip.mp4";
        const QByteArray src = QFile::encodeName(source);

        // Probe and thumbnail, each answering within the limit. A pipe's
        // reader is freed when the limit has passed, so the next case runs.
        int probed = -2, pictured = -2;
        ClipInfo record{};
        QString probedPath;
        bool probeInTime = false, pictureInTime = false;
        const auto calls = [&] {
            probeInTime = withinLimit(
                [&] {
                    probed = engine_.entries.fileInfo(src.constData(), &record);
                    probedPath = QString::fromUtf8(record.path ? record.path : "");
                },
                kCallLimitMs, unblock);
            pictureInTime = withinLimit(
                [&] {
                    pictured = engine_.entries.picture(src.constData(), 1, "80x60",
                                               QFile::encodeName(picture).constData());
                },
                kCallLimitMs, unblock);
        };
        if (dropPrivileges)
            asUser(nobody->pw_uid, calls);
        else
            calls();
        QVERIFY2(probeInTime, "probe answered within the limit");
        QVERIFY2(pictureInTime, "thumbnail answered within the limit");

        if (probed == 0) {
            QCOMPARE(probedPath, source);
            QVERIFY(record.video_format && record.audio_format);
        } else {
            QCOMPARE(probed, -1);
        }
        if (pictured == 0) {
            QVERIFY2(QFileInfo(picture).size() >= 1024, "a picture of at least 1 KiB");
            QVERIFY2(!QImage(picture).isNull(), "the picture is a readable JPEG");
        } else {
            QCOMPARE(pictured, -1);
            QVERIFY2(!QFile::exists(picture), "no picture left by a refused thumbnail");
        }

        // The conversion: an end within the limit, with a reason when refused.
        int started = -2;
        const auto start = [&] { started = engine_.start(EngineKit::vector(source, destination)); };
        if (dropPrivileges)
            asUser(nobody->pw_uid, start);
        else
            start();
        QCOMPARE(started, 0);
        std::optional<ClipEnd> end = engine_.waitForEnd(kConvertLimitMs);
        if (!end) {
            // Free the engine's thread so that the next case can start.
            engine_.entries.stop();
            for (int i = 0; i < 600 && !end; ++i) {
                unblock();
                end = engine_.waitForEnd(100);
            }
            QFAIL("the conversion did not end within the limit");
        }

        const QStringList left = filesIn(out);
        if (end->outcome == ORVO_CLIP_DONE) {
            QCOMPARE(left, QStringList{"clip.mp4"});
            QVERIFY2(probeFormat(destination).value("duration").toString().toDouble() > 0,
                     "the finished clip plays");
        } else {
            QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_FAILED));
            QVERIFY2(!end->reason.trimmed().isEmpty(), "a refusal says why");
            QVERIFY2(left.isEmpty(), qPrintable("left behind: " + left.join(", ")));
        }
        if (Expect(expect) == Expect::Convert)
            QVERIFY2(end->outcome == ORVO_CLIP_DONE && probed == 0,
                     qPrintable("a sound clip must convert: " + end->reason));
        if (Expect(expect) == Expect::Refuse)
            QCOMPARE(end->outcome, uintptr_t(ORVO_CLIP_FAILED));
        QVERIFY2(QFileInfo::exists(source) || maker == "dangling", "the source is untouched");
    }

private:
    // Makes the case's file by its maker text.
    bool make(const QString &path, const QString &maker) {
        const QStringList part = maker.split(':');
        const QString kind = part[0];
        const QString base = part.value(1) == "avi" ? folder_.filePath("good.avi") : good_;
        if (kind == "empty")
            return writeAll(path, {});
        if (kind == "random")
            return writeAll(path, randomBytes(part[1].toUInt(), part[2].toInt()));
        if (kind == "text")
            return writeAll(path, "This is not a clip.\nJust some notes.\n");
        if (kind == "magic")
            return writeAll(path, readAll(good_).left(32) + randomBytes(7, 50000));
        if (kind == "cut") {
            const QByteArray bytes = readAll(base);
            return writeAll(path, bytes.left(bytes.size() * part[2].toInt() / 100));
        }
        if (kind == "header") {
            // Everything up to the media data's own header: the clip's index
            // without any of the data it points to.
            const QByteArray bytes = readAll(good_);
            const qsizetype mdat = bytes.indexOf("mdat");
            return mdat > 0 && writeAll(path, bytes.left(mdat + 4));
        }
        if (kind == "flip")
            return writeAll(path, flipBits(readAll(base), part[2].toUInt(), 40));
        if (kind == "ffmpeg")
            return !makeMedia(path, maker.mid(7).split(' ')).isEmpty();
        if (kind == "eight") {
            QStringList args{"-f", "lavfi", "-i", "testsrc2=s=160x120:d=2"};
            for (int i = 0; i < 8; ++i)
                args << "-f"
                     << "lavfi"
                     << "-i" << QString("sine=f=%1:d=2").arg(220 * (i + 1));
            for (int i = 0; i <= 8; ++i)
                args << "-map" << QString::number(i);
            args << "-c:v"
                 << "mpeg4"
                 << "-c:a"
                 << "aac";
            return !makeMedia(path, args).isEmpty();
        }
        if (kind == "subtitle") {
            const QString srt = path + ".srt";
            return writeAll(srt, "1\n00:00:00,000 --> 00:00:01,500\nHello\n\n"
                                 "2\n00:00:02,000 --> 00:00:03,000\nWorld\n") &&
                   !makeMedia(path, {"-i", srt}).isEmpty() && QFile::remove(srt);
        }
        if (kind == "directory")
            return QDir().mkpath(path);
        if (kind == "fifo")
            return mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
        if (kind == "unreadable")
            return QFile::copy(good_, path) && ::chmod(QFile::encodeName(path).constData(), 0) == 0;
        if (kind == "dangling")
            return QFile::link(folder_.filePath("nowhere.mp4"), path);
        if (kind == "copy")
            return QFile::copy(good_, path);
        return false;
    }
};

QTEST_GUILESS_MAIN(TestEngineInputs)
#include "tst_engineinputs.moc"
