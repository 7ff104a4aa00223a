#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

namespace Pellit::Audio::PluginHost {

bool CLoadAudioPluginAction::IsEditorShown() { return false; }
void CLoadAudioPluginAction::ShowEditor(bool /*show*/, bool /*writeBack*/) {}
void CLoadAudioPluginAction::ShowEditorOrReportMissing(bool /*show*/, bool /*writeBack*/) {}
void CLoadAudioPluginAction::ToggleEditor() {}
void CLoadAudioPluginAction::CenterEditor() {}
void CLoadAudioPluginAction::OpenEditor(HWND /*owner*/) {}
Plugin::IPluginEditor* CLoadAudioPluginAction::GetPluginEditor(Plugin::IAudioPlugin& /*plugin*/) { return nullptr; }
void CLoadAudioPluginAction::ApplyEditorPosition() {}
bool CLoadAudioPluginAction::HasStoredEditorPosition() const { return false; }
bool CLoadAudioPluginAction::IsAlive() const { return true; }
void CLoadAudioPluginAction::OnShowEditorChanged() {}
void CLoadAudioPluginAction::OnEditorWindowClosed() {}
void CLoadAudioPluginAction::OnEditorWindowMoved() {}
void CLoadAudioPluginAction::OnAliveChanged() {}
void CLoadAudioPluginAction::OnHostWidgetChanged() {}

} // namespace Pellit::Audio::PluginHost
