#pragma once
// What the progress window's Start and Stop add to the main window's queue:
// the output folder it writes into, the selected profile and the keep-ratio
// button read from the main window. The queue runs the batch.
#include <QString>

namespace orvo {

class TMainWindow;
class TProgressWindow;

// The exact text shown when no output folder can be had.
extern const char *const kNoOutputFolderText; // "Can not create output folder!"

// TB_Start: checks the output folder, resets the window's display, applies
// the main window's selected profile and starts its queue.
void StartRun(TMainWindow &main, TProgressWindow &window);
// TB_Stop: the run ends when the stopped clip's end arrives.
void StopRun(TMainWindow &main);

// Start and Stop of window run main's queue (StartRun, StopRun); main
// outlives window.
void ConnectRun(TProgressWindow &window, TMainWindow &main);

} // namespace orvo
