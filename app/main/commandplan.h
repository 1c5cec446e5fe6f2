#pragma once
// What a command-line run predicts before it writes: the dry run's plan of
// each output, and the check that the output folder can hold the run. A
// join (--join with two files or more) is planned as its one output.
#include "core/conversionqueue.h"

namespace orvo {

class ClipList;
class Engine;
class TerminationRequest;

// Asks the engine for each output's plan and prints the predictions (one
// line an output, named after its first clip, then the total); the exit
// code. Nothing is written.
int PlanClips(Engine &engine, ClipList &clips, const ConversionQueue &queue,
              const RunTarget &target, bool join, TerminationRequest &endRequest);

// Whether the run may start: false, with the reason on standard error,
// where the folder's file system cannot hold an output (FAT32 past 4 GiB).
// Outputs predicted past the free space only bring a warning: a script
// cannot be asked, and the engine ends a clip that finds the disk full
// without leaving anything behind.
bool RoomForRun(Engine &engine, ClipList &clips, const ConversionQueue &queue,
                const RunTarget &target, bool join);

} // namespace orvo
