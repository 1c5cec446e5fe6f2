/*
 * Loads the engine library with dlopen, resolves its entry points and hands it three callbacks:
 * status lines, percents and a window whose post function records clip-finished messages. All
 * three callbacks write into one process-wide Record guarded by a mutex. start clears the Record
 * and runs a conversion, waitForEnd sleeps on the Record's condition, and statusLines and percents
 * copy it, so only one conversion can be followed at a time. vector, joined and deviceVector build
 * the engine's argument lists, with the destination always last. The free functions run ffmpeg, or
 * read the JSON from probeJson, to measure outputs through grey thumbnails, sound level, decoding
 * errors, MP4 box types and frame hashes.
 */
#include "enginekit.h"

#include "support/testmedia.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QWaitCondition>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <type_traits>

namespace orvo::test {
namespace {

// What the engine sent, from whatever thread it sent it.
struct Record {
    // The mutex guards every field. `posted` is woken on each clip end.
    QMutex mutex;
    QWaitCondition posted;
    QList<ClipEnd> ends;
    QStringList lines;
    QList<int> percents;
    // The output path of the current conversion, set by start. post checks whether it exists at
    // the moment the message arrives.
    QByteArray destination;
};

// This is a function-local static: one Record for the whole process, built on first use and shared
// by every EngineKit.
Record &record() {
    static Record instance;
    return instance;
}

int post(WindowHandle *, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Record &r = record();
    QMutexLocker lock(&r.mutex);
    // Messages other than clip-finished are answered -1 and not recorded.
    if (message != ORVO_WM_CLIP_FINISHED)
        return -1;
    struct stat info {};
    // wparam is kept as is. lparam is read as a UTF-8 C string only when it is non-zero, and is
    // empty otherwise.
    r.ends.append({wparam, lparam ? QString::fromUtf8(reinterpret_cast<const char *>(lparam)) : "",
                   stat(r.destination.constData(), &info) == 0});
    r.posted.wakeAll();
    return 0;
}

int info(const char *text) {
    QMutexLocker lock(&record().mutex);
    record().lines << QString::fromUtf8(text);
    return 0;
}

int percent(int32_t value) {
    QMutexLocker lock(&record().mutex);
    record().percents << value;
    return 0;
}

WindowHandle window{&post, nullptr};

QJsonObject probeAll(const QString &file) {
    return QJsonDocument::fromJson(probeJson(file)).object();
}

} // namespace

QString ScratchFolder::newFolder() {
    // Numbers folders from 1: the first call makes "out1", the next "out2". The result of mkdir is
    // not checked.
    const QString name = QString("out%1").arg(++folders_);
    QDir(dir_.path()).mkdir(name);
    return path(name);
}

EngineKit::EngineKit() {
    // RTLD_NOW binds every symbol at load time, so a missing one fails here rather than in the
    // middle of a test. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    library_ = dlopen(ORVO_PROGRAM_DIR "/libEncoder.so", RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        return;
    // When resolving fails, library_ is cleared. The destructor then skips uninit and dlclose.
    if (!orvo_resolve_engine(library_, &entries, nullptr))
        library_ = nullptr;
    if (library_) {
        // init runs before the callbacks are set. uninit in the destructor runs before dlclose,
        // while the engine's code is still mapped.
        entries.init();
        entries.setInfo(&info);
        entries.setPercent(&percent);
    }
}

EngineKit::~EngineKit() {
    if (library_) {
        entries.uninit();
        dlclose(library_);
    }
}

QStringList EngineKit::vector(const QString &source, const QString &destination,
                              const QMap<QString, QString> &change) {
    // These are the defaults. Every option except the flags -y and -bitexact is followed by a
    // value; -t defaults to an empty one.
    const QList<QPair<QString, QString>> pairs = {
        {"-y", {}},          {"-ss", "00:00:00"}, {"-t", ""},           {"-i", source},
        {"-vol", "100"},     {"-bitexact", {}},   {"-vcodec", "mpeg4"}, {"-padtop", "0"},
        {"-padbottom", "0"}, {"-padleft", "0"},   {"-padright", "0"},   {"-s", "320x240"},
        {"-r", "29.97"},     {"-b", "768"},       {"-acodec", "aac"},   {"-ac", "2"},
        {"-ar", "24000"},    {"-ab", "96"},       {"-f", "psp"}};
    // The first word is the program name, in argv[0] style.
    QStringList words{"Morphet.exe"};
    for (const auto &[option, value] : pairs) {
        words << option;
        if (option != "-y" && option != "-bitexact")
            words << change.value(option, value);
    }
    // The destination must stay last: start takes the last word as the path to watch.
    words << destination;
    return words;
}

QStringList EngineKit::joined(QStringList words, const QString &list) {
    // Both words go in before the destination: [..., dest] becomes [..., -join, list, dest].
    words.insert(words.size() - 1, "-join");
    words.insert(words.size() - 1, list);
    return words;
}

QStringList EngineKit::deviceVector(const QString &source, const QString &destination,
                                    const QMap<QString, QString> &change,
                                    const QStringList &options) {
    QMap<QString, QString> values{{"-s", ""},       {"-r", ""},     {"-b", ""},
                                  {"-ar", "48000"}, {"-ab", "128"}, {"-f", ""}};
    // insert replaces existing keys, so the caller's changes override the device defaults above.
    values.insert(change);
    QStringList words = vector(source, destination, values);
    // Each extra word goes in before the destination, in the given order, so they follow "-f" and
    // its value.
    for (const QString &word : options)
        words.insert(words.size() - 1, word);
    return words;
}

int EngineKit::start(const QStringList &words) {
    {
        // Clearing under the lock keeps a late message from an earlier conversion from being
        // counted after the reset.
        QMutexLocker lock(&record().mutex);
        record().ends.clear();
        record().lines.clear();
        record().percents.clear();
        record().destination = words.last().toUtf8();
    }
    QList<QByteArray> texts;
    for (const QString &word : words)
        texts << word.toUtf8();
    // argv points into `texts`, which must outlive the convert call.
    std::vector<const char *> argv;
    for (const QByteArray &text : texts)
        argv.push_back(text.constData());
    // The vector lives only for the call: the engine must copy what it needs.
    const int result = entries.convert(&window, static_cast<int>(argv.size()), argv.data());
    // Overwriting the strings after the call means that an engine which kept the pointers would
    // later read '#' characters instead of its arguments.
    for (QByteArray &text : texts)
        text.fill('#');
    return result;
}

std::optional<ClipEnd> EngineKit::waitForEnd(int timeoutMs) {
    Record &r = record();
    QMutexLocker lock(&r.mutex);
    // Waits at most once, and not at all when an end is already queued. Ends are handed out oldest
    // first.
    if (r.ends.isEmpty())
        r.posted.wait(&r.mutex, timeoutMs);
    if (r.ends.isEmpty())
        return std::nullopt;
    return r.ends.takeFirst();
}

std::optional<ClipEnd> EngineKit::convert(const QStringList &words, int timeoutMs) {
    // A non-zero return from convert means no end is awaited.
    if (start(words) != 0)
        return std::nullopt;
    return waitForEnd(timeoutMs);
}

QStringList EngineKit::statusLines() const {
    QMutexLocker lock(&record().mutex);
    return record().lines;
}

QList<int> EngineKit::percents() const {
    QMutexLocker lock(&record().mutex);
    return record().percents;
}

QJsonObject probeFormat(const QString &file) {
    return probeAll(file).value("format").toObject();
}

QJsonObject probeStream(const QString &file, const QString &type) {
    for (const QJsonValue &stream : probeAll(file).value("streams").toArray())
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    return {};
}

int streamCount(const QString &file) {
    return probeAll(file).value("streams").toArray().size();
}

double seconds(const QJsonObject &object) {
    // A missing or non-numeric duration gives 0.0.
    return object.value("duration").toString().toDouble();
}

QByteArray firstFrameGrey(const QString &file, double at) {
    QByteArray out;
    // Here -ss comes before -i, so the input is seeked. The output is one frame, 8-bit grey at
    // full size.
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-ss", QString::number(at), "-i", file, "-frames:v", "1",
                "-f", "rawvideo", "-pix_fmt", "gray", "-"},
               &out);
    return out;
}

QByteArray smallGreyFrame(const QString &file, double at, const QString &vf) {
    QByteArray out;
    // A non-empty vf is prepended, so "crop=64:48" becomes "crop=64:48,scale=80:60,format=gray".
    // Any output that is not exactly 4800 bytes, one per pixel, comes back empty.
    const QString chain = (vf.isEmpty() ? QString() : vf + ",") + "scale=80:60,format=gray";
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-i", file, "-ss", QString::number(at, 'f', 3),
                "-frames:v", "1", "-vf", chain, "-f", "rawvideo", "-"},
               &out);
    return out.size() == 80 * 60 ? out : QByteArray();
}

double meanDifference(const QByteArray &a, const QByteArray &b) {
    // 255 is the largest possible mean, so a mismatch or an empty input compares as fully
    // different.
    if (a.size() != b.size() || a.isEmpty())
        return 255;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / a.size();
}

namespace {
QList<QByteArray> greyPictures(const QString &file, const QString &chain, bool referencesOnly) {
    QStringList words{"-nostdin", "-v", "error"};
    // `chain` must be empty or end with a comma, because the scale filter is appended directly.
    // skip_frame noref decodes only pictures that others refer to.
    if (referencesOnly)
        words << "-skip_frame"
              << "noref";
    words << "-i" << file << "-vf" << chain + "scale=80:60,format=gray";
    if (referencesOnly)
        words << "-fps_mode"
              << "passthrough";
    QByteArray grey;
    runProgram("ffmpeg",
               words << "-f"
                     << "rawvideo"
                     << "-",
               &grey);
    QList<QByteArray> list;
    // The bytes are cut into 4800-byte pictures and a partial tail is dropped: 10000 bytes give 2
    // pictures.
    for (qsizetype at = 0; at + 80 * 60 <= grey.size(); at += 80 * 60)
        list << grey.mid(at, 80 * 60);
    return list;
}
} // namespace

QList<QByteArray> smallGreyPictures(const QString &file, const QString &chain) {
    return greyPictures(file, chain, false);
}

QString picturesDiffer(const QList<QByteArray> &ours, const QList<QByteArray> &wanted) {
    if (ours.size() != wanted.size())
        return QString("%1 pictures, %2 wanted").arg(ours.size()).arg(wanted.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (const double by = meanDifference(ours[i], wanted[i]); by >= 4)
            return QString("picture %1 differs by %2 from the source's at its time").arg(i).arg(by);
    return {};
}

namespace {
// As picturesDiffer, except that where the wanted picture is one nothing
// refers to, ours may be a picture of the same tick that others refer to:
// one of `every` (the source's pictures over the same span, none dropped)
// after the picture wanted one place before, and among `references` (the
// same, decoding only the pictures others refer to). Counts those in
// standIns. Each picture must differ in level from its neighbours.
QString picturesDifferOrStandIn(const QList<QByteArray> &ours, const QList<QByteArray> &wanted,
                                const QList<QByteArray> &every, const QList<QByteArray> &references,
                                int *standIns) {
    *standIns = 0;
    if (ours.size() != wanted.size())
        return QString("%1 pictures, %2 wanted").arg(ours.size()).arg(wanted.size());
    const auto same = [](const QByteArray &a, const QByteArray &b) {
        return meanDifference(a, b) < 4;
    };
    // The references are every picture less those nothing refers to.
    QList<bool> referred;
    qsizetype found = 0;
    // References are matched in order. For every = A B C D and references = A C D, referred is
    // true, false, true, true and found is 3.
    for (const QByteArray &picture : every) {
        referred << (found < references.size() && same(picture, references[found]));
        found += referred.last();
    }
    if (found != references.size())
        return QString("%1 of %2 reference pictures found among the source's")
            .arg(found)
            .arg(references.size());
    qsizetype previous = -1; // where the picture wanted one place before stands in `every`
    for (qsizetype i = 0; i < ours.size(); ++i) {
        // The search starts at `previous`, not after it, so two wanted pictures may match the same
        // source picture.
        qsizetype at = std::max<qsizetype>(previous, 0);
        while (at < every.size() && !same(every[at], wanted[i]))
            ++at;
        if (at == every.size())
            return QString("wanted picture %1 is none of the source's").arg(i);
        if (!same(ours[i], wanted[i])) {
            bool standsIn = false;
            // The loop does not run when the matched source picture is itself referred to.
            // Otherwise ours stands in when it matches a referred picture strictly between the
            // previous match and this one.
            for (qsizetype earlier = previous + 1; !referred[at] && earlier < at; ++earlier)
                standsIn = standsIn || (referred[earlier] && same(ours[i], every[earlier]));
            if (!standsIn)
                return QString("picture %1 differs by %2 from the source's at its time, and from "
                               "every reference picture of its tick")
                    .arg(i)
                    .arg(meanDifference(ours[i], wanted[i]));
            ++*standIns;
        }
        previous = at;
    }
    return {};
}

} // namespace

QString picturesOfTheirTimeDiffer(const QString &out, const QString &source, const QString &span,
                                  const QString &rate, bool standIns) {
    const QList<QByteArray> ours = smallGreyPictures(out);
    // `span` is a filter prefix ending in a comma; the fps filter then picks the source's pictures
    // at the output rate.
    const QList<QByteArray> picked = smallGreyPictures(source, span + "fps=" + rate + ",");
    if (!standIns)
        return picturesDiffer(ours, picked);
    int replaced = 0;
    const QString differs = picturesDifferOrStandIn(ours, picked, smallGreyPictures(source, span),
                                                    greyPictures(source, span, true), &replaced);
    if (differs.isEmpty() && replaced == 0)
        return "no picture nothing refers to was left out";
    return differs;
}

double soundLevel(const QString &file) {
    QByteArray out;
    runProgram("ffmpeg",
               {"-nostdin", "-v", "error", "-i", file, "-vn", "-ac", "1", "-f", "s16le", "-acodec",
                "pcm_s16le", "-"},
               &out);
    // The samples are mono signed 16-bit, and the result is their root mean square: samples 3 and
    // -4 give sqrt((9+16)/2) ≈ 3.54. No audio gives 0.
    const auto *samples = reinterpret_cast<const int16_t *>(out.constData());
    const qsizetype count = out.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) : 0;
}

QString decodingErrors(const QString &file) {
    QProcess decoder;
    decoder.start("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "null", "-"});
    if (!decoder.waitForFinished(120000))
        return "the decoder did not finish";
    // With -v error, stderr carries only errors, so an empty result means none were reported and
    // the exit code was 0.
    return QString::fromUtf8(decoder.readAllStandardError()).trimmed() +
           (decoder.exitCode() != 0 ? " (exit code " + QString::number(decoder.exitCode()) + ")"
                                    : QString());
}

QStringList topLevelBoxes(const QString &file) {
    QFile mp4(file);
    QStringList boxes;
    if (!mp4.open(QIODevice::ReadOnly))
        return boxes;
    // Each box starts with a 4-byte big-endian size and a 4-byte type. For example, a 24-byte ftyp
    // box at 0 puts the next box at 24.
    for (qint64 at = 0; at + 8 <= mp4.size();) {
        mp4.seek(at);
        const QByteArray head = mp4.read(16);
        quint64 size = qFromBigEndian<quint32>(head.constData());
        // A size of 1 means that a 64-bit size follows the type, in bytes 8 to 15.
        if (size == 1 && head.size() == 16)
            size = qFromBigEndian<quint64>(head.constData() + 8);
        boxes << QString::fromLatin1(head.mid(4, 4));
        // The type is recorded first, so a size of 0 (a box to the end of the file) or a damaged
        // one still lists its type and then ends the scan.
        if (size < 8)
            break; // to the end of the file, or damaged
        at += static_cast<qint64>(size);
    }
    return boxes;
}

QByteArray frameHashes(const QString &file) {
    QByteArray out;
    runProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "framemd5", "-"}, &out);
    QByteArray hashes;
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            hashes += line + '\n';
    return hashes;
}

QStringList filesIn(const QString &folder) {
    // Sorted by name, including hidden and system entries.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace orvo::test
