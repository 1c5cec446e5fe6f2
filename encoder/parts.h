#pragma once
// Where a clip's picture may be cut into parts that convert side by side.
// A part starts at a key frame, so it decodes without anything before it;
// each is converted by a lane of its own (reader, one-threaded decoder,
// filters, encoder), which keeps every core busy where a decoder's own
// frame threads wait on each other, and the parts are muxed in order.
#include "avhelpers.h"

#include <vector>

namespace orvo::encoder {

// The index times (the stream's time base) of the key frames where the
// parts after the first start, for the cut [from, to) of the stream's time
// base (to: INT64_MAX for the source's end). Empty when the clip stays
// whole: one lane, a source without an index of its key frames, a format
// whose times are not all known to the index (only MP4/MOV and Matroska
// qualify), a reader that cannot seek, or a cut too short to share.
// Matroska reads its index at the first seek: its reader is sought to the
// cut's start (the key frame before it) first.
// How many lanes convert a clip of this picture side by side: one per core,
// as long as their decoders' pictures stay within a budget (each keeps
// its own references: a 4K clip on eight cores would otherwise hold
// nearly a gigabyte).
int laneCount(const AVStream *video, int cores);

// The time a format's index gives the packet: the decoding time in MP4,
// the showing time in Matroska.
int64_t indexTime(const AVFormatContext *format, const AVPacket *packet);

std::vector<int64_t> partStarts(AVFormatContext *format, const AVStream *video, int64_t from,
                                int64_t to, int lanes);

} // namespace orvo::encoder
