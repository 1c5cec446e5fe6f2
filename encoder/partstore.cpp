/*
 * Saves each finished picture part as a file and reads it back, accepting a file only when it is
 * provably this conversion's output for that part. open derives one identity text from the engine
 * binary, the library versions, the source's path, size and time, the options, the cut and the
 * stream's header, then deletes folder files that match no part. keep writes magic, the part's
 * identity, packets and a CRC-32 trailer to a temporary name and renames it into place; take
 * checks all three before rebuilding the packets. An empty identity_ means the store is off, and
 * take and keep then do nothing.
 */
#include "partstore.h"

#include "picturelane.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/crc.h>
#include <libswscale/swscale.h>
}
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace orvo::encoder {
namespace {

namespace fs = std::filesystem;

// Exactly eight bytes, so take can skip it as a single uint64_t through the Cursor.
constexpr char kMagic[8] = {'O', 'R', 'V', 'O', 'P', 'A', 'R', 'T'};
static_assert(sizeof kMagic == sizeof(uint64_t));
constexpr char kPrefix[] = "picture-";
constexpr char kSuffix[] = ".pkt";

// A file's size and modification time, "" when it cannot be read.
std::string fileStamp(const char *path) {
    struct stat status {};
    if (!path || stat(path, &status) != 0)
        return {};
    return std::to_string(status.st_size) + ' ' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec);
}

// The engine's own build and the libraries it encodes with: a rebuilt or
// updated one may make other packets.
std::string engineStamp() {
    // dladdr on one of this class's own functions finds the library or executable holding this
    // code; rebuilding that file changes its stamp. When the lookup fails the stamp simply lacks
    // that file part.
    Dl_info self{};
    const bool found = dladdr(reinterpret_cast<void *>(&PartStore::clear), &self) != 0;
    return std::string("orvo engine " ORVO_ENGINE_VERSION " ") +
           (found ? fileStamp(self.dli_fname) : std::string()) + "\nlavc " +
           std::to_string(avcodec_version()) + " lavf " + std::to_string(avformat_version()) +
           " lavu " + std::to_string(avutil_version()) + " sws " +
           std::to_string(swscale_version()) + '\n';
}

// Raw bytes in the host's layout and byte order; Cursor::get reads them back the same way.
template <typename T> void put(std::string &out, T value) {
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void putBytes(std::string &out, const void *data, size_t size) {
    put(out, uint32_t(size));
    out.append(static_cast<const char *>(data), size);
}

// Reads what put wrote; once anything is missing, every later read fails.
class Cursor {
public:
    // end excludes the trailing checksum, so reads can never consume it as data.
    explicit Cursor(const std::string &data, size_t end) : data_(data), end_(end) {}
    template <typename T> T get() {
        T value{};
        if (const char *at = take(sizeof value))
            std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::string bytes() {
        const uint32_t size = get<uint32_t>();
        const char *at = take(size);
        return at ? std::string(at, size) : std::string();
    }
    bool ok() const { return ok_; }
    // True only when every byte up to the checksum was consumed, so trailing bytes also reject a
    // file.
    bool atEnd() const { return ok_ && at_ == end_; }

private:
    // Compares the remaining space, not at_ + size, so a huge size read from a damaged file cannot
    // overflow; e.g. end_ 10, at_ 8, size 4: 2 < 4 fails, and get then returns a zero value.
    const char *take(size_t size) {
        if (!ok_ || end_ - at_ < size)
            return ok_ = false, nullptr;
        at_ += size;
        return data_.data() + at_ - size;
    }
    const std::string &data_;
    size_t end_;
    size_t at_ = 0;
    bool ok_ = true;
};

// CRC-32 (IEEE) of the first size bytes; keep covers everything before the trailer, and take
// checks the same span.
uint32_t checksum(const std::string &data, size_t size) {
    return av_crc(av_crc_get_table(AV_CRC_32_IEEE), 0,
                  reinterpret_cast<const uint8_t *>(data.data()), size);
}

// Whether name is one of the store's files: "picture-N.pkt", or one being
// written, "picture-N.pkt.XXXXXX".
bool partFile(const std::string &name) {
    // "picture-3.pkt" and "picture-3.pkt.Ab12Cd" match: rest is 0, or 7 for the dot plus
    // mkostemp's six characters; "picture-.pkt" fails because no digit follows the prefix.
    const std::string_view prefix = kPrefix, suffix = kSuffix;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    size_t at = prefix.size();
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
        ++at;
    if (at == prefix.size() || name.compare(at, suffix.size(), suffix) != 0)
        return false;
    const size_t rest = name.size() - at - suffix.size();
    return rest == 0 || (rest == 7 && name[at + suffix.size()] == '.');
}

// The identity a file opens with; "" when it is none of ours.
std::string storedIdentity(const std::string &file) {
    // Reads only the magic and the length-prefixed identity, refusing a length above 1 MiB so a
    // damaged header cannot make a huge allocation; the checksum is left to take.
    std::ifstream in(file, std::ios::binary);
    char magic[sizeof kMagic] = {};
    uint32_t size = 0;
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !in.read(reinterpret_cast<char *>(&size), sizeof size) || size > (1u << 20))
        return {};
    std::string identity(size, '\0');
    return in.read(identity.data(), size) ? identity : std::string();
}

} // namespace

// Empty settings leave folder_ empty, which makes open return at once and keeps the store off.
PartStore::PartStore(const Request &request)
    : folder_(request.settings.empty() ? std::string() : request.partsFolder),
      source_(request.source), settings_(request.settings) {}

void PartStore::open(const std::vector<int64_t> &starts, int64_t cut, const AVStream *stream,
                     const std::string &encoder) {
    // A source that cannot be stat'ed also leaves identity_ empty, so nothing is read or written.
    const std::string source = fileStamp(source_.c_str());
    if (folder_.empty() || source.empty())
        return;
    starts_ = starts;
    const AVCodecParameters *codec = stream->codecpar;
    std::string header;
    // The encoder's header, in hex, enters the identity: packets made with another header would
    // not play in this run's stream.
    for (int i = 0; i < codec->extradata_size; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", codec->extradata[i]);
        header += hex;
    }
    identity_ = engineStamp() + "encoder " + encoder + "\nsource " + source + ' ' + source_ +
                "\noptions " + settings_ + "\ncut " + std::to_string(cut) + "\nstream " +
                std::to_string(stream->time_base.num) + '/' +
                std::to_string(stream->time_base.den) + ' ' + std::to_string(codec->width) + 'x' +
                std::to_string(codec->height) + ' ' + header + '\n';
    std::error_code error;
    // Failures are ignored; with an error code the iterator just yields nothing.
    fs::create_directories(folder_, error);
    // What another request, source or engine left, and what a killed
    // writer left half-written, goes at once.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename();
        if (!partFile(name))
            continue;
        bool fits = false;
        // A file survives only under a part's exact name and with that part's identity; temporary
        // names never equal a part path, so they always go.
        for (size_t i = 0; i < starts_.size() && !fits; ++i)
            fits = entry.path() == path(i) && storedIdentity(path(i)) == identity(i);
        if (!fits)
            fs::remove(entry.path(), error);
    }
}

std::string PartStore::path(size_t index) const {
    return folder_ + '/' + kPrefix + std::to_string(index) + kSuffix;
}

std::string PartStore::identity(size_t index) const {
    // The part's end is the next part's start, or INT64_MAX for the last, so a different split
    // into parts invalidates every file.
    const int64_t next = index + 1 < starts_.size() ? starts_[index + 1] : INT64_MAX;
    return identity_ + "part " + std::to_string(index) + ' ' + std::to_string(starts_[index]) +
           ' ' + std::to_string(next) + '\n';
}

bool PartStore::take(size_t index, PicturePart &part) {
    if (identity_.empty())
        return false;
    const std::string expected = identity(index);
    std::ifstream in(path(index), std::ios::binary);
    // A missing file reads as empty and fails the size check without any removal.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < sizeof kMagic + sizeof(uint32_t))
        return false;
    // The last four bytes hold the checksum written by keep.
    const size_t end = data.size() - sizeof(uint32_t);
    uint32_t sum = 0;
    std::memcpy(&sum, data.data() + end, sizeof sum);
    Cursor cursor(data, end);
    cursor.get<uint64_t>(); // the magic, compared here:
    bool fits = std::memcmp(data.data(), kMagic, sizeof kMagic) == 0 &&
                sum == checksum(data, end) && cursor.bytes() == expected;
    std::vector<PacketPtr> packets;
    // Read even when the header already failed; the loop then never runs and the file is removed
    // below.
    const int64_t reached = cursor.get<int64_t>();
    for (uint32_t count = cursor.get<uint32_t>(); fits && count > 0; --count) {
        const int64_t pts = cursor.get<int64_t>(), dts = cursor.get<int64_t>();
        const int64_t duration = cursor.get<int64_t>();
        const int32_t flags = cursor.get<int32_t>();
        const std::string payload = cursor.bytes();
        PacketPtr packet = makePacket();
        // The payload first: making it sets every other field to its default.
        fits = cursor.ok() && av_new_packet(packet.get(), int(payload.size())) >= 0;
        if (!fits)
            break;
        std::memcpy(packet->data, payload.data(), payload.size());
        packet->pts = pts;
        packet->dts = dts;
        packet->duration = duration;
        packet->flags = flags;
        for (uint32_t sides = cursor.get<uint32_t>(); fits && sides > 0; --sides) {
            const auto type = AVPacketSideDataType(cursor.get<int32_t>());
            const std::string side = cursor.bytes();
            uint8_t *copy =
                cursor.ok() ? av_packet_new_side_data(packet.get(), type, side.size()) : nullptr;
            fits = copy != nullptr;
            if (fits)
                std::memcpy(copy, side.data(), side.size());
        }
        packets.push_back(std::move(packet));
    }
    // Any short read, allocation failure or leftover byte counts as damage.
    if (!fits || !cursor.atEnd()) {
        // Damaged: a run of this request writes the part afresh.
        std::error_code error;
        fs::remove(path(index), error);
        return false;
    }
    part.packets = std::move(packets);
    part.reached = reached;
    // Atomic because lanes on different threads take parts at once.
    ++taken_;
    return true;
}

void PartStore::keep(size_t index, const PicturePart &part) {
    if (identity_.empty())
        return;
    // Layout: magic, identity, reached, packet count, then each packet's times, flags, payload and
    // side data, and the CRC last.
    std::string data(kMagic, sizeof kMagic);
    const std::string made = identity(index);
    putBytes(data, made.data(), made.size());
    put(data, int64_t(part.reached));
    put(data, uint32_t(part.packets.size()));
    for (const PacketPtr &packet : part.packets) {
        put(data, int64_t(packet->pts));
        put(data, int64_t(packet->dts));
        put(data, int64_t(packet->duration));
        put(data, int32_t(packet->flags));
        putBytes(data, packet->data, packet->size);
        put(data, uint32_t(packet->side_data_elems));
        for (int i = 0; i < packet->side_data_elems; ++i) {
            put(data, int32_t(packet->side_data[i].type));
            putBytes(data, packet->side_data[i].data, packet->side_data[i].size);
        }
    }
    put(data, checksum(data, data.size()));
    // Renamed only when whole: a kill leaves a temporary file that the next
    // run removes, never a part file cut short.
    std::string temporary = path(index) + ".XXXXXX";
    // mkostemp replaces the X's to make a fresh name that partFile still recognises, so a killed
    // writer's file is removed by the next open.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + written, data.size() - written);
        if (wrote <= 0)
            break;
        written += size_t(wrote);
    }
    const bool closed = ::close(fd) == 0;
    // rename puts the finished file in place in one step; a short write, a failed close or a
    // failed rename removes the temporary instead.
    if (written != data.size() || !closed || std::rename(temporary.c_str(), path(index).c_str()))
        ::unlink(temporary.c_str());
}

void PartStore::clear(const std::string &folder) {
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        if (partFile(entry.path().filename()))
            fs::remove(entry.path(), error);
    fs::remove(folder, error); // only when empty: nothing else is ours
}

} // namespace orvo::encoder
