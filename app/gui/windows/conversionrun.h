#pragma once
// What the progress window's Start and Stop add to the main window's queue:
// the output folder it writes into, the selected profile and the keep-ratio
// button read from the main window. The queue runs the batch.
#include <QString>

namespace orvo {

// The exact text shown when no output folder can be had.
extern const char *const kNoOutputFolderText; // "Can not create output folder!"

// TB_Start: checks the output folder, resets the display, applies the
// selected profile and starts the queue.
void StartRun();
// TB_Stop: the run ends when the stopped clip's end arrives.
void StopRun();

class TProgressWindow;
// Start and Stop of window run the main window's queue (StartRun, StopRun).
void ConnectRun(TProgressWindow &window);

} // namespace orvo
