// The UI thread while a 1920x1080 clip plays in a preview panel, driven the
// way the main window drives the player: open-and-load, and on the ready
// notification set the window and play; a 500 ms timer polls the position;
// a seek to 70 % and a pause follow.
//
// Prints, per run, the UI thread's stall table (bench/support/stallprobe.h:
// the longest stall and the thread's own work in it, against the same loop
// with no playback measured in the same run), and the median event-loop
// latency (a queued call made every 10 ms) against the idle loop's; the
// time from the ready notification to the first picture, by mpv's report
// and by the panel's pixels; and how long the blocking stop-and-close takes.
//
// Run by hand under X: xvfb-run -a bench_player [runs]
#include "gui/preview/playerbinding.h"
#include "platform/windowmessage.h"
#include "stallprobe.h"
#include "support/testmedia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvo;

namespace {

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The delay of queued calls made every 10 ms on the UI thread.
class LatencyProbe : public QObject {
public:
    QList<double> latenciesMs;

    void start() {
        latenciesMs.clear();
        clock.start();
        ping.setInterval(10);
        QObject::connect(&ping, &QTimer::timeout, this, [this] {
            const qint64 sent = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                this, [this, sent] { latenciesMs.append((clock.nsecsElapsed() - sent) / 1e6); },
                Qt::QueuedConnection);
        });
        ping.start();
    }
    void stop() {
        ping.stop();
        ping.disconnect();
    }

private:
    QElapsedTimer clock;
    QTimer ping;
};

// The main window's part: reacts to the player's notifications.
class Preview : public QObject {
public:
    QWidget *panel = nullptr;
    QElapsedTimer clock;
    qint64 readyAt = -1, pictureAt = -1, failedAt = -1;
    bool watchPixels = false;
    qint64 pixelsAt = -1;

    bool event(QEvent *e) override {
        if (e->type() != WindowMessageEvent::eventType())
            return QObject::event(e);
        const auto *m = static_cast<WindowMessageEvent *>(e);
        if (m->message == ORVO_WM_PLAYER_HELLO) {
            player::SetEventHandler(this, [](int32_t, int32_t, int32_t) {});
        } else if (m->message == ORVO_WM_PLAYER_EVENT) {
            if (m->wParam == PLAYER_EVENT_READY) {
                readyAt = clock.nsecsElapsed();
                player::SetWindow(panel->winId(), true);
                player::Play();
                if (watchPixels)
                    QTimer::singleShot(0, this, [this] { lookForPicture(); });
            } else if (m->wParam == PLAYER_EVENT_VIDEO && m->lParam >= 0 && pictureAt < 0) {
                pictureAt = clock.nsecsElapsed();
            } else if (m->wParam == PLAYER_EVENT_PLAYBACK && m->lParam < 0) {
                failedAt = clock.nsecsElapsed();
            }
        }
        return true;
    }

    void lookForPicture() {
        const QImage image = panel->screen()->grabWindow(panel->winId()).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); x += 8)
                colours.insert(image.pixel(x, y));
        if (colours.size() > 50)
            pixelsAt = clock.nsecsElapsed();
        else if (clock.nsecsElapsed() - readyAt < 10'000'000'000LL)
            QTimer::singleShot(2, this, [this] { lookForPicture(); });
    }
};

bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        Spin(5);
    return done();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    std::printf("making a 20 s 1920x1080 clip...\n");
    const QString clip = test::makeClip(dir.filePath("clip1080.mp4"), 20, 1920, 1080, true,
                                        {"-c:v", "libx264", "-preset", "veryfast"});
    if (clip.isEmpty())
        return 1;

    QWidget window;
    window.resize(640, 400);
    auto *panel = new QWidget(&window);
    panel->setGeometry(20, 20, 480, 270);
    panel->setAttribute(Qt::WA_NativeWindow);
    window.show();
    Spin(300);

    Preview preview;
    preview.panel = panel;
    PostingWindowHandle handle(&preview);
    QTimer poll; // the main window's position poll
    poll.setInterval(500);
    QObject::connect(&poll, &QTimer::timeout, [] {
        double duration, position, percent;
        PlayerGetState(&duration, &position, &percent);
    });

    bench::StallProbe idle;
    LatencyProbe latency;
    idle.start();
    latency.start();
    Spin(7000); // about as long as a run plays
    idle.stop();
    latency.stop();
    const double idleLatency = Median(latency.latenciesMs);

    std::printf("UI thread while a 1920x1080 clip plays in a 480x270 panel, %d runs:\n", runs);
    bench::PrintStallHeader();
    QList<double> latencies, toPicture, toPixels, closes;
    for (int run = 0; run < runs; ++run) {
        bench::StallProbe playing;
        preview.clock.start();
        preview.readyAt = preview.pictureAt = preview.failedAt = preview.pixelsAt = -1;
        playing.start();
        latency.start();
        poll.start();
        if (!player::OpenAndLoad(&handle, clip) ||
            !WaitFor([&] { return preview.pictureAt >= 0 || preview.failedAt >= 0; }, 15000) ||
            preview.failedAt >= 0) {
            std::fprintf(stderr, "the clip did not play\n");
            return 1;
        }
        Spin(5000);
        double duration = 0;
        PlayerGetState(&duration, nullptr, nullptr);
        PlayerSeek(duration * 0.7);
        Spin(1500);
        player::Pause();
        Spin(500);
        poll.stop();
        playing.stop();
        latency.stop();
        bench::PrintStallRow(qPrintable(QString("1080p previewing, run %1").arg(run + 1)), playing,
                             idle);
        latencies.append(Median(latency.latenciesMs));
        toPicture.append((preview.pictureAt - preview.readyAt) / 1e6);
        QElapsedTimer closing;
        closing.start();
        player::Stop();
        closes.append(closing.nsecsElapsed() / 1e6);
        Spin(200);

        // Again, this time looking at the panel's pixels (which costs the
        // UI thread, so it is not part of the measurement above).
        preview.clock.start();
        preview.readyAt = preview.pixelsAt = -1;
        preview.watchPixels = true;
        player::OpenAndLoad(&handle, clip);
        WaitFor([&] { return preview.pixelsAt >= 0; }, 15000);
        preview.watchPixels = false;
        if (preview.pixelsAt >= 0)
            toPixels.append((preview.pixelsAt - preview.readyAt) / 1e6);
        player::Stop();
        Spin(200);
    }

    const double medianLatency = Median(latencies);
    std::printf("  median loop latency    %7.3f ms   idle loop %6.3f ms   ratio %5.2f   "
                "(target < 5 ms)\n",
                medianLatency, idleLatency, idleLatency > 0 ? medianLatency / idleLatency : 0.0);
    std::printf("  ready -> first picture %7.1f ms (the player's picture event)\n",
                Median(toPicture));
    std::printf("  ready -> first picture %7.1f ms (pixels in the panel, %lld of %d runs)\n",
                Median(toPixels), static_cast<long long>(toPixels.size()), runs);
    std::printf("  stop and close         %7.1f ms (blocking, not part of the stall)\n",
                Median(closes));
    return 0;
}
