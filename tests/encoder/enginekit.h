#pragma once
// The real libEncoder.so from the program folder, loaded by its entry names
// as the program loads it, with a window handle and callbacks that record
// what the engine sends from its thread.
#include "orvo/engine_entries.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace orvo::test {

struct ClipEnd {
    uintptr_t outcome = 0;
    QString reason;        // copied when posted: the text is the engine's
    bool destinationReady; // the destination existed when 1212 was posted
};

// A test's scratch folder, removed with the test: clips made for it and
// the outputs of its conversions.
class ScratchFolder {
public:
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString path(const QString &name) const { return dir_.filePath(name); }
    // A fresh empty folder in it, for one conversion's output.
    QString newFolder();

private:
    QTemporaryDir dir_;
    int folders_ = 0;
};

class EngineKit {
public:
    EngineKit();  // loads, resolves the eight names, calls MyDll_Init
    ~EngineKit(); // MyDll_UnInit, then unloads

    bool loaded() const { return library_ != nullptr; }

    // The program's 38-text vector for one clip; options absent from
    // `change` keep the psp profile of the benchmark, 320x240 29.97 fps.
    static QStringList vector(const QString &source, const QString &destination,
                              const QMap<QString, QString> &change = {});
    // The vector of today's devices: the 38 texts with the picture's size,
    // rate and bit rate left empty (change may set them), and the new
    // options' pairs before the destination.
    static QStringList deviceVector(const QString &source, const QString &destination,
                                    const QMap<QString, QString> &change,
                                    const QStringList &options);
    // The vector with "-join LIST" before its destination: the clips of the
    // list, not its source, make the output.
    static QStringList joined(QStringList words, const QString &list);
    // Starts a clip; the destination named last is watched for the end.
    int start(const QStringList &words);
    // Waits for message 1212; nothing when none came in time.
    std::optional<ClipEnd> waitForEnd(int timeoutMs = 60000);
    // start() and waitForEnd() in one.
    std::optional<ClipEnd> convert(const QStringList &words, int timeoutMs = 60000);

    QStringList statusLines() const;
    QList<int> percents() const;

    // The engine's eight entries, resolved by their names.
    OrvoEngineEntries entries{};

private:
    void *library_ = nullptr;
};

// ffprobe's view of a file: format object and the first stream of a type.
QJsonObject probeFormat(const QString &file);
QJsonObject probeStream(const QString &file, const QString &type);
int streamCount(const QString &file);
// The "duration" of ffprobe's format or stream object, in seconds.
double seconds(const QJsonObject &object);

// The first video frame of a file as 8-bit grey, decoded by the ffmpeg program.
QByteArray firstFrameGrey(const QString &file, double at = 0);
// A file's frame at `at` seconds as the ffmpeg program decodes it (from the
// start, so a file that cannot seek is judged fairly), through the filters
// vf and scaled to 80x60 grey levels; empty when nothing decodes.
QByteArray smallGreyFrame(const QString &file, double at, const QString &vf = {});
// Mean absolute difference of two grey pictures of the same size; 255 when
// they differ in size.
double meanDifference(const QByteArray &a, const QByteArray &b);
// Every picture of a file as the ffmpeg program decodes it, through the
// filters of chain (which ends in a comma), as 80x60 grey.
QList<QByteArray> smallGreyPictures(const QString &file, const QString &chain = {});
// Empty when the two lists hold as many pictures and each differs from its
// pair by less than 4 levels; otherwise which one differs, and by how much.
QString picturesDiffer(const QList<QByteArray> &ours, const QList<QByteArray> &wanted);
// Empty when every picture of `out` is the one the ffmpeg program's fps
// filter picks at `rate` from `source` through span (filters ending in a
// comma), or, with standIns, a picture of the same tick standing in for a
// pick nothing refers to, which must then happen at least once.
QString picturesOfTheirTimeDiffer(const QString &out, const QString &source, const QString &span,
                                  const QString &rate, bool standIns);
// Every decoded frame's hash, picture and sound, as the ffmpeg program's
// framemd5 lists them (without its header).
QByteArray frameHashes(const QString &file);
// Root mean square of a file's sound, mixed to mono, decoded by the ffmpeg program.
double soundLevel(const QString &file);
// What the ffmpeg program reports while decoding the whole file; empty
// when every packet decodes.
QString decodingErrors(const QString &file);
// The names of an MP4 file's top-level boxes, in their order.
QStringList topLevelBoxes(const QString &file);
// Files in a folder, hidden ones included.
QStringList filesIn(const QString &folder);

} // namespace orvo::test
