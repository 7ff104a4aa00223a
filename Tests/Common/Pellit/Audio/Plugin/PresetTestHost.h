/*
 * Provides the host side that presets and state tests need without a real plug-in frame.
 * CTestHostParams owns the parameters, and CTestPresetsHost writes their values to a stream as p0,
 * p1 and so on and reads them back. Public switches make it fail, refuse or detach, and counters
 * show which calls arrived.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/LegacyPresets.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Serialization/DataStream.h"

namespace ZMTest {

// Live parameters as a host attaches them: "Bypass" then n real parameters in 0..10.
class CTestHostParams : public virtual Pellit::Audio::Plugin::IHostInputParams
{
public:
    explicit CTestHostParams(int32_t filterParams)
    {
        // The bound is inclusive because index 0 is the extra "Bypass": 3 filter parameters make 4
        // items, the first with range 0 to 1 and default 0, the others with default 1.
        for (int32_t i = 0; i <= filterParams; ++i) {
            auto param = std::make_unique<Pellit::DataModel::Objects::CCaptureParam>();
            param->GetParamInfo().SetMax(i == 0 ? 1.0 : 10.0);
            param->GetParamInfo().SetDefault(i == 0 ? 0.0 : 1.0);
            // The range and default have to be set first, since the value is taken from them.
            param->SetValue(param->GetInfo().GetDefault());
            params.push_back(std::move(param));
        }
    }
    int32_t GetCount() const override { return static_cast<int32_t>(params.size()); }
    // Returns a pointer that stays owned by the list. The index is not checked and must lie
    // between 0 and GetCount() - 1.
    const Pellit::Audio::Plugin::IHostInputParam* GetItem(int32_t index) const override { return params[index].get(); }
    Pellit::Audio::Plugin::IHostInputParam* GetItem(int32_t index) override { return params[index].get(); }
    double Value(int32_t index) const { return params[index]->GetValue(); }
    void Set(int32_t index, double value) { params[index]->SetValue(value); }

    std::vector<std::unique_ptr<Pellit::DataModel::Objects::CCaptureParam>> params;
};

// A frame reduced to what the presets manager asks of it: the state is the parameters' values.
class CTestPresetsHost : public virtual Pellit::Audio::Plugin::IPresetsManagerHost
{
public:
    explicit CTestPresetsHost(int32_t filterParams = 3) : params(filterParams) {}

    bool WritePresetState(Pellit::Serialization::IWriteDataStream& stream) override
    {
        // Counted before the failure switch, so a refused write is counted too.
        ++writes;
        if (failWrite)
            return false;
        bool ok = stream.WriteInt32("version", 4);
        // The write stands before "&& ok", so a failed key does not stop the later ones from being
        // written.
        for (int32_t i = 0; i < params.GetCount(); ++i)
            ok = stream.WriteDouble(("p" + std::to_string(i)).c_str(), params.Value(i)) && ok;
        return ok;
    }
    bool ReadPresetState(Pellit::Serialization::IReadDataStream& stream) override
    {
        ++reads;
        // Refuses before any parameter is touched.
        if (refuseRead)
            return false;
        for (int32_t i = 0; i < params.GetCount(); ++i) {
            // Starts from the default, which is what the parameter gets when the stream does not
            // fill the value.
            double value = params.params[i]->GetInfo().GetDefault();
            stream.ReadDouble(("p" + std::to_string(i)).c_str(), &value);
            params.Set(i, value);
        }
        return true;
    }
    bool IsSaveStateEnabled() const override { return saveState; }
    // Only counts the call; the parameters keep their values.
    void ResetToDefaults() override { ++resets; }
    const Pellit::Audio::DSP::ILegacyPresets* GetLegacyPresets() override { return legacy.get(); }
    // Null while detached, so callers have to check the result.
    Pellit::Audio::Plugin::IHostInputParams* GetHostInputParams() override { return attached ? &params : nullptr; }

    CTestHostParams params;
    std::unique_ptr<Pellit::Audio::DSP::ILegacyPresets> legacy;
    bool attached = true;
    bool saveState = true;
    bool failWrite = false;
    bool refuseRead = false;
    int writes = 0;
    int reads = 0;
    int resets = 0;
};

} // namespace ZMTest
