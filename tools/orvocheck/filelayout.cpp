/*
 * Reads a file's outer container structure from its raw bytes to learn where that structure says
 * the file ends and, for MP4, whether moov comes before mdat. readLayout opens the file and takes
 * its size from a seek to the end. It then hands the open file and the FileLayout to readMp4 or
 * readMatroska, chosen by family. Those readers fill declaredSize and indexFirst, or set damage
 * and stop at the first broken element; other families keep declaredSize at 0. Every read goes
 * through readAt, which seeks first, so the readers share no file position.
 */
#include "filelayout.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace orvo::check {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE *)>;

// True only when the seek succeeds and all size bytes arrive; a short read near the end of the
// file counts as failure.
bool readAt(FILE *file, int64_t offset, unsigned char *into, size_t size) {
    return fseeko(file, offset, SEEK_SET) == 0 && fread(into, 1, size, file) == size;
}

// Builds an unsigned value from count bytes (at most 8), most significant first: 00 00 01 0C gives
// 268.
uint64_t bigEndian(const unsigned char *bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::string at(int64_t offset) {
    return " at byte " + std::to_string(offset);
}

// Top-level boxes: a 32-bit size (1: a 64-bit size follows, 0: to the end
// of the file) and four printable letters.
void readMp4(FILE *file, FileLayout &layout) {
    // moov and mdat hold the offset of the first box of each type, or -1 while none has been seen.
    int64_t offset = 0, moov = -1, mdat = -1;
    while (offset < layout.fileSize) {
        unsigned char head[16];
        // Fewer than 8 remaining bytes cannot hold a box header, so trailing bytes count as damage
        // rather than padding.
        if (layout.fileSize - offset < 8 || !readAt(file, offset, head, 8)) {
            layout.damage = "a box is cut short" + at(offset);
            return;
        }
        const std::string type(reinterpret_cast<char *>(head + 4), 4);
        // A byte outside printable ASCII means no box starts at this offset, for example stray
        // bytes after the last box.
        for (char c : type)
            if (c < 0x20 || c > 0x7e) {
                layout.damage = "no box begins" + at(offset);
                return;
            }
        int64_t size = int64_t(bigEndian(head, 4));
        int64_t header = 8;
        // A size of 1 means the real size is the 64-bit value in the next 8 bytes, and the header
        // grows to 16 bytes.
        if (size == 1) {
            if (!readAt(file, offset + 8, head + 8, 8)) {
                layout.damage = "a box is cut short" + at(offset);
                return;
            }
            size = int64_t(bigEndian(head + 8, 8));
            header = 16;
        } else if (size == 0) {
            size = layout.fileSize - offset;
        }
        // A size smaller than its own header would make offset stall or move backwards.
        if (size < header) {
            layout.damage = "the box " + type + " has no valid size" + at(offset);
            return;
        }
        if (type == "moov" && moov < 0)
            moov = offset;
        if (type == "mdat" && mdat < 0)
            mdat = offset;
        // A box past the end: the file was cut short.
        offset += std::min(size, INT64_MAX - offset);
    }
    // offset is now the end of the last box. It lies past fileSize when the last box claims bytes
    // that do not exist: an mdat of 5000 bytes at offset 100 in a 3000-byte file gives 5100.
    layout.declaredSize = offset;
    // A file without mdat counts as index first. With mdat, moov must also exist and lie earlier.
    layout.indexFirst = mdat < 0 || (moov >= 0 && moov < mdat);
}

// An EBML element's ID or size: the count of leading zero bits of the first
// byte tells its length. Returns the length, 0 when invalid.
int vint(FILE *file, int64_t offset, uint64_t &value, bool keepMarker) {
    unsigned char bytes[8];
    if (!readAt(file, offset, bytes, 1))
        return 0;
    // length is 1 plus the count of leading zero bits. The first byte 0x1A (0001 1010) has three,
    // so its length is 4.
    int length = 1;
    while (length <= 8 && !(bytes[0] & (0x80 >> (length - 1))))
        ++length;
    // A first byte of 0 has no marker bit within 8 bytes, and a value that runs past the file
    // cannot be read; both give 0.
    if (length > 8 || (length > 1 && !readAt(file, offset + 1, bytes + 1, length - 1)))
        return 0;
    value = bigEndian(bytes, length);
    // Sizes drop the marker bit, so the one-byte 0x85 gives 5. IDs keep it, so 0x1A45DFA3 compares
    // whole.
    if (!keepMarker)
        value &= ~(uint64_t(1) << (7 * length));
    return length;
}

void readMatroska(FILE *file, FileLayout &layout) {
    int64_t offset = 0;
    uint64_t id = 0, size = 0;
    // Reads two elements in turn: the EBML header, whose body is skipped, and then the segment,
    // whose size gives the file's end.
    for (const uint64_t wanted : {0x1A45DFA3u, 0x18538067u}) {
        const int idLength = vint(file, offset, id, true);
        const int sizeLength = idLength ? vint(file, offset + idLength, size, false) : 0;
        if (!sizeLength || id != wanted) {
            layout.damage = std::string(wanted == 0x1A45DFA3u ? "no EBML header" : "no segment") +
                            " begins" + at(offset);
            return;
        }
        offset += idLength + sizeLength;
        // All ones: a live stream's segment of unknown size.
        if (size == (uint64_t(1) << (7 * sizeLength)) - 1)
            return;
        // Only the header's body is skipped; after the segment, offset stays at the start of the
        // segment's body.
        if (wanted == 0x1A45DFA3u)
            offset += int64_t(size);
    }
    // The start of the segment's body plus its size is where the file should end.
    layout.declaredSize = offset + int64_t(size);
}

} // namespace

FileLayout readLayout(const std::string &path, Family family) {
    FileLayout layout;
    // With fclose as the deleter, the file is closed on every return path.
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    // A file that cannot be opened or sought returns with all fields at their defaults and no
    // damage.
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return layout;
    // The end position is the byte count that the readers compare box ends against.
    layout.fileSize = ftello(file.get());
    if (family == Family::Mp4)
        readMp4(file.get(), layout);
    else if (family == Family::Matroska)
        readMatroska(file.get(), layout);
    return layout;
}

} // namespace orvo::check
