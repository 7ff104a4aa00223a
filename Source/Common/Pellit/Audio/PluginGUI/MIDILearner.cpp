/*
 * Keeps a listener on the source for the learner's whole life and lets the enabled flag alone
 * decide whether a changed message reaches the setting.
 */
#include "Common/Pellit/Audio/PluginGUI/MIDILearner.h"

namespace Pellit::Audio::Plugin {

CMIDILearner::CMIDILearner(IConstMIDICCMessage& source, IMIDICCSetting& target, bool enabled)
    : source(source),
      target(target),
      enabled(enabled)
{
    source.GetChangedEvents().AddNotify(&listener);
}

CMIDILearner::~CMIDILearner() { source.GetChangedEvents().RemoveNotify(&listener); }

void CMIDILearner::SetEnabled(bool enable)
{
    // The exchange returns the old state, so setting the same state twice notifies once.
    if (enabled.exchange(enable) != enable)
        enabledEvents.Notify();
}

void CMIDILearner::OnMessageChanged()
{
    if (!enabled.load())
        return;
    target.SetNumber(source.GetNumber());
    target.SetChannel(source.GetChannel());
}

} // namespace Pellit::Audio::Plugin
