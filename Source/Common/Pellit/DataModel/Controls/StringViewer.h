#pragma once
// Adapters between strings or actions and the widgets that show, edit or run them. Created, called and
// notified on the editor's GUI thread; the model object is borrowed and must outlive the adapter.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/ControlInterfaces.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

namespace Pellit::DataModel::Controls {

// A read-only string that re-publishes the bound one, with its own edit-gesture state.
class CBaseStringViewer : public virtual Objects::IConstCaptureString
{
public:
    explicit CBaseStringViewer(Objects::IConstCaptureString& string);
    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;
    ~CBaseStringViewer() override;

    // The bound string's current text, passed through.
    const char* GetValue() const override { return string->GetValue(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueEvents; }
    const Objects::IConstStringInfo& GetInfo() const override { return string->GetInfo(); }
    const Objects::IConstStringInfo& GetInfo() override { return string->GetInfo(); }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captured; }

    // Follows another string; fires the value event only when its text differs. GUI thread.
    void SetString(Objects::IConstCaptureString& newString);

protected:
    void OnValueChanged() { valueEvents.Notify(); }

    bool captured = false;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::CEventProvider valueEvents;
    Objects::IConstCaptureString* string;
    Core::TCommand<CBaseStringViewer> valueListener{this, &CBaseStringViewer::OnValueChanged};
};

class CStringViewer : public CBaseStringViewer, public virtual Core::TIConnect<Objects::IConstCaptureString>
{
public:
    explicit CStringViewer(Objects::IConstCaptureString& string) : CBaseStringViewer(string) {}

    // GUI thread.
    void Connect(Objects::IConstCaptureString& newString) override { SetString(newString); }
};

class CStringControl : public CBaseStringViewer,
                       public virtual TICaptureValue<const char*>,
                       public virtual Core::TIConnect<Objects::ICaptureString>
{
public:
    explicit CStringControl(Objects::ICaptureString& string) : CBaseStringViewer(string), controlled(&string) {}

    // GUI thread. The text goes to the string unchanged.
    void SetValue(const char* text) override { controlled->SetValue(text); }
    // GUI thread. This control's edit gesture, which captures the string.
    void Capture() override;
    void Release() override;
    // GUI thread.
    void Connect(Objects::ICaptureString& newString) override;
    // The string this control writes.
    Objects::ICaptureString& GetControlledString() noexcept { return *controlled; }

private:
    Objects::ICaptureString* controlled;
};

// Follows an action for the buttons: the action to run, its enabled state and the changes of its
// descriptor; its capture state is the button's and never touches the action.
class CActionControl : public Core::CCapture,
                       public virtual Core::IConstEnable,
                       public virtual Core::TIConnect<Objects::IConstAction>
{
public:
    explicit CActionControl(Objects::IConstAction& action);
    CActionControl(const CActionControl&) = delete;
    CActionControl& operator=(const CActionControl&) = delete;
    ~CActionControl() override;

    Objects::IConstAction& GetAction() { return *action; }
    // Fired when the action's descriptor changes, and on every connection.
    Core::IEventProvider& GetDescriptorEventProvider() { return descriptorEvents; }
    bool IsEnabled() const override { return action->IsEnabled(); }
    Core::IEventProvider& GetEventProvider() override { return enabledEvents; }

    // GUI thread.
    void Connect(Objects::IConstAction& newAction) override { SetAction(newAction); }
    // Fires the enabled event when the enabled state differs from the old action's, then the descriptor
    // event. GUI thread.
    void SetAction(Objects::IConstAction& newAction);

private:
    void OnEnabledChanged() { enabledEvents.Notify(); }
    void OnDescriptorChanged() { descriptorEvents.Notify(); }

    Core::TCommand<CActionControl> enabledRelay{this, &CActionControl::OnEnabledChanged};
    Core::TCommand<CActionControl> descriptorRelay{this, &CActionControl::OnDescriptorChanged};
    Objects::IConstAction* action = nullptr;
    Core::CEventProvider enabledEvents;
    Core::CEventProvider descriptorEvents;
};

} // namespace Pellit::DataModel::Controls
