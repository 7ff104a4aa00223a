#pragma once

#include "Platform/VST3/VST3Interface.h"

#include <vector>

namespace Pellit::Audio::VST3Host {

// A growable byte stream handed to getState and setState. Owned by its creator (the reference count
// does not delete it); used on the host or GUI thread.
class CVST3MemoryStream final : public Steinberg::IBStream
{
public:
    CVST3MemoryStream() = default;
    CVST3MemoryStream(const void* data, size_t size)
        : bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size)
    {}

    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
    Steinberg::tresult read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    // A position before the start is refused; one past the end is allowed (a write there grows the data).
    Steinberg::tresult seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult tell(Steinberg::int64* pos) override;

    const std::vector<char>& GetBytes() const noexcept { return bytes; }

private:
    std::vector<char> bytes;
    size_t position = 0;
};

} // namespace Pellit::Audio::VST3Host
