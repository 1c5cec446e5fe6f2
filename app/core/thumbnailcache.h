#pragma once
// Clip thumbnails kept across runs in the user's cache
// ($XDG_CACHE_HOME/OrvoConverter/thumbnails/), one JPEG per clip under a
// hash of its path, size and modification time: a clip added again, in
// this run or a later one, costs no engine picture; a clip that changed
// gets a new one. Any thread; the engine's picture entry is called on the
// caller's.
#include <QImage>
#include <QString>

namespace orvo {

struct EngineBinding;

// The cache folder, ending in "/".
QString ThumbnailCacheFolder();
// Where the thumbnail of the file at path is kept; empty when the file
// cannot be read.
QString ThumbnailCacheFile(const QString &path);

// The 80 x 60 thumbnail of path: the kept one, else one the engine takes
// (5 s in), kept for next time. Null when the engine gives none (no
// picture, or one under 1 KiB or one that does not decode); nothing is
// kept then, nor when the cache folder cannot be made.
QImage CachedThumbnail(EngineBinding &engine, const QString &path);

} // namespace orvo
