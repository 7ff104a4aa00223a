#pragma once

#include "Common/Pellit/Audio/Plugin/GUIConnections.h"

namespace Pellit::Containers {
class INamedAttributes;
}

namespace Pellit::Core {
class ICommand;
class IMessageLog;
} // namespace Pellit::Core

namespace Pellit::AppEngine {
class ISkinModel;
class ISkinModelExposure;
} // namespace Pellit::AppEngine

// How a skin or a model file reaches the plug-in: the "PLUGIN_" defines and the "dsp." and "midi."
// objects made from what the frame publishes. They live here, above the skin engine and the MIDI message
// proxy, rather than in the connections holder, which sits below both.

namespace Pellit::Audio::Plugin {

// The 17 "PLUGIN_" defines, in their fixed order, replacing earlier values of the same names; counts as
// plain decimal integers ("0" for a missing source). Thread that owns the skin being read (the GUI thread
// for skins, the frame's model thread for the plug-in model).
void SetSkinDefines(const IPluginGUIConnections& connections, Containers::INamedAttributes& defines);

// Publishes the "dsp." and "midi." objects into the model, each over a timer proxy on the model's timer,
// only for the ids the filter holds (null: every object). Everything made belongs to the model; the
// connections' objects must outlive it. The listeners (null for none) are borrowed until the model is
// cleared. Without a timer provider in the model nothing is published. Model thread.
void PublishObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                    AppEngine::ISkinModelExposure* filter, Core::ICommand* changeListener,
                    Core::ICommand* stateListener, Core::ICommand* midiInputListener,
                    Core::ICommand* midiOutputListener, bool poll);

// Reads the plug-in model file into the model: defines, a first pass collecting the ids it names, the
// plug-in's objects for those ids, the exposed objects of the further models (each may be null) that the
// file names, then the second pass. True when the file was parsed. Model thread.
bool LoadPluginModelFile(const char* path, AppEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                         Core::IMessageLog* log, Core::ICommand* changeListener, Core::ICommand* stateListener,
                         AppEngine::ISkinModel* first, AppEngine::ISkinModel* second);

} // namespace Pellit::Audio::Plugin
