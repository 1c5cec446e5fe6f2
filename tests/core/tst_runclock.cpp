// The run's clock on simulated time: the elapsed time, no estimate in the
// first seconds, the exact time left at a constant speed, smoothing of
// changing speeds, clips that fail or a run that is stopped, and the cost
// of mixed sizes and rates learned on the run and kept from run to run.
#include "core/cliplist.h"
#include "core/runclock.h"
#include "core/runcost.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvo;

Q_DECLARE_METATYPE(QList<double>)

namespace {

constexpr int64_t kTickMs = 250; // the display's steps

// A list converted on a simulated clock, one display step per tick.
struct SimulatedRun {
    int64_t ms = 100000; // the clock does not start at 0
    ClipList clips;
    RunClock clock{clips, [this] { return ms; }};

    struct Step {
        int64_t ms;
        RunTimes times;
        int clip;
    };
    QList<Step> steps;
    QList<int64_t> clipEnds; // when each clip ended

    SimulatedRun(const QList<double> &lengths) {
        for (double length : lengths) {
            ClipRecord clip;
            clip.duration = int32_t(length) + 5;
            clip.startPoint = 5; // the ranges, not the durations, count
            clip.stopPoint = 5 + int32_t(length);
            clips.append(clip);
        }
    }

    // Converts clip index at perSecond[tick] source seconds per wall second
    // for each tick, after startMs without progress; a clip that fails does
    // so after failAfter source seconds. A last clip (a join) is the run's
    // end whatever follows it in the list; length, when set, is what it
    // converts in place of its range.
    void convert(int index, const std::function<double(int)> &perSecond, double failAfter = -1,
                 int64_t startMs = 0, bool last = false, double length = 0) {
        const ClipRecord *clip = clips.at(index);
        if (length <= 0)
            length = clip->stopPoint - clip->startPoint;
        clock.startClip(index, length, last);
        for (int64_t waited = kTickMs; waited <= startMs; waited += kTickMs) {
            ms += kTickMs;
            steps.append({ms, clock.read(), index});
        }
        double reached = 0;
        for (int tick = 0;; ++tick) {
            ms += kTickMs;
            reached = std::min(length, reached + perSecond(tick) * kTickMs / 1000.0);
            clock.reach(reached);
            if (failAfter >= 0 && reached >= failAfter) {
                clock.endClip(false);
                break;
            }
            if (reached >= length) {
                clock.endClip(true);
                break;
            }
            steps.append({ms, clock.read(), index});
        }
        clipEnds.append(ms);
    }

    void convertAll(const std::function<double(int clip, int tick)> &perSecond) {
        clock.startRun();
        for (int i = 0; i < clips.count(); ++i)
            convert(i, [&, i](int tick) { return perSecond(i, tick); });
        clock.endRun(false);
    }

    // The largest error from a tenth of the run on, beyond a display step
    // (the grain of the simulated progress), against the truth; and where.
    struct Worst {
        double error = 0;
        QString where;
        int checked = 0;
    };
    Worst worstFromATenth(int64_t start) const {
        const int64_t end = clipEnds.last();
        Worst worst;
        for (const auto &step : steps) {
            if (step.ms - start < (end - start) / 10 || !step.times.runLeft)
                continue;
            const double truth = (end - step.ms) / 1000.0;
            const double error = (qAbs(*step.times.runLeft - truth) - kTickMs / 1000.0) / truth;
            if (error > worst.error)
                worst = {error,
                         QString("%1 s left at %2 s, truly %3 s")
                             .arg(*step.times.runLeft)
                             .arg((step.ms - start) / 1000.0)
                             .arg(truth),
                         worst.checked};
            ++worst.checked;
        }
        return worst;
    }

    // Every estimate from a tenth of the run on is within 10 % of the
    // truth (and a display step).
    void verifyWithinTenPercent(int64_t start) const {
        const Worst worst = worstFromATenth(start);
        QVERIFY2(worst.error <= 0.1, qPrintable(worst.where));
        QVERIFY(worst.checked > 10);
    }
};

// 480p30, 1080p30 and 1080p60 H.264 clips.
ClipRecord MixedClip(int kind, int seconds) {
    const int sizes[3][3] = {{854, 480, 30000}, {1920, 1080, 30000}, {1920, 1080, 60000}};
    ClipRecord clip;
    clip.duration = clip.stopPoint = seconds;
    clip.media = {sizes[kind][0], sizes[kind][1], sizes[kind][2]};
    clip.videoFormat = "h264";
    return clip;
}

// What a clip costs as the engine converts it: 0.02 s per megapixel of its
// pictures, times (its megapixels against 1080p's) to sizeExponent and
// (its rate against 30 fps) to rateExponent, and a start of 25 pictures'
// work before its first report of progress. With exponents of 0 a 1080p60
// clip costs ten times a 480p30 one a second; below 0 small pictures cost
// more per pixel (an encoder's threads gain less on them), and pictures
// that follow faster less (they move less from one to the next). An
// engine with a look-ahead fills it at a clip's start, each of its first
// lookAhead pictures paying aheadShare of a later one's work, and empties
// it at the end: its first reports come that much slower, its last ones
// that much quicker.
struct CostLaw {
    double sizeExponent = 0;
    double rateExponent = 0;
    int lookAhead = 0;
    double aheadShare = 0;

    double pictureSeconds(const ClipRecord &clip) const {
        const double megapixels = clip.frameWidth() * clip.frameHeight() / 1e6;
        return 0.02 * megapixels * std::pow(megapixels / (1920 * 1080 / 1e6), sizeExponent) *
               std::pow(clip.media[2] / 30000.0, rateExponent);
    }
    void convert(SimulatedRun &run, int index) const {
        const ClipRecord &clip = *run.clips.at(index);
        const double perPicture = pictureSeconds(clip);
        const double fps = clip.media[2] / 1000.0;
        const double pictures = (clip.stopPoint - clip.startPoint) * fps;
        double at = 0; // pictures reported
        run.convert(
            index,
            [&](int) {
                const double share = (at < lookAhead ? aheadShare : 0) -
                                     (at >= pictures - lookAhead ? aheadShare : 0);
                const double speed = 1.0 / (fps * perPicture * (1 + share));
                at += speed * fps * kTickMs / 1000.0;
                return speed;
            },
            -1, int64_t(25 * perPicture * 1000));
    }
    // The whole list of run, with earlier runs' learning from history
    // when it is given.
    void convertAll(SimulatedRun &run, const QString &history = {}) const {
        if (!history.isEmpty())
            run.clock.useHistory(history);
        run.clock.startRun("keepsize/Keep size");
        for (int i = 0; i < run.clips.count(); ++i)
            convert(run, i);
        run.clock.endRun(false);
    }
};

// The engine as it encodes H.264: 480p a fifth dearer per pixel than 1080p,
// 60 fps 7 % cheaper than 30, its first 45 pictures a third dearer and its
// last 45 a third cheaper than the others.
const CostLaw kEngineLaw{-0.12, -0.1, 45, 1.0 / 3};

} // namespace

class RunClockTest : public QObject {
    Q_OBJECT

private slots:
    void constantSpeedGivesTheExactTimeLeft_data() {
        QTest::addColumn<QList<double>>("lengths");
        QTest::addColumn<double>("speed");
        QTest::newRow("mixed lengths, twice real time") << QList<double>{2, 6, 4, 10} << 2.0;
        QTest::newRow("one long clip, half real time") << QList<double>{60} << 0.5;
        QTest::newRow("many short clips") << QList<double>{1, 1, 2, 1, 3, 1, 1} << 1.0;
    }
    void constantSpeedGivesTheExactTimeLeft() {
        QFETCH(QList<double>, lengths);
        QFETCH(double, speed);
        SimulatedRun run(lengths);
        const int64_t start = run.ms;
        run.convertAll([&](int, int) { return speed; });

        const int64_t end = run.clipEnds.last();
        int estimates = 0;
        for (const auto &step : run.steps) {
            QCOMPARE(step.times.elapsedMs, step.ms - start);
            if (step.ms - start < RunClock::kWarmUpMs) {
                QVERIFY2(!step.times.runLeft && !step.times.clipLeft,
                         qPrintable(QString::number(step.ms - start)));
                continue;
            }
            ++estimates;
            QVERIFY(step.times.runLeft && step.times.clipLeft);
            QCOMPARE_LE(qAbs(*step.times.runLeft - (end - step.ms) / 1000.0), 1e-6);
            QCOMPARE_LE(qAbs(*step.times.clipLeft - (run.clipEnds[step.clip] - step.ms) / 1000.0),
                        1e-6);
        }
        QVERIFY(estimates > 0);
        // After the run: the elapsed time stays, nothing is left.
        run.ms += 5000;
        const RunTimes after = run.clock.read();
        QCOMPARE(after.elapsedMs, end - start);
        QCOMPARE(after.runLeft, std::optional<double>(0.0));
    }

    void noEstimateBeforeTheFirstConvertedSeconds() {
        SimulatedRun run({10});
        run.clock.startRun();
        run.clock.startClip(0, 10);
        run.ms += 8000; // the engine is slow to start
        RunTimes times = run.clock.read();
        QCOMPARE(times.elapsedMs, 8000);
        QVERIFY(!times.runLeft && !times.clipLeft);
        // One report gives no speed yet; the start before it is paid once
        // and does not count against the seconds still to convert.
        run.clock.reach(1);
        QVERIFY(!run.clock.read().runLeft);
        run.ms += 4000;
        run.clock.reach(3);
        times = run.clock.read();
        QVERIFY(times.runLeft && times.clipLeft);
        QCOMPARE(*times.runLeft, 7 / (2 / 4.0)); // 2 s in 4 s: 7 s of source take 14 s
        QCOMPARE(*times.clipLeft, *times.runLeft);
    }

    // Status lines that come unevenly at a steady average speed: the time
    // left never goes up.
    void unevenProgressDoesNotSwing() {
        SimulatedRun run({30, 20});
        run.convertAll([](int, int tick) { return tick % 3 == 0 ? 5.0 : 0.5; });
        std::optional<double> previous;
        for (const auto &step : run.steps) {
            if (!step.times.runLeft)
                continue;
            if (previous)
                QVERIFY2(
                    *step.times.runLeft <= *previous + 1e-9,
                    qPrintable(QString("%1 after %2").arg(*step.times.runLeft).arg(*previous)));
            previous = step.times.runLeft;
        }
        QVERIFY(previous);
    }

    // A slower second clip: the time left rises, in small steps, and once
    // it falls again it does not turn back.
    void aSlowerClipRaisesTheEstimateSmoothly() {
        SimulatedRun run({20, 40});
        run.convertAll([](int clip, int) { return clip == 0 ? 4.0 : 1.0; });
        std::optional<double> previous;
        bool rose = false;
        bool fellAfterRising = false;
        for (const auto &step : run.steps) {
            if (!step.times.runLeft)
                continue;
            const double left = *step.times.runLeft;
            if (previous && left > *previous + 1e-9) {
                const double tolerance = std::max(1.0, *previous * 0.02) + 1e-9;
                QVERIFY2(left <= *previous + tolerance,
                         qPrintable(QString("%1 after %2").arg(left).arg(*previous)));
                QVERIFY2(!fellAfterRising, qPrintable(QString("rises again at %1").arg(step.ms)));
                rose = true;
            } else if (previous && rose && left < *previous - 1e-9) {
                fellAfterRising = true;
            }
            previous = left;
        }
        QVERIFY(rose);
    }

    // A clip added during the run: the time left climbs to the new truth a
    // little at each step instead of leaping.
    void aClipAddedDuringTheRunIsTakenInSteps() {
        SimulatedRun run({20});
        ClipRecord added;
        added.duration = added.stopPoint = 60;
        run.clock.startRun();
        run.convert(0, [&](int tick) {
            if (tick == 20)
                run.clips.append(added);
            return 2.0;
        });
        run.convert(1, [](int) { return 2.0; });
        run.clock.endRun(false);
        const int64_t end = run.clipEnds.last();
        std::optional<double> previous;
        int rises = 0;
        for (const auto &step : run.steps) {
            if (!step.times.runLeft)
                continue;
            const double left = *step.times.runLeft;
            if (previous && left > *previous) {
                ++rises;
                QCOMPARE_LE(left, *previous + std::max(1.0, *previous * 0.02) + 1e-9);
            }
            previous = left;
        }
        QVERIFY2(rises >= 10, qPrintable(QString::number(rises))); // 30 s more, a step at a time
        QCOMPARE_LE(qAbs(*run.steps.last().times.runLeft - (end - run.steps.last().ms) / 1000.0),
                    0.01);
    }

    void aFailedClipLeavesOnlyTheRestOfTheList() {
        SimulatedRun run({10, 10, 10});
        run.clock.startRun();
        run.convert(0, [](int) { return 2.0; });
        run.convert(
            1, [](int) { return 2.0; }, 2);
        QCOMPARE(run.clock.doneSeconds(), 12.0); // what was converted of it counts
        QCOMPARE(run.clock.remainingSeconds(), 10.0);
        run.convert(2, [](int) { return 2.0; });
        run.clock.endRun(false);
        // The last clip's estimates settle on the truth of 2 s per second.
        const auto &last = run.steps.last();
        QCOMPARE(last.clip, 2);
        QCOMPARE_LE(qAbs(*last.times.runLeft - (run.clipEnds[2] - last.ms) / 1000.0), 0.1);
    }

    // A join converts its first clip alone, over the length of all the
    // joined clips: the run's time left is the clip's, the clips after it
    // in the list count for nothing.
    void aJoinIsTheRunsLastClip() {
        SimulatedRun run({10, 20, 30});
        run.clock.startRun();
        run.convert(
            1, [](int) { return 2.0; }, -1, true, 40);
        QCOMPARE(run.clock.remainingSeconds(), 0.0);
        const auto &late = run.steps.last();
        QVERIFY(late.times.runLeft && late.times.clipLeft);
        QCOMPARE_LE(qAbs(*late.times.runLeft - *late.times.clipLeft), 1e-6);
        QCOMPARE_LE(qAbs(*late.times.runLeft - (run.clipEnds[0] - late.ms) / 1000.0), 0.1);
        // A next run's clips count again.
        run.clock.startRun();
        run.clock.startClip(0, 10);
        QCOMPARE(run.clock.remainingSeconds(), 60.0);
    }

    // A list mixing 480p, 1080p30 and 1080p60 clips, each converting at a
    // speed in proportion to its pixels per second (as an encoder does):
    // from a tenth of the run on, the time left is within 10 % of the truth
    // (and a display step, the grain of the simulated progress). Counted in
    // source seconds it would be off by half and more.
    void mixedSizesWeighByTheirCost_data() {
        QTest::addColumn<QList<int>>("order"); // 0: 480p30, 1: 1080p30, 2: 1080p60
        QTest::newRow("small first") << QList<int>{0, 0, 1, 2, 1};
        QTest::newRow("large first") << QList<int>{2, 1, 0, 1, 0};
        QTest::newRow("alternating") << QList<int>{0, 2, 0, 1, 0, 2};
    }
    void mixedSizesWeighByTheirCost() {
        QFETCH(QList<int>, order);
        SimulatedRun run({});
        for (int kind : order)
            run.clips.append(MixedClip(kind, 12));
        // 20 megapixels a second of wall time.
        const int64_t start = run.ms;
        run.convertAll([&](int clip, int) { return 20.0 / ClipCostRate(*run.clips.at(clip)); });
        run.verifyWithinTenPercent(start);
    }

    // Clips that cost as the engine's do, a start and their pictures: the
    // run learns both from the first clip on, so from a tenth of the run
    // on the time left is within 10 % of the truth, long clips or short.
    void aStartAndThePixelsAreLearned_data() {
        QTest::addColumn<QList<int>>("order"); // 0: 480p30, 1: 1080p30, 2: 1080p60
        QTest::addColumn<int>("seconds");
        QTest::newRow("small first") << QList<int>{0, 0, 1, 2, 1} << 12;
        QTest::newRow("large first") << QList<int>{2, 1, 0, 1, 0} << 12;
        QTest::newRow("alternating") << QList<int>{0, 2, 0, 1, 0, 2} << 12;
        QTest::newRow("short clips, the start weighs") << QList<int>{0, 1, 0, 2, 1, 0, 2} << 3;
    }
    void aStartAndThePixelsAreLearned() {
        QFETCH(QList<int>, order);
        QFETCH(int, seconds);
        SimulatedRun run({});
        for (int kind : order)
            run.clips.append(MixedClip(kind, seconds));
        const int64_t start = run.ms;
        CostLaw().convertAll(run);
        run.verifyWithinTenPercent(start);
    }

    static SimulatedRun *listRun(const QList<int> &order, const QList<int> &seconds) {
        auto *run = new SimulatedRun({});
        for (int i = 0; i < order.size(); ++i)
            run->clips.append(MixedClip(order[i], seconds[i]));
        return run;
    }

    // A machine that has measured nothing of the profile: the run takes the
    // engine's proportions of sizes, rates and starts, and only the
    // machine's speed from what it converts, so from a tenth of the run on
    // the time left is within 10 %. The same run without them (no history:
    // this run alone) takes 1080p60 for ten times 480p30 and a start for
    // nothing until it has converted them, and strays further.
    void aFreshMachineTakesTheEnginesProportions_data() {
        QTest::addColumn<QList<int>>("order"); // 0: 480p30, 1: 1080p30, 2: 1080p60
        QTest::addColumn<QList<int>>("seconds");
        QTest::newRow("480p first, seconds")
            << QList<int>{0, 1, 2, 0, 1} << QList<int>{8, 4, 4, 6, 3};
        QTest::newRow("480p first, a minute")
            << QList<int>{0, 1, 2, 0, 1} << QList<int>{48, 24, 24, 36, 18};
        QTest::newRow("1080p60 first") << QList<int>{2, 0, 1, 0, 2} << QList<int>{6, 10, 5, 8, 4};
    }
    void aFreshMachineTakesTheEnginesProportions() {
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, seconds);
        const CostLaw engine{kEngineLaw.sizeExponent, kEngineLaw.rateExponent};
        QTemporaryDir dir;
        std::unique_ptr<SimulatedRun> fresh(listRun(order, seconds));
        int64_t start = fresh->ms;
        engine.convertAll(*fresh, dir.filePath("timing.ini"));
        fresh->verifyWithinTenPercent(start);

        std::unique_ptr<SimulatedRun> alone(listRun(order, seconds));
        start = alone->ms;
        engine.convertAll(*alone);
        const double without = alone->worstFromATenth(start).error;
        QVERIFY2(without > 0.10, qPrintable(QString::number(without)));
    }

    // The engine fills its look-ahead at a clip's start and empties it at
    // its end: the clip's first reports come slowly, its last ones
    // quickly. That slow start counts neither in its own estimate nor in
    // those of the clips after it: within 10 % from a tenth of the run on,
    // on a fresh machine and on one that learned the profile on a run
    // before (whose first clip has clips of its kind to keep to).
    void theLookAheadsSlowStartIsMadeUp_data() {
        QTest::addColumn<QList<int>>("order"); // 0: 480p30, 1: 1080p30, 2: 1080p60
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<bool>("learned");
        const QList<int> mix{0, 1, 2, 0, 1}, mixSeconds{8, 4, 4, 6, 3};
        QTest::newRow("480p first, fresh") << mix << mixSeconds << false;
        QTest::newRow("480p first, learned") << mix << mixSeconds << true;
        QTest::newRow("1080p60 first, learned")
            << QList<int>{2, 0, 1, 0, 2} << QList<int>{6, 10, 5, 8, 4} << true;
    }
    void theLookAheadsSlowStartIsMadeUp() {
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, seconds);
        QFETCH(bool, learned);
        QTemporaryDir dir;
        const QString history = dir.filePath("timing.ini");
        if (learned) {
            std::unique_ptr<SimulatedRun> teacher(listRun(order, seconds));
            kEngineLaw.convertAll(*teacher, history);
            QVERIFY(RunHistory(history).speed("keepsize/Keep size"));
        }
        std::unique_ptr<SimulatedRun> run(listRun(order, seconds));
        const int64_t start = run->ms;
        kEngineLaw.convertAll(*run, history);
        run->verifyWithinTenPercent(start);
    }

    // A machine whose small pictures cost much more per pixel than large
    // ones: a fresh run that starts with a 1080p clip cannot know what the
    // 480p clips after it will cost, one that learned on an earlier run of
    // mixed sizes does, and its estimates are right from the first clip on.
    void earlierRunsMakeTheFirstClipsEstimateRight() {
        QTemporaryDir dir;
        const QString history = dir.filePath("timing.ini");
        const CostLaw law{-0.3};
        const auto firstClipError = [&](const QString &history) {
            SimulatedRun run({});
            for (int kind : {1, 0, 0, 0, 0, 0})
                run.clips.append(MixedClip(kind, 12));
            law.convertAll(run, history);
            double worst = 0;
            int estimates = 0;
            for (const auto &step : run.steps) {
                if (step.clip != 0 || !step.times.runLeft)
                    continue;
                const double truth = (run.clipEnds.last() - step.ms) / 1000.0;
                worst =
                    std::max(worst, (qAbs(*step.times.runLeft - truth) - kTickMs / 1000.0) / truth);
                ++estimates;
            }
            return estimates > 10 ? worst : 1e9;
        };
        const double fresh = firstClipError({});
        {
            SimulatedRun teacher({});
            for (int kind : {0, 1, 2, 0, 1})
                teacher.clips.append(MixedClip(kind, 12));
            law.convertAll(teacher, history);
        }
        const double learned = firstClipError(history);
        QVERIFY2(learned <= 0.10, qPrintable(QString::number(learned)));
        QVERIFY2(fresh > 0.15, qPrintable(QString::number(fresh)));
    }

    // What earlier versions kept, seconds per unit of a cost that also
    // counted a quarter megapixel a picture, is read as what it foretold
    // for a 1080p30 clip, and the next run's measure takes its place.
    void anEarlierVersionsHistoryIsRead() {
        QTemporaryDir dir;
        const QString history = dir.filePath("timing.ini");
        QSettings(history, QSettings::IniFormat)
            .setValue("SecondsPerUnit/keepsize/Keep size", 0.01);
        const std::optional<MachineSpeed> old = RunHistory(history).speed("keepsize/Keep size");
        QVERIFY(old);
        const ClipRecord clip = MixedClip(1, 10);
        const double before = 10 * 30 * (1920 * 1080 / 1e6 + 0.25) * 0.01;
        QCOMPARE_LE(qAbs(10 * ClipCostRate(clip) * old->secondsPerUnit - before), 1e-9);

        SimulatedRun run({});
        run.clips.append(clip);
        CostLaw().convertAll(run, history);
        const std::optional<MachineSpeed> now = RunHistory(history).speed("keepsize/Keep size");
        QVERIFY(now);
        const double measured = 0.02; // the law's seconds per megapixel
        // Within the grain of the simulated progress.
        QCOMPARE_LE(qAbs(now->secondsPerUnit - (old->secondsPerUnit + measured) / 2),
                    0.01 * measured);
        QVERIFY(!QSettings(history, QSettings::IniFormat)
                     .contains("SecondsPerUnit/keepsize/Keep size"));
    }

    // What one run of a profile measured steers the next run's estimate
    // while that one has measured little: a run that starts fast and then
    // slows to the speed the history knows is foretold closer to the truth.
    void earlierRunsTeachTheSpeed() {
        QTemporaryDir dir;
        const QString history = dir.filePath("timing.ini");
        const auto firstEstimateError = [&](bool withHistory) {
            SimulatedRun run({40, 40});
            if (withHistory)
                run.clock.useHistory(history);
            run.clock.startRun("phone/Phone 720p");
            std::optional<double> error;
            run.convert(0, [](int tick) { return tick < 20 ? 4.0 : 1.0; });
            run.convert(1, [](int) { return 1.0; });
            run.clock.endRun(false);
            for (const auto &step : run.steps)
                if (step.times.runLeft && !error)
                    error = qAbs(*step.times.runLeft - (run.clipEnds.last() - step.ms) / 1000.0);
            return error.value_or(1e9);
        };
        const double without = firstEstimateError(false);
        QVERIFY(!RunHistory(history).speed("phone/Phone 720p"));
        // A steady run of that speed teaches the history.
        {
            SimulatedRun teacher({60});
            teacher.clock.useHistory(history);
            teacher.clock.startRun("phone/Phone 720p");
            teacher.convert(0, [](int) { return 1.0; });
            teacher.clock.endRun(false);
        }
        const std::optional<MachineSpeed> taught = RunHistory(history).speed("phone/Phone 720p");
        QVERIFY(taught);
        QCOMPARE_LE(qAbs(taught->perUnit(CostOf(ClipRecord())) - 1.0 / ClipCostRate(ClipRecord())),
                    1e-9);
        QCOMPARE_LE(taught->startFrames, 1e-9); // its progress began at once
        const double with = firstEstimateError(true);
        QVERIFY2(with < without / 2, qPrintable(QString("%1 against %2").arg(with).arg(without)));
    }

    // A pause stops the clock: the elapsed time stands, the speed is the
    // speed of converting, and after the pause the estimate goes on where
    // it was.
    void aPauseStopsTheClock() {
        SimulatedRun run({20});
        run.clock.startRun();
        run.clock.startClip(0, 20);
        run.ms += 1000;
        run.clock.reach(1);
        run.ms += 4000;
        run.clock.reach(5);
        const RunTimes before = run.clock.read();
        QVERIFY(before.runLeft);
        QCOMPARE(*before.runLeft, 15.0); // 4 s of source in 4 s
        run.clock.pause(true);
        run.ms += 3600000;
        RunTimes during = run.clock.read();
        QCOMPARE(during.elapsedMs, before.elapsedMs);
        QCOMPARE(*during.runLeft, 15.0);
        run.clock.pause(false);
        run.ms += 2000;
        run.clock.reach(7);
        during = run.clock.read();
        QCOMPARE(during.elapsedMs, before.elapsedMs + 2000);
        QCOMPARE(*during.runLeft, 13.0);
        run.clock.endClip(true);
        run.clock.endRun(false);
        QCOMPARE(run.clock.read().elapsedMs, before.elapsedMs + 2000);
    }

    void aStoppedRunKeepsItsTimeAndShowsNothingLeft() {
        SimulatedRun run({10, 10});
        run.clock.startRun();
        run.clock.startClip(0, 10);
        run.ms += 1000;
        run.clock.reach(1);
        run.ms += 3000;
        run.clock.reach(4);
        QVERIFY(run.clock.read().runLeft);
        run.clock.endClip(false);
        run.clock.endRun(true);
        run.ms += 60000;
        const RunTimes times = run.clock.read();
        QCOMPARE(times.elapsedMs, 4000);
        QVERIFY(!times.runLeft && !times.clipLeft);
        // The next run starts afresh.
        run.clock.startRun();
        QCOMPARE(run.clock.doneSeconds(), 0.0);
        QCOMPARE(run.clock.read().elapsedMs, 0);
    }
};

QTEST_APPLESS_MAIN(RunClockTest)
#include "tst_runclock.moc"
