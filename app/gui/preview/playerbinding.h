#pragma once
// The program's side of the preview player library (linked at build time):
// wrappers that refuse a call while the same wrapper is still running, and
// the hand-over of the library's event callback to the UI thread.
#include "orvo/playfile.h"

#include <QString>

#include <cstdint>
#include <functional>

class QObject;

namespace orvo::player {

// Opens the player with notify as the window that gets its notifications
// and loads path; only for an existing file. Returns the last result. A
// window given here is the player's before the clip opens: a clip without
// sound has nothing else to play, and the player ends it at once when its
// picture has nowhere to go.
bool OpenAndLoad(WindowHandle *notify, const QString &path, uintptr_t window = 0,
                 bool keepRatio = true);

// PlayerPlay at normal speed; false when nothing is loaded.
bool Play();

bool Pause();

// Draws the video into window (a native window id), keeping the picture's
// aspect ratio when keepRatio is set. False for window 0.
bool SetWindow(uintptr_t window, bool keepRatio);

// Stops playback and unloads the clip; the player's core stays up for the
// next clip. Not guarded: it must always get through.
void Stop();

// Stops and shuts the player's core down (at shutdown). Not guarded.
void Close();

// Registers the library's event callback. The library calls it from its
// own thread; handler then runs on receiver's thread, queued, for as long
// as receiver lives. A null receiver or an empty handler unregisters.
using EventHandler = std::function<void(int32_t code, int32_t a, int32_t b)>;
void SetEventHandler(QObject *receiver, EventHandler handler);

} // namespace orvo::player
