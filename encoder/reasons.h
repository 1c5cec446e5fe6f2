#pragma once
// Why a clip could not be converted, in words a user can act on. System
// error texts alone ("Invalid argument") say nothing about what to do.
#include <string>

namespace orvo::encoder {

// For an FFmpeg error code from opening or reading the source.
std::string sourceProblem(int error);

// For an errno value from creating, writing or naming the destination.
std::string destinationProblem(int error);

} // namespace orvo::encoder
