#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"

namespace Pellit::DataModel {

// Every link, connection, time link and animation can be frozen without being torn down.
// Model thread, as the skin model that holds the link.
class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void SetPaused(bool paused) = 0;
};

// Makes a target model object follow a source: value changes are applied through Update, captures and
// releases are forwarded while the link is enabled and not paused. S is the read-only object face, T
// the writable one of the same value and description. The link owns neither end.
// Model thread, as the skin model that holds the link.
template <class S, class T>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    using SourceType = S;
    using TargetType = T;

    TBaseCaptureObjectLink(S* source = nullptr, T* target = nullptr)
    {
        SetSource(source);
        AttachTarget(target);
    }
    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    // Derived classes must detach in their own destructor while their hooks still exist; this one only
    // drops what is left.
    ~TBaseCaptureObjectLink() override
    {
        target = nullptr;
        DetachSource();
        enabled = false;
    }

    void SetSource(S* newSource)
    {
        const bool wasEnabled = enabled;
        SetEnabled(false);
        DetachSource();
        OnSourceChanging();
        source = newSource;
        if (source != nullptr) {
            source->GetValueChangedEventProvider().AddNotify(&valueListener);
            source->GetCaptureEventProvider().AddNotify(&captureListener);
            source->GetReleaseEventProvider().AddNotify(&releaseListener);
        }
        OnSourceChanged();
        SetEnabled(wasEnabled);
    }

    void SetTarget(T* newTarget) { AttachTarget(newTarget); }

    S* GetSource() const noexcept { return source; }
    T* GetTarget() const noexcept { return target; }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enableEvents; }

    void SetEnabled(bool enable) override
    {
        if (enable == enabled)
            return;
        ApplyEnabled(enable);
        enableEvents.Notify();
    }

    void SetPaused(bool pause) override
    {
        if (pause == paused)
            return;
        paused = pause;
        if (pause || !enabled)
            return;
        // Resuming re-synchronises at once, without telling the enable listeners.
        if (source != nullptr)
            ApplyEnabled(false);
        enabled = false;
        ApplyEnabled(true);
    }

    bool IsPaused() const noexcept { return paused; }

    // The target goes first, so a capture forwarded to it is not released by the disabling.
    void Disconnect() override
    {
        OnTargetChanging();
        target = nullptr;
        OnTargetChanged();
        SetSource(nullptr);
    }

    bool triggerOnModify = false;

protected:
    virtual void Update() = 0;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnSourceChanging() {}
    virtual void OnSourceChanged() {}
    virtual void OnTargetChanging() {}
    virtual void OnTargetChanged() {}

    virtual void OnSourceCapture()
    {
        if (paused || !enabled || target == nullptr)
            return;
        targetCaptured = true;
        target->Capture();
    }

    virtual void OnSourceValueChanged()
    {
        if (!paused && enabled)
            Update();
    }

    virtual void OnSourceRelease()
    {
        if (paused || !enabled || target == nullptr)
            return;
        targetCaptured = false;
        target->Release();
    }

    // For destructors of derived links: detaches both ends while the derived hooks still run.
    void DetachAll()
    {
        AttachTarget(nullptr, false);
        SetSource(nullptr);
        enabled = false;
    }

    S* source = nullptr;
    T* target = nullptr;
    bool targetCaptured = false;
    bool enabled = false;
    bool paused = false;

private:
    void AttachTarget(T* newTarget, bool apply = true)
    {
        OnTargetChanging();
        target = newTarget;
        OnTargetChanged();
        if (apply && !triggerOnModify && target != nullptr)
            OnSourceValueChanged();
    }

    void DetachSource()
    {
        if (source == nullptr)
            return;
        source->GetValueChangedEventProvider().RemoveNotify(&valueListener);
        source->GetCaptureEventProvider().RemoveNotify(&captureListener);
        source->GetReleaseEventProvider().RemoveNotify(&releaseListener);
    }

    void ApplyEnabled(bool enable)
    {
        if (source == nullptr) {
            enabled = enable;
            return;
        }
        if (enable) {
            enabled = true;
            if (source->IsCaptured())
                OnSourceCapture();
            OnEnable();
            if (!triggerOnModify)
                OnSourceValueChanged();
        } else {
            enabled = false;
            if (targetCaptured) {
                targetCaptured = false;
                if (target != nullptr)
                    target->Release();
            }
            OnDisable();
        }
    }

    Core::TCommand<TBaseCaptureObjectLink> valueListener{this, &TBaseCaptureObjectLink::OnSourceValueChanged};
    Core::TCommand<TBaseCaptureObjectLink> captureListener{this, &TBaseCaptureObjectLink::OnSourceCapture};
    Core::TCommand<TBaseCaptureObjectLink> releaseListener{this, &TBaseCaptureObjectLink::OnSourceRelease};
    Core::CEventProvider enableEvents;
};

// The plain copying link: the target receives the source's value (the target copies or clones it).
template <class S, class T>
class TCaptureObjectLink : public TBaseCaptureObjectLink<S, T>
{
public:
    TCaptureObjectLink(S* source = nullptr, T* target = nullptr) : TBaseCaptureObjectLink<S, T>(nullptr, nullptr)
    {
        this->SetSource(source);
        this->SetTarget(target);
    }
    ~TCaptureObjectLink() override { this->DetachAll(); }

protected:
    void Update() override
    {
        if (this->source != nullptr && this->target != nullptr)
            this->target->SetValue(this->source->GetValue());
    }
};

} // namespace Pellit::DataModel
