// Whole runs of the conversion queue through the real engine and the real
// checker, with no window and no widget application: the signals a view
// would follow, the checks of written clips, and the files the run leaves,
// judged by ffprobe.
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/runclock.h"
#include "support/cliprecords.h"
#include "support/testmedia.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <ctime>
#include <optional>

using namespace orvo;
using orvo::test::probeClip;

namespace {

const QString kChecker = QString(ORVO_PROGRAM_DIR) + "/orvocheck";

const char kProfile[] =
    "Small : Video: 176x144, 200 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels Stereo";

QSize videoSize(const QString &file) {
    const QJsonObject json = QJsonDocument::fromJson(test::probeJson(file)).object();
    for (const QJsonValue &stream : json["streams"].toArray())
        if (stream["codec_type"].toString() == "video")
            return {stream["width"].toInt(), stream["height"].toInt()};
    return {};
}

QStringList files(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The signals of one run, in the order they came, as short texts.
struct Recorder {
    QStringList events;
    QList<QPair<NoticeKind, QString>> notices;
    QStringList ready;

    explicit Recorder(ConversionQueue &queue) {
        QObject::connect(&queue, &ConversionQueue::runStarted, [this] { events << "run"; });
        QObject::connect(&queue, &ConversionQueue::clipStarted,
                         [this](int index) { events << QString("start %1").arg(index); });
        QObject::connect(&queue, &ConversionQueue::clipFinished,
                         [this](int index, int outcome, const QString &) {
                             events << QString("end %1 %2").arg(index).arg(outcome);
                         });
        QObject::connect(&queue, &ConversionQueue::runFinished,
                         [this](bool stopped) { events << (stopped ? "stopped" : "finished"); });
        QObject::connect(&queue, &ConversionQueue::notice,
                         [this](NoticeKind kind, const QString &text) {
                             notices.append({kind, text});
                         });
        QObject::connect(&queue, &ConversionQueue::outputReady,
                         [this](const QString &folder) { ready << folder; });
    }
};

} // namespace

class ConversionQueueRun : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_media;
    EngineBinding m_binding;

    QString outputFolder(const char *name) {
        const QString folder = m_dir.path() + "/" + name + "/";
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase() {
        QVERIFY(QCoreApplication::instance());
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
        if (!m_binding.load(QString(ORVO_PROGRAM_DIR) + "/"))
            QSKIP("the engine libEncoder.so is not built");
        m_binding.init();
        m_media = m_dir.path() + "/media/";
        QDir().mkpath(m_media);
        const QStringList mpeg4{"-c:v", "mpeg4", "-q:v", "5"};
        QVERIFY(!test::makeClip(m_media + "one.mp4", 3, 320, 240, true, mpeg4).isEmpty());
        QVERIFY(!test::makeClip(m_media + "three.mkv", 4, 640, 360, true, mpeg4).isEmpty());
        QVERIFY(!test::makeClip(m_media + "long.mp4", 60, 640, 480, true, mpeg4).isEmpty());
        for (int seconds : {18, 54, 36})
            QVERIFY(!test::makeClip(m_media + QString("mixed%1.mp4").arg(seconds), seconds, 640,
                                    480, true, mpeg4)
                         .isEmpty());
        // Looks like a clip by its name only.
        QFile broken(m_media + "two.avi");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
    }

    void cleanupTestCase() { m_binding.unload(); }

    void threeClipsOneFailing() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        Recorder record(queue);
        QSignalSpy progress(&queue, &ConversionQueue::progress);
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        clips.append(probeClip(m_binding, m_media + "two.avi", 3));
        ClipRecord third = probeClip(m_binding, m_media + "three.mkv", 4);
        third.startPoint = 1;
        clips.append(third);
        QCOMPARE(clips.at(0)->duration, 3);
        QCOMPARE(clips.at(2)->frameWidth(), 640);
        const QString out = outputFolder("run");

        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        QVERIFY(queue.start({out, ".MP4", "mp4", true}));
        QVERIFY(queue.converting());
        QVERIFY(!queue.start({out, ".MP4", "mp4", true})); // one run at a time
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(record.events, (QStringList{"run", "start 0", "end 0 0", "start 1", "end 1 2",
                                             "start 2", "end 2 0", "finished"}));
        QCOMPARE(queue.convertedClips(), 2);
        QVERIFY2(queue.notVerifiedClips().isEmpty(),
                 qPrintable(queue.notVerifiedClips().join('\n')));
        QCOMPARE(queue.failedClips().size(), 1);
        QVERIFY2(queue.failedClips()[0].startsWith("two.avi: "),
                 qPrintable(queue.failedClips()[0]));
        QCOMPARE(record.notices.size(), 1);
        QCOMPARE(record.notices[0].first, NoticeKind::Error);
        QCOMPARE(record.notices[0].second,
                 QString("These clips could not be converted:\n") + queue.failedClips()[0]);
        QCOMPARE(record.ready, QStringList{out});
        QVERIFY(!progress.isEmpty());
        // Each record carries its clip's outcome, the failed one the
        // engine's reason, the same the failure box names it with.
        QCOMPARE(clips.at(0)->outcome, ClipOutcome::Converted);
        QCOMPARE(clips.at(1)->outcome, ClipOutcome::Failed);
        QCOMPARE(ClipReasonText(clips.at(1)->path, clips.at(1)->outcomeReason),
                 queue.failedClips()[0]);
        QVERIFY(!clips.at(1)->outcomeReason.isEmpty());
        QCOMPARE(clips.at(2)->outcome, ClipOutcome::Converted);

        // Only the two good clips were written, at the profile's frame size,
        // the third from its start point on.
        QCOMPARE(files(out), (QStringList{"one.MP4", "three.MP4"}));
        QCOMPARE(videoSize(out + "one.MP4"), QSize(176, 144));
        QCOMPARE(videoSize(out + "three.MP4"), QSize(176, 144));
        const QJsonObject format = QJsonDocument::fromJson(test::probeJson(out + "three.MP4"))
                                       .object()["format"]
                                       .toObject();
        QVERIFY2(qAbs(format["duration"].toString().toDouble() - 3.0) < 0.5,
                 qPrintable(format["duration"].toString()));
        // The last request was the third clip's, padded to keep its 16:9.
        QCOMPARE(queue.request().SourcePath, m_media + "three.mkv");
        QCOMPARE(queue.request().DestinationPath, out + "three.MP4");
        QVERIFY(queue.request().PadTop.toInt() > 0);
    }

    // Clips of one name from two folders of a folder add: a mirrored run
    // writes each into its own sub-folder, made as its turn comes (a clip
    // named alone stays in the output folder); without mirroring the
    // second takes a number. Both runs write every clip whole.
    void mirroredRunKeepsTheTree_data() {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("mirrored") << true
                                  << QStringList{"Roll/a/one.MP4", "Roll/b/deep/one.MP4",
                                                 "one.MP4"};
        QTest::newRow("flat") << false << QStringList{"one.MP4", "one1.MP4", "one2.MP4"};
    }
    void mirroredRunKeepsTheTree() {
        QFETCH(bool, mirror);
        QFETCH(QStringList, written);
        const QString roll = m_dir.path() + "/Roll/";
        QVERIFY(QDir().mkpath(roll + "a") && QDir().mkpath(roll + "b/deep"));
        for (const QString &copy : {roll + "a/one.mp4", roll + "b/deep/one.mp4"})
            QVERIFY(QFile::exists(copy) || QFile::copy(m_media + "one.mp4", copy));
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        ClipRecord first = probeClip(m_binding, roll + "a/one.mp4", 3);
        first.subfolder = "Roll/a/";
        ClipRecord second = probeClip(m_binding, roll + "b/deep/one.mp4", 3);
        second.subfolder = "Roll/b/deep/";
        clips.append(first);
        clips.append(second);
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        const QString out = outputFolder(mirror ? "mirrored" : "flat");
        QVERIFY(!QFileInfo::exists(out + "Roll"));

        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        RunTarget target{out, ".MP4", "mp4", false};
        target.mirror = mirror;
        QVERIFY(queue.start(target));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);
        QCOMPARE(queue.convertedClips(), 3);
        QStringList found;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(out).relativeFilePath(it.next());
        found.sort();
        QCOMPARE(found, written);
        for (const QString &file : written)
            QCOMPARE(videoSize(out + file), QSize(176, 144));
    }

    void stopRequestEndsTheRun() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        Recorder record(queue);
        clips.append(probeClip(m_binding, m_media + "long.mp4", 60));
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        const QString out = outputFolder("stopped");
        // Stop once the engine reports that the first clip is under way.
        connect(&queue, &ConversionQueue::progress, &queue, [&queue] { queue.stop(); });

        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        QVERIFY(queue.start({out, ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(record.events, (QStringList{"run", "start 0", "end 0 1", "stopped"}));
        QVERIFY(queue.stopRequested());
        QCOMPARE(queue.convertedClips(), 0);
        QVERIFY(queue.failedClips().isEmpty()); // a stopped clip is no failure
        QCOMPARE(record.notices.size(), 1);
        QCOMPARE(record.notices[0].first, NoticeKind::Information);
        QCOMPARE(record.notices[0].second, QString("Stop converting process by user!"));
        QVERIFY(record.ready.isEmpty());
        QCOMPARE(files(out), QStringList{}); // no half-written clip is left
    }

    // The whole list's time left, as estimated when half of its source
    // seconds are converted, against the time the run then really took, in
    // this process's processor time. How near it comes is measured by
    // bench/timeleft over several runs: on a shared machine the processor
    // time per source second moves by a fifth between the halves of one run
    // when the host is busy. Here it must at least be of the right size: an
    // estimate of the current clip's rest alone (a third of the truth here)
    // falls outside half to twice the truth.
    void timeLeftAtHalfWayIsOfTheRightSize() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        double total = 0;
        for (int seconds : {18, 54, 36}) {
            clips.append(
                probeClip(m_binding, m_media + QString("mixed%1.mp4").arg(seconds), seconds));
            total += clips.at(clips.count() - 1)->stopPoint;
        }
        QCOMPARE(total, 108.0);
        const auto processorMs = [] {
            timespec now{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        };
        // A short warm-up: on a fast machine half of this list is done
        // within the first seconds.
        RunClock clock(clips, processorMs, 500);
        clock.follow(queue);
        std::optional<double> estimate;
        int64_t halfWay = -1;
        // The display's steps, as the progress window takes them.
        QTimer display;
        display.setInterval(250);
        connect(&display, &QTimer::timeout, &queue, [&] {
            const RunTimes times = clock.read();
            if (halfWay < 0 && clock.doneSeconds() >= total / 2) {
                halfWay = processorMs();
                estimate = times.runLeft;
            }
        });

        // A large frame makes the engine take a few seconds over the list.
        QVERIFY(queue.applyProfile(
            "Big : Video: 1280x720, 2000 kbps, 25 fps, Audio: 64 kbps, 22.05 khps, 2 Channels"));
        display.start();
        QVERIFY(queue.start({outputFolder("timeleft"), ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);
        const double truth = (processorMs() - halfWay) / 1000.0;

        QCOMPARE(queue.convertedClips(), 3);
        QVERIFY2(halfWay >= 0 && estimate, "no estimate at half-way");
        QVERIFY2(*estimate >= truth / 2 && *estimate <= truth * 2,
                 qPrintable(QString("estimated %1 s, took %2 s").arg(*estimate).arg(truth)));
        QCOMPARE(clock.read().runLeft, std::optional<double>(0.0));
    }

    // Clips removed from the list while a clip converts (queued from that
    // clip's start, so that the engine is at work on it) never move its
    // outcome onto another clip, and the run goes on with the clip that
    // came after it.
    void removalsDuringARunKeepOutcomesOnTheirClips_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("atStartOf");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("marks"); // of the clips left: "name outcome"
        QTest::addColumn<QStringList>("written");
        QTest::newRow("earlier clips")
            << QStringList{"one.mp4", "two.avi", "three.mkv", "one.mp4"} << 2 << 0 << 2
            << QStringList{"run",     "start 0", "end 0 0", "start 1", "end 1 2",
                           "start 2", "end 0 0", "start 1", "end 1 0", "finished"}
            << QStringList{"three.mkv 1", "one.mp4 1"}
            << QStringList{"one.MP4", "one1.MP4", "three.MP4"};
        QTest::newRow("the clip converting")
            << QStringList{"one.mp4", "three.mkv", "one.mp4"} << 1 << 1 << 1
            << QStringList{"run",     "start 0", "end 0 0", "start 1",
                           "end 1 0", "start 1", "end 1 0", "finished"}
            << QStringList{"one.mp4 1", "one.mp4 1"}
            << QStringList{"one.MP4", "one1.MP4", "three.MP4"};
        QTest::newRow("the clip converting and the one before it")
            << QStringList{"one.mp4", "three.mkv", "one.mp4"} << 1 << 0 << 2
            << QStringList{"run",     "start 0", "end 0 0", "start 1",
                           "end 0 0", "start 0", "end 0 0", "finished"}
            << QStringList{"one.mp4 1"} << QStringList{"one.MP4", "one1.MP4", "three.MP4"};
    }
    void removalsDuringARunKeepOutcomesOnTheirClips() {
        QFETCH(QStringList, sources);
        QFETCH(int, atStartOf);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QStringList, events);
        QFETCH(QStringList, marks);
        QFETCH(QStringList, written);
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        Recorder record(queue);
        for (const QString &source : sources)
            clips.append(probeClip(m_binding, m_media + source, 3));
        connect(&queue, &ConversionQueue::clipStarted, &clips, [&](int index) {
            if (index == atStartOf && record.events.size() == 2 * atStartOf + 2)
                QMetaObject::invokeMethod(
                    &clips, [&] { QVERIFY(clips.removeRows(first, count)); }, Qt::QueuedConnection);
        });
        const QString out = outputFolder(QTest::currentDataTag());

        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        QVERIFY(queue.start({out, ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(record.events, events);
        QStringList shown;
        for (int row = 0; row < clips.count(); ++row)
            shown << QString("%1 %2")
                         .arg(QFileInfo(clips.at(row)->path).fileName())
                         .arg(int(clips.at(row)->outcome));
        QCOMPARE(shown, marks);
        QCOMPARE(files(out), written);
    }

    // Each clip written is proved by the checker while the next clip
    // converts, at the lowest priority, and the run ends after the last
    // check. The checker here notes its own start and end (and its nice
    // value), then is orvocheck.
    void everyWrittenClipIsCheckedBesideTheNextOne() {
        const QString log = m_dir.path() + "/timed.log";
        const QString checker = m_dir.path() + "/timedcheck";
        QFile script(checker);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QString("#!/bin/sh\n"
                    "echo \"start $(date +%s%N) $(cut -d' ' -f19 /proc/$$/stat) $1\" >> %1\n"
                    "%2 \"$@\"; code=$?\n"
                    "echo \"end $(date +%s%N) 0 $1\" >> %1\n"
                    "exit $code\n")
                .arg(log, kChecker)
                .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(checker);
        Recorder record(queue);
        const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
        QList<qint64> started, ended;
        qint64 runEnd = 0;
        connect(&queue, &ConversionQueue::clipStarted, &queue, [&] { started << now(); });
        connect(&queue, &ConversionQueue::clipFinished, &queue, [&] { ended << now(); });
        connect(&queue, &ConversionQueue::runFinished, &queue, [&] { runEnd = now(); });
        QStringList checked;
        connect(&queue, &ConversionQueue::clipChecked, &queue,
                [&](int index, ClipOutcome outcome, const QString &output) {
                    checked << QString("%1 %2 %3")
                                   .arg(index)
                                   .arg(int(outcome))
                                   .arg(QFileInfo(output).fileName());
                });
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        clips.append(probeClip(m_binding, m_media + "mixed18.mp4", 18));
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        const QString out = outputFolder("checked");

        // A large frame: the second clip takes the engine a few seconds.
        QVERIFY(queue.applyProfile(
            "Big : Video: 1280x720, 2000 kbps, 25 fps, Audio: 64 kbps, 22.05 khps, 2 Channels"));
        QVERIFY(queue.start({out, ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(checked, (QStringList{"0 1 one.MP4", "1 1 mixed18.MP4", "2 1 one1.MP4"}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(clips.at(row)->outcome, ClipOutcome::Converted);
        QVERIFY(queue.notVerifiedClips().isEmpty());
        QVERIFY(record.notices.isEmpty());
        QFile noted(log);
        QVERIFY(noted.open(QIODevice::ReadOnly));
        QMap<QString, QList<qint64>> times; // output: start, end in ms
        for (const QByteArray &line : noted.readAll().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 4)
                continue;
            times[QFileInfo(QString::fromUtf8(words[3])).fileName()]
                << words[1].toLongLong() / 1000000;
            if (words[0] == "start")
                QCOMPARE(words[2], QByteArray("19")); // the lowest priority
        }
        QCOMPARE(times.keys(), (QStringList{"mixed18.MP4", "one.MP4", "one1.MP4"}));
        const QList<qint64> first = times["one.MP4"];
        // The first clip's check still ran when the second clip started,
        // and had started before it ended: the two overlapped.
        QVERIFY2(first[1] > started[1] && first[0] < ended[1],
                 qPrintable(QString("check %1-%2, second clip %3-%4")
                                .arg(first[0])
                                .arg(first[1])
                                .arg(started[1])
                                .arg(ended[1])));
        QVERIFY(runEnd >= times["one1.MP4"][1]);
    }

    // A clip the checker does not prove stays on disk, marked not verified
    // with the checker's reason, and the run's end lists it. The test seam
    // cuts each written file to 3000 bytes before its check.
    void aDamagedOutputIsCaughtAndKept() {
        qputenv("ORVO_TEST_DAMAGE_OUTPUT", "3000");
        const auto undo = qScopeGuard([] { qunsetenv("ORVO_TEST_DAMAGE_OUTPUT"); });
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        Recorder record(queue);
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        clips.append(probeClip(m_binding, m_media + "three.mkv", 4));
        const QString out = outputFolder("damaged");
        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        QVERIFY(queue.start({out, ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(files(out), (QStringList{"one.MP4", "three.MP4"}));
        QStringList listed;
        for (int row = 0; row < 2; ++row) {
            const ClipRecord &clip = *clips.at(row);
            QCOMPARE(clip.outcome, ClipOutcome::NotVerified);
            QVERIFY(!clip.outcomeReason.isEmpty());
            listed << ClipReasonText(clip.path, clip.outcomeReason);
        }
        QCOMPARE(QFileInfo(out + "one.MP4").size(), 3000);
        QCOMPARE(queue.notVerifiedClips(), listed);
        QCOMPARE(queue.convertedClips(), 2);
        QCOMPARE(record.notices.size(), 1);
        QCOMPARE(record.notices[0].first, NoticeKind::Error);
        QCOMPARE(record.notices[0].second,
                 "These clips were written but could not be verified:\n" + listed.join('\n'));
        QCOMPARE(record.ready, QStringList{out}); // written all the same
    }

    // No checker, no pass: every clip written is not verified, saying why.
    void aCheckerThatCannotStartVerifiesNothing() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        const QString missing = m_dir.path() + "/nowhere/orvocheck";
        queue.setCheckerProgram(missing);
        Recorder record(queue);
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        clips.append(probeClip(m_binding, m_media + "one.mp4", 3));
        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        QVERIFY(queue.start({outputFolder("unchecked"), ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);
        const QString why = "the checker " + missing + " cannot be started: it is missing";
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(clips.at(row)->outcome, ClipOutcome::NotVerified);
            QCOMPARE(clips.at(row)->outcomeReason, why);
        }
        QCOMPARE(record.notices.size(), 1);
        QCOMPARE(record.notices[0].second,
                 "These clips were written but could not be verified:\none.mp4: " + why +
                     "\none.mp4: " + why);
    }

    // A join of two rows of four is one clip of the run, the first of the
    // two, with a list naming both in their order with their ranges; the run counts it as
    // its only clip, its outcome marks both, and the next run converts clip by clip again.
    void aJoinRunsItsFirstClipAlone() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        for (const char *name : {"one.mp4", "three.mkv", "one.mp4", "three.mkv"})
            clips.append(probeClip(m_binding, m_media + name, 3));
        QVERIFY(clips.setPoints(2, 1, 2));
        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        const QString out = outputFolder("join");
        QString list;
        QStringList listed;
        int counted = 0;
        connect(&queue, &ConversionQueue::clipStarted, this, [&] {
            list = queue.request().JoinList;
            QFile file(list);
            if (file.open(QIODevice::ReadOnly))
                listed = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            counted = queue.clipCount();
        });
        Recorder record(queue);
        QVERIFY(!queue.startJoin({out, ".MP4", "mp4", false}, {1})); // one clip joins nothing
        QVERIFY(queue.startJoin({out, ".MP4", "mp4", false}, {1, 2}));
        QVERIFY(queue.joining());
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(record.events, (QStringList{"run", "start 1", "end 1 0", "finished"}));
        QCOMPARE(listed,
                 (QStringList{m_media + "three.mkv\t0\t0", m_media + "one.mp4\t1000\t1000"}));
        QCOMPARE(counted, 1);
        QCOMPARE(files(out), QStringList{"three.MP4"});
        // Both joined clips carry the join's outcome, the others none.
        const QList<ClipOutcome> marks{ClipOutcome::None, ClipOutcome::Converted,
                                       ClipOutcome::Converted, ClipOutcome::None};
        for (int row = 0; row < clips.count(); ++row)
            QCOMPARE(clips.at(row)->outcome, marks[row]);
        QVERIFY(!queue.joining());
        QVERIFY(!QFileInfo::exists(list)); // the list goes with its run

        record.events.clear();
        QVERIFY(queue.start({outputFolder("after join"), ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);
        QCOMPARE(record.events.filter(QRegularExpression("^end \\d 0$")).size(), 4);
        QVERIFY(queue.request().JoinList.isEmpty());
    }

    // The join's first clip removed while the join converts: the join
    // ends with its one output, marked on the clip of it that is left, and
    // nothing after it is converted.
    void aJoinEndsWhenItsFirstClipGoes() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        for (const char *name : {"one.mp4", "three.mkv", "one.mp4", "three.mkv"})
            clips.append(probeClip(m_binding, m_media + name, 3));
        Recorder record(queue);
        connect(&queue, &ConversionQueue::clipStarted, &clips, [&] {
            QMetaObject::invokeMethod(
                &clips, [&] { QVERIFY(clips.removeRows(1, 1)); }, Qt::QueuedConnection);
        });
        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        const QString out = outputFolder("join first gone");
        QVERIFY(queue.startJoin({out, ".MP4", "mp4", false}, {1, 2}));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 180000);

        QCOMPARE(record.events, (QStringList{"run", "start 1", "end 1 0", "finished"}));
        QCOMPARE(files(out), QStringList{"three.MP4"});
        const QList<ClipOutcome> marks{ClipOutcome::None, ClipOutcome::Converted,
                                       ClipOutcome::None};
        QCOMPARE(clips.count(), 3);
        for (int row = 0; row < clips.count(); ++row)
            QCOMPARE(clips.at(row)->outcome, marks[row]);
    }

    void emptyListIsRefused() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(kChecker);
        Recorder record(queue);
        QVERIFY(queue.applyProfile(QString::fromUtf8(kProfile)));
        QVERIFY(!queue.start({outputFolder("empty"), ".MP4", "mp4", false}));
        QVERIFY(!queue.converting());
        QVERIFY(record.events.isEmpty());
        QCOMPARE(record.notices.size(), 1);
        QCOMPARE(record.notices[0].second,
                 QString("No clip to convert!\nPlease add clip to list, then convert it!"));
    }
};

QTEST_GUILESS_MAIN(ConversionQueueRun)
#include "tst_conversionqueue.moc"
