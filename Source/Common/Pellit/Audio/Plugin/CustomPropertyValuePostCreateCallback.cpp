/*
 * Hands a newly created property value to ConnectHostedValue with the description last given to
 * Connect; a null value is ignored, and without a model the preferences are null.
 */
#include "Common/Pellit/Audio/Plugin/CustomPropertyValuePostCreateCallback.h"

#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"

namespace Pellit::Audio::Plugin {

void CCustomPropertyValuePostCreateCallback::OnObjectCreated(DataModel::Objects::IDynamicPropertyValue* value)
{
    if (value == nullptr)
        return;
    AppEngine::ISkinModel* preferences = model != nullptr ? model->GetGlobalModel() : nullptr;
    ConnectHostedValue(*value, info, preferences, processing);
}

} // namespace Pellit::Audio::Plugin
