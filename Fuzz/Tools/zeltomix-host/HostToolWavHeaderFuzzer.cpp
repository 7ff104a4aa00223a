// libFuzzer target for the WAV header reader: any bytes, never a read outside them, and a frame count
// that the bytes can announce.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "AudioFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int64_t frames = ZeltomixHost::WavHeaderFrames(data, size);
    if (frames < -1 || frames > 0xFFFFFFFFll)
        std::abort();
    return 0;
}
