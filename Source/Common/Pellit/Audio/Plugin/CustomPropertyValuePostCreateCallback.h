#pragma once

#include "Common/Pellit/Audio/DSP/AudioInit.h"
#include "Common/Pellit/Audio/Plugin/PluginState.h"

namespace Pellit::Audio::Plugin {

class IAudioPluginModel;

// Prepares each custom property value that a state read creates: the value is tied to its property's
// description, to the plug-in's global model (its preferences) and to the processing set-up, before the
// reader fills it and hands it to the property.
class CCustomPropertyValuePostCreateCallback : public virtual ICustomPropertyCreated
{
public:
    // Both borrowed, either may be null; processing is read at each creation.
    CCustomPropertyValuePostCreateCallback(IAudioPluginModel* model, const DSP::CAudioInitInfo* processing) noexcept
        : model(model),
          processing(processing)
    {}

    void Connect(const DataModel::Objects::IConstCustomPropertyInfo* description) override { info = description; }
    void OnObjectCreated(DataModel::Objects::IDynamicPropertyValue* value) override;

private:
    IAudioPluginModel* model;
    const DSP::CAudioInitInfo* processing;
    const DataModel::Objects::IConstCustomPropertyInfo* info = nullptr;
};

} // namespace Pellit::Audio::Plugin
