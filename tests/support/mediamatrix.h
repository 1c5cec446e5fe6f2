#pragma once
// The clips users bring, made small at test time with the ffmpeg program:
// codecs, containers, sound layouts and picture shapes, each a few seconds
// of a moving test picture with a tone. Shared by the engine's tests and
// its benchmark against the ffmpeg program.
#include <QList>
#include <QString>
#include <QStringList>

namespace orvo::test {

struct MatrixClip {
    QString name;         // file name, its extension says the container
    QString group;        // codecs, containers, sound or shape
    QStringList args;     // the ffmpeg program's arguments before the output
    QStringList encoders; // encoders this machine's ffmpeg must have
    enum class Finish {
        None,
        DropAviIndex,   // cut the index off the end of an AVI
        DropCues,       // cut the seek index off the end of a Matroska/WebM file
        CutHalf,        // a download that stopped half-way
        Join,           // two recordings joined, the second's clock starting again
        DropBlockTimes, // a Matroska file whose blocks give the reader no time
    } finish = Finish::None;
    double seconds = 0;   // its true length when the file's own figure is not it
    bool rotated = false; // stored sideways, shown upright
    bool truncated = false;
};

// Every clip of the matrix, or those of one group when group is not empty.
QList<MatrixClip> mediaMatrix(const QString &group = {});

// Makes a clip in folder; its path, or empty with *missing saying why
// (an encoder this machine's ffmpeg lacks, or the ffmpeg program failed).
// *seconds gets its true length when the file's own figure is not it, or 0.
QString makeMatrixClip(const MatrixClip &clip, const QString &folder, QString *missing,
                       double *seconds);

// Whether this machine's ffmpeg program has an encoder of that name.
bool hasEncoder(const QString &name);

} // namespace orvo::test
