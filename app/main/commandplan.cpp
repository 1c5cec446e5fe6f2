/*
 * Predicts the outputs of a command-line run through a SizePlanner before anything is written.
 * PlanClips plans with Ask::Every and waits in a local event loop until the planner settles or a
 * termination request halts it. It then prints one tab-separated line for each output and the
 * total. RoomForRun plans with Ask::None and refuses the run only where the folder's file system
 * cannot hold an output; a predicted total past the free space just prints a warning.
 */
#include "main/commandplan.h"

#include "core/cliplist.h"
#include "core/sizeplan.h"
#include "core/sizeplanner.h"
#include "main/commandline.h"
#include "main/commandoutput.h"
#include "platform/storagespace.h"
#include "platform/termsignal.h"

#include <QEventLoop>

namespace orvo {

namespace {

void PlanOutputs(SizePlanner &planner, const ClipList &clips, const ConversionQueue &queue,
                 const RunTarget &target, bool join, SizePlanner::Ask ask) {
    // A join of two clips or more is planned as one output from all the rows; with one clip, or
    // without a join, plan() covers the clips.
    if (join && clips.count() > 1)
        planner.planJoin(queue.request(), target, queue.targetWidth(), queue.targetHeight(),
                         clips.rows(), ask);
    else
        planner.plan(queue.request(), target, queue.targetWidth(), queue.targetHeight(), ask);
}

} // namespace

int PlanClips(Engine &engine, ClipList &clips, const ConversionQueue &queue,
              const RunTarget &target, bool join, TerminationRequest &endRequest) {
    SizePlanner planner(engine, clips, queue);
    QEventLoop loop;
    QObject::connect(&planner, &SizePlanner::planSettled, &loop, &QEventLoop::quit);
    bool interrupted = false;
    QObject::connect(&endRequest, &TerminationRequest::requested, &loop, [&] {
        interrupted = true;
        planner.halt();
        loop.quit();
    });
    PlanOutputs(planner, clips, queue, target, join, SizePlanner::Ask::Every);
    // The planner may settle during the call itself, so the loop runs only when it has not;
    // otherwise it would wait for a signal that was already emitted.
    if (!planner.settled())
        loop.exec();
    qint64 total = 0;
    // An interrupted plan fails the run even if every line printed came from the engine.
    bool everyClip = !interrupted;
    for (const ClipPrediction &clip : planner.clips()) {
        // Any clip without an engine prediction makes the exit code a failure, but it is printed
        // only when it carries a failure reason.
        if (!clip.fromEngine) {
            everyClip = false;
            if (!clip.failure.isEmpty())
                Print(stdout, "failed: " + OneLine(clip.failure) + '\t' + clip.source);
            continue;
        }
        total += clip.bytes;
        Print(stdout, QStringList{"predicted", QString::number(clip.bytes),
                                  clip.copy ? "copy" : "encode", clip.source}
                          .join('\t'));
    }
    Print(stdout, "total\t" + QString::number(total));
    return everyClip ? kCommandDone : kCommandFailed;
}

bool RoomForRun(Engine &engine, ClipList &clips, const ConversionQueue &queue,
                const RunTarget &target, bool join) {
    const StorageSpace space = StorageOf(target.folder);
    // Unknown storage never blocks the run.
    if (!space.known)
        return true;
    SizePlanner planner(engine, clips, queue);
    PlanOutputs(planner, clips, queue, target, join, SizePlanner::Ask::None);
    // An output too large for the file system stops the run outright, unlike a shortage of free
    // space.
    const QStringList tooLarge = planner.tooLargeFor(space.fileSystem);
    if (!tooLarge.isEmpty()) {
        Print(stderr, "OrvoConverter: " + OneLine(TooLargeForFatText(tooLarge)));
        return false;
    }
    // The question's first line says what is short; the window's question
    // follows it.
    if (space.freeBytes >= 0 && planner.totalBytes() > space.freeBytes)
        Print(stderr,
              "OrvoConverter: " +
                  NoRoomQuestion(planner.totalBytes(), space.freeBytes).section('\n', 0, 0) +
                  " Converting anyway.");
    return true;
}

} // namespace orvo
