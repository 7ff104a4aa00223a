/*
 * Saves and restores one length-prefixed block of text on a COM stream. The writer sends the
 * length and then the text with its NUL; the reader checks that length against the limit and the
 * stream's size before it allocates. Exceptions from allocation are turned into E_FAIL, since
 * these functions are noexcept.
 */
#include "Common/PellitExt/DXPlugin/StateStream.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace PellitExt::DXPlugin {

namespace {

// Bytes from the current position to the end, when the stream can tell.
bool RemainingBytes(IStream* stream, uint64_t& remaining) noexcept
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    // Seeking by zero from the current position reports the position without moving it.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)))
        return false;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    // A position past the end counts as nothing left; the unsigned subtraction would wrap to a
    // huge number.
    remaining = stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
    return true;
}

} // namespace

int32_t StateSizeEstimate(size_t textLength) noexcept
{
    // Computed in 64 bits and capped at the int32_t maximum. A text of 9 bytes gives 10 * 3 / 2 +
    // 4 = 19.
    const uint64_t estimate = (static_cast<uint64_t>(textLength) + 1) * 3 / 2 + 4;
    return estimate > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                                 : static_cast<int32_t>(estimate);
}

HRESULT WriteStateText(IStream* stream, const std::string& text) noexcept
{
    // The NUL counts towards the limit, so the longest text is one byte shorter than it, and its
    // block is still accepted by ReadStateText.
    if (!stream || text.size() >= kMaxStateTextBytes)
        return E_FAIL;
    const uint32_t length = static_cast<uint32_t>(text.size()) + 1;
    const unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length >> 16),
                                     static_cast<unsigned char>(length >> 24)};
    ULONG written = 0;
    if (FAILED(stream->Write(header, 4, &written)) || written != 4)
        return E_FAIL;
    written = 0;
    if (FAILED(stream->Write(text.c_str(), length, &written)) || written != length)
        return E_FAIL;
    return S_OK;
}

HRESULT ReadStateText(IStream* stream, std::string& text) noexcept
{
    if (!stream)
        return E_FAIL;
    unsigned char header[4] = {};
    ULONG read = 0;
    if (FAILED(stream->Read(header, 4, &read)) || read != 4)
        return E_FAIL;
    // The bytes 2C 01 00 00 give 44 + 256 = 300. The top byte is widened to unsigned before the
    // shift, which keeps it out of the sign bit of an int.
    const uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
    if (length == 0 || length > kMaxStateTextBytes)
        return E_FAIL;
    // A stream that can tell its size must hold the whole block before anything is allocated.
    if (uint64_t remaining = 0; RemainingBytes(stream, remaining) && remaining < length)
        return E_FAIL;
    // The block is read into a local buffer, so a short read leaves the caller's text as it was.
    std::vector<char> buffer;
    try {
        buffer.resize(length);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    read = 0;
    if (FAILED(stream->Read(buffer.data(), length, &read)) || read != length)
        return E_FAIL;
    try {
        text.assign(buffer.data(), strnlen(buffer.data(), length));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

} // namespace PellitExt::DXPlugin
