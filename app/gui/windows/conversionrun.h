#pragma once
// What the progress window's Start and Stop add to the main window's queue:
// the output folder it writes into, the selected profile and the keep-ratio
// button read from the main window, and the run's predicted size against
// the folder's free space. The queue runs the batch.
#include <QSet>
#include <QString>

namespace orvo {

class RunRecorder;
class TMainWindow;
class TProgressWindow;

// The exact text shown when no output folder can be had.
extern const char *const kNoOutputFolderText; // "Can not create output folder!"
// The offer of a run the program died in: %1 clips finished of %2, %3 the
// output folder.
extern const char *const kResumeRunText;
// A run to take up whose profile is gone: %1 the profile.
extern const char *const kResumeProfileGoneText;

// TB_Start: checks the output folder, resets the window's display, applies
// the main window's selected profile and starts its queue (passing over the
// clips of `finished`, see ConversionQueue::start). Outputs predicted larger
// than the folder's file system holds (FAT32) refuse the run, naming the
// clips; a prediction past the free space asks first. When main's progress
// window was opened for a join (TMainWindow::JoinCommand), its clips are
// joined into one output instead, checked the same way as that output.
void StartRun(TMainWindow &main, TProgressWindow &window, const QSet<quint64> &finished = {});
// The predicted size of the run the window would start (a join's one
// output, or the whole list), shown under its folder with the free space
// there ("about" while rough); nothing during a run or without a profile.
void PredictRun(TMainWindow &main, TProgressWindow &window);
// TB_Stop: the run ends when the stopped clip's end arrives.
void StopRun(TMainWindow &main);

// Offers the run that recorder finds waiting (Yes / No through the seam).
// Yes puts its clips into main's list, chooses its family, profile, output
// folder and keep-ratio, and starts it in window, which opens as Convert
// opens it; No forgets it.
void OfferWaitingRun(TMainWindow &main, TProgressWindow &window, RunRecorder &recorder);

// Start and Stop of window run main's queue (StartRun, StopRun), and the
// window shows the prediction whenever it asks for it and after a run;
// main outlives window.
void ConnectRun(TProgressWindow &window, TMainWindow &main);

} // namespace orvo
