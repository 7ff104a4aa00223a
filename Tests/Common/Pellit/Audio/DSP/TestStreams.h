#pragma once

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/Filter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSPTest {

// channels x frames of owned float samples, shown as a vector of streams (stride 1).
class CTestStreams
{
public:
    CTestStreams(int32_t channels, int32_t frames, float fill = 0.0f)
        : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), fill)),
          pointers(static_cast<size_t>(channels))
    {
        for (int32_t c = 0; c < channels; ++c)
            pointers[static_cast<size_t>(c)] = data[static_cast<size_t>(c)].data();
        streams = std::make_unique<Pellit::Audio::DSP::CAudioStreams>(pointers.data(), channels);
        streams->SetBuffers(pointers.data(), frames);
    }

    std::vector<float>& operator[](int32_t c) { return data[static_cast<size_t>(c)]; }
    Pellit::Audio::DSP::CAudioStreams& Streams() { return *streams; }
    // Sample t of channel c is t + 1 + 1000 c: every sample tells where it came from.
    void FillRamp(float start = 1.0f)
    {
        for (size_t c = 0; c < data.size(); ++c)
            for (size_t t = 0; t < data[c].size(); ++t)
                data[c][t] = start + static_cast<float>(t) + 1000.0f * static_cast<float>(c);
    }

private:
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    std::unique_ptr<Pellit::Audio::DSP::CAudioStreams> streams;
};

// A block over test streams; either may be null (no vector).
inline Pellit::Audio::DSP::CProcessContext Context(CTestStreams* in, CTestStreams* out, int32_t frames)
{
    Pellit::Audio::DSP::CProcessContext context;
    context.inputs = in ? &in->Streams() : nullptr;
    context.outputs = out ? &out->Streams() : nullptr;
    context.framesCount = frames;
    return context;
}

} // namespace DSPTest
