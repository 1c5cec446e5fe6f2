#include "levels.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace orvo::encoder {
namespace {

// One level's limits as the standards tabulate them: frame size and rate in
// macroblocks (H.264) or luma samples (HEVC), bit rate and buffer in kbit/s
// and kbit before the profile's factor.
struct Row {
    int tenths;
    int64_t frame, rate, bitRate, buffer;
    bool usual; // among those auto chooses from
};

constexpr Row kH264[] = {
    {10, 99, 1485, 64, 175, false},
    {11, 396, 3000, 192, 500, false},
    {12, 396, 6000, 384, 1000, false},
    {13, 396, 11880, 768, 2000, false},
    {20, 396, 11880, 2000, 2000, false},
    {21, 792, 19800, 4000, 4000, false},
    {22, 1620, 20250, 4000, 4000, false},
    {30, 1620, 40500, 10000, 10000, true},
    {31, 3600, 108000, 14000, 14000, true},
    {32, 5120, 216000, 20000, 20000, true},
    {40, 8192, 245760, 20000, 25000, false},
    {41, 8192, 245760, 50000, 62500, true},
    {42, 8704, 522240, 50000, 62500, true},
    {50, 22080, 589824, 135000, 135000, false},
    {51, 36864, 983040, 240000, 240000, true},
    {52, 36864, 2073600, 240000, 240000, true},
};
constexpr Row kHevc[] = {
    {10, 36864, 552960, 128, 350, false},         {20, 122880, 3686400, 1500, 1500, false},
    {21, 245760, 7372800, 3000, 3000, false},     {30, 552960, 16588800, 6000, 6000, false},
    {31, 983040, 33177600, 10000, 10000, true},   {40, 2228224, 66846720, 12000, 12000, false},
    {41, 2228224, 133693440, 20000, 20000, true}, {50, 8912896, 267386880, 25000, 25000, true},
    {51, 8912896, 534773760, 40000, 40000, true}, {52, 8912896, 1069547520, 60000, 60000, true},
};

// H.264 High counts bit rate and buffer 1.25 times the base profiles'.
Level limitsOf(const Row &row, bool h264) {
    const int64_t factor = h264 ? 1250 : 1000;
    return {row.tenths, row.bitRate * factor, row.buffer * factor};
}

template <size_t N> std::optional<Level> find(const Row (&rows)[N], int tenths, bool h264) {
    for (const Row &row : rows)
        if (row.tenths == tenths)
            return limitsOf(row, h264);
    return std::nullopt;
}

// Whether the frame and its rate fit: each side at most the square root
// of eight frames' worth, as both standards ask.
bool fits(const Row &row, bool h264, int width, int height, double fps) {
    const int64_t w = h264 ? (width + 15) / 16 : width;
    const int64_t h = h264 ? (height + 15) / 16 : height;
    const double side = std::sqrt(8.0 * row.frame);
    return w * h <= row.frame && w <= side && h <= side && w * h * fps <= row.rate * 1.0001;
}

} // namespace

std::string Level::name() const {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::optional<Level> levelLimits(const std::string &encoder, const std::string &name) {
    double value = 0;
    const char *end = name.data() + name.size();
    const auto [last, error] = std::from_chars(name.data(), end, value);
    if (error != std::errc() || last != end || !(value > 0) || value > 10)
        return std::nullopt;
    const int tenths = static_cast<int>(std::lround(value * 10));
    if (std::abs(value * 10 - tenths) > 1e-6)
        return std::nullopt;
    if (encoder == "libx264")
        return find(kH264, tenths, true);
    if (encoder == "libx265")
        return find(kHevc, tenths, false);
    return std::nullopt;
}

std::optional<Level> autoLevel(const std::string &encoder, int width, int height, double fps,
                               int64_t bitRate) {
    const bool h264 = encoder == "libx264";
    if (!h264 && encoder != "libx265")
        return std::nullopt;
    const Row *rows = h264 ? std::begin(kH264) : std::begin(kHevc);
    const Row *last = h264 ? std::end(kH264) : std::end(kHevc);
    for (const Row *row = rows; row != last; ++row) {
        const Level level = limitsOf(*row, h264);
        if (row->usual && fits(*row, h264, width, height, fps) && bitRate <= level.maxBitRate)
            return level;
    }
    return std::nullopt;
}

} // namespace orvo::encoder
