#pragma once

#include <cstdint>

#include "Platform/DirectShow/Interfaces.h"

namespace PellitExt::DXPlugin {

// One segment of a host media sample as the pins hand it to the processor.
struct AudioBuffer
{
    int32_t frameCount = 0;
    int32_t byteOffset = 0;
    IMediaSample* sample = nullptr;
    // The data is to be taken as silence.
    BOOL zeroFill = FALSE;

    // The segment's data. A pending zero-fill is written out here, and the sample's own flag cleared:
    // the caller is about to write. Null without a sample or data.
    BYTE* GetPointer() noexcept;
    void SetZeroFill(BOOL flag) noexcept;
    // The sample's own zero-fill flag, FALSE when it offers none.
    static BOOL ReadZeroFill(IMediaSample* sample) noexcept;
};

} // namespace PellitExt::DXPlugin
