// Window messages across threads and the JPEG decoder.
#include "platform/jpegdecoder.h"
#include "platform/windowmessage.h"
#include "support/testmedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace orvo;

namespace {

// Records each window-message event together with the thread it arrived on; other events are left
// to QObject::event.
class Receiver : public QObject {
public:
    struct Seen {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        QThread *thread;
    };
    QList<Seen> seen;
    uint32_t handles = 0; // the one message number this receiver accepts

    bool event(QEvent *event) override {
        if (event->type() != WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto *m = static_cast<WindowMessageEvent *>(event);
        seen.append({m->message, m->wParam, m->lParam, QThread::currentThread()});
        // Only the accepted flag carries whether the message was handled, and that flag is what
        // SendMessage's result reports in the test below.
        event->setAccepted(m->message == handles);
        // The event counts as consumed either way, so QObject never sees it.
        return true;
    }
};

} // namespace

class Platform : public QObject {
    Q_OBJECT
private slots:
    // SendMessage delivers at once and returns whether the receiver accepted; a number the
    // receiver does not handle and a null receiver both give false.
    void sendIsSynchronousAndReportsHandling() {
        Receiver receiver;
        receiver.handles = ORVO_WM_CLIPSELECT;
        QVERIFY(SendMessage(&receiver, ORVO_WM_CLIPSELECT, 7, -3));
        QCOMPARE(receiver.seen.size(), 1); // delivered before SendMessage returned
        QCOMPARE(receiver.seen[0].wParam, uintptr_t(7));
        QCOMPARE(receiver.seen[0].lParam, intptr_t(-3));
        QVERIFY(!SendMessage(&receiver, ORVO_WM_CLIPPREVIEW));
        QVERIFY(!SendMessage(nullptr, ORVO_WM_CLIPPREVIEW));
    }

    // A worker thread posts 100 messages through the plain WindowHandle interface; none may arrive
    // until this thread's event loop runs, and then all arrive here in posting order.
    void handlePostsFromAnyThreadToTheReceiversThread() {
        Receiver receiver;
        PostingWindowHandle handle(&receiver);
        WindowHandle *raw = &handle; // what a library sees
        std::unique_ptr<QThread> worker(QThread::create([raw] {
            for (int i = 0; i < 100; ++i)
                raw->post(raw, ORVO_WM_CLIP_FINISHED, uintptr_t(i), intptr_t(-i));
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        // The worker has ended, but this thread has not processed any events yet; QTRY_COMPARE
        // below spins its event loop.
        QVERIFY(receiver.seen.isEmpty()); // queued, not delivered on the worker
        QTRY_COMPARE(receiver.seen.size(), 100);
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(receiver.seen[i].message, uint32_t(ORVO_WM_CLIP_FINISHED));
            QCOMPARE(receiver.seen[i].wParam, uintptr_t(i)); // in posting order
            QCOMPARE(receiver.seen[i].thread, QThread::currentThread());
        }
    }

    // One 80x60 frame of pure blue is made as a JPEG; the centre pixel must still be nearly pure
    // blue, with room left for JPEG loss.
    void decodesAJpegFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("blue.jpg");
        QVERIFY(!test::makeMedia(path,
                                 {"-f", "lavfi", "-i", "color=0x0000ff:size=80x60,format=yuvj444p",
                                  "-frames:v", "1", "-q:v", "1"})
                     .isEmpty());
        const QImage image = DecodeJpegFile(path);
        QCOMPARE(image.size(), QSize(80, 60));
        const QColor centre = image.pixelColor(40, 30);
        QVERIFY2(centre.blue() > 240 && centre.red() < 20 && centre.green() < 20,
                 qPrintable(centre.name()));
    }

    // Inputs that must all decode to a null image: nothing, text, a bare start marker, a PNG
    // signature and 4096 bytes of pattern.
    void rejectsWhatIsNoJpeg_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello, this is not a picture");
        QTest::newRow("start marker only") << QByteArray("\xff\xd8\xff", 3);
        QByteArray png("\x89PNG\r\n\x1a\n");
        QTest::newRow("png signature") << png;
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) ^ (i >> 3));
        QTest::newRow("noise") << noise;
    }
    void rejectsWhatIsNoJpeg() {
        QFETCH(QByteArray, data);
        QVERIFY(DecodeJpeg(data).isNull());
    }

    // A file that cannot be read also gives a null image.
    void missingFileGivesNullImage() { QVERIFY(DecodeJpegFile("/no/such/file.jpg").isNull()); }
};

QTEST_GUILESS_MAIN(Platform)
#include "tst_platform.moc"
