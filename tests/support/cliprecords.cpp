#include "support/cliprecords.h"

namespace orvo::test {

ClipRecord probeClip(EngineBinding &engine, const QString &path, int32_t duration) {
    ClipInfo info{};
    ClipRecord clip;
    clip.path = path;
    if (engine.DllGetFileInfo(path.toLocal8Bit().constData(), &info) == 0) {
        clip.duration = info.duration;
        clip.media = {info.width,     info.height,    info.values[0], info.values[1],
                      info.values[2], info.values[3], info.values[4], info.values[5]};
    } else {
        clip.duration = duration;
    }
    clip.stopPoint = clip.duration;
    return clip;
}

} // namespace orvo::test
