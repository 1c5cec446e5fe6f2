// The clip entry: the record the list keeps of the engine's report, what
// the entry draws where, its three frame looks, which ranges setPoints
// accepts, texts kept inside their boxes and the outcome badges.
#include "controlkit.h"

#include "gui/controls/imageitem.h"
#include "gui/controls/listpanel.h"
#include "support/clippanel.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <algorithm>
#include <cstring>

using namespace orvo;

namespace {

const QColor kGrey(128, 128, 128);
const QColor kLime(0, 255, 0);
// The skin's highlight colour, which the pointer's frame takes.
const QColor kHighlight(44, 108, 168);

struct Record {
    QByteArray path = "clip.avi";
    QByteArray video = "mpeg4";
    QByteArray audio = "mp3";
    ClipInfo info{};
    Record(int duration, int width, int height, const QByteArray &file = "clip.avi",
           const QByteArray &videoFormat = "mpeg4", const QByteArray &audioFormat = "mp3")
        : path(file), video(videoFormat), audio(audioFormat) {
        info.path = path.constData();
        info.video_format = video.constData();
        info.audio_format = audio.constData();
        info.duration = duration;
        info.width = width;
        info.height = height;
        for (int i = 0; i < 6; ++i)
            info.values[i] = 100 + i;
    }
};

QImage Thumbnail() {
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(QColor(10, 120, 200));
    thumb.setPixelColor(0, 0, QColor(250, 250, 0));
    thumb.setPixelColor(79, 59, QColor(0, 250, 250));
    return thumb;
}

// Whether the picture shows `text` with its top-left corner at (x, y), as the
// same font draws it on the entry's grey.
bool DrawnAt(const QImage &picture, int x, int y, const QString &text) {
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(kGrey);
    QPainter painter(&expected);
    painter.setFont(Image_Item::TextFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(x, y, picture.width(), picture.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.end();
    const QFontMetrics metrics(Image_Item::TextFont());
    // Inside the border, which the right-hand column may reach.
    const QRect area =
        QRect(x, y, metrics.horizontalAdvance(text), metrics.height()) & QRect(2, 2, 384, 60);
    for (int py = area.top(); py <= area.bottom(); ++py)
        for (int px = area.left(); px <= area.right(); ++px)
            if (picture.pixel(px, py) != expected.pixel(px, py))
                return false;
    return true;
}

// The right-hand column: at 250, or as far left as the largest frame size
// needs to stay inside the frame with the face at hand.
int RightColumn() {
    const QFontMetrics metrics(Image_Item::TextFont());
    return std::min(250, 386 - metrics.horizontalAdvance("Clip Resolution : 10000x10000"));
}

} // namespace

// A clip list of one clip, its record made of record (the engine's report)
// with the test's thumbnail.
struct OneClip {
    ClipList clips;
    explicit OneClip(const Record &record) {
        clips.append(ClipRecordFromInfo(record.info, Thumbnail()));
    }
    const ClipRecord &clip() const { return *clips.at(0); }
    // The entry as the list draws it now.
    QImage drawn() const { return Image_Item(clip()).Picture(); }
};

class ClipEntry : public QObject {
    Q_OBJECT
private slots:
    // The engine may leave its texts out, and a record may come without a
    // thumbnail: the entry still draws, with empty values and grey where
    // the thumbnail goes.
    void drawsWhatTheRecordLacks_data() {
        QTest::addColumn<bool>("withTexts");
        QTest::addColumn<bool>("withThumbnail");
        QTest::newRow("no thumbnail") << true << false;
        QTest::newRow("no texts") << false << true;
    }
    void drawsWhatTheRecordLacks() {
        QFETCH(bool, withTexts);
        QFETCH(bool, withThumbnail);
        ClipInfo info{};
        Record record(75, 320, 240);
        if (withTexts)
            info = record.info;
        const ClipRecord clip = ClipRecordFromInfo(info, withThumbnail ? Thumbnail() : QImage());
        QCOMPARE(clip.path.isEmpty(), !withTexts);
        QCOMPARE(clip.duration, withTexts ? 75 : 0);
        QCOMPARE(clip.frameWidth(), withTexts ? 320 : 0);
        QCOMPARE(clip.stopPoint, withTexts ? 75 : 0);
        const QImage picture = Image_Item(clip).Picture();
        QCOMPARE(picture.size(), QSize(388, 64));
        QCOMPARE(picture.pixelColor(40, 30), withThumbnail ? QColor(10, 120, 200) : kGrey);
        QVERIFY(DrawnAt(picture, 90, 4, withTexts ? "Clip Name : clip.avi" : "Clip Name : "));
    }

    // The list keeps a copy of the engine's record and gives it back
    // through its roles.
    void storesACopyOfTheRecord() {
        Record record(75, 320, 240);
        OneClip one(record);
        std::memcpy(record.path.data(), "XXXX", 4); // the engine reuses its texts
        const QModelIndex clip = one.clips.index(0);
        QCOMPARE(clip.data(ClipList::PathRole).toString(), QString("clip.avi"));
        QCOMPARE(clip.data(ClipList::DurationRole).toInt(), 75);
        QCOMPARE(clip.data(ClipList::VideoFormatRole).toString(), QString("mpeg4"));
        QCOMPARE(clip.data(ClipList::AudioFormatRole).toString(), QString("mp3"));
        QCOMPARE(clip.data(ClipList::MediaRole).value<QList<int>>(),
                 (QList<int>{320, 240, 100, 101, 102, 103, 104, 105}));
        QCOMPARE(clip.data(ClipList::StartPointRole).toInt(), 0);
        QCOMPARE(clip.data(ClipList::StopPointRole).toInt(), 75);
        QCOMPARE(clip.data(ClipList::ThumbnailRole).value<QImage>(), Thumbnail());
        QCOMPARE(clip.data(ClipList::OutcomeRole).toInt(), int(ClipOutcome::None));
        QCOMPARE(clip.data(ClipList::RecordRole).value<ClipRecord>().path, QString("clip.avi"));
    }

    void drawnTexts_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("text");
        QTest::newRow("name") << 90 << 4 << "Clip Name : clip.avi";
        QTest::newRow("duration") << 90 << 18 << "Clip Duration : 00:01:15";
        QTest::newRow("resolution") << RightColumn() << 18 << "Clip Resolution : 320x240";
        QTest::newRow("video") << 90 << 32 << "Video Format : mpeg4";
        QTest::newRow("audio") << RightColumn() << 32 << "Audio Format : mp3";
        QTest::newRow("start") << 90 << 46 << "Start Point : 00:00:00";
        QTest::newRow("stop") << RightColumn() << 46 << "Stop Point : 00:01:15";
    }
    void drawnTexts() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, text);
        const QImage picture = OneClip(Record(75, 320, 240)).drawn();
        QCOMPARE(picture.size(), QSize(388, 64));
        QVERIFY(DrawnAt(picture, x, y, text));
        QVERIFY(!DrawnAt(picture, x, y, text + "0"));
        QVERIFY(!DrawnAt(picture, x + 1, y, text));
    }

    // The thumbnail is drawn in the clip's proportions inside its frame,
    // centred on black: neither a portrait nor a wide clip is squashed.
    void thumbnailKeepsTheClipsShape_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("picture");
        QTest::newRow("4:3 fills the frame") << 320 << 240 << QRect(2, 2, 80, 60);
        QTest::newRow("portrait 9:16") << 1080 << 1920 << QRect(25, 2, 33, 60);
        QTest::newRow("wide 2.39:1") << 1920 << 804 << QRect(2, 15, 80, 33);
        QTest::newRow("size unknown fills the frame") << 0 << 0 << QRect(2, 2, 80, 60);
    }
    void thumbnailKeepsTheClipsShape() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, picture);
        QCOMPARE(Image_Item::ThumbnailRect(QSize(80, 60), width, height), picture);
        Record record(75, width, height);
        QImage thumbnail(80, 60, QImage::Format_RGB32);
        thumbnail.fill(QColor(10, 120, 200));
        const QImage drawn = Image_Item(ClipRecordFromInfo(record.info, thumbnail)).Picture();
        for (int y = 2; y < 62; ++y)
            for (int x = 2; x < 82; ++x) {
                const QColor expected = picture.contains(x, y) ? QColor(10, 120, 200) : Qt::black;
                if (drawn.pixelColor(x, y) != expected)
                    QFAIL(qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }

    void drawnField() {
        const QImage picture = OneClip(Record(75, 320, 240)).drawn();
        QCOMPARE(picture.pixelColor(2, 2), QColor(250, 250, 0));   // thumbnail at (2, 2)
        QCOMPARE(picture.pixelColor(81, 61), QColor(0, 250, 250)); // at its own size
        QCOMPARE(picture.pixelColor(40, 30), QColor(10, 120, 200));
        QCOMPARE(picture.pixelColor(85, 40), kGrey);
        QCOMPARE(picture.pixelColor(1, 1), kGrey);
        for (const QPoint p : {QPoint(0, 30), QPoint(200, 0), QPoint(387, 30), QPoint(200, 63)})
            QCOMPARE(picture.pixelColor(p), QColor(Qt::black));
    }

    // Lime when selected, grey when not, the window's highlight colour while
    // the pointer is over it,
    // in the list as it shows the entry and in the entry's own picture; the
    // frame is two pixels wide on every side.
    void frameLooks() {
        OneClip one(Record(75, 320, 240));
        controlkit::MessageLog window;
        QPalette skinned = window.palette();
        skinned.setColor(QPalette::Highlight, kHighlight);
        window.setPalette(skinned);
        auto *list = new TListPanel(&window);
        list->setGeometry(10, 10, 420, 300);
        list->setModel(&one.clips);
        QVERIFY(controlkit::ShowAndWait(&window));
        QTest::mouseMove(&window, QPoint(500, 300));
        QItemSelectionModel *selection = list->selectionModel();
        const QModelIndex clip = one.clips.index(0);
        const QList<QPoint> frame{QPoint(0, 30),  QPoint(1, 30),  QPoint(386, 30), QPoint(387, 30),
                                  QPoint(200, 0), QPoint(200, 1), QPoint(200, 62), QPoint(200, 63)};
        const auto frameIs = [&](const QColor &colour) {
            const QImage painted = test::shownEntry(*list, 0);
            Image_Item own(one.clip());
            own.SetLook(colour == kHighlight ? Image_Item::Look::Hot
                        : colour == kLime    ? Image_Item::Look::Selected
                                             : Image_Item::Look::Normal,
                        kHighlight);
            for (const QPoint p : frame)
                if (painted.pixelColor(p) != colour || own.Picture().pixelColor(p) != colour)
                    return false;
            // Two pixels wide: the thumbnail and the row below the top frame
            // keep their colours (the latter is the grey field).
            return painted.pixelColor(2, 30) == QColor(10, 120, 200) &&
                   painted.pixelColor(200, 2) == kGrey;
        };
        const QPoint onEntry = test::entryPoint(0);
        selection->select(clip, QItemSelectionModel::ClearAndSelect);
        QVERIFY(list->Selected(0));
        QVERIFY(frameIs(kLime));
        QTest::mouseMove(list->ListArea(), onEntry);
        QVERIFY(frameIs(kHighlight));
        QVERIFY(list->Selected(0));
        QTest::mouseMove(&window, QPoint(500, 300));
        QVERIFY(frameIs(kLime));
        selection->select(clip, QItemSelectionModel::Deselect);
        QVERIFY(!list->Selected(0));
        QVERIFY(frameIs(kGrey));
        QTest::mouseMove(list->ListArea(), onEntry);
        QVERIFY(frameIs(kHighlight));
        // A change of the selection under the pointer shows over it, as the
        // last thing that happened to the entry.
        selection->select(clip, QItemSelectionModel::Select);
        QVERIFY(frameIs(kLime));
        QTest::mouseMove(list->ListArea(), onEntry + QPoint(5, 0));
        QVERIFY(frameIs(kLime));
        selection->select(clip, QItemSelectionModel::Deselect);
        QTest::mouseMove(&window, QPoint(500, 300));
        QVERIFY(frameIs(kGrey));
    }

    void setPoints_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("stop");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("start beyond the current stop") << 30 << 40 << false;
        QTest::newRow("whole clip") << 0 << 100 << true;
        QTest::newRow("reversed") << 20 << 10 << false;
        QTest::newRow("past the end") << 0 << 101 << false;
        QTest::newRow("before the start of the clip") << -1 << 20 << false;
        QTest::newRow("stop before the current start") << 0 << 9 << false;
        QTest::newRow("narrower") << 12 << 18 << true;
    }
    void setPoints() {
        QFETCH(int, start);
        QFETCH(int, stop);
        QFETCH(bool, accepted);
        OneClip one(Record(100, 320, 240));
        QVERIFY(one.clips.setPoints(0, 10, 20));
        QCOMPARE(one.clips.setPoints(0, start, stop), accepted);
        QCOMPARE(one.clip().startPoint, accepted ? start : 10);
        QCOMPARE(one.clip().stopPoint, accepted ? stop : 20);
        const int shownStart = accepted ? start : 10;
        const int shownStop = accepted ? stop : 20;
        const QImage picture = one.drawn();
        QVERIFY(DrawnAt(picture, 90, 46,
                        QString("Start Point : 00:00:%1").arg(shownStart, 2, 10, QChar('0'))));
        QVERIFY(DrawnAt(picture, RightColumn(), 46,
                        QString("Stop Point : 00:0%1:%2")
                            .arg(shownStop / 60)
                            .arg(shownStop % 60, 2, 10, QChar('0'))));
    }

    void zeroDuration() {
        OneClip one(Record(0, 320, 240));
        QVERIFY(!one.clips.setPoints(0, 0, 1));
        QVERIFY(one.clips.setPoints(0, 0, 0));
        QVERIFY(DrawnAt(one.drawn(), RightColumn(), 46, "Stop Point : 00:00:00"));
    }

    // Long values never run out of their boxes nor into the next column: a
    // path loses its middle (its start and its file name stay), other
    // values their end; frame sizes up to 10000x10000 stay whole.
    void textsStayInTheirBoxes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<bool>("pathWhole");
        const QString deep = "/home/someone/Videos/holidays/2026/summer by the sea/"
                             "camera two/the long walk along the beach at sunset.mp4";
        QTest::newRow("short") << "/in/a.avi" << QSize(320, 240) << "mpeg4"
                               << "mp3" << true;
        QTest::newRow("deep path, full HD") << deep << QSize(1920, 1080) << "h264"
                                            << "aac" << false;
        QTest::newRow("one long name")
            << "/" + QString(120, 'x') + ".mkv" << QSize(3840, 2160) << "hevc"
            << "opus" << false;
        QTest::newRow("largest frame, long formats")
            << deep << QSize(10000, 10000) << "h264 (High 4:4:4 Predictive) yuv444p10le"
            << "pcm_s24le (24 bit little endian, 6 channels)" << false;
    }
    void textsStayInTheirBoxes() {
        QFETCH(QString, path);
        QFETCH(QSize, frame);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(bool, pathWhole);
        Record record(3725, frame.width(), frame.height(), path.toUtf8(), video.toUtf8(),
                      audio.toUtf8());
        const OneClip one(record);
        const QImage picture = one.drawn();
        const QList<EntryText> texts = Image_Item::LayOutTexts(one.clip());
        QCOMPARE(texts.size(), 7);
        const QFontMetrics metrics(Image_Item::TextFont());
        const QRect inside(2, 2, 384, 60);
        for (int i = 0; i < texts.size(); ++i) {
            const EntryText &t = texts[i];
            QVERIFY2(metrics.horizontalAdvance(t.text) <= t.box.width(), qPrintable(t.text));
            QVERIFY2(inside.contains(t.box), qPrintable(t.text));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!t.box.intersects(texts[j].box), qPrintable(t.text));
            QVERIFY2(DrawnAt(picture, t.box.x(), t.box.y(), t.text), qPrintable(t.text));
        }
        const QString name = texts[0].text;
        QCOMPARE(name == "Clip Name : " + path, pathWhole);
        QVERIFY(name.startsWith("Clip Name : " + path.left(6)));
        QVERIFY(name.endsWith(path.right(6)));
        QCOMPARE(texts[1].text, QString("Clip Duration : 01:02:05"));
        QCOMPARE(texts[2].text,
                 QString("Clip Resolution : %1x%2").arg(frame.width()).arg(frame.height()));
        QVERIFY(texts[3].text.startsWith("Video Format : " + video.left(4)));
        QVERIFY(texts[4].text.startsWith("Audio Format : " + audio.left(4)));
        QCOMPARE(texts[6].text, QString("Stop Point : 01:02:05"));
        // The whole path on hover.
        QCOMPARE(Image_Item::HoverText(one.clip()), path);
    }

    // The badge sits on the thumbnail's corner in the outcome's colour with
    // a white sign, touches nothing else, and goes without a trace.
    void outcomeBadges_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("hover");
        QTest::newRow("converted") << int(ClipOutcome::Converted) << "" << QColor(0x3b, 0xa7, 0x5a)
                                   << "/in/a.avi\nConverted";
        QTest::newRow("failed") << int(ClipOutcome::Failed) << "no video stream"
                                << QColor(0xd6, 0x44, 0x44) << "/in/a.avi\nFailed: no video stream";
        QTest::newRow("failed without a reason")
            << int(ClipOutcome::Failed) << "" << QColor(0xd6, 0x44, 0x44) << "/in/a.avi\nFailed";
        QTest::newRow("stopped") << int(ClipOutcome::Stopped) << "" << QColor(0xf3, 0x9a, 0x24)
                                 << "/in/a.avi\nStopped";
        QTest::newRow("copied") << int(ClipOutcome::Copied) << "(i) Copied the picture"
                                << QColor(0x2f, 0x7f, 0xd0) << "/in/a.avi\nCopied";
        QTest::newRow("not verified")
            << int(ClipOutcome::NotVerified) << "the file has no sound" << QColor(0x8e, 0x5b, 0xc8)
            << "/in/a.avi\nWritten but not verified: the file has no sound";
    }
    void outcomeBadges() {
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        QFETCH(QColor, colour);
        QFETCH(QString, hover);
        OneClip one(Record(75, 320, 240, "/in/a.avi"));
        const QImage before = one.drawn();
        one.clips.setOutcome(0, ClipOutcome(outcome), reason);
        QCOMPARE(one.clips.index(0).data(ClipList::OutcomeRole).toInt(), outcome);
        QCOMPARE(one.clips.index(0).data(ClipList::OutcomeReasonRole).toString(), reason);
        QCOMPARE(Image_Item::HoverText(one.clip()), hover);

        const QImage after = one.drawn();
        const QRect mark = Image_Item::MarkRect();
        QVERIFY(QRect(2, 2, 80, 60).contains(mark)); // on the thumbnail, away from the texts
        int inColour = 0, white = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QColor c = after.pixelColor(x, y);
                if (!mark.contains(x, y)) {
                    QCOMPARE(after.pixel(x, y), before.pixel(x, y));
                    continue;
                }
                inColour += std::abs(c.red() - colour.red()) +
                                std::abs(c.green() - colour.green()) +
                                std::abs(c.blue() - colour.blue()) <
                            30;
                white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
            }
        QVERIFY2(inColour > mark.width() * mark.height() / 6,
                 qPrintable(QString::number(inColour)));
        QVERIFY2(white > 10, qPrintable(QString::number(white)));

        one.clips.setOutcome(0, ClipOutcome::None);
        QCOMPARE(one.drawn(), before);
        QCOMPARE(Image_Item::HoverText(one.clip()), QString("/in/a.avi"));
    }

    // Each sign differs from the others, so the outcomes tell apart without
    // their colours too.
    void outcomeSignsDiffer() {
        OneClip one(Record(75, 320, 240));
        QList<QImage> whites;
        for (ClipOutcome o : {ClipOutcome::Converted, ClipOutcome::Failed, ClipOutcome::Stopped,
                              ClipOutcome::Copied, ClipOutcome::NotVerified}) {
            one.clips.setOutcome(0, o);
            QImage sign = one.drawn().copy(Image_Item::MarkRect());
            for (int y = 0; y < sign.height(); ++y)
                for (int x = 0; x < sign.width(); ++x)
                    sign.setPixel(x, y, qGray(sign.pixel(x, y)) > 240 ? 0xffffffff : 0xff000000);
            for (const QImage &other : whites)
                QVERIFY(sign != other);
            whites << sign;
        }
    }
};

QTEST_MAIN(ClipEntry)
#include "tst_imageitem.moc"
