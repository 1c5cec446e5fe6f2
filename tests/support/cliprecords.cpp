/*
 * Builds clip records two ways: probeClip reads a file through the engine and falls back to the
 * given duration, while reportedClip fills an info struct as the engine would and passes it to
 * ClipRecordFromInfo.
 */
#include "support/cliprecords.h"

namespace orvo::test {

ClipRecord probeClip(EngineBinding &engine, const QString &path, int32_t duration) {
    ClipInfo info{};
    ClipRecord clip;
    clip.path = path;
    // A zero return means the engine read the file; otherwise media keeps ClipRecord's default.
    if (engine.fileInfo(path.toLocal8Bit().constData(), &info) == 0) {
        clip.duration = info.duration;
        clip.media = {info.width,     info.height,    info.values[0], info.values[1],
                      info.values[2], info.values[3], info.values[4], info.values[5]};
    } else {
        clip.duration = duration;
    }
    clip.stopPoint = clip.duration;
    return clip;
}

ClipRecord reportedClip(const QString &path, int32_t duration, int32_t width, int32_t height) {
    const QByteArray utf8 = path.toUtf8();
    ClipInfo info{};
    // info.path points into utf8, which must stay alive until ClipRecordFromInfo returns.
    info.path = utf8.constData();
    info.duration = duration;
    info.video_format = "h264";
    info.audio_format = "aac";
    info.width = width;
    info.height = height;
    QImage thumbnail(80, 60, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkBlue);
    return ClipRecordFromInfo(info, thumbnail);
}

} // namespace orvo::test
