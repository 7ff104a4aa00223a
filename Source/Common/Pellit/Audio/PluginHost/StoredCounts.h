#pragma once

#include "Common/Pellit/Serialization/DataStream.h"

#include <cstdint>

namespace Pellit::Audio::PluginHost {

// A count read from stored data, before anything is sized by it: within 0..limit, and no larger than
// the entries the stream holds beside the count itself (when the stream can tell).
inline bool IsStoredCountAcceptable(const Serialization::IReadDataStream& stream, int32_t count, int32_t limit)
{
    if (count < 0 || count > limit)
        return false;
    const int64_t entries = stream.GetEntriesCount();
    return entries < 0 || count <= entries - 1;
}

} // namespace Pellit::Audio::PluginHost
