// Clip list under load: 500 clips with 80 x 60 thumbnails are added, then
// the list is scrolled from top to bottom by dragging its thumb one pixel at
// a time, with real mouse events and the repaint each step causes.
//
// Prints the time per append and per scroll step and the memory per clip,
// and shows that no step grows with the entries already in the list: the
// median of the last 50 steps against the first 50, and a step that scrolls
// one entry in a list of 500 against the same step in a list of 50 (the
// peer, measured in the same run). Ratios near 1 (or below) mean no growth;
// medians, because means follow whatever else the machine is doing.
//
// Run by hand: bench_listpanel (uses the offscreen platform when there is
// no display).
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "core/cliplist.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace orvo;

namespace {

constexpr int kEntries = 500;
constexpr int kPeerEntries = 50;
constexpr int kWindow = 50;

QImage Frames(const QList<QColor> &colours, int w, int h) {
    QImage strip(w * int(colours.size()), h, QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * w, 0, w, h, colours.at(i));
    return strip;
}

QImage Thumbnail(int n) {
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(QColor::fromHsv(n * 7 % 360, 160, 200));
    return thumb;
}

qint64 ResidentBytes() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

double Mean(const QList<double> &values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0.0 : sum / double(values.size());
}

struct Series {
    QList<double> micros;
    void Print(const char *what) const {
        const double first = Median(micros.mid(0, kWindow));
        const double last = Median(micros.mid(micros.size() - kWindow));
        std::printf("%-26s %4lld steps  mean %8.1f us  median first %d %8.1f us  last %d %8.1f us"
                    "  ratio last/first %.2f\n",
                    what, static_cast<long long>(micros.size()), Mean(micros), kWindow, first,
                    kWindow, last, first > 0 ? last / first : 0.0);
    }
};

struct ListUnderTest {
    QWidget window;
    ClipList clips;
    TListPanel *list;

    ListUnderTest() : list(new TListPanel(&window)) {
        list->setModel(&clips);
        window.resize(460, 340);
        list->SetBackImage(Frames({QColor(30, 40, 50)}, 10, 10));
        list->SetThumbImage(Frames({Qt::darkGray, Qt::gray, Qt::black}, 16, 20));
        list->SetTrackImage(Frames({Qt::darkGreen}, 16, 10));
        list->SetUpImage(QImage());
        list->SetDownImage(QImage());
        list->resize(420, 300);
        list->move(10, 10);
        list->ApplySkin();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the window was not exposed; paint times are missing\n");
    }

    Series Fill(int count) {
        static const QByteArray path = "/media/clips/holiday.avi", video = "mpeg4", audio = "mp3";
        ClipInfo info{};
        info.path = path.constData();
        info.video_format = video.constData();
        info.audio_format = audio.constData();
        info.duration = 75;
        info.width = 320;
        info.height = 240;
        Series adds;
        QElapsedTimer clock;
        for (int i = 0; i < count; ++i) {
            const ClipRecord clip = ClipRecordFromInfo(info, Thumbnail(i));
            clock.start();
            clips.append(clip);
            adds.micros.append(double(clock.nsecsElapsed()) / 1000.0);
        }
        return adds;
    }

    // Drags the thumb from the top to the bottom of its travel. Steps that
    // scroll the list by exactly one entry are kept apart, so that lists of
    // different lengths are compared on the same work: one entry leaves the
    // view, one enters it and the view is repainted.
    Series Scroll(Series *oneEntry) {
        Series steps;
        const QPoint grip = list->Thumb()->mapTo(&window, QPoint(8, 4));
        QTest::mousePress(&window, Qt::LeftButton, {}, grip);
        QElapsedTimer clock;
        for (int dy = 1; dy <= list->MaxThumbTop() - list->MinThumbTop(); ++dy) {
            const int areaTop = list->ListArea()->y();
            clock.start();
            QTest::mouseMove(&window, grip + QPoint(0, dy));
            QCoreApplication::processEvents();
            const double micros = double(clock.nsecsElapsed()) / 1000.0;
            steps.micros.append(micros);
            if (list->ListArea()->y() == areaTop - 66)
                oneEntry->micros.append(micros);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {},
                            grip + QPoint(0, list->MaxThumbTop() - list->MinThumbTop()));
        return steps;
    }
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ListUnderTest big;
    const qint64 before = ResidentBytes();
    const Series adds = big.Fill(kEntries);
    const qint64 after = ResidentBytes();
    Series oneEntry;
    const Series scroll = big.Scroll(&oneEntry);

    ListUnderTest peer;
    peer.Fill(kPeerEntries);
    Series peerOneEntry;
    peer.Scroll(&peerOneEntry);

    std::printf("Clip list, %d entries with 80x60 thumbnails, list 420 x 300\n", kEntries);
    adds.Print("append");
    std::printf("%-26s %.1f KiB per entry (resident growth over %d entries; the thumbnail "
                "alone is %.1f KiB)\n",
                "memory", double(after - before) / 1024.0 / kEntries, kEntries,
                80.0 * 60 * 4 / 1024.0);
    scroll.Print("drag step, 500 entries");
    oneEntry.Print("  scrolling one entry");
    peerOneEntry.Print("one entry, 50 entries");
    std::printf("%-26s list area at %d after the drag (expected %d)\n", "check",
                big.list->ListArea()->y(), -((kEntries * 66 + 2 - 300) / 66) * 66);
    const double peerMedian = Median(peerOneEntry.micros);
    std::printf("%-26s %.2f (median one-entry step with %d entries / with %d entries)\n",
                "ratio 500 / 50 entries",
                peerMedian > 0 ? Median(oneEntry.micros) / peerMedian : 0.0, kEntries,
                kPeerEntries);
    return 0;
}
