/*
 * Backs the VST3 state calls with a byte vector and one position shared by reading and writing.
 * Each transfer starts at that position and advances it, so data just written must be rewound with
 * seek before it can be read back.
 */
#include "Common/Pellit/Audio/VST3Host/VST3MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;

namespace {

// Streams stay below 2 GiB so that every count fits the interface's int32.
constexpr size_t MaxSize = static_cast<size_t>(std::numeric_limits<int32>::max());

} // namespace

// Hands out the pointer without counting a reference, since the creator alone decides the
// lifetime.
tresult CVST3MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, IBStream::iid)) {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult CVST3MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Cleared before validation, so a refused call also reports 0 bytes.
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0))
        return kInvalidArgument;
    // A position past the end gives 0 here instead of wrapping. With 10 bytes and position 8, a
    // request for 4 copies 2, reports 2 and still returns kResultOk, so callers must look at the
    // count.
    const size_t available = position < bytes.size() ? bytes.size() - position : 0;
    const size_t n = std::min(available, static_cast<size_t>(numBytes));
    if (n)
        std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult CVST3MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0))
        return kInvalidArgument;
    const size_t n = static_cast<size_t>(numBytes);
    // Testing the position first keeps the subtraction from wrapping.
    if (position > MaxSize || n > MaxSize - position)
        return kOutOfMemory;
    // Overwrites in place and grows only past the end; a gap left by seek is zero-filled. With 4
    // bytes and position 10, writing 2 gives 12 bytes, of which 4 to 9 are zero.
    if (position + n > bytes.size())
        bytes.resize(position + n);
    if (n)
        std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult CVST3MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = static_cast<int64>(position);
    else if (mode == kIBSeekEnd)
        base = static_cast<int64>(bytes.size());
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    // The first test avoids overflowing the sum for a huge pos. A refused seek leaves the position
    // unchanged. With 10 bytes, kIBSeekEnd and -4 give position 6.
    if ((pos > 0 && base > static_cast<int64>(MaxSize) - pos) || base + pos < 0 ||
        base + pos > static_cast<int64>(MaxSize))
        return kInvalidArgument;
    position = static_cast<size_t>(base + pos);
    if (result)
        *result = static_cast<int64>(position);
    return kResultOk;
}

tresult CVST3MemoryStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

} // namespace Pellit::Audio::VST3Host
