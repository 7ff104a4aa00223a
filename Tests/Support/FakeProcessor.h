#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"

#include <memory>

namespace DSPTest {

// A hosted processor of chosen channel counts: output i becomes input i (silence past the inputs)
// plus 10 (i + 1), so every output sample tells which input and output it went through.
class CFakeProcessor : public Pellit::Audio::Plugin::IAudioProcessor
{
public:
    CFakeProcessor(int32_t inputs, int32_t outputs) : info(inputs, outputs, nullptr, nullptr) {}

    const Pellit::Audio::DSP::IProcessInfo* GetIOConfigurations() const override { return &info; }
    const Pellit::Audio::DSP::IIOConfiguration* GetCurrentIOConfiguration() const override { return &info; }
    int32_t GetTailLength() const override { return 0; }
    int32_t GetLatency() const override { return latency; }
    void SetProcessingConfig(double, const Pellit::Audio::DSP::CFilterInitSettings&) override {}
    void RestartProcessing() override {}
    void Process(const Pellit::Audio::DSP::CProcessContext& context) noexcept override
    {
        ++calls;
        seenInputs = context.inputs ? context.inputs->GetCount() : -1;
        seenOutputs = context.outputs ? context.outputs->GetCount() : -1;
        if (!context.outputs)
            return;
        // Reads every input before writing: an in-place host sees the guard at work.
        float in[16][64] = {};
        for (int32_t i = 0; i < seenInputs && i < 16; ++i) {
            const auto& s = *context.inputs->GetItem(i);
            for (int32_t t = 0; t < context.framesCount && t < 64; ++t)
                in[i][t] = s.GetConstBuffer()[t * s.GetStride()];
        }
        for (int32_t o = 0; o < seenOutputs; ++o) {
            auto& s = *context.outputs->GetItem(o);
            float* out = s.GetBuffer();
            for (int32_t t = 0; t < context.framesCount && t < 64; ++t)
                out[t * s.GetStride()] = (o < 16 ? in[o][t] : 0.0f) + 10.0f * static_cast<float>(o + 1);
            if (o == poisonOutput && poisonFrame >= 0 && poisonFrame < context.framesCount && poisonFrame < 64)
                out[poisonFrame * s.GetStride()] = poison;
        }
    }
    void Reset() override {}
    void Suspend() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }

    Pellit::Audio::DSP::CProcessInfo info;
    int32_t latency = 0;
    int32_t calls = 0;
    int32_t seenInputs = -2;
    int32_t seenOutputs = -2;
    // When poisonFrame >= 0, that frame of output poisonOutput is poison.
    float poison = 0.0f;
    int32_t poisonFrame = -1;
    int32_t poisonOutput = 0;
};

} // namespace DSPTest
