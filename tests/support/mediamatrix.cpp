/*
 * Describes test clips as ffmpeg program arguments and makes one into a file. allClips lists them
 * and mediaMatrix filters them by group. makeMatrixClip first checks each listed encoder with
 * hasEncoder, then runs the program, then applies the clip's Finish step and rotation. The Finish
 * steps alter the made file in place: cutAtLast and cutHalf shorten it, and dropBlockTimes
 * rewrites Matroska cluster and block times, walking elements with ebmlNumber. hasEncoder asks the
 * program for its encoder list once per process.
 */
#include "support/mediamatrix.h"

#include "support/testmedia.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace orvo::test {
namespace {

using Finish = MatrixClip::Finish;

// A lavfi testsrc2 input. With the defaults the filter is testsrc2=size=96x64:rate=25:duration=2.
// The first arg call fills %1 and %2, and the second fills %3 with the seconds.
QStringList picture(const QString &size = "96x64", double seconds = 2, const QString &rate = "25") {
    return {"-f", "lavfi", "-i",
            QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate).arg(seconds)};
}

QStringList tone(double seconds = 2, int rate = 44100) {
    return {"-f", "lavfi", "-i",
            QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds)};
}

// A different tone on every channel of a layout, so a lost channel shows.
QStringList tones(const QString &layout, int channels, double seconds = 2) {
    // Channel i gets 300 + 110·i Hz, so 5.1 with six channels gives 300, 410, 520, 630, 740 and
    // 850 Hz. The expressions are joined by '|', so aevalsrc makes one channel per expression at
    // 48 kHz.
    QStringList waves;
    for (int i = 0; i < channels; ++i)
        waves << QString("0.3*sin(%1*2*PI*t)").arg(300 + 110 * i);
    return {"-f", "lavfi", "-i",
            QString("aevalsrc=%1:c=%2:s=48000:d=%3").arg(waves.join('|'), layout).arg(seconds)};
}

// Output option fragments placed after the inputs. A clip's own later options, such as -preset
// medium or -pix_fmt yuv444p, follow these in the list, and ffmpeg uses the last value given.
const QStringList kX264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
const QStringList kAac{"-c:a", "aac", "-b:a", "64k"};
const QStringList kMp3{"-c:a", "libmp3lame", "-b:a", "64k"};
const QStringList kMp2{"-c:a", "mp2", "-b:a", "128k"};
const QStringList kVorbis{"-c:a", "libvorbis"};

// Each entry follows MatrixClip's field order: name, group, arguments and encoders, then
// optionally finish, seconds, rotated and truncated. Omitted fields keep their defaults.
QList<MatrixClip> allClips() {
    // The default picture and tone: 96x64 at 25 frames a second with a 440 Hz tone at 44100 Hz,
    // both two seconds long.
    const QStringList av = picture() + tone();
    // mpeg4_notimes passes -write_crc32 0 because dropBlockTimes requires a file without CRC
    // elements. makeMatrixClip replaces joined.ts's 4.0 with twice the probed part length.
    return {
        // Codecs.
        {"h264_longgop.mp4",
         "codecs",
         picture("96x64", 3) + tone(3) + kX264 + QStringList{"-g", "250", "-bf", "0"} + kAac,
         {"libx264"}},
        {"h264_bframes.mp4",
         "codecs",
         picture("96x64", 3) + tone(3) + kX264 +
             QStringList{"-preset", "medium", "-g", "12", "-bf", "3"} + kAac,
         {"libx264"}},
        {"h264_opengop.mkv",
         "codecs",
         picture("96x64", 3) + tone(3) + kX264 +
             QStringList{"-preset", "medium", "-bf", "2", "-x264-params",
                         "open-gop=1:keyint=12:min-keyint=12:scenecut=0"} +
             kAac,
         {"libx264"}},
        {"hevc.mkv",
         "codecs",
         av +
             QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                         "log-level=error:keyint=12"} +
             kAac,
         {"libx265"}},
        {"mpeg4.avi",
         "codecs",
         av + QStringList{"-c:v", "mpeg4", "-q:v", "4", "-g", "12"} + kMp3,
         {"mpeg4", "libmp3lame"}},
        {"msmpeg4v3.avi",
         "codecs",
         av + QStringList{"-c:v", "msmpeg4", "-q:v", "4"} + kMp3,
         {"msmpeg4", "libmp3lame"}},
        {"h263.3gp",
         "codecs",
         picture("128x96") + tone(2, 16000) + QStringList{"-c:v", "h263", "-q:v", "4"} + kAac +
             QStringList{"-ac", "1"},
         {"h263"}},
        {"flv1.flv",
         "codecs",
         av + QStringList{"-c:v", "flv", "-q:v", "4"} + kMp3,
         {"flv", "libmp3lame"}},
        {"mpeg1.mpg",
         "codecs",
         av + QStringList{"-c:v", "mpeg1video", "-q:v", "4", "-f", "mpeg"} + kMp2,
         {"mpeg1video", "mp2"}},
        {"mpeg2.vob",
         "codecs",
         picture() + tone(2, 48000) + QStringList{"-c:v", "mpeg2video", "-q:v", "4", "-f", "vob"} +
             kMp2,
         {"mpeg2video", "mp2"}},
        {"theora.ogv",
         "codecs",
         av + QStringList{"-c:v", "libtheora", "-q:v", "6"} + kVorbis,
         {"libtheora", "libvorbis"}},
        {"vp8.webm",
         "codecs",
         av +
             QStringList{"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-b:v",
                         "300k"} +
             kVorbis,
         {"libvpx", "libvorbis"}},
        {"vp9.webm",
         "codecs",
         picture() + tone(2, 48000) +
             QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v",
                         "300k", "-c:a", "libopus"},
         {"libvpx-vp9", "libopus"}},
        {"mjpeg.avi",
         "codecs",
         av +
             QStringList{"-c:v", "mjpeg", "-q:v", "4", "-pix_fmt", "yuvj420p", "-c:a", "pcm_s16le"},
         {"mjpeg"}},
        {"ffv1_4096.mkv",
         "codecs",
         picture("4096x4096", 1, "2") + QStringList{"-c:v", "ffv1"},
         {"ffv1"}},
        // Containers.
        {"h264.mov", "containers", av + kX264 + kAac, {"libx264"}},
        {"mpeg4_noindex.avi",
         "containers",
         av + QStringList{"-c:v", "mpeg4", "-q:v", "4", "-g", "12"} + kMp3,
         {"mpeg4", "libmp3lame"},
         Finish::DropAviIndex},
        {"mpeg4_51_nocues.mkv",
         "containers",
         picture("160x96", 3) + tones("5.1", 6, 3) +
             QStringList{"-c:v", "mpeg4", "-q:v", "4", "-g", "12"} + kAac,
         {"mpeg4"},
         Finish::DropCues},
        // As a camera's editor wrote it: MPEG-4 with B-frames and AAC, and
        // no time the reader can use (the format has no start time). Its
        // first picture comes out a picture late, as the ffmpeg program
        // decodes it too: its picture lasts 3.64 s.
        {"mpeg4_notimes.mkv",
         "containers",
         picture("1280x720", 3.6) + tone(3.6) +
             QStringList{"-c:v", "mpeg4", "-q:v", "4", "-bf", "2", "-g", "12"} + kAac +
             QStringList{"-write_crc32", "0", "-cluster_time_limit", "1000"},
         {"mpeg4"},
         Finish::DropBlockTimes,
         3.64},
        {"vp8_nocues.webm",
         "containers",
         av +
             QStringList{"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-b:v",
                         "300k", "-g", "12"} +
             kVorbis,
         {"libvpx", "libvorbis"},
         Finish::DropCues},
        {"h264.ts", "containers", av + kX264 + QStringList{"-g", "12"} + kAac, {"libx264"}},
        {"mpeg2_wrap.ts",
         "containers",
         picture() + tone(2, 48000) + QStringList{"-c:v", "mpeg2video", "-q:v", "4", "-g", "12"} +
             kMp2 + QStringList{"-output_ts_offset", "95442.5"},
         {"mpeg2video", "mp2"}},
        {"joined.ts",
         "containers",
         av + kX264 + QStringList{"-g", "12"} + kAac,
         {"libx264"},
         Finish::Join,
         4.0},
        {"wmv2.asf",
         "containers",
         av + QStringList{"-c:v", "wmv2", "-q:v", "4", "-c:a", "wmav2"},
         {"wmv2", "wmav2"}},
        // Sound.
        {"silent.mp4", "sound", picture() + kX264, {"libx264"}},
        {"mono.mp4", "sound", av + kX264 + kAac + QStringList{"-ac", "1"}, {"libx264"}},
        {"stereo_pcm.mov",
         "sound",
         picture() + tones("stereo", 2) + kX264 + QStringList{"-c:a", "pcm_s16le"},
         {"libx264"}},
        {"surround51.mkv", "sound", picture() + tones("5.1", 6) + kX264 + kAac, {"libx264"}},
        {"surround71.mkv", "sound", picture() + tones("7.1", 8) + kX264 + kAac, {"libx264"}},
        {"ac3_51.mkv",
         "sound",
         picture() + tones("5.1", 6) + kX264 + QStringList{"-c:a", "ac3"},
         {"libx264", "ac3"}},
        {"two_tracks.mkv",
         "sound",
         picture() + tone() + tones("stereo", 2) + kX264 + kAac +
             QStringList{"-map", "0:v", "-map", "1:a", "-map", "2:a"},
         {"libx264"}},
        {"amrnb.3gp",
         "sound",
         picture("176x144") + tone(2, 8000) +
             QStringList{"-c:v", "h263", "-c:a", "libopencore_amrnb", "-ar", "8000", "-ac", "1"},
         {"h263", "libopencore_amrnb"}},
        {"mp2.mpg",
         "sound",
         picture() + tone(2, 48000) + QStringList{"-c:v", "mpeg1video", "-q:v", "4", "-f", "mpeg"} +
             kMp2,
         {"mpeg1video", "mp2"}},
        {"mp3.avi",
         "sound",
         av + QStringList{"-c:v", "mpeg4", "-q:v", "4"} + kMp3,
         {"mpeg4", "libmp3lame"}},
        {"vorbis.ogv",
         "sound",
         av + QStringList{"-c:v", "libtheora"} + kVorbis,
         {"libtheora", "libvorbis"}},
        {"opus.mkv",
         "sound",
         picture() + tone(2, 48000) + kX264 + QStringList{"-c:a", "libopus"},
         {"libx264", "libopus"}},
        {"sound_late.mkv",
         "sound",
         picture("96x64", 3) + QStringList{"-itsoffset", "0.6"} + tone(2.4) + kX264 + kAac,
         {"libx264"}},
        {"sound_early.mp4",
         "sound",
         QStringList{"-itsoffset", "0.6"} + picture("96x64", 2.4) + tone(3) + kX264 + kAac,
         {"libx264"}},
        // Shapes.
        {"odd_83x37.mkv",
         "shape",
         picture("83x37") + tone() + kX264 + QStringList{"-pix_fmt", "yuv444p"} + kAac,
         {"libx264"}},
        {"tiny_16x16.avi",
         "shape",
         picture("16x16") + tone() + QStringList{"-c:v", "mpeg4"} + kMp3,
         {"mpeg4", "libmp3lame"}},
        {"anamorphic.vob",
         "shape",
         picture("720x480", 1) + tone(1, 48000) +
             QStringList{"-c:v", "mpeg2video", "-q:v", "6", "-aspect", "16:9", "-f", "vob"} + kMp2,
         {"mpeg2video", "mp2"}},
        {"portrait.mp4",
         "shape",
         picture("160x96") + tone() + kX264 + kAac,
         {"libx264"},
         Finish::None,
         0,
         true},
        {"vfr.mkv",
         "shape",
         picture("96x64", 3) + tone(3) +
             QStringList{"-vf", "select='not(eq(mod(n\\,5)\\,2))*not(eq(mod(n\\,7)\\,3))'",
                         "-fps_mode", "vfr"} +
             kX264 + kAac,
         {"libx264"}},
        {"fps1.mp4", "shape", picture("96x64", 2, "1") + tone() + kX264 + kAac, {"libx264"}},
        {"one_frame.mp4",
         "shape",
         picture("96x64", 1) + kX264 + QStringList{"-frames:v", "1"},
         {"libx264"}},
        {"still.png",
         "shape",
         picture("96x64", 1) + QStringList{"-frames:v", "1", "-update", "1"},
         {"png"}},
        {"short.mp4", "shape", picture("96x64", 0.4) + tone(0.4) + kX264 + kAac, {"libx264"}},
        {"truncated.mkv",
         "shape",
         picture("96x64", 4) + tone(4) + kX264 + QStringList{"-g", "12"} + kAac,
         {"libx264"},
         Finish::CutHalf,
         0,
         false,
         true},
        {"raw.h264",
         "shape",
         picture("96x64", 2) + kX264 + QStringList{"-g", "250", "-f", "h264"},
         {"libx264"},
         Finish::None,
         2.0},
    };
}

// Cuts a file at the last place a marker occurs, dropping what follows.
bool cutAtLast(const QString &path, const QByteArray &marker) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray data = file.readAll();
    // If the marker is missing (index -1) or sits at offset 0, the function returns false and the
    // file is left untouched. Otherwise the file ends just before the marker's last occurrence, so
    // the marker goes too.
    const qsizetype at = data.lastIndexOf(marker);
    return at > 0 && file.resize(at);
}

// An EBML element's ID or size at `at`: its length in bytes (0 when it
// does not fit), and with the size's marker bit taken off, its value.
int ebmlNumber(const QByteArray &data, qsizetype at, bool size, quint64 *value) {
    if (at >= data.size())
        return 0;
    const auto first = quint8(data[at]);
    // The length is the position of the first byte's highest set bit. For example, 0x1F (00011111)
    // gives 4 and 0x81 gives 1. A zero first byte runs the count to 9 and is rejected below.
    int length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    if (length > 8 || at + length > data.size())
        return 0;
    // Only sizes lose the marker bit, since 0xff >> length masks it off together with the leading
    // zeros. So a one-byte size 0x81 reads as 1, while an ID such as 0xA3 keeps all its bits, as
    // the comparisons in dropBlockTimes expect.
    quint64 number = size ? first & (0xff >> length) : first;
    for (int i = 1; i < length; ++i)
        number = number << 8 | quint8(data[at + i]);
    *value = number;
    return length;
}

// Gives every Matroska cluster the time 0 and each of its blocks a time
// before it (the least a block's 16 bits hold), so that the reader gives no
// packet a time. The file must have no CRC elements.
bool dropBlockTimes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    // Clusters are found by searching for the raw ID bytes. Each match is read as 4 ID bytes
    // followed by a size.
    const QByteArray cluster = QByteArray::fromHex("1F43B675");
    int blocks = 0;
    for (qsizetype at = data.indexOf(cluster); at >= 0; at = data.indexOf(cluster, at + 4)) {
        quint64 size = 0, id = 0, length = 0;
        const int sizeBytes = ebmlNumber(data, at + 4, true, &size);
        if (!sizeBytes)
            return false;
        // The end is clamped to the data, so a size reaching past the file's end stops the child
        // walk there.
        const qsizetype end = std::min<qsizetype>(data.size(), at + 4 + sizeBytes + size);
        for (qsizetype child = at + 4 + sizeBytes; child < end;) {
            const int idBytes = ebmlNumber(data, child, false, &id);
            const int lengthBytes = idBytes ? ebmlNumber(data, child + idBytes, true, &length) : 0;
            // An unreadable child ID or size returns before anything is written, so the file stays
            // unchanged.
            if (!lengthBytes)
                return false;
            qsizetype body = child + idBytes + lengthBytes;
            if (id == 0xE7) { // the cluster's time
                // Zeroing every body byte gives the value 0 whatever the element's width, and the
                // cluster's size does not change.
                std::fill(data.begin() + body, data.begin() + body + length, '\0');
            } else if (id == 0xA3 || id == 0xA0) { // a block, alone or in a group
                quint64 inner = 0, track = 0;
                // A block group's body is taken to begin with the block itself; its ID and size
                // are skipped to reach the block's data.
                if (id == 0xA0) {
                    const int innerId = ebmlNumber(data, body, false, &inner);
                    body += innerId + ebmlNumber(data, body + innerId, true, &inner);
                }
                // Block data starts with the track number, coded like a size, then the 16-bit
                // signed time relative to the cluster. The bytes 0x80 0x00 make that time -32768.
                body += ebmlNumber(data, body, true, &track);
                data[body] = char(0x80);
                data[body + 1] = 0;
                ++blocks;
            }
            // Stepping over each child's full length means only the cluster's direct children are
            // read.
            child = child + idBytes + lengthBytes + qsizetype(length);
        }
    }
    // The data keeps its size, so writing from offset 0 replaces the file without resizing it. A
    // file with no blocks counts as a failure.
    return blocks > 0 && file.seek(0) && file.write(data) == data.size();
}

// Resizes by name without opening the file. An odd size rounds down, so 1001 bytes become 500.
bool cutHalf(const QString &path) {
    QFile file(path);
    return file.resize(file.size() / 2);
}

} // namespace

// allClips is rebuilt on every call. An empty group keeps every clip, and a group that no clip has
// gives an empty list.
QList<MatrixClip> mediaMatrix(const QString &group) {
    QList<MatrixClip> clips;
    for (const MatrixClip &clip : allClips())
        if (group.isEmpty() || clip.group == group)
            clips << clip;
    return clips;
}

bool hasEncoder(const QString &name) {
    // The set is filled once, on the first call. If the ffmpeg run gives no output the set stays
    // empty, and every encoder counts as missing.
    static const QSet<QString> names = [] {
        QByteArray out;
        runProgram("ffmpeg", {"-hide_banner", "-encoders"}, &out);
        QSet<QString> found;
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            // An encoder line is a six-character flag word followed by the encoder's name, so
            // "V..... libx264 ..." yields libx264.
            if (words.size() > 1 && words[0].size() == 6)
                found << QString::fromLatin1(words[1]);
        }
        return found;
    }();
    return names.contains(name);
}

QString makeMatrixClip(const MatrixClip &clip, const QString &folder, QString *missing,
                       double *seconds) {
    *seconds = clip.seconds;
    // Encoders are checked before ffmpeg runs, and *missing names the first one absent. *seconds
    // already holds the table's figure, which is 0 unless the entry gives one.
    for (const QString &encoder : clip.encoders)
        if (!hasEncoder(encoder)) {
            *missing = "this machine's ffmpeg has no " + encoder + " encoder";
            return {};
        }
    const QString path = QDir(folder).filePath(clip.name);
    const QStringList args = clip.args + QStringList{"-fflags", "+bitexact"};
    bool made = false;
    // The part is made under a part- name, read back and written twice into the clip's path. That
    // write must put out both copies in full. The part file is removed whether or not the join
    // worked.
    if (clip.finish == Finish::Join) {
        // Two captures of the same kind one after the other: the second's
        // clock starts where the first's did.
        const QString part = QDir(folder).filePath("part-" + clip.name);
        QFile whole(path);
        QFile first(part);
        made = !makeMedia(part, args).isEmpty() && first.open(QIODevice::ReadOnly) &&
               whole.open(QIODevice::WriteOnly);
        if (made) {
            const QByteArray data = first.readAll();
            made = whole.write(data + data) == 2 * data.size();
            // Each part lasts what its own clock says; the joined clip both.
            const QByteArray json = probeJson(part);
            // The format duration is read as a string and then converted, so a missing one gives
            // 0. For example, a part probed at 2.04 s sets *seconds to 4.08.
            const QJsonObject format =
                QJsonDocument::fromJson(json).object().value("format").toObject();
            *seconds = 2 * format.value("duration").toString().toDouble();
        }
        QFile::remove(part);
    } else {
        made = !makeMedia(path, args).isEmpty();
    }
    // Each step below runs only if everything before it succeeded. Since finish holds one value,
    // at most one of the next four runs. Rotation comes last, on the finished file.
    if (made && clip.finish == Finish::DropAviIndex)
        made = cutAtLast(path, "idx1");
    if (made && clip.finish == Finish::DropCues)
        made = cutAtLast(path, QByteArray::fromHex("1C53BB6B"));
    if (made && clip.finish == Finish::DropBlockTimes)
        made = dropBlockTimes(path);
    if (made && clip.finish == Finish::CutHalf)
        made = cutHalf(path);
    if (made && clip.rotated)
        made = turnQuarter(path);
    // Any step failing after the encoder check ends here with this one message, and whatever file
    // was made stays in the folder.
    if (!made) {
        *missing = "the ffmpeg program could not make it";
        return {};
    }
    return path;
}

} // namespace orvo::test
