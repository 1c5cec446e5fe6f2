#pragma once
// The file's own outer structure, read from its bytes before any demuxer:
// the top-level boxes of an MP4-family file, the EBML header and segment of
// a Matroska file. Their sizes say where the file should end, which finds a
// file cut short even when only its trailing index is missing, and the
// order of MP4's boxes says whether the file starts fast.
#include "formatfamily.h"

#include <cstdint>
#include <string>

namespace orvo::check {

struct FileLayout {
    int64_t fileSize = 0;
    int64_t declaredSize = 0; // where the structure says the file ends; 0 unknown
    bool indexFirst = true;   // MP4: moov comes before mdat
    std::string damage;       // the structure is broken, and how; empty when sound
};

// Reads the structure of a file of the given family; other families only
// get their size.
FileLayout readLayout(const std::string &path, Family family);

} // namespace orvo::check
