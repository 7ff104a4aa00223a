#pragma once

#include <cstdint>
#include <limits>

namespace Pellit::DataModel::Objects {

// A refresh time (from a skin, so any unsigned number) as the period a timer provider takes: a
// period beyond the int32 range saturates instead of turning negative.
constexpr int32_t ToTimerPeriod(unsigned int milliseconds) noexcept
{
    constexpr unsigned int longest = static_cast<unsigned int>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(milliseconds > longest ? longest : milliseconds);
}

} // namespace Pellit::DataModel::Objects
