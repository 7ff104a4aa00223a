#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Audio/Plugin/GUIConnections.h"
#include "Common/Pellit/Audio/Plugin/PluginState.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/Serialization/Serializable.h"

// The editor as the frame sees it. The editor itself lives in the GUI layer above the frame; this is the
// least the frame calls, and the editor implements it.

namespace Pellit::Audio::Plugin {

// The editor's state travels with the plug-in state (key "GUI"); it is told around a state load.
// Called on the host's GUI thread (set-up, state loads) or the editor's; never the audio thread.
class IPluginGUI : public virtual IStateRestoreEvents, public virtual Serialization::ISerializable
{
public:
    // Null detaches the editor from the frame.
    virtual void SetConnections(const CGUIConnections* connections) = 0;
    // Fired when the editor's own state changes (it becomes part of the plug-in state).
    virtual Core::IEventProvider& GetChangeEventProvider() = 0;
    ~IPluginGUI() override = default;
};

} // namespace Pellit::Audio::Plugin
