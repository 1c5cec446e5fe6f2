#pragma once
// A join without encoding: when every part of a join list is of one format
// (the same codecs, size, rate, turn, sound layout and codec headers, as
// the parts a phone or a camera splits one recording into) and the
// request's copy rule (copyrule.h) takes each part's range, their packets
// are written one part after another into one output. Each part is cut at
// key frames as a single clip's copy is (streamcopy.h), and its times are
// moved so that its pictures begin where the previous part's end; its
// sound follows on where the previous part's sound ends. Runs on the
// calling thread, like convert().
#include "request.h"
#include "streamcopy.h"
#include "transcoder.h"

#include <atomic>
#include <optional>

namespace orvo::encoder {

// The join of request.joinList copied (-copy auto); nothing when a part
// cannot be copied or the parts differ, and the join is to be encoded.
std::optional<Result> copyJoinWhenItFits(const Request &request, const std::atomic<bool> &stop,
                                         const Reporter &report);
// What that copy would take, its parts' ranges summed (a dry run's figure);
// nothing when the join is to be encoded.
std::optional<SourceRange> copiedJoinRange(const Request &request, const std::atomic<bool> &stop);

} // namespace orvo::encoder
