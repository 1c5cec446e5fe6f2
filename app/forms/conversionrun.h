#pragma once
// The batch driver: converts the main window's clip list clip after clip
// into the output folder. It is message driven: a clip is handed to the
// engine, and the next one is prepared only when the engine's end-of-clip
// message (1212) reaches the main window, so the window thread never waits.
#include "core/conversionqueue.h"
#include "core/engine.h"

#include <cstdint>

namespace orvo {

class TMainWindow;
class TProgressWindow;

// The exact text shown when no output folder can be had.
extern const char *const kNoOutputFolderText; // "Can not create output folder!"

// TB_Start: checks the output folder, registers the engine callbacks,
// resets the display, applies the profile and hands clip 0 to the engine.
void StartRun();
// The selected profile into MyConvertDef; false when none is usable.
bool ApplyProfile(TMainWindow &main);
// The per-clip fields of list entry index; false when there is none.
bool PrepareClip(TMainWindow &main, int32_t index);
// Shows the prepared clip and hands it to the engine.
void ConvertClip(TMainWindow &main);
// The engine's end of a clip (message 1212 through the engine object):
// outcome done, stopped or failed, and the engine's reason or an empty text.
// Issues the next clip or ends the run.
void OnClipFinished(TMainWindow &main, int outcome, const QString &reason);
// TB_Stop: the run ends when the stopped clip's 1212 arrives.
void StopRun();
void FinishRun(TProgressWindow &window);

} // namespace orvo
