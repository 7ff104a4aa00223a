#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace Pellit::Audio::DSP {
class ILegacyPresets;
}

namespace Pellit::Audio::Plugin {

// One program of the presets manager's flat list.
class IPreset
{
public:
    // Never null.
    virtual const char* GetName() const = 0;
    // Makes the preset the current program and applies it. Thread of the caller (host or editor).
    virtual void Load() = 0;
    virtual ~IPreset() = default;
};

using IPresets = Containers::IVector<IPreset>;
using IHostInputParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
using IHostInputParams = Containers::IVector<IHostInputParam>;

// What a preset entry asks of the frame that owns it.
// Called with the presets manager, on the host thread or the GUI thread.
class IPresetOwner
{
public:
    virtual void SetCurrentPresetIndex(int32_t index) = 0;
    virtual bool LoadPreset(const char* path) = 0;
    // The filter's legacy presets; null when there is no filter.
    virtual const DSP::ILegacyPresets* GetLegacyPresets() = 0;
    // The host's input parameters ("Bypass" first); null until a host attaches.
    virtual IHostInputParams* GetHostInputParams() = 0;
    virtual ~IPresetOwner() = default;
};

} // namespace Pellit::Audio::Plugin
