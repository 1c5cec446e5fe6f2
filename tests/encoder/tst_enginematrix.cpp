// The clips users bring (tests/support/mediamatrix), one group per run as
// ORVO_MATRIX_GROUP names it: each clip's thumbnail against the frame the
// ffmpeg program decodes at the same time, and its conversion with every
// shipped device family, as the program builds the engine's vector.
#include "core/catalogue.h"
#include "core/convertdef.h"
#include "core/devicefamily.h"
#include "core/outputprofile.h"
#include "core/profiletext.h"
#include "core/runmath.h"
#include "enginekit.h"
#include "support/mediamatrix.h"
#include "support/testmedia.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <cmath>

using namespace orvo;
using namespace orvo::test;

namespace {

// A mean difference of 80x60 grey levels above this is another picture: a
// smear of missing references, a frame from elsewhere, a picture on its side.
constexpr double kSamePicture = 12.0;

// The families the matrix converts to: the first five, and those of today's
// that shape the picture differently (a box, the clip's own size) or write
// another container and sound (WebM with Opus).
const QList<int> kMatrixFamilies = {0, 1, 2, 3, 4, kFamilyPhone, 7, kFamilyKeepSize};

struct Family {
    int index = 0;
    QString format, extension;
    ProfileFields profile;               // the first five families
    std::optional<ModernProfile> modern; // today's
};

// The shipped catalogue's default profile of each device family.
QList<Family> shippedFamilies() {
    const ProfileCatalogue catalogue(ORVO_SOURCE_DIR "/data/Output.dll");
    QList<Family> families;
    for (int i : kMatrixFamilies) {
        const QString section = CatalogueSection(i);
        const int number = catalogue.readInteger(section, "DefaultIndex", 0);
        const QString text = catalogue.readText(section, "Profile" + QString::number(number), "");
        const OutputProfile profile = LoadOutputProfile(catalogue, i, number, text);
        families.append(
            {i, profile.format(), profile.extension(), CutProfileText(text), profile.modern});
    }
    return families;
}

// "30000/1001" as a number; 0 for none.
double fraction(const QString &text) {
    const QStringList parts = text.split('/');
    return parts.size() == 2 && parts[1].toDouble() > 0 ? parts[0].toDouble() / parts[1].toDouble()
                                                        : 0;
}

// The program's vector for a profile of today's families, aspect kept by its
// box and no pads.
QStringList modernVector(const ModernProfile &profile, const QString &source,
                         const QString &destination) {
    ConvertDef request;
    ApplyModernProfile(request, profile);
    request.StartText = "00:00:00";
    request.SourcePath = source;
    request.Volume = "100";
    request.DestinationPath = destination;
    request.PadTop = request.PadBottom = request.PadLeft = request.PadRight = "0";
    request.Format = profile.container;
    QStringList vector;
    for (const QByteArray &text : BuildConvertArgs(request))
        vector << QString::fromUtf8(text);
    return vector;
}

// The frame a profile of today's families makes of a picture shown at
// width x height: inside its box turned the picture's way, never larger,
// sides even (one pixel either way for rounding).
QSize fittedSize(const ModernProfile &profile, double width, double height) {
    double scale = 1;
    if (!profile.keepsSize()) {
        const bool portrait = height > width;
        const double boxW = portrait ? profile.boxHeight : profile.boxWidth;
        const double boxH = portrait ? profile.boxWidth : profile.boxHeight;
        scale = std::min({1.0, boxW / width, boxH / height});
    }
    return QSize(int(width * scale) & ~1, int(height * scale) & ~1);
}

double number(const QJsonObject &object, const char *key) {
    return object.value(key).toString().toDouble();
}

// ffprobe's view of a file, asked once: its format and first stream of a type.
struct Probed {
    Probed() = default;
    explicit Probed(const QString &file) : all(QJsonDocument::fromJson(probeJson(file)).object()) {}
    QJsonObject format() const { return all.value("format").toObject(); }
    QJsonObject stream(const QString &type) const {
        for (const QJsonValue &stream : all.value("streams").toArray())
            if (stream.toObject().value("codec_type").toString() == type)
                return stream.toObject();
        return {};
    }
    QJsonObject all;
};

// Where a file's picture ends: its last packet's time and duration (a
// frame's length at the stream's rate where the file gives none).
double pictureEnd(const QString &file) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", "v:0", "-show_entries",
                "packet=pts_time,duration_time:stream=avg_frame_rate", "-of", "json", file},
               &out);
    const QJsonObject all = QJsonDocument::fromJson(out).object();
    const QStringList rate = all.value("streams")
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value("avg_frame_rate")
                                 .toString()
                                 .split('/');
    const double frame =
        rate.size() == 2 && rate[0].toDouble() > 0 ? rate[1].toDouble() / rate[0].toDouble() : 0.04;
    double end = 0;
    for (const QJsonValue &packet : all.value("packets").toArray()) {
        const QJsonObject p = packet.toObject();
        const double length = p.contains("duration_time") ? number(p, "duration_time") : frame;
        end = std::max(end, number(p, "pts_time") + length);
    }
    return end;
}

} // namespace

class TestEngineMatrix : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    EngineKit engine_;
    QList<MatrixClip> clips_;
    QMap<QString, QString> made_;    // clip name -> its file
    QMap<QString, QString> missing_; // clip name -> why it was not made
    QMap<QString, double> seconds_;  // clip name -> its true length, when not its own figure
    QMap<QString, Probed> probed_;   // clip name -> ffprobe's view of it
    QList<Family> families_;

    QString clipPath(const QString &name) {
        if (missing_.contains(name))
            return {};
        return made_.value(name);
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(engine_.loaded());
        const QString group = qEnvironmentVariable("ORVO_MATRIX_GROUP");
        clips_ = mediaMatrix(group);
        QVERIFY2(!clips_.isEmpty(), qPrintable("no clips in group " + group));
        families_ = shippedFamilies();
        for (const Family &family : families_)
            QVERIFY2(family.modern || family.profile.frameWidth > 0, qPrintable(family.format));
        for (const MatrixClip &clip : clips_) {
            QString why;
            const QString path = makeMatrixClip(clip, folder_.path(), &why, &seconds_[clip.name]);
            if (path.isEmpty()) {
                missing_[clip.name] = why;
                qWarning("NOTE: %s is not in this run: %s", qPrintable(clip.name), qPrintable(why));
            } else {
                made_[clip.name] = path;
                probed_.insert(clip.name, Probed(path));
            }
        }
    }

    void thumbnail_data() {
        QTest::addColumn<QString>("name");
        for (const MatrixClip &clip : clips_)
            QTest::newRow(qPrintable(clip.name)) << clip.name;
    }

    // The 80x60 picture is the clip's frame near the chosen time (5 s, or a
    // third into a shorter clip), as the ffmpeg program decodes it.
    void thumbnail() {
        QFETCH(QString, name);
        const QString source = clipPath(name);
        if (source.isEmpty())
            QSKIP(qPrintable(missing_.value(name)));
        const QString jpeg = folder_.filePath(name + ".jpg");
        QCOMPARE(
            engine_.entries.picture(source.toUtf8().constData(), 5, "80x60", jpeg.toUtf8().constData()), 0);
        QVERIFY(QFileInfo(jpeg).size() >= 1024);
        const double duration = number(probed_.value(name).format(), "duration");
        const double at = duration > 0 ? std::min(5.0, duration / 3) : 0;
        const QByteArray ours = smallGreyFrame(jpeg, 0);
        QByteArray theirs = smallGreyFrame(source, at);
        if (theirs.isEmpty()) // a clip that ends before then shows its last frame
            theirs = smallGreyFrame(source, 0, "reverse");
        QVERIFY2(!theirs.isEmpty(), "the ffmpeg program decodes no frame there");
        const double difference = meanDifference(ours, theirs);
        QVERIFY2(
            difference <= kSamePicture,
            qPrintable(QString("differs by %1 from the frame at %2 s").arg(difference).arg(at)));
    }

    void convert_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family");
        for (const MatrixClip &clip : clips_)
            for (int i = 0; i < families_.size(); ++i)
                QTest::newRow(qPrintable(clip.name + " to " + CatalogueSection(families_[i].index)))
                    << clip.name << i;
    }

    // Converted as the program asks, aspect kept: the whole clip, picture
    // and sound starting together, sound in the profile's channels, the
    // picture upright and in its shape.
    void convert() {
        QFETCH(QString, name);
        QFETCH(int, family);
        const QString source = clipPath(name);
        if (source.isEmpty())
            QSKIP(qPrintable(missing_.value(name)));
        const MatrixClip clip = *std::find_if(clips_.begin(), clips_.end(),
                                              [&](const MatrixClip &c) { return c.name == name; });
        const Family &target = families_[family];
        const ProfileFields &profile = target.profile;

        ClipInfo record{};
        QCOMPARE(engine_.entries.fileInfo(source.toUtf8().constData(), &record), 0);
        const Padding pads =
            KeepRatioPadding(record.width, record.height, profile.frameWidth, profile.frameHeight);
        const QString out = folder_.filePath(QString("out-%1-%2").arg(family).arg(name));
        QDir().mkpath(out);
        const QString destination = out + "/clip" + target.extension;
        const QStringList vector =
            target.modern ? modernVector(*target.modern, source, destination)
                          : EngineKit::vector(source, destination,
                                              {{"-s", profile.frameSize.toLower()},
                                               {"-r", profile.frameRate},
                                               {"-b", profile.videoBitRate},
                                               {"-ab", profile.audioBitRate},
                                               {"-ar", SampleRateText(profile.sampleRate)},
                                               {"-ac", profile.channels},
                                               {"-f", target.format},
                                               {"-padtop", QString::number(pads.top)},
                                               {"-padbottom", QString::number(pads.bottom)},
                                               {"-padleft", QString::number(pads.left)},
                                               {"-padright", QString::number(pads.right)}});
        const auto end = engine_.convert(vector, 180000);
        QVERIFY(end);
        QVERIFY2(end->outcome == ORVO_CLIP_DONE, qPrintable(end->reason));
        QCOMPARE(filesIn(out), QStringList{"clip" + target.extension});
        // Notes for the user; the line saying which encoder wrote the clip
        // is information for its tooltip only.
        QStringList notes = end->reason.split('\n', Qt::SkipEmptyParts);
        notes.removeIf([](const QString &line) { return line.startsWith(ORVO_INFO_PREFIX); });
        if (clip.truncated)
            QVERIFY2(notes.join('\n').contains("ends early"), qPrintable(end->reason));
        else
            QVERIFY2(notes.isEmpty(), qPrintable(end->reason));

        const Probed sourceFacts = probed_.value(name);
        const Probed outFacts(destination);
        const QJsonObject picture = outFacts.stream("video");
        const double rate = target.modern ? fraction(picture.value("avg_frame_rate").toString())
                                          : LeadingDecimal(profile.frameRate);
        const double frame = 1 / rate;
        if (target.modern) {
            // The shape a viewer sees, in the box; the rate a ceiling.
            const QSize wanted = fittedSize(*target.modern, record.width, record.height);
            const QSize made(picture.value("width").toInt(), picture.value("height").toInt());
            QVERIFY2(std::abs(made.width() - wanted.width()) <= 2 &&
                         std::abs(made.height() - wanted.height()) <= 2,
                     qPrintable(QString("%1x%2, not %3x%4")
                                    .arg(made.width())
                                    .arg(made.height())
                                    .arg(wanted.width())
                                    .arg(wanted.height())));
            const double ceiling = target.modern->maxFrameRate.toDouble();
            QVERIFY2(ceiling == 0 || rate <= ceiling + 0.01, qPrintable(QString::number(rate)));
        } else {
            QCOMPARE(picture.value("width").toInt(), profile.frameWidth);
            QCOMPARE(picture.value("height").toInt(), profile.frameHeight);
        }
        const double declared = number(sourceFacts.format(), "duration");
        const double length = number(outFacts.format(), "duration");
        if (clip.truncated) {
            QVERIFY2(length > 0.5 && length < declared * 0.75, qPrintable(QString::number(length)));
        } else {
            const double expected = seconds_[name] > 0 ? seconds_[name] : declared;
            // Opus in WebM lasts to the end of its last 20 ms frame and its
            // encoder's look-ahead, as the ffmpeg program writes it too.
            const double opus = outFacts.stream("audio").value("codec_name") == "opus" ? 0.027 : 0;
            QVERIFY2(std::abs(length - expected) <= std::max(frame, 0.05) + opus + 1e-3,
                     qPrintable(QString("lasts %1 s, the source %2 s").arg(length).arg(expected)));
        }

        // The picture lasts to the source picture's end: the last frame
        // keeps its duration however few frames there are.
        if (!clip.truncated && seconds_[name] == 0) {
            const double sourceEnd =
                pictureEnd(source) - number(sourceFacts.format(), "start_time");
            // Matroska gives its streams no duration: the packets tell.
            const double end =
                target.modern ? pictureEnd(destination) - number(outFacts.format(), "start_time")
                              : number(picture, "start_time") + number(picture, "duration");
            QVERIFY2(std::abs(end - sourceEnd) <= std::max(frame, 0.05) + 1e-3,
                     qPrintable(QString("the picture ends at %1 s, the source's at %2 s")
                                    .arg(end)
                                    .arg(sourceEnd)));
        }

        const QJsonObject sourceSound = sourceFacts.stream("audio");
        const QJsonObject sound = outFacts.stream("audio");
        if (!sourceSound.isEmpty()) {
            QVERIFY2(!sound.isEmpty(), "the sound is lost");
            const QString sampleRate =
                target.modern ? target.modern->sampleRate : profile.sampleRate;
            const QString channels =
                target.modern ? target.modern->channelChoice.left(1) : profile.channels;
            QCOMPARE(sound.value("channels").toInt(), channels.toInt());
            QCOMPARE(sound.value("sample_rate").toString(), SampleRateText(sampleRate));
            QVERIFY2(std::abs(number(sound, "start_time") - number(picture, "start_time")) <=
                         frame + 1e-3,
                     "picture and sound start apart");
            if (target.index == kFamilyPsp || target.modern)
                QVERIFY2(soundLevel(destination) > 300, "the sound is silent");
        }

        // Today's families: the source's first frame, upright, scaled to the
        // frame made, as the ffmpeg program scales it.
        if (target.modern) {
            const QString shape = QString("scale=%1:%2,setsar=1")
                                      .arg(picture.value("width").toInt())
                                      .arg(picture.value("height").toInt());
            const double difference =
                meanDifference(smallGreyFrame(destination, 0), smallGreyFrame(source, 0, shape));
            QVERIFY2(difference <= kSamePicture,
                     qPrintable(QString("first picture differs by %1").arg(difference)));
            return;
        }
        // The picture: the source's first frame, upright, scaled into the
        // pads as the ffmpeg program scales it (one family is enough).
        if (target.index != kFamilyPsp)
            return;
        // The clip record gives the shape a viewer sees, which the program's
        // keep-ratio pads follow: pixel shape applied, a quarter turn swapped.
        const QJsonObject stored = sourceFacts.stream("video");
        double shownWidth = stored.value("width").toInt();
        double shownHeight = stored.value("height").toInt();
        const QStringList aspect = stored.value("sample_aspect_ratio").toString().split(':');
        if (aspect.size() == 2 && aspect[0].toDouble() > 0 && aspect[1].toDouble() > 0)
            shownWidth *= aspect[0].toDouble() / aspect[1].toDouble();
        for (const QJsonValue &data : stored.value("side_data_list").toArray())
            if (data.toObject().value("rotation").toInt() % 180)
                std::swap(shownWidth, shownHeight);
        QVERIFY2(std::abs(double(record.width) / record.height - shownWidth / shownHeight) <
                     0.01 * shownWidth / shownHeight,
                 qPrintable(QString("record %1x%2").arg(record.width).arg(record.height)));
        const int innerWidth = profile.frameWidth - pads.left - pads.right;
        const int innerHeight = profile.frameHeight - pads.top - pads.bottom;
        const QString shape = QString("scale=%1:%2,setsar=1,pad=%3:%4:%5:%6")
                                  .arg(innerWidth)
                                  .arg(innerHeight)
                                  .arg(profile.frameWidth)
                                  .arg(profile.frameHeight)
                                  .arg(pads.left)
                                  .arg(pads.top);
        const double difference =
            meanDifference(smallGreyFrame(destination, 0), smallGreyFrame(source, 0, shape));
        QVERIFY2(difference <= kSamePicture,
                 qPrintable(QString("first picture differs by %1").arg(difference)));
    }
};

QTEST_GUILESS_MAIN(TestEngineMatrix)
#include "tst_enginematrix.moc"
