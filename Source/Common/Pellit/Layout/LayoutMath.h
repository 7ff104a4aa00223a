#pragma once
// Arithmetic of the layout passes. Sizes come from skins and scripts, so every sum is taken in 64 bits
// and every conversion saturates: no input reaches signed overflow or an out-of-range float cast.

#include <cstdint>
#include <limits>

#include "Common/Pellit/Core/SaturatingCast.h"

namespace Pellit::Layout::Detail {

inline int32_t Clamp32(int64_t v) noexcept
{
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// Half away from zero, in float, as the carries are kept in float; NaN gives 0.
inline int32_t RoundHalfAway(float x) noexcept
{
    return x >= 0.0f ? Core::SaturatingCast<int32_t>(x + 0.5f) : Core::SaturatingCast<int32_t>(x - 0.5f);
}

// A relative size: truncated toward zero.
inline int32_t Fraction(int64_t length, float fraction) noexcept
{
    return Core::SaturatingCast<int32_t>(static_cast<float>(length) * fraction);
}

// Start of a box of length len inside [base, base + ownLen) by an alignment value (0 start, 1 center,
// 2 end); any other value puts the box at 0.
inline int64_t AlignedStart(int32_t align, int64_t base, int32_t margin, int32_t ownLen, int32_t len) noexcept
{
    switch (align) {
    case 0:
        return base + margin;
    case 1:
        return base + (int64_t{ownLen} - len) / 2;
    case 2:
        return base + ownLen - margin - len;
    default:
        return 0;
    }
}

} // namespace Pellit::Layout::Detail
