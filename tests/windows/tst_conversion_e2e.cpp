// Conversion runs with the real engine on clips made by the ffmpeg program,
// the outputs judged by ffprobe and by their pixels, and proved by the real
// checker (a run whose check found fault shows a box the tests would see).
#include "gui/application.h"
#include "gui/controls/imageitem.h"
#include "runfixture.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"
#include "support/testmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace orvo;
using orvo::test::ScriptedSeam;

namespace {

// Engine library built with the tests; initTestCase skips the whole suite when it is absent.
const QString kEngine = test::builtEngine();

using test::label;

// Fields read from ffprobe's JSON. Each stays 0 when the output has no video stream or no format
// duration.
struct Probed {
    int width = 0;
    int height = 0;
    double duration = 0;
};

// When there are several video streams, the last one gives the size. The duration comes from a
// text field, so missing text gives 0.
Probed probe(const QString &file) {
    const QJsonObject json = QJsonDocument::fromJson(test::probeJson(file)).object();
    Probed p;
    for (const QJsonValue &stream : json["streams"].toArray()) {
        if (stream["codec_type"].toString() == "video") {
            p.width = stream["width"].toInt();
            p.height = stream["height"].toInt();
        }
    }
    p.duration = json["format"].toObject()["duration"].toString().toDouble();
    return p;
}

// The mean luma of a rectangle of the frame at the given second.
double meanLuma(const QString &file, double second, const QRect &area) {
    // Receives one frame decoded at the given second as raw 8-bit gray, one byte per pixel.
    QByteArray frame;
    test::runProgram("ffmpeg",
                     {"-nostdin", "-v", "error", "-ss", QString::number(second), "-i", file,
                      "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                     &frame);
    // Every output here is expected to be 320x240. Any other byte count gives -1 rather than
    // reading outside the frame.
    if (frame.size() != 320 * 240)
        return -1;
    double sum = 0;
    // QRect's right() and bottom() are inclusive, so the loops cover exactly width × height
    // pixels. For example, QRect(0, 2, 320, 24) covers rows 2 to 25.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += uchar(frame[y * 320 + x]);
    return sum / (area.width() * area.height());
}

// Sorted by name and including hidden files, so any partial file left in the folder would make the
// comparisons fail.
QStringList folderContent(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class ConversionEndToEnd : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_media;
    QString m_out;

    // Each call gives a fresh output folder, out1/, out2/ and so on, numbered by a counter shared
    // by all tests. Tests therefore never see one another's outputs.
    test::RunWindows makeWindows() {
        static int serial = 0;
        m_out = m_dir.path() + QString("/out%1/").arg(++serial);
        return test::makeRunWindows(m_dir.path(), kEngine, m_out);
    }

private slots:
    // Sources with names that test naming: a space in "b wide", an extra dot in "c.tall". a.avi
    // carries mp2 sound, long.mp4 lasts 90 s so a stop can land inside it, and phone.mp4 lasts a
    // fractional 1.6 s.
    void initTestCase() {
        ORVO_SKIP_WITHOUT_ENGINE();
        test::usePrivateHome(m_dir.path());
        m_media = m_dir.path() + "/media/";
        QDir().mkpath(m_media);
        const QStringList mpeg4{"-c:v", "mpeg4", "-q:v", "5"};
        QVERIFY(
            !test::makeClip(m_media + "a.avi", 4, 320, 240, true, {"-c:v", "mpeg4", "-c:a", "mp2"})
                 .isEmpty());
        QVERIFY(!test::makeClip(m_media + "b wide.mp4", 6, 1280, 720, true, mpeg4).isEmpty());
        QVERIFY(!test::makeClip(m_media + "c.tall.mkv", 10, 400, 720, true, mpeg4).isEmpty());
        QVERIFY(!test::makeClip(m_media + "long.mp4", 90, 640, 480, true, mpeg4).isEmpty());
        QVERIFY(!test::makeMedia(m_media + "phone.mp4",
                                 {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1.6",
                                  "-f", "lavfi", "-i", "sine=duration=1.6", "-c:v", "mpeg4", "-c:a",
                                  "aac", "-shortest"})
                     .isEmpty());
        for (const char *name : {"d1.mp4", "d3.mp4", "gone.mp4"})
            QVERIFY(!test::makeClip(m_media + name, 2, 320, 240, true, mpeg4).isEmpty());
    }

    void threeClipsOfDifferentSizes() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        w.main->TB_AS_Keep->SetChecked(true);
        test::addClip(*w.main, m_media + "a.avi", 4, 320, 240);
        test::addClip(*w.main, m_media + "b wide.mp4", 6, 1280, 720);
        // The last two numbers give start and stop points of 2 and 7 s, so c.tall is expected to
        // last 5 s.
        test::addClip(*w.main, m_media + "c.tall.mkv", 10, 400, 720, 2, 7);
        // A file already holding the first clip's name stays as it is.
        QVERIFY(QDir().mkpath(m_out));
        // Because this file already holds a.MP4, the run must write the first clip as a1.MP4 and
        // leave "mine" untouched.
        QFile taken(m_out + "a.MP4");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
        taken.close();

        emit p.TB_Start->clicked();
        QVERIFY(w.main->queue().converting());
        test::waitForTheEnd(*w.main);

        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));
        QCOMPARE(folderContent(m_out),
                 (QStringList{"a.MP4", "a1.MP4", "b wide.MP4", "c.tall.MP4"}));
        QCOMPARE(taken.open(QIODevice::ReadOnly) ? taken.readAll() : QByteArray(), "mine");
        const struct {
            const char *name;
            double duration;
        } outputs[] = {{"a1.MP4", 4}, {"b wide.MP4", 6}, {"c.tall.MP4", 5}};
        for (const auto &o : outputs) {
            const Probed probed = probe(m_out + o.name);
            QCOMPARE(QSize(probed.width, probed.height), QSize(320, 240));
            // Durations are allowed 0.35 s either way.
            QVERIFY2(qAbs(probed.duration - o.duration) < 0.35,
                     qPrintable(QString("%1 lasts %2").arg(o.name).arg(probed.duration)));
        }
        // 1280 x 720 in 320 x 240: bars of 30 rows above and below.
        const QString wide = m_out + "b wide.MP4";
        // Scaled to 320 wide, 1280x720 is 180 rows high, leaving (240 − 180) / 2 = 30 rows per
        // bar. Rows 2–25 and 214–237 lie inside the bars and must be dark (below 24). Rows 40–199
        // hold the test picture and must be brighter (above 40).
        QVERIFY(meanLuma(wide, 3, QRect(0, 2, 320, 24)) < 24);
        QVERIFY(meanLuma(wide, 3, QRect(0, 214, 320, 24)) < 24);
        QVERIFY(meanLuma(wide, 3, QRect(0, 40, 320, 160)) > 40);
        // 400 x 720: bars of 92 columns left and right.
        const QString tall = m_out + "c.tall.MP4";
        // Columns 2–87 and 232–317 lie inside the side bars and must be dark. Columns 100–219 hold
        // the picture.
        QVERIFY(meanLuma(tall, 2, QRect(2, 0, 86, 240)) < 24);
        QVERIFY(meanLuma(tall, 2, QRect(232, 0, 86, 240)) < 24);
        QVERIFY(meanLuma(tall, 2, QRect(100, 0, 120, 240)) > 40);

        QCOMPARE(label(p, "Label_CP"), QString("100"));
        QCOMPARE(label(p, "Label_TP"), QString("100"));
        // The end of a successful run opens the output folder exactly once, as a file URL.
        QCOMPARE(seam.links, QStringList{QUrl::fromLocalFile(m_out).toString()});
    }

    // The clip record holds whole seconds; a whole clip still converts to
    // its real end, a trimmed one to its stop point.
    void wholeClipsConvertToTheirRealEnd() {
        ScriptedSeam seam;
        auto w = makeWindows();
        // phone.mp4 is recorded as 1 whole second, yet its output must last its real 1.6 s. The
        // two c.tall entries, trimmed to 3–10 and 0–4, must last 7 and 4 s; the second is named
        // c.tall1.MP4.
        test::addClip(*w.main, m_media + "phone.mp4", 1, 320, 240);
        test::addClip(*w.main, m_media + "c.tall.mkv", 10, 400, 720, 3, 10);
        test::addClip(*w.main, m_media + "c.tall.mkv", 10, 400, 720, 0, 4);
        emit w.progress->TB_Start->clicked();
        test::waitForTheEnd(*w.main);
        QVERIFY2(seam.boxes.isEmpty(), qPrintable(seam.boxes.value(0).text));
        const struct {
            const char *name;
            double duration;
        } outputs[] = {{"phone.MP4", 1.6}, {"c.tall.MP4", 7}, {"c.tall1.MP4", 4}};
        for (const auto &o : outputs) {
            const double lasts = probe(m_out + o.name).duration;
            QVERIFY2(qAbs(lasts - o.duration) < 0.2,
                     qPrintable(QString("%1 lasts %2").arg(o.name).arg(lasts)));
        }
    }

    void stopDuringTheSecondOfThree() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        test::addClip(*w.main, m_media + "d1.mp4", 2, 320, 240);
        test::addClip(*w.main, m_media + "long.mp4", 90, 640, 480);
        test::addClip(*w.main, m_media + "d3.mp4", 2, 320, 240);
        emit p.TB_Start->clicked();
        // Waits up to 60 s for the run to reach long.mp4, the second clip.
        QTRY_COMPARE_WITH_TIMEOUT(w.main->queue().currentIndex(), 1, 60000);
        // The engine's status lines move the position shown.
        QTRY_VERIFY_WITH_TIMEOUT(label(p, "Label_CurrentTime") != "00:00:00", 60000);
        QVERIFY(w.main->queue().converting());
        emit p.TB_Stop->clicked();
        test::waitForTheEnd(*w.main);

        // Only the first clip's output remains: the stopped clip leaves nothing under its name,
        // and d3 never starts.
        QCOMPARE(folderContent(m_out), QStringList{"d1.MP4"});
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Information);
        QCOMPARE(seam.boxes[0].text, QString("Stop converting process by user!"));
        QVERIFY(seam.links.isEmpty());
        // After the stop, Start is shown again and Stop is hidden.
        QVERIFY(!p.TB_Start->isHidden());
        QVERIFY(p.TB_Stop->isHidden());
    }

    void aClipWhoseSourceIsGone() {
        ScriptedSeam seam;
        auto w = makeWindows();
        TProgressWindow &p = *w.progress;
        // The clip is listed while its copy exists and is deleted before Start, so only the run
        // finds the source gone.
        const QString gone = m_dir.path() + "/gone.mp4";
        QVERIFY(QFile::copy(m_media + "gone.mp4", gone));
        test::addClip(*w.main, m_media + "d1.mp4", 2, 320, 240);
        test::addClip(*w.main, gone, 2, 320, 240);
        test::addClip(*w.main, m_media + "d3.mp4", 2, 320, 240);
        QVERIFY(QFile::remove(gone));

        emit p.TB_Start->clicked();
        test::waitForTheEnd(*w.main);

        QCOMPARE(folderContent(m_out), (QStringList{"d1.MP4", "d3.MP4"}));
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        const QString prefix = "These clips could not be converted:\ngone.mp4: ";
        QVERIFY2(seam.boxes[0].text.startsWith(prefix), qPrintable(seam.boxes[0].text));
        // Something must follow the prefix, namely the engine's reason.
        QVERIFY(seam.boxes[0].text.size() > prefix.size()); // with the engine's reason
        // The folder is still opened, because d1 and d3 were written.
        QCOMPARE(seam.links, QStringList{QUrl::fromLocalFile(m_out).toString()});
    }

    // A clip whose file the checker does not prove (the test seam cuts each
    // written file to 3000 bytes) is kept, its entry says so with the
    // checker's reason, and the run's end box lists it.
    void aDamagedOutputIsMarkedNotVerified() {
        // The test seam reads this variable. The scope guard unsets it on every exit from the
        // test, including a failed check, so later tests write whole files.
        qputenv("ORVO_TEST_DAMAGE_OUTPUT", "3000");
        const auto undo = qScopeGuard([] { qunsetenv("ORVO_TEST_DAMAGE_OUTPUT"); });
        ScriptedSeam seam;
        auto w = makeWindows();
        test::addClip(*w.main, m_media + "d1.mp4", 2, 320, 240);
        emit w.progress->TB_Start->clicked();
        test::waitForTheEnd(*w.main);

        QCOMPARE(folderContent(m_out), QStringList{"d1.MP4"});
        // A size of exactly 3000 bytes shows the output was kept as cut, not deleted or rewritten.
        QCOMPARE(QFileInfo(m_out + "d1.MP4").size(), 3000);
        const ClipRecord &clip = *w.main->clips().at(0);
        QCOMPARE(clip.outcome, ClipOutcome::NotVerified);
        QVERIFY(!clip.outcomeReason.isEmpty());
        // Entry's hover text: the source path, then the checker's reason after "Written but not
        // verified: ".
        QCOMPARE(Image_Item::HoverText(clip),
                 m_media + "d1.mp4\nWritten but not verified: " + clip.outcomeReason);
        QCOMPARE(seam.boxes.size(), 1);
        QCOMPARE(seam.boxes[0].kind, BoxKind::Error);
        QCOMPARE(seam.boxes[0].text,
                 "These clips were written but could not be verified:\nd1.mp4: " +
                     clip.outcomeReason);
    }
};

// A custom main so that the program's OrvoApplication exists before the test object and runs the
// tests.
int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    ConversionEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_conversion_e2e.moc"
