#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

namespace Pellit::Audio::PluginHost {

void CLoadAudioPluginAction::LoadVSTPlugin() {}
void CLoadAudioPluginAction::LoadVST3Plugin() {}
void CLoadAudioPluginAction::RelocateVSTPlugin() {}
void CLoadAudioPluginAction::RelocateVST3Plugin() {}
void CLoadAudioPluginAction::RemovePlugin() {}
void CLoadAudioPluginAction::CutPlugin() {}
void CLoadAudioPluginAction::CopyPlugin() {}
void CLoadAudioPluginAction::PastePlugin() {}
void CLoadAudioPluginAction::PastePluginWithMap() {}
bool CLoadAudioPluginAction::CanPastePlugin() { return false; }
bool CLoadAudioPluginAction::CanPasteParamsMap() { return false; }
void CLoadAudioPluginAction::PrepareNewValue(Runtime::IDynamicObject& /*value*/) {}
void CLoadAudioPluginAction::InstallValue(IAudioPluginPropertyValue& /*value*/) {}

} // namespace Pellit::Audio::PluginHost
