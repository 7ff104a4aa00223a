#pragma once

#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"

namespace Pellit::Audio::Plugin {

// Skin models for the plug-in frame and the loaders of its model files, on the skin model and its
// factory. Called on the frame's model thread only.
class CPluginModelServices : public virtual IPluginModelServices
{
public:
    AppEngine::ISkinModel* CreateSkinModel(System::IThreadInvoker& invoker, System::ITimerProvider& timers) override;
    void LoadSkinModelFile(const char* path, AppEngine::ISkinModel& model, CoreUtilities::CMemMessageLog& log) override;
    // The plug-in's "dsp." and "midi." objects and the exposed objects of the shared and global models
    // that the file names are published into the plug-in model (the latter under their models' names, not
    // owned: those models outlive it) before the file is parsed; an id taken twice is an error in the log.
    // first and second hear of value changes.
    void LoadPluginModelFile(const char* path, AppEngine::ISkinModel& model, CoreUtilities::CMemMessageLog& log,
                             const IPluginGUIConnections* connections, Core::ICommand& first, Core::ICommand& second,
                             AppEngine::ISkinModel* shared, AppEngine::ISkinModel* global) override;
};

// The module's one instance, installed into the frame when the module loads.
CPluginModelServices& GetPluginModelServicesInstance();

} // namespace Pellit::Audio::Plugin
