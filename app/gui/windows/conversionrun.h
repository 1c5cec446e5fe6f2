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

// The desktop notification of a run's end: "Conversion finished" or
// "Conversion stopped", and "N clips converted, M failed".
QString RunEndSummary(bool stopped);
QString RunEndBody(int converted, int failed);

} // namespace orvo
