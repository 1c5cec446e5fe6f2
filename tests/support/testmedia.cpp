#include "support/testmedia.h"

#include <QProcess>
#include <cstdio>

namespace orvo::test {

int runProgram(const QString &program, const QStringList &args, QByteArray *out, int timeoutMs) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted())
        return -1;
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

QByteArray probeJson(const QString &file) {
    QByteArray out;
    runProgram("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", file},
               &out);
    return out;
}

} // namespace orvo::test
