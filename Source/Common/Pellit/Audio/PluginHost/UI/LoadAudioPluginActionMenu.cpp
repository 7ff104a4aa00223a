#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

namespace Pellit::Audio::PluginHost {

void CLoadAudioPluginAction::Execute() {}
void CLoadAudioPluginAction::ToggleBypass() {}
void CLoadAudioPluginAction::ToggleTrackUndo() {}
void CLoadAudioPluginAction::RenamePlugin() {}
void CLoadAudioPluginAction::EditAudioIO() {}
void CLoadAudioPluginAction::DisconnectMIDIInput(MIDIInSpec /*spec*/) {}
void CLoadAudioPluginAction::ConnectMIDIInput(MIDIInSpec /*spec*/) {}
void CLoadAudioPluginAction::DisconnectMIDIOutput(int32_t /*port*/) {}
void CLoadAudioPluginAction::ConnectMIDIOutput(int32_t /*port*/) {}

} // namespace Pellit::Audio::PluginHost
