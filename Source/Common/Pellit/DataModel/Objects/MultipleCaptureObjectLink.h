#pragma once

#include <memory>
#include <vector>

#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"

namespace Pellit::DataModel {

// Ties a list of sources to a list of targets of one kind: when a source changes, Update combines the
// sources and writes the targets. One object may be source and target at once; the busy flag keeps the
// link from hearing its own writes. Captures and releases of any source reach every other target.
// Owns none of the objects; one thread.
template <class S, class T>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    using SourceType = S;
    using TargetType = T;

    // A source with the three listeners that pass it along to the link.
    class CItem
    {
    public:
        using Handler = void (TMultipleCaptureObjectLink::*)(S*);

        CItem(TMultipleCaptureObjectLink* link, S* source)
            : source(source),
              captureListener(link, source, &TMultipleCaptureObjectLink::OnSourceCapture),
              releaseListener(link, source, &TMultipleCaptureObjectLink::OnSourceRelease),
              valueListener(link, source, &TMultipleCaptureObjectLink::OnSourceValueChanged)
        {
            source->GetCaptureEventProvider().AddNotify(&captureListener);
            source->GetReleaseEventProvider().AddNotify(&releaseListener);
            source->GetValueChangedEventProvider().AddNotify(&valueListener);
        }
        CItem(const CItem&) = delete;
        CItem& operator=(const CItem&) = delete;
        ~CItem()
        {
            source->GetCaptureEventProvider().RemoveNotify(&captureListener);
            source->GetReleaseEventProvider().RemoveNotify(&releaseListener);
            source->GetValueChangedEventProvider().RemoveNotify(&valueListener);
        }

        S* const source;

    private:
        class CListener : public Core::INotify
        {
        public:
            CListener(TMultipleCaptureObjectLink* link, S* source, Handler handler) noexcept
                : link(link),
                  source(source),
                  handler(handler)
            {}
            void Notify() override { (link->*handler)(source); }

        private:
            TMultipleCaptureObjectLink* link;
            S* source;
            Handler handler;
        };

        CListener captureListener;
        CListener releaseListener;
        CListener valueListener;
    };

    TMultipleCaptureObjectLink() = default;
    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;
    ~TMultipleCaptureObjectLink() override
    {
        SetEnabled(false);
        sources.clear();
    }

    // Null is ignored.
    void AddSource(S* source)
    {
        if (source == nullptr)
            return;
        sources.push_back(std::make_unique<CItem>(this, source));
        OnSourceAdded(*sources.back());
        if (enabled && !triggerOnModify && !paused && !busy)
            RunUpdate(source);
    }

    // Null is ignored.
    void AddTarget(T* target)
    {
        if (target == nullptr)
            return;
        targets.push_back(target);
        if (enabled && !triggerOnModify && !paused && !busy)
            RunUpdate(nullptr);
    }

    int GetSourcesCount() const noexcept { return static_cast<int>(sources.size()); }
    int GetTargetsCount() const noexcept { return static_cast<int>(targets.size()); }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enableEvents; }

    void SetEnabled(bool enable) override
    {
        const bool changed = enable != enabled;
        if (enable && !enabled) {
            enabled = true;
            for (const auto& item : sources)
                if (item->source->IsCaptured()) {
                    OnSourceCapture(nullptr);
                    break;
                }
            if (!triggerOnModify && !paused && !busy)
                RunUpdate(nullptr);
        } else if (!enable && sourceCaptured) {
            OnSourceRelease(nullptr);
        }
        enabled = enable;
        if (changed)
            enableEvents.Notify();
    }

    void SetPaused(bool pause) override
    {
        if (pause == paused)
            return;
        paused = pause;
        if (!pause && enabled) {
            SetEnabled(false);
            SetEnabled(true);
        }
    }
    bool IsPaused() const noexcept { return paused; }

    // Empties both lists without releasing anything; the enabled state stays.
    void Disconnect() override
    {
        targets.clear();
        sources.clear();
        OnSourcesRemoved();
    }

    // Modify-only: adding ends and re-enabling apply nothing; only source changes update the targets.
    void SetTriggerOnModify(bool modifyOnly) noexcept { triggerOnModify = modifyOnly; }
    bool IsTriggerOnModify() const noexcept { return triggerOnModify; }

    bool triggerOnModify = false;

protected:
    // changedSource is null when no single source caused the update.
    virtual void Update(S* changedSource) = 0;
    virtual void OnSourceAdded(CItem&) {}
    virtual void OnSourcesRemoved() {}

    // A target counts as the source itself when its read-only face is that source.
    static bool IsSame(T* target, S* source) noexcept { return source != nullptr && static_cast<S*>(target) == source; }

    std::vector<std::unique_ptr<CItem>> sources;
    std::vector<T*> targets;
    bool enabled = false;
    bool paused = false;
    bool busy = false;

private:
    void RunUpdate(S* changedSource)
    {
        busy = true;
        Update(changedSource);
        busy = false;
    }

    void OnSourceValueChanged(S* source)
    {
        if (!paused && enabled && !busy)
            RunUpdate(source);
    }

    void OnSourceCapture(S* source)
    {
        if (paused || !enabled)
            return;
        sourceCaptured = true;
        if (captureGuard)
            return;
        captureGuard = true;
        for (T* target : targets)
            if (!IsSame(target, source) && !target->IsCaptured())
                target->Capture();
        captureGuard = false;
    }

    void OnSourceRelease(S* source)
    {
        if (paused || !enabled)
            return;
        sourceCaptured = false;
        if (releaseGuard)
            return;
        releaseGuard = true;
        for (T* target : targets)
            if (!IsSame(target, source) && target->IsCaptured())
                target->Release();
        releaseGuard = false;
    }

    bool captureGuard = false;
    bool releaseGuard = false;
    Core::CEventProvider enableEvents;
    bool sourceCaptured = false;
};

} // namespace Pellit::DataModel
