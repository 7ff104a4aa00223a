#pragma once
// The adapters through which widgets read and write one parameter in normalised positions. Created,
// called and notified on the editor's GUI thread; the parameter is borrowed and must outlive them.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/ControlInterfaces.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

namespace Pellit::DataModel::Controls {

// Its own capture (IConstCapture) is this adapter's edit gesture; GetParamCapture tells whether anyone
// edits the parameter. Every operation: GUI thread.
class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig
{
public:
    virtual Objects::IConstCaptureParam& GetParam() = 0;
    // The parameter's value as a clamped position, cached.
    virtual double GetPosition() const = 0;
    virtual Core::IConstCapture& GetParamCapture() = 0;
    // Fired when the cached position changes.
    virtual Core::IEventProvider& GetPositionEventProvider() = 0;
};

// Every operation: GUI thread. Writes are dropped while disabled; gestures and fine mode still work.
class IParamControl : public virtual IParamViewer, public virtual Core::ICapture, public virtual Objects::IEnableEvents
{
public:
    // Limited to 0..1, mapped to a value and written; NaN writes nothing. Does not capture.
    virtual void SetPosition(double position) = 0;
    // Writes the descriptor's default directly, without position mapping or capture.
    virtual void ResetToDefault() = 0;
    // Bracket the param capture state without capturing the parameter itself.
    virtual void BeginPositionCapture() = 0;
    virtual void EndPositionCapture() = 0;
    // Multiplies the positions count by the fine ratio; a discrete parameter that cannot offer that many
    // positions refuses it.
    virtual void SetFineMode(bool fine) = 0;
    virtual bool IsFineMode() const = 0;
    // Below 1 counts as 1.
    virtual void SetFineRatio(int32_t ratio) = 0;
    virtual int32_t GetFineRatio() const = 0;
    virtual Objects::ICaptureParam& GetControlledParam() = 0;
    virtual double GetPageStepFactor() const = 0;
};

class CBaseParamViewer : public CParamViewerConfig, public virtual IParamViewer, public virtual Core::IUpdate
{
public:
    explicit CBaseParamViewer(Objects::IConstCaptureParam& param);
    CBaseParamViewer(const CBaseParamViewer&) = delete;
    CBaseParamViewer& operator=(const CBaseParamViewer&) = delete;
    ~CBaseParamViewer() override;

    // ---- IParamViewer ----
    Objects::IConstCaptureParam& GetParam() override { return *param; }
    double GetPosition() const override { return position; }
    Core::IConstCapture& GetParamCapture() override { return paramCapture; }
    Core::IEventProvider& GetPositionEventProvider() override { return positionEvents; }

    // ---- IConstCapture ----
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captured; }

    // ---- IUpdate ----
    void Update() override { UpdatePosition(); }

    // Moves the listeners to another parameter (borrowed) and re-reads its descriptor. GUI thread.
    void SetParam(Objects::IConstCaptureParam& param);
    // Recomputes the cached position; fires the position event only when it changed. GUI thread.
    virtual void UpdatePosition();

protected:
    void OnParamCaptured() { paramCapture.Capture(); }
    void OnParamReleased() { paramCapture.Release(); }

    double position = 0.0;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    bool captured = false;
    Core::CCapture paramCapture;
    Objects::IConstCaptureParam* param;
    Core::CEventProvider positionEvents;
    Core::TCommand<Core::IUpdate> valueListener{this, &Core::IUpdate::Update};
    Core::TCommand<CBaseParamViewer> paramCaptureListener{this, &CBaseParamViewer::OnParamCaptured};
    Core::TCommand<CBaseParamViewer> paramReleaseListener{this, &CBaseParamViewer::OnParamReleased};
    Core::TCommand<CBaseParamViewer> configurationListener{this, &CBaseParamViewer::UpdatePosition};
};

// The read side, for display widgets.
class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<Objects::IConstCaptureParam>
{
public:
    explicit CParamViewer(Objects::IConstCaptureParam& param) : CBaseParamViewer(param) {}

    // GUI thread.
    void Connect(Objects::IConstCaptureParam& newParam) override { SetParam(newParam); }
};

// The read and write side, for controls.
class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<Objects::ICaptureParam>
{
public:
    explicit CParamControl(Objects::ICaptureParam& param);

    // GUI thread.
    void Connect(Objects::ICaptureParam& newParam) override;

    // ---- ICapture: this control's edit gesture, which captures the parameter ----
    void Capture() override;
    void Release() override;

    // ---- IEnable ----
    bool IsEnabled() const override { return enabledState.IsEnabled(); }
    Core::IEventProvider& GetEnableEventProvider() override { return enabledState.GetEventProvider(); }
    void SetEnabled(bool enabled) override { enabledState.SetEnabled(enabled); }

    // ---- IParamControl ----
    void SetPosition(double position) override;
    void ResetToDefault() override;
    void BeginPositionCapture() override { paramCapture.Capture(); }
    void EndPositionCapture() override { paramCapture.Release(); }
    void SetFineMode(bool fine) override;
    bool IsFineMode() const override { return fineMode; }
    void SetFineRatio(int32_t ratio) override;
    int32_t GetFineRatio() const override { return fineRatio; }
    Objects::ICaptureParam& GetControlledParam() override { return *controlledParam; }
    double GetPageStepFactor() const override { return pageStepFactor; }

private:
    Core::CEnable enabledState;
    Objects::ICaptureParam* controlledParam;
    double pageStepFactor = 5.0;
    int32_t fineRatio = 10;
    bool fineMode = false;
};

} // namespace Pellit::DataModel::Controls
