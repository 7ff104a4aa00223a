#pragma once
// A parameter shown as text and typed back as text, presented as a string value so that the text widgets
// and edit boxes of strings serve parameters too. Created, called and notified on the editor's GUI
// thread; the parameter is borrowed and must outlive the adapter.

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/ControlInterfaces.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamDataToText.h"

namespace Pellit::DataModel::Controls {

// Every operation: GUI thread.
class IParamTextViewer : public virtual TIConstCaptureValue<const char*>
{
public:
    virtual Objects::IConstCaptureParam& GetParam() = 0;
};

// Every operation: GUI thread. Capture and release are the parameter's own.
class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*>
{
public:
    virtual Objects::ICaptureParam& GetControlledParam() = 0;
};

class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
{
public:
    explicit CBaseParamTextViewer(Objects::IConstCaptureParam& param);
    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;
    ~CBaseParamTextViewer() override;

    // Valid until the text changes.
    const char* GetValue() const override { return text.c_str(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return textEvents; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return param->IsCaptured(); }
    Objects::IConstCaptureParam& GetParam() override { return *param; }
    void Update() override { UpdateText(); }

    // The formatter, for a builder to change its template or number format.
    Objects::CParamDataToText& GetFormatter() noexcept { return formatter; }
    // Moves the listeners to another parameter and re-formats. GUI thread.
    virtual void SetParam(Objects::IConstCaptureParam& newParam);
    // Formats the current value; fires the text event only when the text changed. GUI thread.
    void UpdateText();
    // The text of another value, for a list entry: the formatter's text without the trailing spaces that an
    // empty group (a parameter without a unit) leaves. GUI thread.
    Core::CCharString EntryText(double value) const;

protected:
    void OnCaptured() { captureEvents.Notify(); }
    void OnReleased() { releaseEvents.Notify(); }
    void OnInfoChanged();
    void Unsubscribe();

    Objects::CParamDataToText formatter{"%.1f", false, "{text_value} {unit}"};
    Core::CCharString text;
    Objects::IConstCaptureParam* param;
    Core::CEventProvider textEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::TCommand<CBaseParamTextViewer> updateListener{this, &CBaseParamTextViewer::UpdateText};
    Core::TCommand<CBaseParamTextViewer> captureRelay{this, &CBaseParamTextViewer::OnCaptured};
    Core::TCommand<CBaseParamTextViewer> releaseRelay{this, &CBaseParamTextViewer::OnReleased};
    Core::TCommand<CBaseParamTextViewer> infoListener{this, &CBaseParamTextViewer::OnInfoChanged};
};

class CParamTextViewer : public CBaseParamTextViewer, public virtual Core::TIConnect<Objects::IConstCaptureParam>
{
public:
    explicit CParamTextViewer(Objects::IConstCaptureParam& param) : CBaseParamTextViewer(param) {}

    // GUI thread.
    void Connect(Objects::IConstCaptureParam& newParam) override { SetParam(newParam); }
};

class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<Objects::ICaptureParam>
{
public:
    explicit CParamTextControl(Objects::ICaptureParam& param) : CBaseParamTextViewer(param), controlled(&param) {}

    // Parses the text, limits it to the range and writes it; the text then shows the stored value, and
    // text that cannot be read brings the previous text back.
    void SetValue(const char* typed) override;
    void Capture() override { controlled->Capture(); }
    void Release() override { controlled->Release(); }
    Objects::ICaptureParam& GetControlledParam() override { return *controlled; }
    // GUI thread.
    void Connect(Objects::ICaptureParam& newParam) override;

private:
    Objects::ICaptureParam* controlled;
};

} // namespace Pellit::DataModel::Controls
