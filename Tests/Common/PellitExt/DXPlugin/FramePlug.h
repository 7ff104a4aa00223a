#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/LegacyPresets.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Common/Pellit/Audio/Plugin/StaticSettings.h"
#include "Common/PellitExt/DXPlugin/DXFrame.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/Registration.h"
#include "Support/ManualTimerProvider.h"
#include "Support/ScopedRegistry.h"
#include "TestFrame.h"

namespace ZMTest {

// The gain filter driven by the frame's block values: the gain a block ends on is its "Gain" input; each
// block's end gain is logged (NaN for a block without a change), and the block size it was last
// configured for. Optionally with built-in presets.
class CFrameGainFilter : public CGainTestFilter
{
public:
    struct Preset
    {
        const char* name;
        double gain;
    };

    explicit CFrameGainFilter(const std::vector<Preset>& presets = {})
    {
        logging = false;
        endGains.reserve(4096);
        std::vector<Pellit::Audio::DSP::CLegacyPreset> records;
        for (const Preset& p : presets)
            records.emplace_back(0u, Pellit::Audio::DSP::CParamsValues(1, &p.gain), p.name, nullptr);
        legacy =
            std::make_shared<Pellit::Audio::DSP::CLegacyPresets>(static_cast<int32_t>(records.size()), records.data());
    }

    IFilter* Clone() const override { return new CFrameGainFilter(*this); }
    const Pellit::Audio::DSP::ILegacyPresets& GetLegacyPresets() const override { return *legacy; }
    void ProcessStreams(const Pellit::Audio::DSP::IConstAudioStreams& inputs,
                        Pellit::Audio::DSP::IAudioStreams& outputs, int32_t frames,
                        const Pellit::Audio::DSP::IConstFilterPropertiesVariations* variations) noexcept override
    {
        const Pellit::Audio::DSP::IConstFilterProperties* end = variations ? variations->GetEndProperties() : nullptr;
        if (end)
            gain = end->GetParamsValues().GetValue(0);
        if (endGains.size() < endGains.capacity())
            endGains.push_back(end ? gain : std::nan(""));
        CGainTestFilter::ProcessStreams(inputs, outputs, frames, variations);
    }

    void OnInit(const Pellit::Audio::DSP::CFilterInitSettings& settings) override
    {
        maxBlockSize = settings.maxBlockSize;
    }

    std::vector<double> endGains;
    int32_t maxBlockSize = 0;
    std::shared_ptr<Pellit::Audio::DSP::CLegacyPresets> legacy;
};

// The DirectX filter over a real frame that holds the given filter (the gain test filter by default).
struct CFramePlug
{
    explicit CFramePlug(const AMOVIESETUP_FILTER& setup, CGainTestFilter* filter = nullptr)
    {
        Pellit::Audio::Plugin::CAudioPluginDescription description;
        if (!filter) {
            filter = new CGainTestFilter();
            filter->logging = false;
        }
        description.filter = filter;
        auto owned = std::make_unique<Pellit::Audio::Plugin::CAudioPluginInternalsBase>(description, config, &timers);
        frame = owned.get();
        unknown = PellitExt::DXPlugin::CDXPlug::Create(
            nullptr, &result, &setup, CLSID_NULL, std::make_unique<PellitExt::DXPlugin::CDXFrame>(std::move(owned)));
        if (unknown)
            plug = dynamic_cast<PellitExt::DXPlugin::CDXPlug*>(unknown);
    }

    Pellit::Audio::Plugin::CAudioPluginSharedConfig config;
    ManualTimerProvider timers;
    Pellit::Audio::Plugin::CAudioPluginInternalsBase* frame = nullptr;
    HRESULT result = S_OK;
    CUnknown* unknown = nullptr;
    PellitExt::DXPlugin::CDXPlug* plug = nullptr;
};

// A class registered as a DXi soft synth, in a registry of this test only.
struct CSoftSynthRegistration
{
    explicit CSoftSynthRegistration(const CLSID& clsid)
        : registry("dxi"),
          key("MfxSoftSynths\\" + PellitExt::DXPlugin::ClassIdText(clsid))
    {
        HKEY handle = nullptr;
        if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle) == ERROR_SUCCESS)
            RegCloseKey(handle);
    }

    Pellit::Testing::ScopedRegistry registry;
    const std::string key;
};

} // namespace ZMTest
