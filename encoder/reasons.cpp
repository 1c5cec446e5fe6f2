/*
 * Turns error codes into sentences a user can act on; any code not listed falls to a general
 * sentence.
 */
#include "reasons.h"

#include "avhelpers.h"

#include <cerrno>

namespace orvo::encoder {

// Takes FFmpeg codes, so errno values are matched through AVERROR; any other code, such as a
// format's own error, reads as a damaged or unreadable file.
std::string sourceProblem(int error) {
    switch (error) {
    case AVERROR(ENOENT):
        return "The source file does not exist";
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return "The source file cannot be read: permission denied";
    case AVERROR(EISDIR):
        return "The source is a folder, not a clip";
    case AVERROR(EIO):
        return "The source file cannot be read: the disk reports a read error";
    case AVERROR(ENOMEM):
        return "There is not enough memory to read the source";
    default:
        return "The source file is damaged or is not a clip the converter can read";
    }
}

// Takes a plain errno, not an FFmpeg code; the default wraps it back in AVERROR so errorText can
// give its text.
std::string destinationProblem(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    // A file over the size limit is told as a full disk too.
    case EFBIG:
        return "The destination disk is full";
    case EACCES:
    case EPERM:
        return "The destination folder cannot be written to: permission denied";
    case EROFS:
        return "The destination folder is on a disk that cannot be written to";
    case ENOENT:
    case ENOTDIR:
        return "The destination folder does not exist";
    case ENAMETOOLONG:
        return "The destination file's name is too long";
    case EIO:
        return "The destination disk reports a write error";
    default:
        return "Cannot write the destination file (" + errorText(AVERROR(error)) + ")";
    }
}

} // namespace orvo::encoder
