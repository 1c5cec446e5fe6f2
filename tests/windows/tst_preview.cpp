// The preview in the main window with the real player under X: playing,
// stopping, selection, range markers, point buttons, polling, seeking, the
// picture's display shape and the clips' outcome badges read back from the
// X server.
#include "core/cliplist.h"
#include "core/folders.h"
#include "core/settings.h"
#include "gui/application.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/imageitem.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/preview/preview.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "platform/windowmessage.h"
#include "support/clippanel.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

// Seconds into the loaded clip, or -1 when PlayerGetState fails; the tests take -1 for a stopped
// preview. Duration and percent are read and dropped.
double playPosition() {
    double duration = 0, seconds = -1, percent = 0;
    return PlayerGetState(&duration, &seconds, &percent) ? seconds : -1;
}

// Threads of the player core by id: mpv names its core thread, and the
// decoder threads it starts inherit that name. The core thread is the
// oldest of them (the lowest id); 0 when there is no core.
QList<int> coreThreads() {
    QList<int> found;
    // Reads each thread's name from /proc, so this works on Linux only. The ids are sorted
    // ascending, which puts the oldest core thread first.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "mpv/mpv core")
            found.append(tid.toInt());
    }
    std::sort(found.begin(), found.end());
    return found;
}
// 0 means no core, since no thread has that id.
int coreThread() {
    const QList<int> threads = coreThreads();
    return threads.isEmpty() ? 0 : threads.first();
}

// Whether a playing clip's picture is up: the device picture gives way.
bool playing(TMainWindow *w) {
    // Both must hold: the device picture hidden and the player reporting a position. A hidden
    // picture alone does not count.
    return !w->Img_VideoPic->isVisible() && playPosition() >= 0;
}

// The bounding box of an image's bright pixels.
QRect brightBox(const QImage &image) {
    // Unites a 1x1 rectangle for each pixel with grey above 128. An image with none gives a null
    // rectangle of width 0.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The display aspect ffprobe reads from a clip's first video stream: frame
// width times sample aspect over frame height.
double displayAspect(const QString &file) {
    // ffprobe writes the ratio with a colon. For a 320x240 frame with ratio 4:3 the aspect is 320
    // x 4/3 / 240, about 1.78. A missing ratio or a zero denominator keeps 1, and a height under 1
    // is taken as 1.
    const QJsonObject video = QJsonDocument::fromJson(test::probeJson(file))
                                  .object()["streams"]
                                  .toArray()
                                  .at(0)
                                  .toObject();
    double sar = 1;
    const QStringList ratio = video["sample_aspect_ratio"].toString().split(':');
    if (ratio.size() == 2 && ratio[1].toDouble() > 0)
        sar = ratio[0].toDouble() / ratio[1].toDouble();
    return video["width"].toDouble() * sar / std::max(1.0, video["height"].toDouble());
}

} // namespace

// Each test function gets a fresh seam, main window, profile editor and progress window from init,
// and loses them in cleanup.
class PreviewTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_media;
    // Made before the window in init and destroyed after it in cleanup, so it is in force for the
    // window's whole life.
    std::unique_ptr<ScriptedSeam> m_seam;
    std::unique_ptr<TMainWindow> m_window;
    std::unique_ptr<TProfileWindow> m_profile;
    std::unique_ptr<TProgressWindow> m_progress;

    TMainWindow *window() { return m_window.get(); }
    TListPanel &list() { return *window()->TP_ImageList; }
    const ClipRecord &clip(int i) { return *window()->clips().at(i); }

    // One AddFiles per file, so each is a single-file add that completes before the call returns;
    // the tests never wait for the adding thread.
    void add(const QStringList &files) {
        for (const QString &file : files) {
            m_seam->fileAnswers.enqueue({file});
            window()->AddFiles();
        }
    }
    // A click on the clip's entry; none (-1) deselects every clip.
    void select(int row) {
        // Clicking goes through the list's own mouse handling, as a user's click would.
        if (row < 0)
            list().selectionModel()->clearSelection();
        else
            test::clickEntry(list(), row);
    }

private slots:
    // The clips the tests rely on. ten.mp4 lasts 10 s, so percentages map to whole seconds.
    // six.mp4 and silent.mp4 last 6 s. short.mp4 lasts 0.6 s, which the list records as duration
    // 0.
    void initTestCase() {
        test::usePrivateHome(m_dir.path());
        m_media = m_dir.path() + "/media/";
        QDir().mkpath(m_media);
        QVERIFY(!test::makeClip(m_media + "ten.mp4", 10, 320, 240).isEmpty());
        QVERIFY(!test::makeClip(m_media + "six.mp4", 6, 640, 360).isEmpty());
        QVERIFY(!test::makeClip(m_media + "silent.mp4", 6, 320, 240, false).isEmpty());
        QVERIFY(!test::makeMedia(m_media + "short.mp4",
                                 {"-f", "lavfi", "-i", "testsrc2=size=160x120:duration=0.6"})
                     .isEmpty());
    }

    // Every test starts from a new program folder with the real engine and the program's own
    // catalogue. The window is already on screen, since the player draws into its preview panel
    // and the screen grabs read it back.
    void init() {
        const QString folder = test::makeProgramFolder(m_dir.path(), test::builtEngine(), true);
        QVERIFY(QFile::copy(QString(ORVO_PROGRAM_DIR) + "/Output.dll", folder + "Output.dll"));
        m_seam = std::make_unique<ScriptedSeam>();
        m_window = std::make_unique<TMainWindow>(test::program());
        m_profile = std::make_unique<TProfileWindow>(test::program());
        m_progress = std::make_unique<TProgressWindow>(test::program(), m_window->queue());
        // Progress window first, profile editor second; no about window is given.
        m_window->SetWindows({m_progress.get(), m_profile.get()});
        QVERIFY(window()->Initialise());
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    // The progress window and profile editor were given the program and the window's queue, so
    // they go first; the seam goes last.
    void cleanup() {
        m_progress.reset();
        m_profile.reset();
        m_window.reset();
        m_seam.reset();
    }

    // Play with nothing to play leaves the device picture up and no clip loaded.
    void playWithAnEmptyListDoesNothing() {
        window()->Play();
        QTest::qWait(300);
        QVERIFY(window()->Img_VideoPic->isVisible());
        QCOMPARE(playPosition(), -1.0);
    }

    void playPreviewsTheFirstClipAndSelectsIt() {
        add({m_media + "ten.mp4", m_media + "six.mp4"});
        // With nothing selected, Play takes the first clip and selects it.
        select(-1);
        window()->Play();
        QVERIFY(list().Selected(0));
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        QVERIFY(window()->TP_Progress->ThumbEnabled()); // the clip can be seeked
        const double first = playPosition();
        // Playback is proved by the position advancing over 0.3 s, not merely by a loaded clip.
        QTRY_VERIFY_WITH_TIMEOUT(playPosition() > first + 0.3, 5000);
        // The poll timer moves the thumb with the playback.
        QVERIFY(window()->pollTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(window()->TP_Progress->Position() > 0, 5000);
    }

    // A clip without sound has only its picture to play: the player must
    // have the panel before the clip opens.
    void videoIsDrawnInsideThePreviewPanelOnly_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("with sound") << "ten.mp4";
        QTest::newRow("without sound") << "silent.mp4";
    }

    void videoIsDrawnInsideThePreviewPanelOnly() {
        QFETCH(QString, file);
        add({m_media + file});
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        QTest::qWait(500);
        // Two grabs of the whole screen, 700 ms apart. Inside the preview panel, over a twentieth
        // of the pixels must change and under half may be near black. Outside the main window's
        // frame nothing may change; the rest of the window is ignored. For a 320x240 panel that
        // means more than 3840 changed pixels.
        QScreen *screen = QGuiApplication::primaryScreen();
        const QImage before = screen->grabWindow(0).toImage();
        QTest::qWait(700);
        const QImage after = screen->grabWindow(0).toImage();
        const QRect panel(window()->Panel_Preview->mapToGlobal(QPoint(0, 0)),
                          window()->Panel_Preview->size());
        const QRect mainRect = window()->frameGeometry();
        int changedInside = 0, changedOutside = 0, darkInside = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const bool changed = before.pixel(x, y) != after.pixel(x, y);
                if (panel.contains(x, y)) {
                    changedInside += changed;
                    darkInside += qGray(after.pixel(x, y)) < 16;
                } else if (!mainRect.contains(x, y)) {
                    changedOutside += changed;
                }
            }
        QVERIFY2(changedInside > panel.width() * panel.height() / 20,
                 qPrintable(QString("only %1 pixels moved in the panel").arg(changedInside)));
        QVERIFY2(darkInside < panel.width() * panel.height() / 2, "the panel stays black");
        QCOMPARE(changedOutside, 0);
    }

    void stopBringsBackTheDevicePicture() {
        add({m_media + "ten.mp4"});
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        // Emitting clicked runs the stop as the button would. Everything it resets is checked at
        // once, without waiting.
        emit window()->TB_Stop->clicked();
        QVERIFY(window()->Img_VideoPic->isVisible());
        QVERIFY(!window()->pollTimer()->isActive());
        QVERIFY(!window()->TP_Progress->ThumbEnabled());
        QCOMPARE(window()->TP_Progress->Position(), 0.0);
        QCOMPARE(playPosition(), -1.0);
    }

    // One player core for the program's life: a stop keeps it (the same
    // core thread plays the next preview); only the shutdown closes it.
    void stoppingKeepsThePlayerCore() {
        add({m_media + "ten.mp4", m_media + "six.mp4"});
        select(0);
        emit window()->TB_Play->clicked();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        const int core = coreThread();
        QVERIFY(core != 0);
        // Stops, then plays clip 1 and then clip 0 again; each new preview must run on the same
        // core thread.
        for (int next : {1, 0}) {
            emit window()->TB_Stop->clicked();
            QCOMPARE(playPosition(), -1.0);
            select(next);
            emit window()->TB_Play->clicked();
            QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
            QCOMPARE(coreThread(), core);
        }
        // Destroying the window closes the core. Its threads may take a moment to end, hence the
        // retry.
        m_window.reset(); // shutdown
        QTRY_VERIFY_WITH_TIMEOUT(coreThreads().isEmpty(), 10000);
    }

    void endOfFileOrErrorStopsThePreview_data() {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("value");
        // Each row posts one player event with its value. All three, including a code the row
        // calls unknown, must stop the preview.
        QTest::newRow("end of file") << 1 << -1;
        QTest::newRow("no picture") << 2 << -3;
        QTest::newRow("unknown event") << 9 << 0;
    }
    void endOfFileOrErrorStopsThePreview() {
        QFETCH(int, event);
        QFETCH(int, value);
        add({m_media + "ten.mp4"});
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        // As the library posts it to the preview object.
        SendMessage(window()->preview(), ORVO_WM_PLAYER_EVENT, uintptr_t(event), intptr_t(value));
        // Checked right away, so the message is handled before SendMessage returns.
        QVERIFY(window()->Img_VideoPic->isVisible());
        QCOMPARE(playPosition(), -1.0);
    }

    void aClipThatPlaysToItsEndStops() {
        // short.mp4 lasts 0.6 s. Reaching its end must bring back the device picture, unload the
        // clip and stop polling, all three together.
        add({m_media + "short.mp4"});
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(window()->Img_VideoPic->isVisible() && playPosition() < 0 &&
                                     !window()->pollTimer()->isActive(),
                                 10000);
    }

    void selectingAnotherClipMovesTheRangeAndPlaybackGoesOn() {
        add({m_media + "ten.mp4", m_media + "six.mp4"});
        select(0);
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        // Points 3 and 6 on the six-second clip. Selecting it shows them as 3/6 = 0.5 and 6/6 =
        // 1.0 of the time-line.
        QVERIFY(window()->clips().setPoints(1, 3, 6));
        select(1);
        QCOMPARE(window()->previewClip(), 1);
        float start = 0, stop = 0;
        window()->TP_Progress->GetRange(start, stop);
        QCOMPARE(start, 0.5f);
        QCOMPARE(stop, 1.0f);
        const double at = playPosition();
        // The selection change moves only the range; the playing position keeps advancing.
        QTRY_VERIFY_WITH_TIMEOUT(playPosition() > at + 0.3, 5000);
        // A Ctrl-click that leaves it unselected shows no range and stops
        // the preview.
        test::clickEntry(list(), 1, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!list().Selected(1));
        QCOMPARE(window()->previewClip(), -1);
        QCOMPARE(playPosition(), -1.0);
    }

    void markerReleaseChangesThePoints() {
        add({m_media + "ten.mp4"});
        select(0);
        // Marker 1 moves the start point and marker 0 the stop point, each set from its end of the
        // range times the duration. 10 x 0.75 = 7.5 gives stop 7, and the other point is left
        // alone.
        window()->TP_Progress->SetRange(0.25f, 0.75f);
        emit window()->TP_Progress->rangeMarkReleased(1);
        QCOMPARE(clip(0).startPoint, 2); // 10 x 0.25 truncated
        QCOMPARE(clip(0).stopPoint, 10);
        // Grabbed before the stop point changes, so the redraw can be detected.
        const QImage drawn = test::shownEntry(list(), 0);
        emit window()->TP_Progress->rangeMarkReleased(0);
        QCOMPARE(clip(0).stopPoint, 7);
        QVERIFY(test::shownEntry(list(), 0) != drawn);    // the points row was redrawn
        emit window()->TP_Progress->rangeMarkReleased(5); // neither marker
        QCOMPARE(clip(0).startPoint, 2);
        QCOMPARE(clip(0).stopPoint, 7);
    }

    void pointButtonsTakeThePlayPosition() {
        add({m_media + "ten.mp4"});
        select(0);
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        // 60 % of 10 s is 6 s. The pause lets the position be read back steady.
        window()->SeekPercent(60);
        QTRY_VERIFY_WITH_TIMEOUT(playPosition() >= 6.0, 5000);
        window()->Pause();
        QTest::qWait(200);
        // Truncated to whole seconds, as the start point is. The range start must then sit within
        // 0.02 of here/10 on the 10 s clip.
        const int here = int(playPosition());
        emit window()->TB_Previous->clicked();
        QCOMPARE(clip(0).startPoint, here);
        float start = 0, stop = 0;
        window()->TP_Progress->GetRange(start, stop);
        QVERIFY2(qAbs(start - here / 10.0) < 0.02, qPrintable(QString::number(start))); // pixels
        // A stop point before the start point is refused.
        window()->SeekPercent(20);
        QTRY_VERIFY_WITH_TIMEOUT(playPosition() >= 0 && playPosition() < 3.0, 5000);
        // At under 3 s the position lies before the start point. The stop point therefore stays 10
        // and the start point is untouched.
        emit window()->TB_Next->clicked();
        QCOMPARE(clip(0).stopPoint, 10);
        QCOMPARE(clip(0).startPoint, here);
    }

    void draggingTheThumbPausesAndSeeks() {
        add({m_media + "ten.mp4"});
        select(0);
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        // Percent 70 while dragging seeks to 7 s of the 10 s clip and pauses. Over the next 600 ms
        // the position moves less than 0.2 s.
        window()->ThumbMoved(70, true); // as the time-line reports a drag step
        QTRY_VERIFY_WITH_TIMEOUT(playPosition() >= 6.9, 5000);
        const double at = playPosition();
        QTest::qWait(600);
        QVERIFY2(playPosition() < at + 0.2, "paused while dragging");
        // Percent 20 on release seeks to 2 s.
        window()->ThumbMoved(20, false); // the release seeks once more
        QTRY_VERIFY_WITH_TIMEOUT(playPosition() >= 1.9 && playPosition() < 3.0, 5000);
    }

    void fifthFailedPollStopsTheTimer() {
        // No clip is loaded, so every poll fails. The timer survives four failures in a row and
        // stops at the fifth.
        window()->pollTimer()->start();
        for (int i = 0; i < 4; ++i)
            window()->PollTick(); // nothing loaded: every poll fails
        QVERIFY(window()->pollTimer()->isActive());
        window()->PollTick();
        QVERIFY(!window()->pollTimer()->isActive());
    }

    void aClipOfDurationZeroIsNeverSeeked() {
        add({m_media + "ten.mp4", m_media + "short.mp4"});
        // short.mp4 lasts 0.6 s and is recorded as 0 s.
        QCOMPARE(clip(1).duration, 0);
        select(0);
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        window()->ShowRange(window()->clips().index(1)); // the empty clip's range; it plays on
        float start = -1, stop = -1;
        window()->TP_Progress->GetRange(start, stop);
        QCOMPARE(start, 0.0f);
        QCOMPARE(stop, 0.0f);
        // Thumb moves with the empty range shown are ignored, both while dragging and on release.
        // A seek to 90 % of the playing 10 s clip would put it past 5 s.
        window()->ThumbMoved(90, false);
        window()->ThumbMoved(90, true);
        QTest::qWait(300);
        QVERIFY(playPosition() < 5.0);
    }

    // The preview shows a clip in its display shape, sample aspect included,
    // with black bars where the panel's shape differs, whatever the
    // conversion's keep-ratio setting says.
    void thePictureKeepsTheClipsShape_data() {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("sar");
        QTest::addColumn<bool>("keepRatio");
        QTest::addColumn<bool>("barsAtTheSides");
        // Each row gives a frame size, a sample aspect, the keep-ratio setting and where the bars
        // go. The 16:9 shapes put bars above and below; this includes 320x240 with sample aspect
        // 4/3, since 320 x 4/3 / 240 = 1.78. 9:16, and 320x240 with 1/2 shown as 2:3, put them at
        // the sides.
        QTest::newRow("16:9, keep ratio off") << QSize(640, 360) << "1" << false << false;
        QTest::newRow("16:9, keep ratio on") << QSize(640, 360) << "1" << true << false;
        QTest::newRow("4:3 frame shown 16:9") << QSize(320, 240) << "4/3" << false << false;
        QTest::newRow("9:16") << QSize(180, 320) << "1" << false << true;
        QTest::newRow("4:3 frame shown 2:3") << QSize(320, 240) << "1/2" << false << true;
    }
    void thePictureKeepsTheClipsShape() {
        QFETCH(QSize, frame);
        QFETCH(QString, sar);
        QFETCH(bool, keepRatio);
        QFETCH(bool, barsAtTheSides);
        // Named from the row's shape, with '/' turned into '_' so the sample aspect cannot form a
        // path. The clip is made only when it is missing.
        const QString file = m_media + QString("shape%1x%2-%3.mp4")
                                           .arg(frame.width())
                                           .arg(frame.height())
                                           .arg(QString(sar).replace('/', '_'));
        // Ten seconds of plain white with a sine tone, the sample aspect set by the filter, in
        // H.264 and AAC.
        if (!QFile::exists(file))
            QVERIFY(
                !test::makeMedia(file, {"-f", "lavfi", "-i",
                                        QString("color=c=white:s=%1x%2:d=10:r=25")
                                            .arg(frame.width())
                                            .arg(frame.height()),
                                        "-f", "lavfi", "-i", "sine=d=10", "-vf", "setsar=" + sar,
                                        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"})
                     .isEmpty());
        // The aspect comes from probing the made file, so the check follows what the file actually
        // says.
        const double aspect = displayAspect(file);
        // KeepRatioToggle flips the setting, so it is called only when the button differs from the
        // row.
        if (window()->TB_AS_Keep->Checked() != keepRatio)
            window()->KeepRatioToggle();
        QCOMPARE(test::program().b_KeepRatio, keepRatio);
        add({file});
        QCOMPARE(window()->TP_ImageList->ItemCount(), 1);
        window()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(window()), 10000);
        QTest::qWait(500);

        // The picture is the white of the clip; the rest of the panel black.
        const QRect panel(window()->Panel_Preview->mapToGlobal(QPoint(0, 0)),
                          window()->Panel_Preview->size());
        const auto grabPanel = [&] {
            return QGuiApplication::primaryScreen()->grabWindow(0).copy(panel).toImage();
        };
        // Read until two looks agree: the player may still be laying out.
        QImage shot = grabPanel();
        QRect picture;
        // The comma expression takes the box of the last grab, grabs again, and passes only when
        // the two boxes agree and the picture is wider than 20 pixels. An empty box from an
        // unready screen has width 0.
        QTRY_VERIFY_WITH_TIMEOUT((picture = brightBox(shot), shot = grabPanel(),
                                  picture.width() > 20 && picture == brightBox(shot)),
                                 5000);
        int bright = 0, dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const int grey = qGray(shot.pixel(x, y));
                if (picture.contains(x, y))
                    bright += grey > 128;
                else
                    dark += grey < 32;
            }
        const QString seen = QString("picture %1x%2 at %3,%4 in %5x%6, display aspect %7")
                                 .arg(picture.width())
                                 .arg(picture.height())
                                 .arg(picture.x())
                                 .arg(picture.y())
                                 .arg(panel.width())
                                 .arg(panel.height())
                                 .arg(aspect);
        // A whole picture, its shape within 3 %, centred, the bars black.
        QVERIFY2(bright >= picture.width() * picture.height() * 95 / 100, qPrintable(seen));
        QVERIFY2(std::abs(double(picture.width()) / picture.height() / aspect - 1) < 0.03,
                 qPrintable(seen));
        const int left = picture.left(), right = panel.width() - 1 - picture.right();
        const int top = picture.top(), bottom = panel.height() - 1 - picture.bottom();
        // For instance, a 300x169 picture in a 300x225 panel has 28 rows above and below it: bars
        // over 10, within 2 of each other, and no side bars.
        if (barsAtTheSides) {
            QVERIFY2(left > 10 && right > 10 && std::abs(left - right) <= 2, qPrintable(seen));
            QVERIFY2(top <= 1 && bottom <= 1, qPrintable(seen));
        } else {
            QVERIFY2(top > 10 && bottom > 10 && std::abs(top - bottom) <= 2, qPrintable(seen));
            QVERIFY2(left <= 1 && right <= 1, qPrintable(seen));
        }
        // At least 95 % of the panel outside the picture must be near black.
        QVERIFY2(dark >= (panel.width() * panel.height() - picture.width() * picture.height()) *
                             95 / 100,
                 qPrintable(seen));
    }

    // After a run over a clip that converts and one whose file went away,
    // the list on screen shows a green badge on the first entry's thumbnail
    // and a red one on the second's.
    void theOutcomeBadgesShowOnScreen() {
        // Copied and added while readable, then removed, so the clip stays in the list but its
        // conversion must fail.
        const QString gone = m_dir.path() + "/gone.mp4";
        QVERIFY(QFile::copy(m_media + "six.mp4", gone));
        add({m_media + "ten.mp4", gone});
        QVERIFY(QFile::remove(gone));
        const QString out = m_dir.path() + "/badges/";
        QVERIFY(QDir().mkpath(out));
        QVERIFY(window()->queue().applyProfile(
            "Small : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels "
            "Stereo"));
        // The run goes through the window's queue into the badges folder. Conversion can take
        // long, so the wait allows two minutes.
        QVERIFY(window()->queue().start({out, ".MP4", "mp4", false}));
        QTRY_VERIFY_WITH_TIMEOUT(!window()->queue().converting(), 120000);
        QCOMPARE(window()->clips().at(0)->outcome, ClipOutcome::Converted);
        QCOMPARE(window()->clips().at(1)->outcome, ClipOutcome::Failed);

        // Counts the pixels of a row's badge area on screen whose red, green and blue differ from
        // the colour by under 40 in sum. The area is the mark rectangle placed within the row's
        // rectangle in the list area. A pixel of 0x45, 0xb1, 0x5f against the green differs by 10
        // + 10 + 5 = 25, so it counts.
        const auto badgePixels = [this](int row, const QColor &colour) {
            const QPoint corner =
                TListPanel::RowRect(row).topLeft() + Image_Item::MarkRect().topLeft();
            const QRect mark(list().ListArea()->mapToGlobal(corner), Image_Item::MarkRect().size());
            const QImage shot =
                QGuiApplication::primaryScreen()->grabWindow(0).copy(mark).toImage();
            int near = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    near += std::abs(c.red() - colour.red()) +
                                std::abs(c.green() - colour.green()) +
                                std::abs(c.blue() - colour.blue()) <
                            40;
                }
            return near;
        };
        const QColor green(0x3b, 0xa7, 0x5a), red(0xd6, 0x44, 0x44);
        // More than 40 pixels of a row's own colour mark its badge; under 10 of the other colour
        // rules out the wrong badge.
        QTRY_VERIFY_WITH_TIMEOUT(badgePixels(0, green) > 40, 5000);
        QVERIFY(badgePixels(0, red) < 10); // only the thumbnail's own
        QTRY_VERIFY_WITH_TIMEOUT(badgePixels(1, red) > 40, 5000);
        QVERIFY(badgePixels(1, green) < 10);
    }

    void aCroppedPreviewClipIsNeverUsedAgain() {
        add({m_media + "ten.mp4", m_media + "six.mp4"});
        // The list's menu comes with a right click on an entry.
        test::clickEntry(list(), 0, Qt::RightButton);
        // The menu is fetched from the list after the right click and closed; its Crop action is
        // triggered later.
        QMenu *menu = list().ContextMenu();
        QVERIFY(menu);
        menu->close();
        select(0);
        // The preview clip is one that is not selected.
        window()->ShowRange(window()->clips().index(1));
        QCOMPARE(window()->previewClip(), 1);
        menu->findChild<QAction *>("Crop")->trigger(); // removes it without a message
        QCOMPARE(list().ItemCount(), 1);
        QCOMPARE(window()->previewClip(), -1);
        // With no preview clip left, a marker release, the start-point button and a thumb release
        // must all leave the remaining clip's points alone.
        emit window()->TP_Progress->rangeMarkReleased(1);
        emit window()->TB_Previous->clicked();
        window()->ThumbMoved(50, false);
        QCOMPARE(clip(0).startPoint, 0);
    }
};

// The application object must exist before any widget, so it is made before the test object runs.
int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preview.moc"
