/*
 * Runs outside programs synchronously through QProcess. makeMedia and makeClip build on that with
 * the ffmpeg program, probeJson and decodedPictures with ffprobe, and turnQuarter edits an MP4
 * track header in place. Programs are found by name on PATH, and failure comes back as -1, an
 * empty result or false.
 */
#include "support/testmedia.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cstdio>

namespace orvo::test {

int runProgram(const QString &program, const QStringList &args, QByteArray *out, int timeoutMs) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted())
        return -1;
    // Closing stdin gives a program that reads input an end of file instead of a wait until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (out)
        *out = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (process.exitCode() != 0 && !errors.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), errors.constData());
    // A crash returns -1, the same as a timeout or a program that never started.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString makeMedia(const QString &output, const QStringList &args) {
    QStringList all{"-nostdin", "-v", "error", "-y"};
    all << args << output;
    return runProgram("ffmpeg", all) == 0 ? output : QString();
}

QString makeClip(const QString &output, int seconds, int width, int height, bool audio,
                 const QStringList &extra) {
    QStringList args{
        "-f", "lavfi", "-i",
        QString("testsrc2=size=%1x%2:rate=25:duration=%3").arg(width).arg(height).arg(seconds)};
    if (audio)
        args << "-f"
             << "lavfi"
             << "-i" << QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
    args << extra << "-fflags"
         << "+bitexact"
         << "-flags:v"
         << "+bitexact"
         << "-flags:a"
         << "+bitexact";
    return makeMedia(output, args);
}

bool turnQuarter(const QString &file) {
    QFile mp4(file);
    if (!mp4.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = mp4.readAll();
    // A box starts with its 4-byte size before the type, so the first tkhd found, less 4, is the
    // box's start; 100 bytes must follow it.
    const qsizetype box = data.indexOf("tkhd") - 4;
    if (box < 0 || box + 100 > data.size())
        return false;
    // The matrix follows the times, track id and duration (8 bytes each for
    // times and duration in version 1), then layer, group and volume.
    const qsizetype matrix = box + (data[box + 8] == 1 ? 60 : 48);
    // Width and height, in 16.16, follow the 36 bytes of the matrix; the height becomes the turn's
    // x offset, which moves the turned picture back into view.
    const quint32 height = qFromBigEndian<quint32>(data.constData() + matrix + 40);
    // a b u / c d v / x y w in 16.16 (u, v, w 2.30): a quarter turn clockwise.
    const quint32 turn[9] = {0, 0x10000, 0, 0xFFFF0000u, 0, 0, height, 0, 0x40000000};
    for (int i = 0; i < 9; ++i)
        qToBigEndian(turn[i], data.data() + matrix + 4 * i);
    return mp4.seek(0) && mp4.write(data) == data.size();
}

QByteArray probeJson(const QString &file) {
    QByteArray out;
    runProgram("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", file},
               &out);
    return out;
}

int decodedPictures(const QString &file) {
    QByteArray out;
    runProgram("ffprobe",
               {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                "stream=nb_read_frames", "-of", "csv=p=0", file},
               &out);
    // With no output, or none that is a number, this is 0.
    return out.trimmed().toInt();
}

} // namespace orvo::test
