// The planner and the run share one engine, against the scripted engine
// whose clips end when the test says so: the planner asks one clip at a
// time and only while no run goes; a run's start stops a plan still with
// the engine and its first clip waits for that plan's end; the engine's
// plans are read, and kept for the same request; a join is planned as one
// request.
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/outputprofile.h"
#include "core/sizeplanner.h"
#include "support/cliprecords.h"
#include "support/programfolder.h"

#include <QSignalSpy>
#include <QtTest>
#include <dlfcn.h>

using namespace orvo;

namespace {

const RunTarget kTarget{"/out/", ".mp4", "mp4", false};

OutputProfile phoneProfile() {
    ModernProfile p;
    p.boxWidth = 1280;
    p.boxHeight = 720;
    p.quality = 23;
    p.maxFrameRate = "30";
    p.speed = "balanced";
    p.audioBitRate = "128";
    p.sampleRate = "48";
    p.channelChoice = "2 Channels Stereo";
    p.codec = "libx264";
    p.videoProfile = "high";
    p.container = "mp4";
    p.audioCodec = "aac";
    OutputProfile profile;
    profile.family = kFamilyPhone;
    profile.modern = p;
    return profile;
}

} // namespace

class SizePlannerTest : public QObject {
    Q_OBJECT
    EngineBinding m_binding;

    template <class Fn> Fn entry(const char *name) {
        auto fn = reinterpret_cast<Fn>(dlsym(m_binding.handle, name));
        if (!fn)
            qFatal("the scripted engine has no %s", name);
        return fn;
    }
    int converts() { return entry<int (*)()>("TestEngine_Converts")(); }
    int stops() { return entry<int (*)()>("TestEngine_Stops")(); }
    QStringList args() {
        QStringList texts;
        const int count = entry<int (*)()>("TestEngine_ArgCount")();
        for (int i = 0; i < count; ++i)
            texts << QString::fromUtf8(entry<const char *(*)(int)>("TestEngine_Arg")(i));
        return texts;
    }
    // The engine ends what it holds; the end is heard.
    void finish(int outcome, const char *reason = nullptr) {
        QCOMPARE(entry<int (*)(int, const char *)>("TestEngine_Finish")(outcome, reason), 0);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_binding.load(QString(ORVO_TEST_DIR) + "/engines/scripted/"));
        m_binding.init();
    }
    void cleanupTestCase() { m_binding.unload(); }

    void theRunAndThePlannerTakeTurnsAtTheEngine() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(test::scriptedChecker());
        SizePlanner planner(engine, clips, queue);
        QSignalSpy settled(&planner, &SizePlanner::planSettled);
        for (const char *name : {"/in/a.mp4", "/in/b.mp4"})
            clips.append(test::reportedClip(name, 10, 1920, 1080));
        const OutputProfile profile = phoneProfile();
        ConvertDef request;
        int32_t width = 0, height = 0;
        QVERIFY(ApplyOutputProfile(request, profile, width, height));
        const int before = converts();

        // At constant quality the engine is asked, one clip at a time.
        planner.plan(request, kTarget, width, height);
        QCOMPARE(converts(), before + 1);
        QVERIFY(args().join(' ').contains("-plan 1"));
        QCOMPARE(args().value(7), QString("/in/a.mp4"));
        QVERIFY(planner.rough() && !planner.settled());

        // Start stops the plan; the run's first clip waits for its end.
        QVERIFY(queue.applyProfile(profile));
        const int stopsBefore = stops();
        QVERIFY(queue.start(kTarget));
        QVERIFY(queue.converting());
        QVERIFY(stops() > stopsBefore);
        QCOMPARE(converts(), before + 1);
        finish(ORVO_CLIP_STOPPED);
        QCOMPARE(converts(), before + 2);
        QVERIFY(!args().contains("-plan"));
        QCOMPARE(args().value(7), QString("/in/a.mp4"));
        QVERIFY(planner.clips()[0].rough);
        QVERIFY(planner.clips()[0].failure.isEmpty()); // a stop is no answer

        // No asking beside a run.
        planner.plan(request, kTarget, width, height);
        QCOMPARE(converts(), before + 2);
        finish(ORVO_CLIP_DONE);
        QCOMPARE(converts(), before + 3);
        finish(ORVO_CLIP_DONE);
        QTRY_VERIFY_WITH_TIMEOUT(!queue.converting(), 30000);
        QCOMPARE(clips.at(0)->outcome, ClipOutcome::Converted);
        QCOMPARE(clips.at(1)->outcome, ClipOutcome::Converted);
        QCOMPARE(converts(), before + 3);

        // After the run: the engine's plan, or its refusal, clip by clip.
        settled.clear();
        planner.plan(request, kTarget, width, height);
        QCOMPARE(converts(), before + 4);
        finish(ORVO_CLIP_DONE, "(i) plan encode\n(i) predicted 777000");
        QCOMPARE(converts(), before + 5);
        QCOMPARE(args().value(7), QString("/in/b.mp4"));
        QVERIFY(settled.isEmpty());
        finish(ORVO_CLIP_FAILED, "Unknown option \"-plan\"");
        QCOMPARE(settled.size(), 1);
        const auto check = [&] {
            QCOMPARE(planner.clips()[0].bytes, qint64(777000));
            QVERIFY(planner.clips()[0].fromEngine && !planner.clips()[0].rough);
            QVERIFY(!planner.clips()[0].copy);
            QVERIFY(planner.clips()[1].rough && !planner.clips()[1].fromEngine);
            QCOMPARE(planner.clips()[1].failure, QString("Unknown option \"-plan\""));
            QVERIFY(planner.settled() && planner.rough());
        };
        check();
        // Asked again, the same requests are answered at once.
        planner.plan(request, kTarget, width, height);
        QCOMPARE(converts(), before + 5);
        check();
    }

    // A stop while the run still waits for the plan's end: the first clip
    // never reaches the engine and counts as stopped.
    void aStopWhileTheRunWaitsForThePlan() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        queue.setCheckerProgram(test::scriptedChecker());
        SizePlanner planner(engine, clips, queue);
        clips.append(test::reportedClip("/in/a.mp4", 10, 1920, 1080));
        const OutputProfile profile = phoneProfile();
        ConvertDef request;
        int32_t width = 0, height = 0;
        QVERIFY(ApplyOutputProfile(request, profile, width, height));
        const int before = converts();
        planner.plan(request, kTarget, width, height);
        QVERIFY(queue.applyProfile(profile));
        QSignalSpy finished(&queue, &ConversionQueue::runFinished);
        QVERIFY(queue.start(kTarget));
        queue.stop();
        finish(ORVO_CLIP_DONE, "(i) plan encode\n(i) predicted 5");
        QCOMPARE(converts(), before + 1);
        QVERIFY(!queue.converting());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(clips.at(0)->outcome, ClipOutcome::Stopped);
        QCOMPARE(queue.convertedClips(), 0);
        // The plan that ended done is the engine's answer all the same.
        QCOMPARE(planner.clips()[0].bytes, qint64(5));
    }

    // A join is one request to the engine, whatever the profile, as only
    // the engine knows whether its parts are copied: the first clip's with
    // the list of the clips and their ranges. Its answer is the join's, kept
    // for the same list; other ranges are asked again, and nothing is asked
    // when the caller wants no asking.
    void aJoinIsOneRequestWithItsList() {
        Engine engine(m_binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        SizePlanner planner(engine, clips, queue);
        for (const char *name : {"/in/a.mp4", "/in/b.mp4", "/in/c.mp4"})
            clips.append(test::reportedClip(name, 10, 320, 240));
        ConvertDef request;
        int32_t width = 0, height = 0;
        QVERIFY(ApplyProfileText(
            request,
            "Small : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels",
            width, height));
        const auto listed = [&] {
            QFile list(args().value(args().indexOf("-join") + 1));
            return list.open(QIODevice::ReadOnly) ? QString::fromUtf8(list.readAll()) : QString();
        };
        const int before = converts();
        planner.planJoin(request, kTarget, width, height, {0, 2}, SizePlanner::Ask::None);
        QCOMPARE(converts(), before);
        QVERIFY(!planner.rough() && planner.settled());

        planner.planJoin(request, kTarget, width, height, {0, 2});
        QCOMPARE(converts(), before + 1);
        QVERIFY(args().contains("-plan"));
        QCOMPARE(args().value(7), QString("/in/a.mp4"));
        QCOMPARE(listed(), QString("/in/a.mp4\t0\t0\n/in/c.mp4\t0\t0\n"));
        QVERIFY(!planner.settled());
        finish(ORVO_CLIP_DONE, "(i) plan copy\n(i) predicted 123456");
        QVERIFY(planner.settled());
        QCOMPARE(planner.clips().size(), 1);
        QCOMPARE(planner.totalBytes(), qint64(123456));
        QVERIFY(planner.clips()[0].copy && planner.clips()[0].fromEngine);

        planner.planJoin(request, kTarget, width, height, {0, 2});
        QCOMPARE(converts(), before + 1);
        QCOMPARE(planner.totalBytes(), qint64(123456));
        // Known without asking, Start's check takes the answer too.
        planner.planJoin(request, kTarget, width, height, {0, 2}, SizePlanner::Ask::None);
        QCOMPARE(planner.totalBytes(), qint64(123456));

        QVERIFY(clips.setPoints(2, 2, 6));
        planner.planJoin(request, kTarget, width, height, {0, 2});
        QCOMPARE(converts(), before + 2);
        QCOMPARE(listed(), QString("/in/a.mp4\t0\t0\n/in/c.mp4\t2000\t4000\n"));
        finish(ORVO_CLIP_DONE, "(i) plan encode\n(i) predicted 5000");
        QCOMPARE(planner.totalBytes(), qint64(5000));
        QVERIFY(!planner.clips()[0].copy);
    }
};

QTEST_GUILESS_MAIN(SizePlannerTest)
#include "tst_sizeplanner.moc"
