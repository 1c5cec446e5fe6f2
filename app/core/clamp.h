#pragma once

namespace orvo {
// lo when hi < lo, otherwise value limited to [lo, hi].
template <class T> constexpr T Clamp(T value, T lo, T hi) {
    if (hi < lo)
        return lo;
    return value < lo ? lo : (value > hi ? hi : value);
}
} // namespace orvo
