/*
 * Puts exchangeable adapters between widgets and the strings or actions they show. Each adapter
 * listens to its model object and repeats the events through its own providers, so a widget's
 * subscriptions survive a change of object. Switching always detaches from the old object before
 * attaching to the new one.
 */
#include "Common/Pellit/DataModel/Controls/StringViewer.h"

#include <string>

namespace Pellit::DataModel::Controls {

CBaseStringViewer::CBaseStringViewer(Objects::IConstCaptureString& string) : string(&string)
{
    string.GetValueChangedEventProvider().AddNotify(valueListener);
}

CBaseStringViewer::~CBaseStringViewer() { string->GetValueChangedEventProvider().RemoveNotify(&valueListener); }

void CBaseStringViewer::SetString(Objects::IConstCaptureString& newString)
{
    string->GetValueChangedEventProvider().RemoveNotify(&valueListener);
    const char* oldText = string->GetValue();
    // The text is copied before the switch, so the comparison below does not depend on the old
    // pointer. Null counts as empty text.
    const std::string old = oldText ? oldText : "";
    string = &newString;
    string->GetValueChangedEventProvider().AddNotify(valueListener);
    const char* text = string->GetValue();
    if (old != (text ? text : ""))
        valueEvents.Notify();
}

void CStringControl::Capture()
{
    if (captured)
        return;
    // The flag is set before the event, so listeners see IsCaptured as true; the string itself is
    // captured last.
    captured = true;
    captureEvents.Notify();
    controlled->Capture();
}

void CStringControl::Release()
{
    if (!captured)
        return;
    captured = false;
    releaseEvents.Notify();
    controlled->Release();
}

void CStringControl::Connect(Objects::ICaptureString& newString)
{
    // Set before SetString, whose event may lead a listener to write through this control: the
    // text then reaches the new string.
    controlled = &newString;
    SetString(newString);
}

CActionControl::CActionControl(Objects::IConstAction& action) { SetAction(action); }

CActionControl::~CActionControl()
{
    action->GetEventProvider().RemoveNotify(&enabledRelay);
    action->GetInfo().GetEventProvider().RemoveNotify(&descriptorRelay);
}

void CActionControl::SetAction(Objects::IConstAction& newAction)
{
    // With no earlier action the state counts as enabled, so only a disabled first action fires
    // the enabled event.
    bool wasEnabled = true;
    if (action) {
        wasEnabled = action->IsEnabled();
        action->GetEventProvider().RemoveNotify(&enabledRelay);
        action->GetInfo().GetEventProvider().RemoveNotify(&descriptorRelay);
    }
    action = &newAction;
    action->GetEventProvider().AddNotify(enabledRelay);
    action->GetInfo().GetEventProvider().AddNotify(descriptorRelay);
    if (action->IsEnabled() != wasEnabled)
        enabledEvents.Notify();
    descriptorEvents.Notify();
}

} // namespace Pellit::DataModel::Controls
