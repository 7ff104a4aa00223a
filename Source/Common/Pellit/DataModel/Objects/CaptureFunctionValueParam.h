#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"

namespace Pellit::DataModel::Objects {

// A read-only parameter whose value is a function source evaluated at other parameters, computed on
// every read. Any value change of a source is announced as a change of this value; the edit gestures of
// the sources merge into one: captured from the first capture to the last release. Owns no source; one
// thread (the skin model's).
class CCaptureFunctionValueParam : public virtual IConstCaptureParam, public virtual Core::IDisconnect
{
public:
    CCaptureFunctionValueParam(const CCaptureFunctionValueParam&) = delete;
    CCaptureFunctionValueParam& operator=(const CCaptureFunctionValueParam&) = delete;

    Core::IEventProvider& GetValueChangedEventProvider() override { return valueEvents; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override;
    const IConstParamInfo& GetInfo() const override { return description; }
    const IConstParamInfo& GetInfo() override { return description; }

protected:
    // The gesture state of one source with its two forwarding listeners.
    class CSource
    {
    public:
        explicit CSource(CCaptureFunctionValueParam* owner) noexcept;
        CSource(const CSource&) = delete;
        CSource& operator=(const CSource&) = delete;

        // Also subscribes the owner's value listener. Null detaches only.
        template <class V>
        void Attach(DataModel::TIConstCaptureValue<V>* source)
        {
            Detach();
            if (source != nullptr)
                Subscribe(*source, *source);
        }
        void Detach();

        bool captured = false;

    private:
        void Subscribe(Core::IValueChangedEventProvider& values, Core::IConstCapture& gestures);
        void OnCapture();
        void OnRelease();

        CCaptureFunctionValueParam* owner;
        Core::IValueChangedEventProvider* values = nullptr;
        Core::IConstCapture* gestures = nullptr;
        Core::TCommand<CSource> captureListener{this, &CSource::OnCapture};
        Core::TCommand<CSource> releaseListener{this, &CSource::OnRelease};
    };

    CCaptureFunctionValueParam() = default;
    ~CCaptureFunctionValueParam() override = default;

    // Copies the value axis of the function source's description.
    virtual void OnFunctionInfoChanged() = 0;
    virtual const CSource* const* GetSources(int& count) const = 0;

    // Marks a read in progress for its lifetime.
    class CEvaluation
    {
    public:
        explicit CEvaluation(bool& flag) noexcept : flag(flag) { flag = true; }
        CEvaluation(const CEvaluation&) = delete;
        CEvaluation& operator=(const CEvaluation&) = delete;
        ~CEvaluation() { flag = false; }

    private:
        bool& flag;
    };

    Core::CEventProvider valueEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    CParamInfo description;
    // A value that reaches itself through its inputs (a skin may wire one so) reads as the default there
    // instead of recursing without end.
    mutable bool evaluating = false;
    Core::TCommand<Core::CEventProvider> valueListener{&valueEvents, &Core::CEventProvider::Notify};
    Core::TCommand<CCaptureFunctionValueParam> infoListener{this, &CCaptureFunctionValueParam::OnFunctionInfoChanged};
};

// value = curve (x). The description follows the curve description's y axis.
class CCaptureCurveValueParam : public CCaptureFunctionValueParam
{
public:
    CCaptureCurveValueParam(IConstCaptureCurve* curve = nullptr, IConstCaptureParam* param = nullptr);
    ~CCaptureCurveValueParam() override;

    void SetCurve(IConstCaptureCurve* newCurve);
    void SetXParam(IConstCaptureParam* newParam);
    // The description's default while a source is missing or while this value is being read already.
    double GetValue() const override;
    void Disconnect() override;

protected:
    void OnFunctionInfoChanged() override;
    const CSource* const* GetSources(int& count) const override;

private:
    IConstCaptureCurve* curve = nullptr;
    IConstCaptureParam* param = nullptr;
    CSource paramSource{this};
    CSource curveSource{this};
    const CSource* const all[2] = {&paramSource, &curveSource};
};

// value = surface (x, y). The description follows the surface description's z axis.
class CCaptureSurfaceValueParam : public CCaptureFunctionValueParam
{
public:
    CCaptureSurfaceValueParam(IConstCaptureSurface* surface = nullptr, IConstCaptureParam* x = nullptr,
                              IConstCaptureParam* y = nullptr);
    ~CCaptureSurfaceValueParam() override;

    void SetSurface(IConstCaptureSurface* newSurface);
    void SetXParam(IConstCaptureParam* newParam);
    void SetYParam(IConstCaptureParam* newParam);
    // The description's default while a source is missing or while this value is being read already.
    double GetValue() const override;
    void Disconnect() override;

protected:
    void OnFunctionInfoChanged() override;
    const CSource* const* GetSources(int& count) const override;

private:
    IConstCaptureSurface* surface = nullptr;
    IConstCaptureParam* xParam = nullptr;
    IConstCaptureParam* yParam = nullptr;
    CSource xSource{this};
    CSource ySource{this};
    CSource surfaceSource{this};
    const CSource* const all[3] = {&xSource, &ySource, &surfaceSource};
};

} // namespace Pellit::DataModel::Objects
