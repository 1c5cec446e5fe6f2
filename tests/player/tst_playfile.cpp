// The preview player library on a real X display: a generated clip plays
// into a plain window of ours, every step is reported through the window
// handle, and files that cannot play fail with a notification.
#include "orvo/playfile.h"
#include "platform/windowmessage.h"
#include "support/testmedia.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <cstring>

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace orvo;

namespace {

struct Note {
    uint32_t message;
    uintptr_t code;
    intptr_t value;
};

// Collects the notifications posted to it.
class Inbox : public QObject {
public:
    QList<Note> notes;

    bool event(QEvent *e) override {
        if (e->type() != WindowMessageEvent::eventType())
            return QObject::event(e);
        const auto *m = static_cast<WindowMessageEvent *>(e);
        notes.append({m->message, m->wParam, m->lParam});
        return true;
    }
    // Index of the first player event with this code (and value, when one
    // is given) from index `from` on; -1 when there is none.
    int find(int code, std::optional<intptr_t> value = {}, int from = 0) const {
        for (int i = from; i < notes.size(); ++i)
            if (notes[i].message == ORVO_WM_PLAYER_EVENT && int(notes[i].code) == code &&
                (!value || notes[i].value == *value))
                return i;
        return -1;
    }
    int count(int code) const {
        int n = 0;
        for (const Note &note : notes)
            n += note.message == ORVO_WM_PLAYER_EVENT && int(note.code) == code;
        return n;
    }
    bool hello() const {
        for (const Note &note : notes)
            if (note.message == ORVO_WM_PLAYER_HELLO)
                return true;
        return false;
    }
    // Waits for the event; returns its index or -1.
    int waitFor(int code, std::optional<intptr_t> value = {}, int from = 0, int timeoutMs = 15000) {
        int at = -1;
        return QTest::qWaitFor([&] { return (at = find(code, value, from)) >= 0; }, timeoutMs) ? at
                                                                                               : -1;
    }
};

// The callback's calls, made on the library's thread.
std::mutex callbackLock;
QList<std::array<int32_t, 3>> callbackCalls;

void recordCallback(int32_t code, int32_t a, int32_t b) {
    std::lock_guard<std::mutex> hold(callbackLock);
    callbackCalls.append({code, a, b});
}

QList<std::array<int32_t, 3>> callbacks() {
    std::lock_guard<std::mutex> hold(callbackLock);
    return callbackCalls;
}

struct State {
    bool ok = false;
    double duration = -1, position = -1, percent = -1;
};

State state() {
    State s;
    s.ok = PlayerGetState(&s.duration, &s.position, &s.percent);
    return s;
}

QImage grab(QWidget &window) {
    return window.screen()->grabWindow(window.winId()).toImage();
}

// Distinct colours in a region: a plain background has one or two, the
// generated test picture hundreds.
int colours(const QImage &image, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

bool nearlyBlack(const QImage &image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (qGray(image.pixel(x, y)) > 24)
                return false;
    return true;
}

// The mapped top-level windows of the display, less those of other
// processes (other tests may share the display): a video output that
// opened a window of its own would show up here.
QSet<uint32_t> topLevelWindows() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_intern_atom_reply_t *pidAtom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
    const xcb_atom_t pidProperty = pidAtom ? pidAtom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(pidAtom);
    QSet<uint32_t> windows;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    if (!tree)
        return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable)
            continue;
        xcb_get_property_reply_t *pid = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], pidProperty, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool other = pid && xcb_get_property_value_length(pid) == 4 &&
                           *static_cast<uint32_t *>(xcb_get_property_value(pid)) !=
                               uint32_t(QCoreApplication::applicationPid());
        free(pid);
        if (!other)
            windows.insert(children[i]);
    }
    free(tree);
    return windows;
}

} // namespace

class PlayFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString clip;      // 6 s, 320x240, picture and sound
    QString shortClip; // 1 s
    Inbox inbox;
    PostingWindowHandle handle{&inbox};

    // Opens the player for the inbox and registers the callback, as the
    // program does on the hello notification.
    bool open() {
        if (!PlayerOpen(&handle))
            return false;
        if (!QTest::qWaitFor([&] { return inbox.hello(); }, 15000))
            return false;
        PlayerSetCallback(recordCallback);
        return true;
    }
    // Loads and waits for the ready event; returns its media record.
    const PlayerMedia *load(const QString &path) {
        const int from = inbox.notes.size();
        if (!PlayerLoad(QFile::encodeName(path).constData(), 0))
            return nullptr;
        const int at = inbox.waitFor(PLAYER_EVENT_READY, {}, from);
        return at < 0 ? nullptr : reinterpret_cast<const PlayerMedia *>(inbox.notes[at].value);
    }
    // Windows for the video. They outlive the player: cleanup() closes it
    // first, as the program must, since mpv draws into them until then.
    // They sit in the screen's bottom right corner, out of the way of the
    // windows of other tests that may share the display; `offset` moves a
    // second one to the left of the first.
    std::vector<std::unique_ptr<QWidget>> panels;
    QWidget *showPanel(int width, int height, int offset = 0) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint at(screen.right() + 1 - width - offset, screen.bottom() + 1 - height);
        auto panel = std::make_unique<QWidget>();
        panel->setGeometry(QRect(at, QSize(width, height)));
        panel->setAttribute(Qt::WA_NativeWindow);
        panel->show();
        if (!QTest::qWaitForWindowExposed(panel.get()))
            return nullptr;
        panels.push_back(std::move(panel));
        return panels.back().get();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        clip = test::makeClip(dir.filePath("clip.mp4"), 6);
        shortClip = test::makeClip(dir.filePath("short.mp4"), 1);
        QVERIFY(!clip.isEmpty() && !shortClip.isEmpty());
        for (const char *name : {"notes.txt", "notes.avi"}) {
            QFile text(dir.filePath(name));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Shopping list\nmilk\nbread\n");
        }
    }
    void init() {
        inbox.notes.clear();
        std::lock_guard<std::mutex> hold(callbackLock);
        callbackCalls.clear();
    }
    void cleanup() {
        PlayerClose();
        panels.clear();
    }

    void refusesWhileNotOpen() {
        const QByteArray path = QFile::encodeName(clip);
        QVERIFY(!PlayerOpen(nullptr));
        QVERIFY(!PlayerLoad(path.constData(), 0));
        QVERIFY(!PlayerPlay(1.0));
        QVERIFY(!state().ok);
        PlayerPause();
        PlayerSeek(1.0);
        PlayerSetVideoWindow(1, 0, true);
        PlayerStop();
        PlayerClose();

        QVERIFY(open());
        QVERIFY(!PlayerLoad(nullptr, 0));
        QVERIFY(!PlayerLoad("", 0));
        QVERIFY2(!PlayerPlay(1.0), "nothing loaded yet");
        QVERIFY(PlayerLoad(path.constData(), 0));
        QVERIFY(!PlayerPlay(0.0));
        QVERIFY(!PlayerPlay(-1.0));
        QVERIFY(!PlayerPlay(std::nan("")));
    }

    // The whole life of a preview, in the order the program goes through it.
    void playsIntoTheGivenWindow() {
        QWidget *panel = showPanel(320, 240);
        QVERIFY(panel);
        const QSet<uint32_t> windowsBefore = topLevelWindows();

        QVERIFY(open());
        const PlayerMedia *media = load(clip);
        QVERIFY(media);
        QVERIFY2(reinterpret_cast<const uint8_t *>(media)[8] != 0, "seekable byte at offset 8");
        QCOMPARE(media->width, 320);
        QCOMPARE(media->height, 240);
        QVERIFY(media->has_video && media->has_audio);
        QCOMPARE(qRound(media->duration), 6);
        // The copy the program reads holds the same record.
        PlayerMedia copy{};
        QVERIFY(PlayerGetMedia(&copy));
        QCOMPARE(std::memcmp(&copy, media, sizeof copy), 0);

        // Paused at the start; no video yet and no window of mpv's own.
        QTest::qWait(500);
        QCOMPARE(topLevelWindows(), windowsBefore);
        QCOMPARE(inbox.count(PLAYER_EVENT_VIDEO), 0);
        State s = state();
        QVERIFY(s.ok);
        QCOMPARE(qRound(s.duration), 6);
        QVERIFY(s.position < 0.1);
        QVERIFY(s.percent < 2);

        int from = inbox.notes.size();
        PlayerSetVideoWindow(panel->winId(), 0, true);
        QVERIFY(PlayerPlay(1.0));
        const int playing = inbox.waitFor(PLAYER_EVENT_PLAYBACK, {}, from);
        QVERIFY(playing >= 0);
        QVERIFY2(inbox.notes[playing].value >= 0, "playing, not ended");
        QVERIFY(inbox.waitFor(PLAYER_EVENT_VIDEO, 320, from) >= 0);

        // The position advances and the percentage follows it.
        QTRY_VERIFY_WITH_TIMEOUT(state().position > 1.0, 15000);
        s = state();
        QVERIFY(s.ok);
        QVERIFY(std::abs(s.percent - s.position / s.duration * 100) < 0.5);

        // The moving picture is in our window, and nowhere else.
        QTRY_VERIFY_WITH_TIMEOUT(colours(grab(*panel)) > 50, 10000);
        const QImage first = grab(*panel);
        QTest::qWait(300);
        QVERIFY2(grab(*panel) != first, "the picture moves");
        QCOMPARE(topLevelWindows(), windowsBefore);

        from = inbox.notes.size();
        PlayerSeek(s.duration * 0.7);
        QVERIFY(inbox.waitFor(PLAYER_EVENT_INFO, PLAYER_INFO_SEEKED, from) >= 0);
        s = state();
        QVERIFY2(s.percent >= 69.5 && s.percent < 80, qPrintable(QString::number(s.percent)));

        from = inbox.notes.size();
        PlayerPause();
        QVERIFY(inbox.waitFor(PLAYER_EVENT_PAUSED, {}, from) >= 0);
        const double pausedAt = state().position;
        QTest::qWait(400);
        QCOMPARE(state().position, pausedAt);

        PlayerStop();
        QVERIFY(!state().ok);
        copy.width = 7;
        QVERIFY(!PlayerGetMedia(&copy));
        QCOMPARE(copy.width, 0);
        QVERIFY(!PlayerGetMedia(nullptr));
        QVERIFY2(!PlayerPlay(1.0), "nothing loaded after stop");
        PlayerClose();
        // A ready notification handled late still finds its record, emptied.
        QCOMPARE(reinterpret_cast<const uint8_t *>(media)[8], uint8_t(0));
        QCOMPARE(media->duration, 0.0);
        const qsizetype notes = inbox.notes.size();
        QTest::qWait(300);
        QCOMPARE(inbox.notes.size(), notes);
        QVERIFY2(callbacks().isEmpty(), "no end and no error");
    }

    void failsCleanly_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << dir.filePath("missing.mp4");
        QTest::newRow("text file") << dir.filePath("notes.txt");
        QTest::newRow("text named as a clip") << dir.filePath("notes.avi");
        QTest::newRow("folder of clips") << dir.path();
    }
    void failsCleanly() {
        QFETCH(QString, path);
        QVERIFY(open());
        QVERIFY(PlayerLoad(QFile::encodeName(path).constData(), 0));
        QVERIFY(inbox.waitFor(PLAYER_EVENT_PLAYBACK, PLAYER_END_FAILED) >= 0);
        QTRY_COMPARE(callbacks().size(), 1);
        const std::array<int32_t, 3> expected{PLAYER_CALLBACK_ERROR, PLAYER_END_FAILED, 0};
        QCOMPARE(callbacks().first(), expected);
        QVERIFY(!state().ok);
        QVERIFY(!PlayerPlay(1.0));
        // Nothing of it (nor of the clips of a folder) plays later on.
        QTest::qWait(500);
        QCOMPARE(inbox.count(PLAYER_EVENT_READY), 0);
        QCOMPARE(inbox.count(PLAYER_EVENT_PLAYBACK), 1);
    }

    void reportsTheEnd() {
        QWidget *panel = showPanel(320, 240);
        QVERIFY(panel);
        QVERIFY(open());
        QVERIFY(load(shortClip));
        PlayerSetVideoWindow(panel->winId(), 0, true);
        QVERIFY(PlayerPlay(1.0));
        QVERIFY(inbox.waitFor(PLAYER_EVENT_PLAYBACK, PLAYER_END_OF_FILE) >= 0);
        QTRY_COMPARE(callbacks().size(), 1);
        QCOMPARE(callbacks().first()[0], PLAYER_CALLBACK_END);
        QVERIFY(!state().ok);
        QVERIFY2(!PlayerPlay(1.0), "a clip that ended must be loaded again");
    }

    // A sound output that cannot open leaves the clip playing silently, also
    // before any window is given (the clip then has neither picture nor
    // sound, and must still play).
    void playsWithoutSound() {
        const QByteArray ao = qgetenv("ORVO_PLAYER_AO"), server = qgetenv("PULSE_SERVER");
        qputenv("ORVO_PLAYER_AO", "pulse");
        qputenv("PULSE_SERVER", "unix:/nonexistent");
        const bool opened = open();
        qputenv("ORVO_PLAYER_AO", ao);
        qputenv("PULSE_SERVER", server);
        QVERIFY(opened);
        QVERIFY(load(clip));
        QVERIFY(PlayerPlay(1.0));
        QTRY_VERIFY_WITH_TIMEOUT(state().position > 0.5, 15000);
        QCOMPARE(inbox.find(PLAYER_EVENT_PLAYBACK, PLAYER_END_FAILED), -1);
    }

    // A clip stopped or replaced while it opens never reports: only the
    // clip loaded last gets its ready event.
    void onlyTheLastClipReports() {
        QVERIFY(open());
        QVERIFY(PlayerLoad(QFile::encodeName(clip).constData(), 0));
        PlayerStop();
        QVERIFY(PlayerLoad(QFile::encodeName(clip).constData(), 0));
        const PlayerMedia *media = load(shortClip);
        QVERIFY(media);
        QCOMPARE(qRound(media->duration), 1);
        QTest::qWait(300);
        QCOMPARE(inbox.count(PLAYER_EVENT_READY), 1);
    }

    // Stopping at any moment of the opening: once PlayerStop has returned
    // nothing of that clip is posted and nothing is reported as loaded.
    void stopSilencesTheClip() {
        struct Recorder : WindowHandle {
            std::mutex lock;
            std::atomic<bool> stopped{false};
            QList<std::pair<uintptr_t, bool>> posts; // event code, after the stop
        } recorder;
        recorder.post = [](WindowHandle *self, uint32_t message, uintptr_t code, intptr_t) {
            auto *r = static_cast<Recorder *>(self);
            std::lock_guard<std::mutex> hold(r->lock);
            if (message == ORVO_WM_PLAYER_EVENT)
                r->posts.append({code, r->stopped.load()});
            return 0;
        };
        QVERIFY(PlayerOpen(&recorder));
        const QByteArray path = QFile::encodeName(shortClip);
        int readies = 0;
        for (int delayMs = 0; delayMs < 60; delayMs += 3) {
            recorder.stopped = false;
            QVERIFY(PlayerLoad(path.constData(), 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            PlayerStop();
            recorder.stopped = true;
            QVERIFY(!state().ok);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            QVERIFY2(!state().ok, "a stopped clip came back");
            std::lock_guard<std::mutex> hold(recorder.lock);
            for (const auto &[code, afterStop] : recorder.posts) {
                QVERIFY2(!afterStop, qPrintable(QString("event %1 after the stop").arg(code)));
                readies += code == PLAYER_EVENT_READY;
            }
            recorder.posts.clear();
        }
        PlayerClose();
        QVERIFY2(readies > 0, "some loads got through before their stop");
    }

    // Keep-ratio leaves bars beside a 4:3 picture in a wide window; without
    // it the picture fills the window. Setting the same window again with
    // the other flag takes effect while playing.
    void keepRatioFollowsTheFlag() {
        QWidget *panel = showPanel(640, 240);
        QVERIFY(panel);
        QVERIFY(open());
        QVERIFY(load(clip));
        PlayerSetVideoWindow(panel->winId(), 0, true);
        QVERIFY(PlayerPlay(1.0));
        const QRect leftEdge(4, 40, 60, 160);
        const QRect middle(200, 40, 240, 160);
        QTRY_VERIFY_WITH_TIMEOUT(colours(grab(*panel), middle) > 50, 10000);
        QVERIFY(nearlyBlack(grab(*panel), leftEdge));

        PlayerSetVideoWindow(panel->winId(), 0, false);
        QTRY_VERIFY_WITH_TIMEOUT(!nearlyBlack(grab(*panel), leftEdge), 10000);
        PlayerSetVideoWindow(panel->winId(), 0, true);
        QTRY_VERIFY_WITH_TIMEOUT(nearlyBlack(grab(*panel), leftEdge), 10000);
    }

    void movesToAnotherWindow() {
        QWidget *first = showPanel(320, 240);
        QWidget *second = showPanel(320, 240, 340);
        QVERIFY(first && second);
        QVERIFY(open());
        QVERIFY(load(clip));
        PlayerSetVideoWindow(first->winId(), 0, true);
        QVERIFY(PlayerPlay(1.0));
        QTRY_VERIFY_WITH_TIMEOUT(colours(grab(*first)) > 50, 10000);

        PlayerSetVideoWindow(second->winId(), 0, true);
        QTRY_VERIFY_WITH_TIMEOUT(colours(grab(*second)) > 50, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(colours(grab(*first)) < 5, 10000);
        QVERIFY2(state().ok, "playback goes on");
    }

    // A stop unloads the clip but keeps the core: the next clip loads and
    // plays into the same window without a new PlayerOpen (no second hello).
    void stopKeepsTheCoreForTheNextClip() {
        QWidget *panel = showPanel(320, 240);
        QVERIFY(panel);
        QVERIFY(open());
        PlayerSetVideoWindow(panel->winId(), 0, true);
        for (int round = 0; round < 2; ++round) {
            const int from = inbox.notes.size();
            QVERIFY(load(clip));
            QVERIFY(PlayerPlay(1.0));
            QVERIFY2(inbox.waitFor(PLAYER_EVENT_VIDEO, 320, from) >= 0,
                     qPrintable(QString("the picture is drawn, round %1").arg(round)));
            QTRY_VERIFY_WITH_TIMEOUT(state().ok && state().position > 0.2, 10000);
            PlayerStop();
            QVERIFY(!state().ok);
            PlayerMedia media{};
            QVERIFY2(!PlayerGetMedia(&media), "nothing is loaded after a stop");
        }
        int hellos = 0;
        for (const Note &note : inbox.notes)
            hellos += note.message == ORVO_WM_PLAYER_HELLO;
        QCOMPARE(hellos, 1);
    }

    // A window given before the clip: the video opens in it from the start.
    void windowGivenBeforeTheClip() {
        QWidget *panel = showPanel(320, 240);
        QVERIFY(panel);
        const QSet<uint32_t> windowsBefore = topLevelWindows();
        QVERIFY(open());
        PlayerSetVideoWindow(panel->winId(), 0, true);
        QVERIFY(load(clip));
        QVERIFY(PlayerPlay(1.0));
        QVERIFY(inbox.waitFor(PLAYER_EVENT_VIDEO, 320) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(colours(grab(*panel)) > 50, 10000);
        QCOMPARE(topLevelWindows(), windowsBefore);
    }

    // Opening an open player hands the notifications to the new window.
    void reopeningChangesTheWindow() {
        QVERIFY(open());
        Inbox other;
        PostingWindowHandle otherHandle(&other);
        QVERIFY(PlayerOpen(&otherHandle));
        QTRY_VERIFY_WITH_TIMEOUT(other.hello(), 15000);
        const int before = inbox.notes.size();
        QVERIFY(PlayerLoad(QFile::encodeName(shortClip).constData(), 0));
        QVERIFY(other.waitFor(PLAYER_EVENT_READY) >= 0);
        PlayerClose();
        QCOMPARE(inbox.notes.size(), before);
    }
};

QTEST_MAIN(PlayFileTest)
#include "tst_playfile.moc"
