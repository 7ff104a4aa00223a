#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/CoreUtilities/Collection.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

// One ".preset" file of a presets folder.
class CXMLPresetFile : public virtual IPreset
{
public:
    CXMLPresetFile() = default;

    // Borrowed; must outlive the entry.
    void SetFrame(IPresetOwner* owner) noexcept { frame = owner; }
    // The name becomes the file title of the path.
    void SetFile(int32_t globalIndex, const char* filePath);

    const char* GetName() const override { return name.c_str(); }
    void Load() override;

    const char* GetPath() const { return path.c_str(); }
    int32_t GetIndex() const noexcept { return index; }

private:
    System::CPath path;
    Core::CCharString name;
    int32_t index = -1;
    IPresetOwner* frame = nullptr;
};

using CXMLPresetFiles = CoreUtilities::TCollection<CXMLPresetFile, IPreset, IPresets>;

} // namespace Pellit::Audio::Plugin
