// HDR sources: which clips count as HDR, the tone-mapping module against the
// ffmpeg program's own tone-mapping of the same clip (and the washed-out
// picture that plain scaling to 8 bits gives), what a 10-bit HDR encoder is
// told; then the engine's conversions and thumbnails of HDR clips, and that
// a conversion that needs no tone-mapping never brings the filter library
// into the process.
#include "enginekit.h"
#include "hdrsource.h"
#include "input.h"
#include "support/testmedia.h"
#include "tonemap.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libswscale/swscale.h>
}
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace orvo::test;
namespace engine = orvo::encoder;

namespace {

// The ffmpeg program's tone-mapping, the chain the module is built on.
const QString kReferenceChain = "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                                "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,"
                                "format=yuv420p";
const QString kMastering = "master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
                           "WP(15635,16450)L(10000000,1):max-cll=1000,400";

// An SDR test picture (a lavfi source) turned into what a phone records:
// 10-bit BT.2020 with the given transfer, SDR's white at 100 cd/m², in HEVC
// Main 10.
QStringList hdrClip(const QString &transfer, const QString &size, const QString &x265 = {},
                    const QString &picture = "testsrc2", int seconds = 1) {
    return QString(
               "-f lavfi -i %4=size=%1:rate=25:duration=%5 -vf "
               "zscale=tin=709:pin=709:min=709:rin=tv:t=%2:p=2020:m=2020_ncl:r=tv:npl=100,"
               "format=yuv420p10le -c:v libx265 -preset ultrafast -x265-params log-level=error%3 "
               "-color_primaries bt2020 -color_trc %2 -colorspace bt2020nc -color_range tv")
        .arg(size, transfer, x265.isEmpty() ? QString() : ':' + x265, picture)
        .arg(seconds)
        .split(' ');
}

// Every picture of a file's video as the engine's decoder gives it.
bool decodeAll(const QString &file,
               const std::function<bool(const AVStream *, const AVFrame *)> &take) {
    engine::Input input;
    if (input.open(file.toStdString(), nullptr) < 0 || input.videoStream() < 0)
        return false;
    const AVStream *stream = input.format()->streams[input.videoStream()];
    std::string reason;
    engine::CodecPtr decoder = engine::openDecoder(stream, &reason, 1);
    engine::PacketPtr packet = engine::makePacket();
    engine::FramePtr frame = engine::makeFrame();
    if (!decoder)
        return false;
    bool more = true;
    while (more) {
        more = av_read_frame(input.format(), packet.get()) >= 0;
        if (more && packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        avcodec_send_packet(decoder.get(), more ? packet.get() : nullptr);
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            const bool taken = take(stream, frame.get());
            av_frame_unref(frame.get());
            if (!taken)
                return false;
        }
    }
    return true;
}

// 8-bit 4:2:0 pictures written as a YUV4MPEG2 file, which the ffmpeg
// program reads as they are.
class Y4mWriter {
public:
    bool open(const QString &path, int width, int height) {
        file_.setFileName(path);
        return file_.open(QIODevice::WriteOnly) &&
               file_.write(QString("YUV4MPEG2 W%1 H%2 F25:1 Ip A1:1 C420jpeg\n")
                               .arg(width)
                               .arg(height)
                               .toLatin1()) > 0;
    }
    bool write(const AVFrame *frame) {
        if (frame->format != AV_PIX_FMT_YUV420P || file_.write("FRAME\n") < 0)
            return false;
        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane ? 1 : 0;
            for (int y = 0; y < AV_CEIL_RSHIFT(frame->height, shift); ++y)
                if (file_.write(reinterpret_cast<const char *>(frame->data[plane]) +
                                    y * frame->linesize[plane],
                                AV_CEIL_RSHIFT(frame->width, shift)) < 0)
                    return false;
        }
        return true;
    }

private:
    QFile file_;
};

// Each picture of an HDR clip tone-mapped by the module to 8 bits into
// `ours` and, as the engine shapes SDR pictures, only scaled to 8 bits into
// `plain` (both YUV4MPEG2, complete on return). The number of pictures, or
// -1 with the reason.
int mapClip(const QString &clip, const engine::ToneMapModule &module, const QString &ours,
            const QString &plain, std::string &reason) {
    engine::ToneMapper mapper(module);
    Y4mWriter mapped, scaled;
    SwsContext *scaler = nullptr;
    engine::FramePtr out = engine::makeFrame(), flat = engine::makeFrame();
    int pictures = 0;
    const bool decoded = decodeAll(clip, [&](const AVStream *stream, const AVFrame *in) {
        if (!engine::isHdr(stream) || !engine::isHdr(in))
            return false;
        const int width = in->width, height = in->height;
        if (pictures++ == 0) {
            if (!mapper.open(width, height, AVPixelFormat(in->format),
                             engine::hdrSourceOf(stream, in).colour, AV_PIX_FMT_YUV420P, reason) ||
                !mapped.open(ours, width, height) || !scaled.open(plain, width, height))
                return false;
            scaler = sws_getContext(width, height, AVPixelFormat(in->format), width, height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
            flat->width = width;
            flat->height = height;
            flat->format = AV_PIX_FMT_YUV420P;
            if (!scaler || av_frame_get_buffer(flat.get(), 0) < 0)
                return false;
        }
        // Tagged as what it now is.
        if (mapper.run(in, out.get(), reason) < 0 || out->width != width || out->height != height ||
            out->color_primaries != AVCOL_PRI_BT709 || out->color_trc != AVCOL_TRC_BT709 ||
            out->colorspace != AVCOL_SPC_BT709 || out->color_range != AVCOL_RANGE_MPEG ||
            !mapped.write(out.get()))
            return false;
        av_frame_unref(out.get());
        sws_scale(scaler, in->data, in->linesize, 0, height, flat->data, flat->linesize);
        return scaled.write(flat.get());
    });
    sws_freeContext(scaler);
    return decoded ? pictures : -1;
}

// The SSIM of each picture of a against its pair in b, by the ffmpeg program.
QList<double> ssimPerPicture(const QString &a, const QString &b) {
    QByteArray report; // a line per picture: "n:1 Y:... All:0.99 (...)"
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-i", a, "-i", b, "-lavfi",
                "[0:v][1:v]ssim=stats_file=-", "-f", "null", "-"},
               &report);
    QList<double> all;
    for (const QRegularExpressionMatch &match :
         QRegularExpression("All:([0-9.]+)").globalMatch(QString::fromUtf8(report)))
        all << match.captured(1).toDouble();
    return all;
}

// The mean chroma saturation of a file's pictures (signalstats' SATAVG).
double meanSaturation(const QString &file) {
    QByteArray report;
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-i", file, "-vf",
                "signalstats,metadata=print:key=lavfi.signalstats.SATAVG:file=-", "-f", "null",
                "-"},
               &report);
    double sum = 0;
    int pictures = 0;
    for (const QRegularExpressionMatch &match :
         QRegularExpression("SATAVG=([0-9.]+)").globalMatch(QString::fromUtf8(report))) {
        sum += match.captured(1).toDouble();
        ++pictures;
    }
    return pictures ? sum / pictures : -1;
}

// The first frame's mastering display and content light levels as ffprobe
// reads them, and its colour fields.
QJsonObject firstFrameHdr(const QString &file) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1", "-show_frames",
                "-of", "json", file},
               &out);
    const QJsonObject frame =
        QJsonDocument::fromJson(out).object().value("frames").toArray().first().toObject();
    QJsonObject hdr;
    for (const char *field : {"color_primaries", "color_transfer", "color_space", "color_range"})
        hdr.insert(field, frame.value(field));
    for (const QJsonValue &data : frame.value("side_data_list").toArray()) {
        const QString type = data.toObject().value("side_data_type").toString();
        if (type.startsWith("Mastering display") || type.startsWith("Content light"))
            hdr.insert(type, data);
    }
    return hdr;
}

// One picture encoded by libx265 as the signal says, as a raw HEVC stream.
// The picture's own HDR side data is left out: what reaches the stream
// comes from the signal alone.
bool encodeWith(const engine::HdrSignal &signal, const AVFrame *picture, const QString &file) {
    const AVCodec *x265 = avcodec_find_encoder_by_name("libx265");
    engine::CodecPtr encoder(x265 ? avcodec_alloc_context3(x265) : nullptr);
    engine::FramePtr copy(av_frame_clone(picture));
    if (!encoder || !copy)
        return false;
    encoder->width = picture->width;
    encoder->height = picture->height;
    encoder->pix_fmt = AVPixelFormat(picture->format);
    encoder->time_base = {1, 25};
    signal.applyTo(encoder.get());
    const QByteArray params = "log-level=error" + QByteArray(signal.x265Params.empty() ? "" : ":") +
                              QByteArray::fromStdString(signal.x265Params);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "x265-params", params.constData(), 0);
    const int opened = avcodec_open2(encoder.get(), x265, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false;
    av_frame_remove_side_data(copy.get(), AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    av_frame_remove_side_data(copy.get(), AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
    copy->pict_type = AV_PICTURE_TYPE_NONE;
    copy->pts = 0;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || avcodec_send_frame(encoder.get(), copy.get()) < 0 ||
        avcodec_send_frame(encoder.get(), nullptr) < 0)
        return false;
    engine::PacketPtr packet = engine::makePacket();
    while (avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
        out.write(reinterpret_cast<const char *>(packet->data), packet->size);
        av_packet_unref(packet.get());
    }
    return out.size() > 0;
}

// A file's first picture as 80x60 RGB by the ffmpeg program, through the
// filters of chain (which ends in a comma); empty when nothing decodes.
QByteArray smallRgb(const QString &file, const QString &chain = {}) {
    QByteArray out;
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-i", file, "-frames:v", "1", "-vf",
                chain + "scale=80:60:flags=area,format=rgb24", "-f", "rawvideo", "-"},
               &out);
    return out.size() == 80 * 60 * 3 ? out : QByteArray();
}

// How colourful an RGB picture is: the mean of each pixel's largest less
// its smallest component.
double colourfulness(const QByteArray &rgb) {
    double sum = 0;
    for (qsizetype at = 0; at + 3 <= rgb.size(); at += 3) {
        const auto [low, high] =
            std::minmax({uint8_t(rgb[at]), uint8_t(rgb[at + 1]), uint8_t(rgb[at + 2])});
        sum += high - low;
    }
    return rgb.isEmpty() ? -1 : sum / (rgb.size() / 3);
}

// A file's picture stream's colour tags as ffprobe reads them.
QStringList colourTags(const QString &file) {
    const QJsonObject stream = probeStream(file, "video");
    QStringList tags;
    for (const char *field : {"color_primaries", "color_transfer", "color_space", "color_range"})
        tags << stream.value(field).toString();
    return tags;
}

} // namespace

class TestEngineHdr : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    EngineKit engine_;

    QString path(const QString &name) const { return folder_.filePath(name); }
    void make(const QString &name, const QStringList &args) {
        QVERIFY2(!makeMedia(path(name), args).isEmpty(), qPrintable(name));
    }
    // The ffmpeg program's tone-mapping of a clip scaled to a size, as
    // YUV4MPEG2.
    QString reference(const QString &clip, const QSize &size) {
        const QString file =
            path(QString("%1.%2x%3.y4m").arg(clip).arg(size.width()).arg(size.height()));
        return makeMedia(
            file, {"-i", path(clip), "-vf",
                   kReferenceChain +
                       QString(",scale=%1:%2:flags=area").arg(size.width()).arg(size.height()),
                   "-f", "yuv4mpegpipe"});
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(engine_.loaded());
        make("pq.mp4", hdrClip("smpte2084", "256x144", kMastering));
        make("pqbare.mp4", hdrClip("smpte2084", "256x144"));
        make("pqsmall.mp4", hdrClip("smpte2084", "128x72", kMastering));
        make("hlg.mp4", hdrClip("arib-std-b67", "256x144"));
        make("hlglight.mp4", hdrClip("arib-std-b67", "256x144", "max-cll=600,150"));
        make("sdr10.mp4", {"-f", "lavfi", "-i", "testsrc2=size=256x144:rate=25:duration=1", "-vf",
                           "format=yuv420p10le", "-c:v", "libx265", "-preset", "ultrafast",
                           "-x265-params", "log-level=error", "-color_primaries", "bt709",
                           "-color_trc", "bt709", "-colorspace", "bt709"});
        make("pq8.mp4", {"-f", "lavfi", "-i", "testsrc2=size=256x144:rate=25:duration=1", "-vf",
                         "format=yuv420p", "-c:v", "libx265", "-preset", "ultrafast",
                         "-x265-params", "log-level=error", "-color_primaries", "bt2020",
                         "-color_trc", "smpte2084", "-colorspace", "bt2020nc"});
        QVERIFY(!makeClip(path("sdr.mp4"), 2, 320, 240).isEmpty());
        QVERIFY(QFile::copy(path("pq.mp4"), path("pqturned.mp4")) &&
                turnQuarter(path("pqturned.mp4")));
        // Parts of two seconds start at its key frames, a second apart.
        make("pqlong.mp4",
             hdrClip("smpte2084", "256x144", "keyint=25:min-keyint=25", "testsrc2", 8));
        // Still colour bars: any picture the thumbnail takes is the same.
        make("pqbars.mp4", hdrClip("smpte2084", "256x144", kMastering, "smptehdbars"));
        make("hlgbars.mp4", hdrClip("arib-std-b67", "256x144", {}, "smptehdbars"));
    }

    // Each picture as the ffmpeg program's zscale and tonemap chain makes
    // it; plain scaling to 8 bits, as the engine does for SDR, leaves a
    // flat, washed-out picture instead.
    void toneMapsAsTheFfmpegProgram_data() {
        QTest::addColumn<QString>("clip");
        QTest::newRow("PQ with its mastering display") << "pq.mp4";
        QTest::newRow("HLG") << "hlg.mp4";
    }
    void toneMapsAsTheFfmpegProgram() {
        QFETCH(QString, clip);
        const QString ours = path(clip + ".ours.y4m"), plain = path(clip + ".plain.y4m");
        const QString reference = path(clip + ".reference.y4m");
        engine::ToneMapModule module(ORVO_PROGRAM_DIR);
        QVERIFY2(module.loaded(), module.reason().c_str());
        std::string reason;
        const int pictures = mapClip(path(clip), module, ours, plain, reason);
        QVERIFY2(pictures >= 0, reason.c_str());
        QCOMPARE(pictures, 25);
        QVERIFY(
            !makeMedia(reference, {"-i", path(clip), "-vf", kReferenceChain, "-f", "yuv4mpegpipe"})
                 .isEmpty());

        const QList<double> same = ssimPerPicture(ours, reference);
        QCOMPARE(same.size(), 25);
        for (double ssim : same)
            QVERIFY2(ssim > 0.99, qPrintable(QString("SSIM %1 against the reference").arg(ssim)));
        const QList<double> washed = ssimPerPicture(plain, reference);
        QCOMPARE(washed.size(), 25);
        for (double ssim : washed)
            QVERIFY2(ssim < 0.9, qPrintable(QString("plain scaling: SSIM %1").arg(ssim)));
        // Washed out: the colours fade when the picture is not tone-mapped.
        const double wanted = meanSaturation(reference), got = meanSaturation(ours),
                     faded = meanSaturation(plain);
        QVERIFY(wanted > 20);
        QVERIFY2(std::abs(got - wanted) < 0.05 * wanted,
                 qPrintable(QString("saturation %1, %2 wanted").arg(got).arg(wanted)));
        QVERIFY2(faded < 0.75 * wanted,
                 qPrintable(QString("plain scaling: saturation %1 of %2").arg(faded).arg(wanted)));
    }

    // A picture of another size sets the mapper up again: each comes out
    // as a mapper set up for its own size makes it.
    void followsTheSize() {
        std::vector<engine::FramePtr> firsts;
        for (const QString clip : {"pq.mp4", "pqsmall.mp4"})
            QVERIFY(decodeAll(path(clip), [&](const AVStream *, const AVFrame *in) {
                if (firsts.size() < (clip == "pq.mp4" ? 1 : 2))
                    firsts.emplace_back(av_frame_clone(in));
                return true;
            }));
        QCOMPARE(firsts.size(), size_t(2));
        engine::ToneMapModule module(ORVO_PROGRAM_DIR);
        const auto mapped = [&](engine::ToneMapper &mapper, const AVFrame *in) {
            engine::FramePtr out = engine::makeFrame();
            std::string reason;
            if (mapper.run(in, out.get(), reason) < 0)
                return QByteArray();
            QByteArray luma;
            for (int y = 0; y < out->height; ++y)
                luma.append(reinterpret_cast<const char *>(out->data[0] + y * out->linesize[0]),
                            out->width);
            return luma;
        };
        const auto opened = [&](engine::ToneMapper &mapper, const AVFrame *like) {
            std::string reason;
            return mapper.open(like->width, like->height, AVPixelFormat(like->format),
                               engine::colourOf(like), AV_PIX_FMT_YUV420P, reason);
        };
        engine::ToneMapper both(module), large(module), small(module);
        QVERIFY(opened(both, firsts[0].get()) && opened(large, firsts[0].get()) &&
                opened(small, firsts[1].get()));
        const QByteArray first = mapped(both, firsts[0].get());
        const QByteArray second = mapped(both, firsts[1].get());
        QCOMPARE(first.size(), 256 * 144);
        QCOMPARE(second.size(), 128 * 72);
        QVERIFY(first == mapped(large, firsts[0].get()));
        QVERIFY(second == mapped(small, firsts[1].get()));
    }

    // The source's colours win over what a picture is tagged as: one scaled
    // beforehand (as the engine scales before it tone-maps) carries no tags
    // and comes out as the tagged one does.
    void untaggedPicturesMapAsTagged() {
        engine::FramePtr tagged;
        engine::ColourFields colour;
        QVERIFY(decodeAll(path("pq.mp4"), [&](const AVStream *stream, const AVFrame *in) {
            if (!tagged) {
                tagged.reset(av_frame_clone(in));
                colour = engine::hdrSourceOf(stream, in).colour;
            }
            return true;
        }));
        QVERIFY(tagged && engine::isHdr(tagged.get()));
        engine::FramePtr bare(av_frame_clone(tagged.get()));
        bare->color_primaries = AVCOL_PRI_UNSPECIFIED;
        bare->color_trc = AVCOL_TRC_UNSPECIFIED;
        bare->colorspace = AVCOL_SPC_UNSPECIFIED;
        bare->color_range = AVCOL_RANGE_UNSPECIFIED;
        engine::ToneMapModule module(ORVO_PROGRAM_DIR);
        QByteArray lumas[2];
        for (int i = 0; i < 2; ++i) {
            const AVFrame *in = i ? bare.get() : tagged.get();
            engine::ToneMapper mapper(module);
            engine::FramePtr out = engine::makeFrame();
            std::string reason;
            QVERIFY2(mapper.open(in->width, in->height, AVPixelFormat(in->format), colour,
                                 AV_PIX_FMT_YUV420P, reason) &&
                         mapper.run(in, out.get(), reason) >= 0,
                     reason.c_str());
            for (int y = 0; y < out->height; ++y)
                lumas[i].append(reinterpret_cast<const char *>(out->data[0] + y * out->linesize[0]),
                                out->width);
        }
        QCOMPARE(lumas[0].size(), 256 * 144);
        QVERIFY(lumas[0] == lumas[1]);
        QCOMPARE(bare->color_trc, AVCOL_TRC_UNSPECIFIED); // the caller's frame as it was
    }

    // Without the module the mapper says why, naming where it looked: in
    // the folder of the file the engine's code is in (here this test).
    void saysWhyWithoutTheModule() {
        engine::ToneMapModule missing("/nonexistent");
        QVERIFY(!missing.loaded());
        engine::ToneMapper mapper(missing);
        std::string reason;
        QVERIFY(!mapper.open(256, 144, AV_PIX_FMT_YUV420P10LE,
                             {AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084}, AV_PIX_FMT_YUV420P, reason));
        QVERIFY2(QString::fromStdString(reason).contains("/nonexistent/libEncoderHdr.so"),
                 reason.c_str());
        QVERIFY(QString::fromStdString(reason).startsWith("HDR pictures cannot be tone-mapped"));
        const std::string beside = engine::ToneMapModule::besideEngine().reason();
        QVERIFY2(QString::fromStdString(beside).contains(ORVO_TEST_DIR "/libEncoderHdr.so"),
                 beside.c_str());
    }

    // Which clips are HDR, and what an HDR one tells a 10-bit encoder: the
    // stream libx265 writes from it carries the source's colours, mastering
    // display and light levels as ffprobe reads them.
    void signalling_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("hdr");
        QTest::addColumn<bool>("metadata");
        QTest::newRow("PQ with mastering display and light levels") << "pq.mp4" << true << true;
        QTest::newRow("PQ without them") << "pqbare.mp4" << true << false;
        QTest::newRow("HLG") << "hlg.mp4" << true << false;
        QTest::newRow("HLG with light levels") << "hlglight.mp4" << true << true;
        QTest::newRow("SDR in 10 bits") << "sdr10.mp4" << false << false;
        QTest::newRow("PQ tagged, 8 bits") << "pq8.mp4" << false << false;
    }
    void signalling() {
        QFETCH(QString, clip);
        QFETCH(bool, hdr);
        QFETCH(bool, metadata);
        engine::HdrSignal signal;
        engine::FramePtr first;
        QVERIFY(decodeAll(path(clip), [&](const AVStream *stream, const AVFrame *in) {
            if (!first) {
                first.reset(av_frame_clone(in));
                signal = engine::hdrSignal(engine::hdrSourceOf(stream, in));
            }
            return engine::isHdr(stream) == hdr && engine::isHdr(in) == hdr;
        }));
        QVERIFY(first);
        const QString params = QString::fromStdString(signal.x265Params);
        QCOMPARE(params.isEmpty(), !metadata);
        QCOMPARE(params.contains("hdr10=1"), metadata && clip.startsWith("pq"));
        if (!hdr) {
            QCOMPARE(signal.colour, engine::ColourFields{});
            return;
        }
        const QString out = path(clip + ".signalled.hevc");
        QVERIFY(encodeWith(signal, first.get(), out));
        const QJsonObject wanted = firstFrameHdr(path(clip));
        QCOMPARE(wanted.contains("Mastering display metadata"), clip == "pq.mp4");
        QCOMPARE(wanted.contains("Content light level metadata"), metadata);
        QCOMPARE(firstFrameHdr(out), wanted);
    }

    // Side data of the stream (as containers carry it) comes before the
    // first frame's; a damaged value stays inside what x265 takes.
    void streamSideDataFirst() {
        AVFormatContext *format = avformat_alloc_context();
        AVStream *stream = avformat_new_stream(format, nullptr);
        QVERIFY(stream);
        stream->codecpar->format = AV_PIX_FMT_YUV420P10LE;
        stream->codecpar->color_primaries = AVCOL_PRI_BT2020;
        stream->codecpar->color_trc = AVCOL_TRC_SMPTE2084;
        auto *display = reinterpret_cast<AVMasteringDisplayMetadata *>(av_stream_new_side_data(
            stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, sizeof(AVMasteringDisplayMetadata)));
        QVERIFY(display);
        *display = {{{{17, 25}, {8, 25}}, {{53, 200}, {69, 100}}, {{3, 20}, {3, 50}}},
                    {{3127, 10000}, {329, 1000}},
                    {-1, 10000},
                    {4000, 1},
                    1,
                    1};
        engine::FramePtr frame = engine::makeFrame();
        frame->format = AV_PIX_FMT_YUV420P10LE;
        AVMasteringDisplayMetadata *other =
            av_mastering_display_metadata_create_side_data(frame.get());
        AVContentLightMetadata *light = av_content_light_metadata_create_side_data(frame.get());
        QVERIFY(other && light);
        other->has_luminance = other->has_primaries = 1;
        other->max_luminance = {1000, 1};
        light->MaxCLL = 800;
        light->MaxFALL = 200;
        const engine::HdrSignal signal =
            engine::hdrSignal(engine::hdrSourceOf(stream, frame.get()));
        avformat_free_context(format);
        QCOMPARE(QString::fromStdString(signal.x265Params),
                 "hdr10=1:repeat-headers=1:master-display=G(13250,34500)B(7500,3000)"
                 "R(34000,16000)WP(15635,16450)L(40000000,0):max-cll=800,200");
        QCOMPARE(signal.colour.transfer, AVCOL_TRC_SMPTE2084);
    }

    // Through the engine, as the program asks: an HDR clip to an 8-bit
    // encoder (today's H.264 and the older devices' MPEG-4) is tone-mapped
    // at the output's size and tagged BT.709; each picture is close to the
    // ffmpeg program's tone-mapping at full size scaled the same way, far
    // from plain scaling, and as colourful; also turned upright, and at an
    // odd size, which zscale takes in 4:4:4 only.
    void convertsToEightBits_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QSize>("size");
        QTest::newRow("PQ to H.264 High") << "pq.mp4"
                                          << "libx264" << QSize(160, 90);
        QTest::newRow("HLG to H.264 High") << "hlg.mp4"
                                           << "libx264" << QSize(160, 90);
        QTest::newRow("PQ stored sideways, to H.264 High") << "pqturned.mp4"
                                                           << "libx264" << QSize(90, 160);
        QTest::newRow("PQ to the PSP's MPEG-4") << "pq.mp4"
                                                << "mpeg4" << QSize(160, 120);
        QTest::newRow("PQ to MPEG-4 of an odd size") << "pq.mp4"
                                                     << "mpeg4" << QSize(161, 121);
    }
    void convertsToEightBits() {
        QFETCH(QString, clip);
        QFETCH(QString, codec);
        QFETCH(QSize, size);
        const QString out =
            path(QString("%1.%2.%3x%4.MP4").arg(clip, codec).arg(size.width()).arg(size.height()));
        const QStringList words =
            codec == "mpeg4"
                ? EngineKit::vector(path(clip), out,
                                    {{"-s", QString("%1x%2").arg(size.width()).arg(size.height())},
                                     {"-r", "25"},
                                     {"-b", "1500"}})
                : EngineKit::deviceVector(path(clip), out, {{"-vcodec", codec}, {"-f", "mp4"}},
                                          {"-crf", "8", "-vprofile", "high", "-level", "auto",
                                           "-fit", "160x160", "-rmax", "30"});
        const std::optional<ClipEnd> end = engine_.convert(words);
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        const QJsonObject stream = probeStream(out, "video");
        QCOMPARE(stream.value("pix_fmt").toString(), "yuv420p");
        QCOMPARE(QSize(stream.value("width").toInt(), stream.value("height").toInt()), size);
        QCOMPARE(colourTags(out), QStringList({"bt709", "bt709", "bt709", "tv"}));

        const QString wanted = reference(clip, size);
        QVERIFY(!wanted.isEmpty());
        const QList<double> same = ssimPerPicture(out, wanted);
        QCOMPARE(same.size(), 25);
        for (double ssim : same)
            QVERIFY2(ssim > 0.95, qPrintable(QString("SSIM %1 against the reference").arg(ssim)));
        const QString plain = out + ".plain.y4m";
        QVERIFY(!makeMedia(plain, {"-i", path(clip), "-vf",
                                   QString("scale=%1:%2:flags=area,format=yuv420p")
                                       .arg(size.width())
                                       .arg(size.height()),
                                   "-f", "yuv4mpegpipe"})
                     .isEmpty());
        for (double ssim : ssimPerPicture(plain, wanted))
            QVERIFY2(ssim < 0.9, qPrintable(QString("plain scaling: SSIM %1").arg(ssim)));
        const double saturation = meanSaturation(wanted);
        QVERIFY2(std::abs(meanSaturation(out) - saturation) < 0.08 * saturation,
                 qPrintable(
                     QString("saturation %1, %2 wanted").arg(meanSaturation(out)).arg(saturation)));
    }

    // To Main 10 the clip stays HDR: no tone-mapping, its transfer,
    // primaries and matrix kept, and its mastering display and light levels
    // (here in the coded stream's SEI alone) read back from the output as
    // from the source, also when the conversion starts at a cut.
    void keepsHdrInMainTen_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<double>("start");
        QTest::newRow("PQ with its mastering display") << "pq.mp4" << 0.0;
        QTest::newRow("PQ from a cut") << "pq.mp4" << 0.4;
        QTest::newRow("HLG with light levels") << "hlglight.mp4" << 0.0;
    }
    void keepsHdrInMainTen() {
        QFETCH(QString, clip);
        QFETCH(double, start);
        const QString out = path(clip + ".main10." + QTest::currentDataTag() + ".MP4");
        const std::optional<ClipEnd> end = engine_.convert(EngineKit::deviceVector(
            path(clip), out,
            {{"-vcodec", "libx265"}, {"-ss", QString::number(start)}, {"-f", "mp4"}},
            {"-crf", "20", "-preset", "faster", "-vprofile", "main10", "-level", "auto", "-fit",
             "1920x1080", "-rmax", "30"}));
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        QCOMPARE(probeStream(out, "video").value("pix_fmt").toString(), "yuv420p10le");
        QCOMPARE(colourTags(out), colourTags(path(clip)));
        QCOMPARE(colourTags(out).mid(0, 3),
                 QStringList(
                     {"bt2020", clip.startsWith("pq") ? "smpte2084" : "arib-std-b67", "bt2020nc"}));
        const QJsonObject wanted = firstFrameHdr(path(clip));
        QVERIFY(wanted.contains("Content light level metadata"));
        QCOMPARE(firstFrameHdr(out), wanted);
        // Not tone-mapped: the pictures are the source's.
        const QString source = path(clip + ".10bit.y4m");
        QVERIFY(!makeMedia(source, {"-ss", QString::number(start), "-i", path(clip), "-pix_fmt",
                                    "yuv420p10le", "-strict", "-1", "-f", "yuv4mpegpipe"})
                     .isEmpty());
        for (double ssim : ssimPerPicture(out, source))
            QVERIFY2(ssim > 0.95, qPrintable(QString("SSIM %1 against the source").arg(ssim)));
    }

    // A clip converted in parts side by side (the older devices' MPEG-4,
    // one lane per core: three here) tone-maps every part: each picture,
    // from the first part to the last, is the ffmpeg program's.
    void toneMapsEveryPart() {
        const QString out = path("pqlong.MP4");
        av_cpu_force_count(3);
        const std::optional<ClipEnd> end =
            engine_.convert(EngineKit::vector(path("pqlong.mp4"), out,
                                              {{"-s", "192x108"}, {"-r", "25"}, {"-b", "1500"}}),
                            180000);
        av_cpu_force_count(0);
        QVERIFY(end);
        QVERIFY2(end->outcome == 0, qPrintable(end->reason));
        const QList<QByteArray> ours = smallGreyPictures(out);
        QCOMPARE(ours.size(), 200);
        const QString scaled = "scale=192:108:flags=area,";
        const QList<QByteArray> wanted =
            smallGreyPictures(path("pqlong.mp4"), kReferenceChain + "," + scaled);
        const QString differ = picturesDiffer(ours, wanted);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        QVERIFY(!picturesDiffer(smallGreyPictures(path("pqlong.mp4"), scaled), wanted).isEmpty());
    }

    // A thumbnail of an HDR clip is tone-mapped: close to the ffmpeg
    // program's tone-mapped picture, as colourful, not the washed-out one
    // plain scaling gives.
    void thumbnailIsToneMapped_data() {
        QTest::addColumn<QString>("clip");
        QTest::newRow("PQ") << "pqbars.mp4";
        QTest::newRow("HLG") << "hlgbars.mp4";
    }
    void thumbnailIsToneMapped() {
        QFETCH(QString, clip);
        const QString picture = path(clip + ".jpg");
        QCOMPARE(engine_.entries.picture(qPrintable(path(clip)), 5, "80x60", qPrintable(picture)), 0);
        const QByteArray ours = smallRgb(picture);
        const QByteArray wanted = smallRgb(path(clip), kReferenceChain + ",");
        const QByteArray plain = smallRgb(path(clip));
        QVERIFY(!ours.isEmpty() && !wanted.isEmpty() && !plain.isEmpty());
        // Plain scaling differs by 18 (PQ) and 9.5 (HLG) levels.
        QVERIFY2(meanDifference(ours, wanted) < 7,
                 qPrintable(QString("differs by %1").arg(meanDifference(ours, wanted))));
        const double colours = colourfulness(wanted);
        QVERIFY2(std::abs(colourfulness(ours) - colours) < 0.1 * colours,
                 qPrintable(
                     QString("colourfulness %1, %2 wanted").arg(colourfulness(ours)).arg(colours)));
        QVERIFY(colourfulness(plain) < 0.75 * colours);
    }

    // An engine without its module beside it fails an HDR clip for an
    // 8-bit encoder at once, with the module's reason and nothing encoded;
    // the same clip to Main 10 needs no module.
    void failsAtTheStartWithoutTheModule() {
        const QString alone = path("alone");
        QVERIFY(QDir().mkpath(alone));
        QVERIFY(QFile::copy(ORVO_PROGRAM_DIR "/libEncoder.so", alone + "/libEncoder.so"));
        const auto convert = [&](const QString &out, const QString &profile, QByteArray &printed) {
            QStringList words = EngineKit::deviceVector(
                path("pq.mp4"), out,
                {{"-vcodec", profile == "main10" ? "libx265" : "libx264"}, {"-f", "mp4"}},
                {"-crf", "20", "-vprofile", profile, "-fit", "1920x1080"});
            words.removeFirst();
            QProcess driver;
            driver.start(ORVO_PROGRAM_DIR "/orvoencode",
                         QStringList{"--engine", alone + "/libEncoder.so"} + words);
            if (!driver.waitForFinished(120000))
                return -1;
            printed = driver.readAllStandardOutput();
            return driver.exitCode();
        };
        QByteArray printed;
        const QString mapped = path("alone.MP4");
        QCOMPARE(convert(mapped, "high", printed), 2);
        QVERIFY2(printed.startsWith("failed: HDR pictures cannot be tone-mapped: the engine's "
                                    "module " +
                                    alone.toUtf8() + "/libEncoderHdr.so did not load"),
                 printed.constData());
        QVERIFY2(!printed.contains("frame="), printed.constData());
        QVERIFY(!QFile::exists(mapped));
        QCOMPARE(convert(path("alone10.MP4"), "main10", printed), 0);
    }

    // A clip that needs no tone-mapping is converted (and its thumbnail
    // taken) without the filter library or the module ever being loaded;
    // the module comes only with an HDR clip for an 8-bit encoder. The
    // dynamic linker's own trace of the engine's driver lists every library
    // it loads.
    void loadsTheFilterLibraryOnlyToToneMap_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("loads");
        QStringList sdr = EngineKit::vector(path("sdr.mp4"), path("sdr.MP4"));
        sdr.removeFirst();
        QTest::newRow("SDR conversion") << sdr << false;
        QTest::newRow("SDR probe and thumbnail")
            << QStringList{"--probe", "--thumbnails", folder_.path(), path("sdr.mp4")} << false;
        const auto hdr = [&](const QString &codec, const QString &profile) {
            QStringList words = EngineKit::deviceVector(
                path("pq.mp4"), path("loads." + profile + ".MP4"),
                {{"-vcodec", codec}, {"-f", "mp4"}}, {"-crf", "20", "-vprofile", profile});
            words.removeFirst();
            return words;
        };
        QTest::newRow("HDR to Main 10") << hdr("libx265", "main10") << false;
        QTest::newRow("HDR to H.264") << hdr("libx264", "high") << true;
    }
    void loadsTheFilterLibraryOnlyToToneMap() {
        QFETCH(QStringList, words);
        QFETCH(bool, loads);
        QProcess driver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_DEBUG", "files");
        driver.setProcessEnvironment(environment);
        driver.start(ORVO_PROGRAM_DIR "/orvoencode", words);
        QVERIFY(driver.waitForFinished(120000));
        const QByteArray trace = driver.readAllStandardError();
        QCOMPARE(driver.exitCode(), 0);
        QVERIFY(words.first() == "--probe" || QFile::exists(words.last()));
        QVERIFY2(trace.contains("/libEncoder.so") && trace.contains("libavcodec.so"),
                 "the linker's trace shows no loading");
        QCOMPARE(trace.contains("libavfilter"), loads);
        QCOMPARE(trace.contains("libEncoderHdr"), loads);
    }
};

QTEST_MAIN(TestEngineHdr)
#include "tst_enginehdr.moc"
