#pragma once
// Test media made at test time with the ffmpeg program, and outputs judged
// with ffprobe: both independent of our own engine.
#include <QString>
#include <QStringList>

namespace orvo::test {

// Runs `ffmpeg -v error -y <args> <output>`; returns the output path or an
// empty string (with the tool's message written to stderr) on failure.
QString makeMedia(const QString &output, const QStringList &args);

// A clip with a moving test picture and, unless audio is false, a tone.
// Clips of the same arguments are byte-identical between runs.
QString makeClip(const QString &output, int seconds, int width = 320, int height = 240,
                 bool audio = true, const QStringList &extra = {});

// Marks an MP4/MOV file's first track (the picture, which the ffmpeg
// program writes first) as stored sideways: players turn it a quarter
// clockwise. This ffmpeg program writes no rotation of its own.
bool turnQuarter(const QString &file);

// Runs ffprobe with `-of json -show_format -show_streams` and returns its JSON.
QByteArray probeJson(const QString &file);

// Runs any program, returns its exit code; stdout into *out when given.
int runProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr,
               int timeoutMs = 120000);

// How many pictures the ffprobe program decodes from file's first picture
// stream.
int decodedPictures(const QString &file);

} // namespace orvo::test
