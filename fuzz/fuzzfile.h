#pragma once
// A scratch file of this fuzzing process, for parsers that read files: the
// input's bytes are written to it before each run.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvo::fuzz {

// The path of the process's scratch file with the given suffix (".ini",
// ".jpg"...), in memory-backed /dev/shm when there is one.
std::string scratchPath(const std::string &suffix);
// Replaces the file's content with the bytes; aborts when it cannot, since
// then the run would test nothing.
void writeBytes(const std::string &path, const uint8_t *data, size_t size);

} // namespace orvo::fuzz
