#include "Common/Pellit/Audio/PluginGUI/EditorActionTypes.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registration of the slot action with the skinned editor, which sits below the hosts and so
// cannot make the action itself. The linker keeps this file through the anchor named in CMakeLists.txt.

namespace {

using namespace Pellit;

// Called on the GUI thread by the editor when its connections are set.
AppEngine::ICustomActionFactory* MakeLoadActionFactory(Core::ILock& stateLock, Core::ICommand& stateChange,
                                                       AppEngine::ISkinModel* namedObjects)
{
    return new Audio::PluginHost::CLoadAudioPluginActionFactory(&stateLock, &stateChange, namedObjects);
}

[[maybe_unused]] const bool loadActionRegistered =
    (Audio::Plugin::SetEditorActionType(Audio::PluginHost::CLoadAudioPluginActionFactory::TypeName,
                                        &MakeLoadActionFactory),
     true);

} // namespace

PELLIT_REGISTRATIONS_ANCHOR(ZMPluginHostUI)
