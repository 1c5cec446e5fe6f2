// The program's wrappers around the preview player, against a recording
// stand-in for the library defined here (it takes the place of the real
// entries when this test is linked).
#include "gui/preview/playerbinding.h"
#include "platform/windowmessage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace fake {
// Text of every library call in the order they came, compared in full against the expected lists.
QStringList calls;
// What the fake open, load and play entries return; init sets all three back to true.
bool openResult = true;
bool loadResult = true;
bool playResult = true;
// Runs once inside the next library call, to call a wrapper again from
// there as a nested event loop or another thread could.
std::function<void()> during;
// Callback last handed over through PlayerSetCallback; tests call it from other threads to act as
// the library.
PlayerEventCallback callback = nullptr;

// The hook is cleared before it runs, so it fires once only, and a wrapper call made inside it
// records its own library call without firing it again.
void record(const QString &call) {
    calls << call;
    if (auto run = std::exchange(during, nullptr))
        run();
}
} // namespace fake

extern "C" {
// Each fake entry logs its arguments through record and returns the configured result.
bool PlayerOpen(WindowHandle *) {
    fake::record("open");
    return fake::openResult;
}
bool PlayerLoad(const char *path, int reserved) {
    fake::record(QString("load %1 %2").arg(QString::fromUtf8(path)).arg(reserved));
    return fake::loadResult;
}
bool PlayerPlay(double speed) {
    fake::record(QString("play %1").arg(speed));
    return fake::playResult;
}
void PlayerPause(void) {
    fake::record("pause");
}
void PlayerStop(void) {
    fake::record("stop");
}
void PlayerClose(void) {
    fake::record("close");
}
// A bool argument shows up in the log as 1 or 0.
void PlayerSetVideoWindow(uintptr_t window, int reserved, bool keep) {
    fake::record(QString("window %1 %2 %3").arg(window).arg(reserved).arg(keep));
}
void PlayerSeek(double) {
    fake::record("seek");
}
// Not recorded; always reports failure.
bool PlayerGetState(double *, double *, double *) {
    return false;
}
// Stores whatever it gets, null included, which is how the last check of
// eventHandlerRunsOnTheReceiversThread sees the handler removed.
void PlayerSetCallback(PlayerEventCallback callback) {
    fake::callback = callback;
}
}

using namespace orvo;

// Calls the player wrappers against the fake entries above and checks both their results and the
// exact library calls they caused.
class PlayerBindingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A name with a blank in it, created empty in initTestCase; the log shows the path reaching
    // the library unchanged.
    QString clip;
    // Target handed to OpenAndLoad; it posts to this test object.
    PostingWindowHandle handle{this};

private slots:
    // The clip must exist, since the wrapper refuses a missing file before calling the library.
    void initTestCase() {
        QVERIFY(dir.isValid());
        clip = dir.filePath("clip one.avi");
        QFile file(clip);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Resets log, results and hook so no row sees what an earlier one left.
    void init() {
        fake::calls.clear();
        fake::openResult = fake::loadResult = fake::playResult = true;
        fake::during = nullptr;
    }

    // A missing file, a folder and an empty name are refused before any library call, and when
    // open fails, load is never called.
    void openAndLoad_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("openResult");
        QTest::addColumn<bool>("loadResult");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QStringList>("calls");
        const QString load = QString("load %1 0").arg(clip);
        QTest::newRow("both succeed") << clip << true << true << true << QStringList{"open", load};
        QTest::newRow("load fails") << clip << true << false << false << QStringList{"open", load};
        QTest::newRow("open fails") << clip << false << true << false << QStringList{"open"};
        QTest::newRow("missing file")
            << dir.filePath("gone.avi") << true << true << false << QStringList{};
        QTest::newRow("folder") << dir.path() << true << true << false << QStringList{};
        QTest::newRow("empty name") << QString() << true << true << false << QStringList{};
    }
    void openAndLoad() {
        QFETCH(QString, path);
        QFETCH(bool, openResult);
        QFETCH(bool, loadResult);
        QFETCH(bool, expected);
        QFETCH(QStringList, calls);
        fake::openResult = openResult;
        fake::loadResult = loadResult;
        QCOMPARE(player::OpenAndLoad(&handle, path), expected);
        QCOMPARE(fake::calls, calls);
    }

    // Play asks for speed 1 and returns the library's answer; Pause is true though the library
    // entry returns nothing; window 0 is refused without a call, while other windows go through
    // with 0 and keep as 1 or 0.
    void playAndWindowArguments() {
        fake::playResult = false;
        QVERIFY2(!player::Play(), "play reports the library's refusal");
        QVERIFY(player::Pause());
        QVERIFY(!player::SetWindow(0, true));
        QVERIFY(player::SetWindow(4242, true));
        QVERIFY(player::SetWindow(4242, false));
        QCOMPARE(fake::calls,
                 (QStringList{"play 1", "pause", "window 4242 0 1", "window 4242 0 0"}));
    }

    // A stop keeps the core for the next clip; only a close ends it.
    void stopKeepsTheCoreCloseEndsIt() {
        // Stop alone calls only the library's stop, while Close calls stop before close.
        player::Stop();
        QCOMPARE(fake::calls, (QStringList{"stop"}));
        fake::calls.clear();
        player::Close();
        QCOMPARE(fake::calls, (QStringList{"stop", "close"}));
    }

    // Each guarded wrapper refuses a call made while it still runs, lets
    // the other wrappers through, and works again once it has returned.
    void guardsRefuseReentry_data() {
        QTest::addColumn<QString>("wrapper");
        QTest::newRow("open-and-load") << "open";
        QTest::newRow("play") << "play";
        QTest::newRow("pause") << "pause";
        QTest::newRow("set window") << "window";
    }
    // The hook makes the first library call run the same wrapper again and then another one; the
    // nested call of the same wrapper must fail, the other must succeed, and afterwards the
    // wrapper works again and reaches the library.
    void guardsRefuseReentry() {
        QFETCH(QString, wrapper);
        const std::map<QString, std::function<bool()>> wrappers{
            {"open", [&] { return player::OpenAndLoad(&handle, clip); }},
            {"play", [] { return player::Play(); }},
            {"pause", [] { return player::Pause(); }},
            {"window", [] { return player::SetWindow(7, true); }},
        };
        const auto call = wrappers.at(wrapper);
        // Play is the other wrapper for every row but its own, where pause is used.
        const QString other = wrapper == "play" ? "pause" : "play";
        bool inner = true, innerOther = false;
        fake::during = [&] {
            inner = call();
            innerOther = wrappers.at(other)();
        };
        QVERIFY(call());
        QVERIFY2(!inner, "the nested call of the same wrapper is refused");
        QVERIFY2(innerOther, "another wrapper is not held up");
        fake::calls.clear();
        QVERIFY(call());
        QVERIFY(!fake::calls.isEmpty());
    }

    // Stop and close are not guarded: they get through while another
    // wrapper runs and while they themselves run.
    void stopAndCloseAlwaysGetThrough() {
        // A Stop inside OpenAndLoad's open call gets through; only the first two entries are
        // compared, because load still follows.
        fake::during = [] { player::Stop(); };
        QVERIFY(player::OpenAndLoad(&handle, clip));
        QCOMPARE(fake::calls.mid(0, 2), (QStringList{"open", "stop"}));
        fake::calls.clear();
        fake::during = [] { player::Stop(); };
        player::Stop();
        QCOMPARE(fake::calls, (QStringList{"stop", "stop"}));
        fake::calls.clear();
        fake::during = [] { player::Close(); };
        player::Close();
        // Outer close calls stop, whose hook runs an inner Close (stop, close) before the outer
        // close logs its own close: stop, stop, close, close.
        QCOMPARE(fake::calls, (QStringList{"stop", "stop", "close", "close"}));
    }

    // The library calls back from its own thread; the handler runs later on
    // the receiver's thread, and never after the receiver is gone.
    void eventHandlerRunsOnTheReceiversThread() {
        // Kept on the heap so it can be destroyed halfway through.
        auto receiver = std::make_unique<QObject>();
        QList<std::array<int32_t, 3>> seen;
        QList<QThread *> threads;
        player::SetEventHandler(receiver.get(), [&](int32_t code, int32_t a, int32_t b) {
            seen.append({code, a, b});
            threads.append(QThread::currentThread());
        });
        QVERIFY(fake::callback);
        // The callback comes from another thread that has ended before the check; the handler is
        // queued to the receiver's thread, and QTRY_COMPARE runs the event loop that delivers it,
        // with PLAYER_END_FAILED arriving as -2.
        std::thread([] { fake::callback(PLAYER_CALLBACK_ERROR, PLAYER_END_FAILED, 0); }).join();
        QVERIFY2(seen.isEmpty(), "handed over, not run on the library's thread");
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first(), (std::array<int32_t, 3>{PLAYER_CALLBACK_ERROR, -2, 0}));
        QCOMPARE(threads.first(), QThread::currentThread());

        // Once the receiver is destroyed, a later callback is dropped: processEvents runs whatever
        // is pending and the count stays at 1.
        receiver.reset();
        std::thread([] { fake::callback(PLAYER_CALLBACK_END, 5, 0); }).join();
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 1);

        // A null receiver and an empty handler clear the library's callback.
        player::SetEventHandler(nullptr, {});
        QVERIFY(!fake::callback);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(PlayerBindingTest)
#include "tst_playerbinding.moc"
