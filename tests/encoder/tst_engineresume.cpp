// A clip in parts cut off and asked for again with the same parts folder
// (-parts): the parts it finished are taken, not encoded again (the engine
// says how many in the clip's information line), and the output decodes
// frame for frame as a conversion never cut off. A part file of another
// request or of a changed source, or a damaged one, is never taken; the
// folder is gone once the output is complete.
#include "enginekit.h"
#include "request.h"
#include "support/testmedia.h"
#include "transcoder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <utime.h>

using namespace orvo::test;
namespace engine = orvo::encoder;

namespace {

// The first five families' picture (mpeg4, converted in parts), and AV1,
// which today's families convert in parts.
const QStringList kMpeg4{"-bitexact", "-vcodec", "mpeg4",   "-s",  "320x240", "-r", "29.97",
                         "-b",        "768",     "-acodec", "aac", "-ac",     "2",  "-ar",
                         "48000",     "-ab",     "128",     "-f",  "mp4"};
const QStringList kAv1{"-vcodec", "libsvtav1", "-crf",    "40",      "-preset", "faster",
                       "-fit",    "320x240",   "-acodec", "libopus", "-ar",     "48000",
                       "-ab",     "96",        "-f",      "webm"};

QStringList keptParts(const QString &folder) {
    return QDir(folder).entryList({"picture-*.pkt"}, QDir::Files, QDir::Name);
}

// "(i) Took N of M parts ..." of a done clip's reason: N, or 0 without it.
int takenParts(const std::string &reason, int *all) {
    const QRegularExpressionMatch took =
        QRegularExpression("Took (\\d+) of (\\d+) parts").match(QString::fromStdString(reason));
    *all = took.hasMatch() ? took.captured(2).toInt() : 0;
    return took.hasMatch() ? took.captured(1).toInt() : 0;
}

// What a part file is made to suffer before the conversion is asked again.
void damage(const QString &file, const QString &how) {
    QFile part(file);
    QVERIFY(part.open(QIODevice::ReadWrite));
    const qint64 size = part.size();
    if (how == "cut short") {
        QVERIFY(part.resize(size / 2));
    } else if (how == "a byte changed") {
        QVERIFY(part.seek(size / 2));
        char byte = 0;
        QVERIFY(part.getChar(&byte));
        QVERIFY(part.seek(size / 2));
        QVERIFY(part.putChar(char(byte ^ 0x20)));
    }
}

} // namespace

class TestEngineResume : public QObject {
    Q_OBJECT
    ScratchFolder folder_;

    // The engine's vector as the program sends it, read as the engine reads
    // it; two lanes on any machine, so the parts are the same each time.
    static engine::Result convert(const QString &source, const QStringList &options,
                                  const QString &parts, const QString &destination,
                                  const std::atomic<bool> &stop,
                                  const engine::Reporter &report = {}) {
        std::vector<std::string> args{"orvoencode", "-i", source.toStdString()};
        for (const QString &option : options)
            args.push_back(option.toStdString());
        if (!parts.isEmpty())
            args.insert(args.end(), {"-parts", parts.toStdString()});
        args.push_back(destination.toStdString());
        engine::Request request;
        std::string reason;
        if (!engine::parseRequest(args, request, reason))
            return {engine::Outcome::Failed, reason};
        request.lanes = 2;
        return engine::convert(request, stop, report);
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // A key frame a second: parts of two seconds, enough of them that
        // the engine's stop comes while most are still to do.
        QVERIFY(!makeMedia(folder_.path("source.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=30", "-f",
                            "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=30",
                            "-c:v", "libx264", "-g", "30", "-pix_fmt", "yuv420p", "-c:a", "aac"})
                     .isEmpty());
    }

    void partsOfAConversionCutOffAreTaken_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("askedAgain"); // the options of the second request
        QTest::addColumn<QString>("harm");           // done to the kept files in between
        QTest::addColumn<QString>("taken");          // all, all but one, none
        QTest::newRow("MPEG-4, the same request") << kMpeg4 << kMpeg4 << ""
                                                  << "all";
        QTest::newRow("AV1, the same request") << kAv1 << kAv1 << ""
                                               << "all";
        QTest::newRow("a part cut short") << kMpeg4 << kMpeg4 << "cut short"
                                          << "all but one";
        QTest::newRow("a part with a byte changed") << kMpeg4 << kMpeg4 << "a byte changed"
                                                    << "all but one";
        QStringList lower = kMpeg4;
        lower[lower.indexOf("-b") + 1] = "512";
        QTest::newRow("another bit rate") << kMpeg4 << lower << ""
                                          << "none";
        QTest::newRow("the source changed since") << kMpeg4 << kMpeg4 << "source"
                                                  << "none";
    }
    void partsOfAConversionCutOffAreTaken() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, askedAgain);
        QFETCH(QString, harm);
        QFETCH(QString, taken);
        const QString work = folder_.newFolder();
        const QString source = work + "/source.mp4";
        QVERIFY(QFile::copy(folder_.path("source.mp4"), source));
        const QString parts = work + "/parts";
        const QString extension = options.contains("webm") ? ".webm" : ".mp4";
        const QString output = work + "/out" + extension;

        // Stopped once two parts are kept, from the engine's own progress.
        std::atomic<bool> stop{false};
        const engine::Result cut =
            convert(source, options, parts, output, stop, [&](const std::string &, int) {
                if (keptParts(parts).size() >= 2)
                    stop = true;
            });
        QCOMPARE(int(cut.outcome), int(engine::Outcome::Stopped));
        QVERIFY(!QFileInfo::exists(output));
        const QStringList kept = keptParts(parts);
        QVERIFY2(kept.size() >= 2, qPrintable(kept.join(' ')));
        if (harm == "source") {
            const utimbuf later{time(nullptr) + 60, time(nullptr) + 60};
            QCOMPARE(utime(qPrintable(source), &later), 0);
        } else if (!harm.isEmpty()) {
            damage(parts + '/' + kept.last(), harm);
        }

        std::atomic<bool> never{false};
        const engine::Result resumed = convert(source, askedAgain, parts, output, never);
        QVERIFY2(resumed.outcome == engine::Outcome::Done, resumed.reason.c_str());
        int all = 0;
        const int took = takenParts(resumed.reason, &all);
        const int wanted = taken == "all"    ? int(kept.size())
                           : taken == "none" ? 0
                                             : kept.size() - 1;
        QVERIFY2(took == wanted, resumed.reason.c_str());
        QVERIFY2(took == 0 || took < all, resumed.reason.c_str());
        QVERIFY2(!QFileInfo::exists(parts), qPrintable(filesIn(parts).join(' ')));

        const QString whole = work + "/whole" + extension;
        const engine::Result straight = convert(source, askedAgain, {}, whole, never);
        QVERIFY2(straight.outcome == engine::Outcome::Done, straight.reason.c_str());
        const QByteArray hashes = frameHashes(whole);
        QVERIFY(!hashes.isEmpty());
        QVERIFY(frameHashes(output) == hashes);
        QCOMPARE(filesIn(work),
                 (QStringList{"out" + extension, "source.mp4", "whole" + extension}));
    }

    // Files in the folder that are not the engine's parts are never
    // removed, nor the folder that holds them; a half-written part is.
    void onlyThePartFilesGo() {
        const QString work = folder_.newFolder();
        const QString parts = work + "/parts";
        QVERIFY(QDir().mkpath(parts));
        for (const char *name : {"notes.txt", "picture-x.pkt", "picture-3.pkt.a1b2c3"}) {
            QFile file(parts + '/' + QString(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a part of this clip");
        }
        std::atomic<bool> never{false};
        const engine::Result result =
            convert(folder_.path("source.mp4"), kMpeg4, parts, work + "/out.mp4", never);
        QVERIFY2(result.outcome == engine::Outcome::Done, result.reason.c_str());
        QCOMPARE(filesIn(parts), (QStringList{"notes.txt", "picture-x.pkt"}));
    }
};

QTEST_GUILESS_MAIN(TestEngineResume)
#include "tst_engineresume.moc"
