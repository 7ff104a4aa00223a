#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Pellit::Core {

// Converts a floating value to an integer type the way a C cast would (toward zero), except that
// values beyond the type's range saturate at its limits and NaN gives 0, instead of undefined behaviour.
template <class I, class F>
constexpr I SaturatingCast(F value) noexcept
{
    static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>);
    if (value != value)
        return 0;
    // Both bounds are powers of two (or zero), so they are exact in any floating type.
    constexpr F lowest = static_cast<F>(std::numeric_limits<I>::min());
    constexpr F limit = static_cast<F>(std::numeric_limits<I>::max() / 2 + 1) * static_cast<F>(2);
    if (value <= lowest)
        return std::numeric_limits<I>::min();
    if (value >= limit)
        return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

inline int32_t SaturateToInt32(double value) noexcept { return SaturatingCast<int32_t>(value); }
inline int64_t SaturateToInt64(double value) noexcept { return SaturatingCast<int64_t>(value); }

// Rounds half away from zero, then saturates (NaN gives 0).
inline int32_t RoundToInt32(double value) noexcept { return SaturatingCast<int32_t>(std::round(value)); }

} // namespace Pellit::Core
