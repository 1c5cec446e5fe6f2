// The checker of written clips (tools/orvocheck) on files made here with
// the ffmpeg program: a good file of each kind the converter writes
// verifies against its true expectations and against what ffprobe reads of
// it; each expectation broken names its reason; files cut, zeroed or with
// a header overwritten are not verified, with a reason that points where
// ffprobe finds the damage, and never crash. Then the program itself: its
// one line, its exit codes, its priority and its memory.
#include "outputcheck.h"
#include "support/testmedia.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// The process's environment, which posix_spawn in runChecker hands to the checker unchanged.
extern char **environ;

using namespace orvo::test;

namespace {

// The built checker, at a path fixed when the tests are compiled.
const QString kChecker = QStringLiteral(ORVO_PROGRAM_DIR "/orvocheck");

// Two seconds at 25 frames a second: 50 pictures of 320x240.
const QStringList kPicture2s{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2"};
// A 440 Hz sine input of the given length; tone(1.5) makes one and a half seconds at 44100 Hz.
QStringList tone(double seconds, int rate = 44100) {
    return {"-f", "lavfi", "-i",
            QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds)};
}

// The good files, made once: what each is asked to be.
struct Made {
    // The output file name in the temporary folder, and also the row name in
    // goodFilesAgreeWithFfprobe_data.
    const char *name;
    // Arguments to makeMedia; when they start with -i, the second is the name of a file made
    // earlier in kGoodFiles.
    QStringList args;
};
// initTestCase makes these in this order, so each file copied from another (late.mp4, hev1.mp4,
// h264.ts, lostpicture.psp) comes after its source.
const QList<Made> kGoodFiles = {
    {"h264.mp4", kPicture2s + tone(2) +
                     QStringList{"-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high",
                                 "-level", "3.1", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2",
                                 "-movflags", "+faststart"}},
    {"hevc.mp4",
     kPicture2s + tone(2) +
         QStringList{"-c:v", "libx265", "-x265-params", "log-level=error", "-profile:v", "main10",
                     "-pix_fmt", "yuv420p10le", "-tag:v", "hvc1", "-c:a", "aac"}},
    {"vp9.webm", kPicture2s + tone(2, 48000) +
                     QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                                 "-c:a", "libopus"}},
    {"av1.mp4",
     kPicture2s + tone(2) +
         QStringList{"-c:v", "libaom-av1", "-usage", "realtime", "-cpu-used", "8", "-c:a", "aac"}},
    {"mpeg4.psp",
     QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30000/1001:duration=2"} +
         tone(2, 24000) +
         QStringList{"-c:v", "mpeg4", "-profile:v", "0", "-bf", "0", "-c:a", "aac", "-ac", "2",
                     "-f", "psp"}},
    {"mpeg4.3gp", QStringList{"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=15:duration=2",
                              "-c:v", "mpeg4", "-profile:v", "0", "-bf", "0", "-f", "3gp"}},
    // The same streams as h264.mp4 with the index after the data.
    {"late.mp4", {"-i", "h264.mp4", "-c", "copy"}},
    {"hev1.mp4", {"-i", "hevc.mp4", "-c", "copy", "-tag:v", "hev1"}},
    // Where the demuxer marks damaged packets itself.
    {"h264.ts", {"-i", "h264.mp4", "-c", "copy"}},
    // Two seconds of picture, one and a half of sound.
    {"shortsound.mp4", kPicture2s + tone(1.5) + QStringList{"-c:v", "libx264", "-c:a", "aac"}},
    // The 21st picture lost: MP4 gives its time to the picture before it
    // and MPEG-4 Part 2 decodes on from the wrong reference without a word.
    {"lostpicture.psp", {"-i", "mpeg4.psp", "-c", "copy", "-bsf:v", "noise=drop=eq(n\\,20)"}},
    // Each picture carries the MD5 of its pixels.
    {"checksum.mp4", kPicture2s + QStringList{"-c:v", "libx265", "-x265-params",
                                              "log-level=error:hash=1", "-tag:v", "hvc1"}},
};

// The fault a damaged file must be reported with.
enum class Fault {
    // damagedFilesAreNotVerified checks T against the stream ends ffprobe reads in the damaged
    // file, and D against those of the undamaged one.
    EndsAt,         // "the file ends at T of D": T where ffprobe's packets end
    CannotRead,     // not read as a media file at all
    // Compared as exact text with both files' byte counts.
    CutShort,       // the outer structure says so; the packets read are whole
    DamagedNear,    // a fault at a time of the packets in the changed bytes
    FoundByDemuxer, // the same, found by the demuxer
    // Compared as exact text naming the first changed byte.
    Structure,      // the outer structure is broken
    // The two times named must be within 15 ms of the 11th and 12th sound packets that ffprobe
    // reads.
    SoundHole,      // the sound is missing where its 11th packet was
    Undecodable,    // the decoder finds a picture it cannot make
};

// Empty when the file cannot be opened, the same as for an empty file.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False on a short write as well as when the file cannot be opened.
bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The times a reason names, in seconds.
QList<double> timesIn(const QString &reason) {
    QList<double> times;
    // Matches hh:mm:ss with an optional fraction; "00:00:02.08" gives 2.08 and "01:02:03" gives
    // 3723.
    static const QRegularExpression time(R"((\d\d):(\d\d):(\d\d(?:\.\d+)?))");
    // Every time in the reason, in the order written.
    for (auto it = time.globalMatch(reason); it.hasNext();) {
        const auto m = it.next();
        times << m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 +
                     m.captured(3).toDouble();
    }
    return times;
}

struct ProbedPacket {
    int stream;
    double time, duration;
    qint64 pos, size;
};

// Times from the file's start, as the checker tells them.
QList<ProbedPacket> probePackets(const QString &file) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "quiet", "-of", "csv=p=0", "-show_entries",
                "packet=stream_index,pts_time,duration_time,pos,size:format=start_time", file},
               &out);
    // ffprobe keeps its own order of the fields (stream, time, duration,
    // size, position) and writes the file's start after the packets.
    QList<ProbedPacket> packets;
    // With no output at all, lines holds one empty line, start is 0 and no packet is read.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    const double start = lines.last().toDouble();
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.trimmed().split(',');
        // The start line has a single field, so it is never taken for a packet; a field that
        // ffprobe leaves as N/A reads as 0.
        if (f.size() >= 5)
            packets << ProbedPacket{f[0].toInt(), f[1].toDouble() - start, f[2].toDouble(),
                                    f[4].toLongLong(), f[3].toLongLong()};
    }
    return packets;
}

// Where the streams ffprobe reads end: the first and the last.
QPair<double, double> probedEnds(const QString &file) {
    // Per stream, the latest end of any packet; a stream ending at 2.0 and another at 2.02 give
    // (2.0, 2.02).
    QMap<int, double> ends;
    for (const ProbedPacket &p : probePackets(file))
        ends[p.stream] = std::max(ends.value(p.stream), p.time + p.duration);
    // A file with no packets read ends at 0 and 0.
    if (ends.isEmpty())
        return {0, 0};
    return {*std::min_element(ends.begin(), ends.end()),
            *std::max_element(ends.begin(), ends.end())};
}

// Inside the ends widened by 50 ms on either side: for (1.0, 1.02), 0.96 passes and 1.08 does not.
bool within(double time, QPair<double, double> ends) {
    return time > ends.first - 0.05 && time < ends.second + 0.05;
}

// The checker run as the converter runs it; kept a zombie until its nice
// value is read, then reaped with its own resource use.
struct Run {
    // Stays -1 when the checker cannot be started or does not exit normally.
    int exitCode = -1;
    // Outside the kernel's range of -20 to 19, so a nice value never read cannot pass for one.
    int nice = -100;
    // The child's peak resident size; on Linux, wait4's rusage gives it in kilobytes.
    long peakKb = 0;
};

Run runChecker(const QString &file) {
    Run run;
    // The file name and path stay alive in these arrays while argv points into them.
    const QByteArray program = QFile::encodeName(kChecker), path = QFile::encodeName(file);
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(path.constData()),
                    nullptr};
    pid_t pid = 0;
    // With null file actions and attributes, the child starts at this process's nice value, so a
    // 19 read later comes from the checker itself unless the tests already run at 19.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return run;
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the child a zombie, so its /proc entry is still there
    // to read.
    waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
    // Fields after the command's closing parenthesis: the 17th is nice.
    const QByteArray stat = readAll(QString("/proc/%1/stat").arg(pid));
    // The last ')' is used because the command name itself may hold ')' or spaces; + 2 skips the
    // ')' and the space after it, so index 0 is the state and index 16 the nice value.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 16)
        run.nice = fields[16].toInt();
    int status = 0;
    rusage usage{};
    // This wait reaps the zombie and fills usage with its resource use.
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    // Left at 0 if wait4 fails, since usage starts zeroed.
    run.peakKb = usage.ru_maxrss;
    return run;
}

} // namespace

// Lets Fault be a column of QTest data.
Q_DECLARE_METATYPE(Fault)

class TestOrvoCheck : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every file the tests make or read lives in the temporary folder, which is removed with the
    // test object.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs the checker's own parsing and checking in this process, with the file first as on its
    // command line; arguments it rejects come back as an unverified verdict with the parse error
    // as its reason.
    static orvo::check::Verdict verdict(const QString &file, const QStringList &expectations) {
        std::vector<std::string> args{file.toStdString()};
        for (const QString &e : expectations)
            args.push_back(e.toStdString());
        const orvo::check::Arguments parsed = orvo::check::parseArguments(args);
        if (!parsed.error.empty())
            return {false, "bad arguments in the test: " + parsed.error};
        return orvo::check::checkOutput(parsed.file, parsed.expect);
    }

    // A copy of `source` with one kind of damage; `changed` gets the bytes
    // cleared or flipped, if any.
    QString damage(const QString &source, const QString &kind, QPair<qint64, qint64> &changed) {
        // Named after the kind and the source, as "half vp9.webm", the name program_data uses.
        const QString damaged = path(kind + ' ' + source);
        // Packets dropped on the way to the muxer.
        if (kind == "sound packet lost")
            return makeMedia(damaged,
                             {"-i", path(source), "-c", "copy", "-bsf:a", "noise=drop=eq(n\\,10)"});
        if (kind == "reference picture lost")
            return makeMedia(damaged,
                             {"-i", path(source), "-c", "copy", "-bsf:v", "noise=drop=eq(n\\,1)"});
        QByteArray bytes = readAll(path(source));
        const qint64 size = bytes.size();
        // A 100000-byte file keeps 50000 bytes here, 90000 for the last tenth, and 97000 for the
        // last 3 KB, which are 3000 bytes.
        if (kind == "half")
            bytes.truncate(size / 2);
        else if (kind == "last tenth")
            bytes.truncate(size - size / 10);
        else if (kind == "last 3 KB")
            bytes.truncate(size - 3000);
        else if (kind == "zeroed block")
            changed = {size / 2, size / 2 + 4096};
        else if (kind == "header")
            changed = {0, 256};
        else if (kind == "box header") // the one of MP4's data (mdat)
            changed = {bytes.indexOf("mdat") - 4, bytes.indexOf("mdat") + 4};
        // changed starts as (0, 0) in each caller, so for cuts and the bit flip this replaces
        // nothing.
        bytes.replace(changed.first, changed.second - changed.first,
                      QByteArray(changed.second - changed.first, '\0'));
        if (kind == "bit flipped") {
            // In the middle of the largest picture after the first.
            const QList<ProbedPacket> packets = probePackets(path(source));
            // Packets of every stream are compared; only the first in file order is skipped.
            const auto largest = std::max_element(
                packets.begin() + 1, packets.end(),
                [](const ProbedPacket &a, const ProbedPacket &b) { return a.size < b.size; });
            // One byte in the middle: a packet at byte 5000 of 800 bytes gives (5400, 5401).
            changed = {largest->pos + largest->size / 2, largest->pos + largest->size / 2 + 1};
            // XOR with 0x10 flips a single bit of that byte.
            bytes[changed.first] = char(bytes[changed.first] ^ 0x10);
        }
        // Empty if the damaged copy cannot be written.
        return writeAll(damaged, bytes) ? damaged : QString();
    }

private slots:
    // Fails the whole test case when the temporary folder, the checker or any good file cannot be
    // had, since every test below reads them.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(kChecker).isExecutable(), qPrintable(kChecker));
        for (const Made &made : kGoodFiles) {
            QStringList args = made.args;
            // Sources named after -i were made earlier in this loop and live in the temporary
            // folder.
            if (args.first() == "-i")
                args[1] = path(args[1]);
            QVERIFY2(!makeMedia(path(made.name), args).isEmpty(), made.name);
        }
        QPair<qint64, qint64> changed;
        // Made here for program_data's "damaged" row, which runs the program on it by name.
        QVERIFY(!damage("vp9.webm", "half", changed).isEmpty());
    }

    void goodFilesAreVerified_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expectations");
        QTest::newRow("H.264 High in MP4, fast start")
            << "h264.mp4"
            << QStringList{"--format",      "mp4",       "--video",    "h264",       "--profile",
                           "High",          "--level",   "31",         "--size",     "320x240",
                           "--rate",        "25",        "--pixfmt",   "yuv420p",    "--audio",
                           "aac",           "--profile", "LC",         "--channels", "2",
                           "--sample-rate", "44100",     "--duration", "2",          "--faststart",
                           "--tag",         "avc1"};
        // A 320x240 picture is expected to fit a 240x320 box, so the box is taken either way
        // round, and a ceiling equal to the rate passes.
        QTest::newRow("fits a box on its side, under a ceiling")
            << "h264.mp4" << QStringList{"--box", "240x320", "--max-rate", "25"};
        // 2.04 is one 25 fps frame (0.04 s) beyond the two seconds and still verifies; two frames,
        // 2.08, do not.
        QTest::newRow("one frame less than asked")
            << "h264.mp4" << QStringList{"--duration", "2.04"};
        // One channel because the tone is mono and no -ac is given; level 60 is how HEVC writes
        // level 2.0, thirty times over.
        QTest::newRow("HEVC Main 10, hvc1")
            << "hevc.mp4"
            << QStringList{"--format", "mp4", "--video",    "hevc",        "--profile",  "Main 10",
                           "--level",  "60",  "--pixfmt",   "yuv420p10le", "--tag",      "hvc1",
                           "--audio",  "aac", "--channels", "1",           "--duration", "2"};
        QTest::newRow("VP9 and Opus in WebM")
            << "vp9.webm" << QStringList{"--format",      "webm",      "--video",    "vp9",
                                         "--profile",     "Profile 0", "--size",     "320x240",
                                         "--rate",        "25",        "--audio",    "opus",
                                         "--sample-rate", "48000",     "--duration", "2"};
        QTest::newRow("AV1 in MP4")
            << "av1.mp4" << QStringList{"--format", "mp4",  "--video", "av1", "--profile",  "Main",
                                        "--tag",    "av01", "--rate",  "25",  "--duration", "2"};
        // 29.97 names the 30000/1001 rate the file is made at.
        QTest::newRow("MPEG-4 Simple Profile for the PSP, NTSC rate")
            << "mpeg4.psp"
            << QStringList{
                   "--format",      "psp",     "--video",    "mpeg4", "--profile", "Simple Profile",
                   "--size",        "320x240", "--rate",     "29.97", "--audio",   "aac",
                   "--sample-rate", "24000",   "--duration", "2"};
        // Made with no sound input, hence --no-audio.
        QTest::newRow("MPEG-4 in 3GP without sound")
            << "mpeg4.3gp"
            << QStringList{"--format",       "3gp",        "--video", "mpeg4",  "--profile",
                           "Simple Profile", "--size",     "176x144", "--rate", "15",
                           "--no-audio",     "--duration", "2"};
        // The index after the data verifies while --faststart is not asked; the row "moov at the
        // end" asks it.
        QTest::newRow("index at the end, not asked to start fast")
            << "late.mp4" << QStringList{"--format", "mov", "--duration", "2"};
    }

    void goodFilesAreVerified() {
        QFETCH(QString, file);
        QFETCH(QStringList, expectations);
        const auto result = verdict(path(file), expectations);
        QVERIFY2(result.verified, result.reason.c_str());
    }

    // Every value ffprobe reads of a good file is what the checker finds.
    void goodFilesAgreeWithFfprobe_data() {
        QTest::addColumn<QString>("file");
        for (const Made &made : kGoodFiles)
            if (QString(made.name) != "shortsound.mp4" && QString(made.name) != "lostpicture.psp")
                QTest::newRow(made.name) << made.name;
    }

    // Builds the expectations from ffprobe's JSON of the file and asks the checker to verify them;
    // the failure message shows them all.
    void goodFilesAgreeWithFfprobe() {
        QFETCH(QString, file);
        const QJsonObject probe = QJsonDocument::fromJson(probeJson(path(file))).object();
        const QJsonObject format = probe["format"].toObject();
        // ffprobe's format name lists aliases, and only the first is kept: "mov" of
        // "mov,mp4,m4a,3gp,3g2,mj2" and "matroska" of "matroska,webm".
        QStringList expect{"--format", format["format_name"].toString().section(',', 0, 0),
                           "--duration", format["duration"].toString()};
        bool sound = false;
        for (const QJsonValue &value : probe["streams"].toArray()) {
            const QJsonObject s = value.toObject();
            const QString profile = s["profile"].toString();
            // Each stream with a profile adds --profile, so a file with picture and sound asks it
            // twice, as the H.264 row above does.
            if (!profile.isEmpty() && profile != "unknown")
                expect << "--profile" << profile;
            // continue skips the picture's expectations; any stream that is not audio is taken for
            // the picture.
            if (s["codec_type"] == "audio") {
                sound = true;
                expect << "--audio" << s["codec_name"].toString() << "--channels"
                       << QString::number(s["channels"].toInt()) << "--sample-rate"
                       << s["sample_rate"].toString();
                continue;
            }
            // avg_frame_rate comes as a fraction such as "25/1", which parseRate takes, as the
            // fraction row of rates shows.
            expect << "--video" << s["codec_name"].toString() << "--size"
                   << QString("%1x%2").arg(s["width"].toInt()).arg(s["height"].toInt()) << "--rate"
                   << s["avg_frame_rate"].toString() << "--pixfmt" << s["pix_fmt"].toString();
            // ffprobe prints a negative level where it knows none, as for VP9, and that
            // expectation is left out.
            if (s["level"].toInt() >= 0)
                expect << "--level" << QString::number(s["level"].toInt());
            // Tags that ffprobe prints in brackets, such as [0][0][0][0], are not printable
            // four-letter codes and are skipped.
            if (!s["codec_tag_string"].toString().startsWith('['))
                expect << "--tag" << s["codec_tag_string"].toString();
        }
        if (!sound)
            expect << "--no-audio";
        const auto result = verdict(path(file), expect);
        QVERIFY2(result.verified, qPrintable(expect.join(' ') + ": " + result.reason.c_str()));
    }

    // Each row passes only when every reason listed is found in the single reason returned.
    void brokenExpectationsAreNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expectations");
        QTest::addColumn<QStringList>("reasons");
        auto row = [](const char *name, const QString &file, const QStringList &expectations,
                      const QStringList &reasons) {
            QTest::newRow(name) << file << expectations << reasons;
        };
        row("format", "h264.mp4", {"--format", "webm"}, {"the file is an MP4/MOV file, not webm"});
        row("format of WebM", "vp9.webm", {"--format", "3gp"},
            {"the file is a Matroska/WebM file, not 3gp"});
        row("codec", "h264.mp4", {"--video", "hevc"}, {"the picture is h264, not hevc"});
        row("profile", "h264.mp4", {"--profile", "Main"},
            {"the picture's profile is High, not Main"});
        row("sound's profile", "h264.mp4", {"--profile", "HE-AAC"},
            {"the sound's profile is LC, not HE-AAC"});
        // H.264 levels are ten times the level: 31 is 3.1.
        row("level", "h264.mp4", {"--level", "30"},
            {"the picture's level is 3.1 (31), not 3.0 (30)"});
        // HEVC levels are thirty times the level: 60 is 2.0 and 93 is 3.1.
        row("HEVC level", "hevc.mp4", {"--level", "93"},
            {"the picture's level is 2.0 (60), not 3.1 (93)"});
        row("level none", "vp9.webm", {"--level", "31"},
            {"the picture's level is unknown, not 31"});
        row("size", "h264.mp4", {"--size", "640x480"}, {"the picture is 320x240, not 640x480"});
        row("box", "h264.mp4", {"--box", "240x160"},
            {"the picture is 320x240, larger than 240x160"});
        row("rate", "h264.mp4", {"--rate", "29.97"},
            {"the picture runs at 25 frames a second, not 29.97"});
        row("NTSC rate", "mpeg4.psp", {"--rate", "30"},
            {"the picture runs at 29.97 frames a second, not 30"});
        row("ceiling", "h264.mp4", {"--max-rate", "24"},
            {"the picture runs at 25 frames a second, above 24"});
        row("pixel format", "h264.mp4", {"--pixfmt", "yuv444p"},
            {"the picture's pixel format is yuv420p, not yuv444p"});
        row("sound codec", "h264.mp4", {"--audio", "opus"}, {"the sound is aac, not opus"});
        row("channels", "h264.mp4", {"--channels", "1"}, {"the sound has 2 channels, not 1"});
        row("sample rate", "h264.mp4", {"--sample-rate", "48000"},
            {"the sound runs at 44100 Hz, not 48000 Hz"});
        // Two 25 fps frames short, 2.08 fails, where one frame in the good rows did not.
        row("two frames short", "h264.mp4", {"--duration", "2.08"},
            {"the picture ends at 00:00:02 of 00:00:02.08"});
        row("two frames long", "h264.mp4", {"--duration", "1.92"},
            {"the picture lasts 00:00:02, beyond 00:00:01.92"});
        row("sound short", "shortsound.mp4", {"--duration", "2"}, {"the sound ends at 00:00:01.5"});
        row("moov at the end", "late.mp4", {"--faststart"},
            {"the index (moov) comes after the data (mdat)"});
        row("fast start of WebM", "vp9.webm", {"--faststart"},
            {"fast start is asked of a Matroska/WebM file"});
        row("hev1 for hvc1", "hev1.mp4", {"--tag", "hvc1"},
            {"the picture is tagged hev1, not hvc1"});
        row("sound where none is wanted", "h264.mp4", {"--no-audio"},
            {"the file has sound (aac), where none is wanted"});
        row("no sound where some is wanted", "mpeg4.3gp", {"--audio", "aac"},
            {"the file has no sound"});
        // The rate's reason is checked only by its end, "not 15".
        row("several at once", "h264.mp4", {"--size", "176x144", "--channels", "1", "--rate", "15"},
            {"the picture is 320x240, not 176x144", "not 15", "the sound has 2 channels, not 1"});
    }

    void brokenExpectationsAreNamed() {
        QFETCH(QString, file);
        QFETCH(QStringList, expectations);
        QFETCH(QStringList, reasons);
        const auto result = verdict(path(file), expectations);
        QVERIFY(!result.verified);
        for (const QString &reason : reasons)
            QVERIFY2(QString::fromStdString(result.reason).contains(reason), result.reason.c_str());
    }

    void damagedFilesAreNotVerified_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<Fault>("fault");
        auto row = [](const QString &file, const QString &damage, Fault fault) {
            // Rows are named "file, damage", as "h264.mp4, half".
            QTest::addRow("%s, %s", qPrintable(file), qPrintable(damage))
                << file << damage << fault;
        };
        for (const char *file : {"h264.mp4", "vp9.webm"}) {
            for (const char *cut : {"half", "last tenth", "last 3 KB"})
                row(file, cut, Fault::EndsAt);
        }
        // Cutting half or a tenth of late.mp4 takes the index, which stands at the end.
        row("late.mp4", "half", Fault::CannotRead);
        row("late.mp4", "last tenth", Fault::CannotRead);
        // Only the index's tail is gone: every packet reads.
        row("late.mp4", "last 3 KB", Fault::CutShort);
        for (const char *file :
             {"h264.mp4", "late.mp4", "hevc.mp4", "av1.mp4", "mpeg4.psp", "mpeg4.3gp"})
            row(file, "zeroed block", Fault::DamagedNear);
        // Matroska's demuxer stops at the block; MPEG-TS's marks the packets.
        for (const char *file : {"vp9.webm", "h264.ts"})
            row(file, "zeroed block", Fault::FoundByDemuxer);
        for (const char *file : {"h264.mp4", "vp9.webm", "late.mp4"})
            row(file, "header", Fault::CannotRead);
        // The demuxer finds the data by the index before it and plays it.
        row("h264.mp4", "box header", Fault::Structure);
        // Decodes without a fault; only the pictures' checksums tell.
        row("checksum.mp4", "bit flipped", Fault::DamagedNear);
        for (const char *file : {"h264.mp4", "vp9.webm"})
            row(file, "sound packet lost", Fault::SoundHole);
        // The decoder makes up the missing picture and only says so.
        row("hevc.mp4", "reference picture lost", Fault::Undecodable);
    }

    // Damages a fresh copy, checks it without expectations, and then tests the reason against
    // ffprobe's view of the files for the fault the row names.
    void damagedFilesAreNotVerified() {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(Fault, fault);
        QPair<qint64, qint64> changed;
        // this-> tells the member function apart from the damage string fetched above.
        const QString damaged = this->damage(file, damage, changed);
        QVERIFY(!damaged.isEmpty());
        const auto result = verdict(damaged, {});
        const QString reason = QString::fromStdString(result.reason);
        QVERIFY(!result.verified);
        // Used by EndsAt, SoundHole and the two damage faults.
        const QList<double> times = timesIn(reason);
        switch (fault) {
        // The first time must lie within the damaged file's probed ends, and the second within the
        // good file's.
        case Fault::EndsAt: {
            QVERIFY2(reason.startsWith("the file ends at ") && times.size() == 2,
                     qPrintable(reason));
            QVERIFY2(within(times[0], probedEnds(damaged)), qPrintable(reason));
            QVERIFY2(within(times[1], probedEnds(path(file))), qPrintable(reason));
            break;
        }
        case Fault::CannotRead:
            QVERIFY2(reason.startsWith("the file cannot be read as a media file ("),
                     qPrintable(reason));
            break;
        case Fault::CutShort:
            QCOMPARE(reason, QString("the file is cut short (%1 of %2 bytes)")
                                 .arg(QFileInfo(damaged).size())
                                 .arg(QFileInfo(path(file)).size()));
            break;
        // Falls through so the time is also checked against the changed bytes.
        case Fault::FoundByDemuxer:
            QVERIFY2(reason.startsWith("the file is damaged at ") ||
                         reason.contains("'s data is damaged at "),
                     qPrintable(reason));
            [[fallthrough]];
        case Fault::DamagedNear: {
            // Exactly one time is named: where the damage was found.
            QVERIFY2(times.size() == 1, qPrintable(reason));
            // Near a packet whose bytes, up to the next of its stream,
            // were changed (MPEG-TS cuts a packet into pieces; a decoder
            // may notice a few packets on).
            const QList<ProbedPacket> packets = probePackets(path(file));
            bool near = false;
            // Each packet's span runs from its position to the next packet of its stream further
            // on, or to its own end when that is later. It counts when the span overlaps the
            // changed bytes and its time is within 0.5 s of the reported one. A packet at byte
            // 10000 of 500 bytes, followed in its stream at 12000, spans 10000 to 12000 and so
            // meets a block zeroed from 11000.
            for (qsizetype i = 0; i < packets.size(); ++i) {
                const ProbedPacket &p = packets[i];
                qint64 end = p.pos + p.size;
                for (qsizetype j = i + 1; j < packets.size(); ++j)
                    if (packets[j].stream == p.stream && packets[j].pos > p.pos) {
                        end = std::max(end, packets[j].pos);
                        break;
                    }
                near = near || (p.pos < changed.second && end > changed.first &&
                                qAbs(p.time - times[0]) < 0.5);
            }
            QVERIFY2(near, qPrintable(reason));
            break;
        }
        case Fault::Structure:
            // changed.first is where mdat's size field begins.
            QCOMPARE(reason, QString("the file's structure is damaged: no box begins at byte %1")
                                 .arg(changed.first));
            break;
        case Fault::SoundHole: {
            // Stream 1 holds the sound in these files, since the ffmpeg program writes it after
            // the picture.
            QList<ProbedPacket> sound;
            for (const ProbedPacket &p : probePackets(path(file)))
                if (p.stream == 1)
                    sound << p;
            // At least 12 sound packets, so that sound[11] exists.
            QVERIFY(sound.size() > 11);
            QVERIFY2(reason.startsWith("the sound is missing from ") && times.size() == 2,
                     qPrintable(reason));
            // The hole runs from the dropped 11th packet's time to the 12th's, each within 15 ms.
            QVERIFY2(qAbs(times[0] - sound[10].time) < 0.015, qPrintable(reason));
            QVERIFY2(qAbs(times[1] - sound[11].time) < 0.015, qPrintable(reason));
            break;
        }
        case Fault::Undecodable:
            QVERIFY2(reason.startsWith("the picture cannot be decoded at "), qPrintable(reason));
            break;
        }
    }

    void missingAndOddFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Null content writes no file; the empty row's QByteArray("") is empty but not null, so an
        // empty file is written.
        QTest::newRow("not there") << "none.mp4" << QByteArray() << "the file is not there";
        QTest::newRow("empty") << "empty.mp4" << QByteArray("") << "the file is empty";
        // 800 bytes of text: 50 lines of 16 characters.
        QTest::newRow("text") << "notes.mp4" << QByteArray("a list of clips\n").repeated(50)
                              << "the file cannot be read as a media file (";
        // path(".") is the temporary folder itself.
        QTest::newRow("folder") << "." << QByteArray() << "the file is a folder";
    }

    // Writes the content first unless it is null, then expects the reason to begin with the row's
    // text.
    void missingAndOddFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        if (!content.isNull())
            QVERIFY(writeAll(path(name), content));
        const auto result = verdict(path(name), {"--video", "h264"});
        QVERIFY(!result.verified);
        QVERIFY2(QString::fromStdString(result.reason).startsWith(reason), result.reason.c_str());
    }

    void rates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        // Decimal rates of this kind become their fractions over 1001.
        QTest::newRow("29.97") << "29.97" << 30000 << 1001;
        QTest::newRow("23.976") << "23.976" << 24000 << 1001;
        QTest::newRow("59.94") << "59.94" << 60000 << 1001;
        QTest::newRow("whole") << "25" << 25 << 1;
        QTest::newRow("a half") << "12.5" << 25 << 2;
        // Fractions are reduced: 60/2 gives 30/1.
        QTest::newRow("fraction") << "60/2" << 30 << 1;
        // A num of 0 marks rows that give no rate at all: zero, a negative, no number, or a zero
        // denominator.
        QTest::newRow("zero") << "0" << 0 << 0;
        QTest::newRow("negative") << "-25" << 0 << 0;
        QTest::newRow("no number") << "fast" << 0 << 0;
        QTest::newRow("no denominator") << "25/0" << 0 << 0;
    }

    void rates() {
        QFETCH(QString, text);
        QFETCH(int, num);
        QFETCH(int, den);
        const auto rate = orvo::check::parseRate(text.toStdString());
        // A value is expected exactly when the row's num is positive.
        QCOMPARE(rate.has_value(), num > 0);
        if (rate) {
            QCOMPARE(rate->num, num);
            QCOMPARE(rate->den, den);
        }
    }

    // The program: one line on standard output, nothing on standard error,
    // and its exit code; bad arguments give the usage text.
    void program_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::newRow("verified") << QStringList{"h264.mp4", "--video", "h264", "--duration", "2"}
                                  << 0 << "verified";
        QTest::newRow("not verified") << QStringList{"h264.mp4", "--size", "640x480"} << 1
                                      << "not verified: the picture is 320x240, not 640x480";
        QTest::newRow("damaged") << QStringList{"half vp9.webm"} << 1
                                 << "not verified: the file ends at ";
        QTest::newRow("not there")
            << QStringList{"none.mp4"} << 1 << "not verified: the file is not there";
        QTest::newRow("no file") << QStringList{"--video", "h264"} << 2 << "";
        QTest::newRow("two files") << QStringList{"h264.mp4", "late.mp4"} << 2 << "";
        QTest::newRow("unknown option") << QStringList{"h264.mp4", "--colour", "red"} << 2 << "";
        QTest::newRow("no codec") << QStringList{"h264.mp4", "--video", "h265"} << 2 << "";
        QTest::newRow("sound codec for the picture")
            << QStringList{"h264.mp4", "--video", "aac"} << 2 << "";
        QTest::newRow("no size") << QStringList{"h264.mp4", "--box", "320"} << 2 << "";
        QTest::newRow("no value") << QStringList{"h264.mp4", "--duration"} << 2 << "";
        QTest::newRow("given twice")
            << QStringList{"h264.mp4", "--level", "30", "--level", "31"} << 2 << "";
        QTest::newRow("sound and none")
            << QStringList{"h264.mp4", "--no-audio", "--channels", "2"} << 2 << "";
    }

    void program() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        // Only a first argument that names a file in the temporary folder is rewritten, so
        // none.mp4 and --video reach the program as written.
        if (QFileInfo::exists(path(args.first())))
            args.first() = path(args.first());
        QProcess checker;
        checker.start(kChecker, args);
        // Two minutes, the same as runProgram's default.
        QVERIFY(checker.waitForFinished(120000));
        QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
        QCOMPARE(checker.exitCode(), exitCode);
        const QString out = QString::fromUtf8(checker.readAllStandardOutput());
        const QString errors = QString::fromUtf8(checker.readAllStandardError());
        // Argument errors print the usage on standard error and nothing on standard output.
        if (exitCode == 2) {
            QVERIFY(out.isEmpty());
            QVERIFY2(errors.contains("Usage: orvocheck FILE"), qPrintable(errors));
            return;
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // Exactly one line: a single newline, at the end.
        QCOMPARE(out.count('\n'), 1);
        QVERIFY2(out.startsWith(line) && out.endsWith('\n'), qPrintable(out));
    }

    // Each option must appear at the start of a line, indented by two spaces and followed by a
    // space.
    void helpNamesEveryExpectation() {
        QByteArray out;
        QCOMPARE(runProgram(kChecker, {"--help"}, &out), 0);
        for (const char *option :
             {"--format", "--video", "--profile", "--level", "--size", "--box", "--rate",
              "--max-rate", "--pixfmt", "--audio", "--channels", "--sample-rate", "--duration",
              "--faststart", "--tag", "--no-audio"})
            QVERIFY2(out.contains(QByteArray("\n  ") + option + ' '), option);
    }

    // Beside a conversion: at the lowest priority, and in memory that does
    // not grow with the clip's length.
    void programRunsLowAndBounded() {
        // 20 seconds at 25 fps is 500 pictures, against 50 in the short clip below.
        QVERIFY(!makeMedia(path("long.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=20",
                            "-c:v", "mpeg4", "-q:v", "10"})
                     .isEmpty());
        QVERIFY(!makeMedia(path("short.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-c:v",
                            "mpeg4", "-q:v", "10"})
                     .isEmpty());
        const Run longRun = runChecker(path("long.mp4"));
        // A clip a tenth as long gives the baseline memory to compare with.
        const Run shortRun = runChecker(path("short.mp4"));
        QCOMPARE(longRun.exitCode, 0);
        QCOMPARE(shortRun.exitCode, 0);
        // 19 is the lowest priority.
        QCOMPARE(longRun.nice, 19);
#if defined(__SANITIZE_ADDRESS__)
        // Skipped after the priority check, so that part still runs under the address sanitizer.
        QSKIP("the sanitizer's quarantine keeps freed blocks");
#endif
        // Its 500 pictures held would take 56 MB.
        QVERIFY2(
            longRun.peakKb - shortRun.peakKb < 16 * 1024,
            qPrintable(QString("%1 KB against %2 KB").arg(longRun.peakKb).arg(shortRun.peakKb)));
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestOrvoCheck)
#include "tst_orvocheck.moc"
