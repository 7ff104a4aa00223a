#pragma once

#include <atomic>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectProxy.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/ThreadInvoker.h"

// What every thread-safe proxy shares. A proxy stands in for a model object that lives on another thread
// (the source thread) and is read, written and observed on its own thread (the proxy thread): listeners
// on the source record what they see as pending state and post a command to the proxy thread, which takes
// it over and fires the proxy's events there; writes run synchronously on the source thread.

namespace Pellit::DataModel {

namespace Detail {

// Runs a callable as a command: one job handed to another thread's invoker.
template <class F>
Core::ICommand* MakeCallCommand(F call)
{
    return new Core::TCallCommand<F>(std::move(call));
}

// The proxy-thread work that a proxy posts.
class IProxyPostTarget
{
public:
    virtual void RunPostedUpdate() = 0;
    virtual void RunPostedCaptureState() = 0;

protected:
    ~IProxyPostTarget() = default;
};

// The two commands a proxy posts, made once with the proxy and shared with its queue: every post holds a
// reference, so a command still queued when its proxy is destroyed finds the proxy gone, runs nothing, and
// the last reference frees the record. Posting allocates nothing.
class CProxyPosts
{
public:
    explicit CProxyPosts(IProxyPostTarget& target) noexcept : target(&target) {}
    CProxyPosts(const CProxyPosts&) = delete;
    CProxyPosts& operator=(const CProxyPosts&) = delete;

    // Source thread (or any thread). False when the invoker did not take the command.
    bool PostUpdate(System::IThreadInvoker& invoker) noexcept { return Post(invoker, update); }
    bool PostCaptureState(System::IThreadInvoker& invoker) noexcept { return Post(invoker, captureState); }

    // Proxy thread, from the proxy's destructor once no source listener can post any more. The record
    // may be freed here; until then it stays listed, as an invoker that gives up drops its queue
    // without running it.
    void Detach()
    {
        {
            std::lock_guard<std::recursive_mutex> scope(mutex);
            target = nullptr;
        }
        {
            std::lock_guard<std::mutex> scope(DetachedLock());
            Detached().insert(this);
        }
        Drop();
    }

private:
    class CPost final : public Core::ICommand
    {
    public:
        CPost(CProxyPosts& posts, bool update) noexcept : posts(posts), update(update) {}
        // Proxy thread, run by the proxy invoker.
        void Execute() override { posts.Run(update); }

    private:
        CProxyPosts& posts;
        bool update;
    };

    ~CProxyPosts() = default;

    bool Post(System::IThreadInvoker& invoker, CPost& command) noexcept
    {
        references.fetch_add(1, std::memory_order_relaxed);
        if (invoker.InvokeAsync(&command, false))
            return true;
        Drop();
        return false;
    }
    void Run(bool runUpdate)
    {
        {
            std::lock_guard<std::recursive_mutex> scope(mutex);
            if (target != nullptr) {
                if (runUpdate)
                    target->RunPostedUpdate();
                else
                    target->RunPostedCaptureState();
            }
        }
        Drop();
    }
    void Drop() noexcept
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        {
            std::lock_guard<std::mutex> scope(DetachedLock());
            Detached().erase(this);
        }
        delete this;
    }
    // Records whose queue was dropped stay listed, so reachable, for as long as the code lives. The list
    // itself goes with the statics of the module that holds this code once nothing is listed: a module
    // that is unloaded leaves nothing behind.
    static std::unordered_set<CProxyPosts*>*& DetachedList() noexcept
    {
        static std::unordered_set<CProxyPosts*>* records = nullptr;
        return records;
    }
    struct CDetachedListRelease
    {
        ~CDetachedListRelease()
        {
            std::lock_guard<std::mutex> scope(DetachedLock());
            std::unordered_set<CProxyPosts*>*& records = DetachedList();
            if (records != nullptr && records->empty()) {
                delete records;
                records = nullptr;
            }
        }
    };
    // Under DetachedLock.
    static std::unordered_set<CProxyPosts*>& Detached()
    {
        std::unordered_set<CProxyPosts*>*& records = DetachedList();
        if (records == nullptr) {
            records = new std::unordered_set<CProxyPosts*>;
            // Made after the lock, so it ends before the lock does.
            static CDetachedListRelease release;
        }
        return *records;
    }
    static std::mutex& DetachedLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::recursive_mutex mutex;
    IProxyPostTarget* target;
    std::atomic<int> references{1};
    CPost update{*this, true};
    CPost captureState{*this, false};
};

} // namespace Detail

// The state and the capture relay that value and object proxies share. IRead is the source's read face;
// Face the proxy interface the concrete proxy offers. The most derived proxy connects in its constructor
// (Connect) and disconnects first thing in its destructor (Disconnect).
template <class IRead, class Face>
class TMTProxyBase : public virtual Face, private Detail::IProxyPostTarget
{
public:
    TMTProxyBase(const TMTProxyBase&) = delete;
    TMTProxyBase& operator=(const TMTProxyBase&) = delete;

    // Any thread: the proxy's own providers; they fire on the proxy thread only.
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }

    // Proxy thread. Without a proxy invoker it first takes the source's reported state over.
    bool IsCaptured() const override
    {
        if (proxyInvoker == nullptr)
            const_cast<TMTProxyBase*>(this)->ApplyCaptureState();
        return currentCaptured.load();
    }
    // Any thread: the source's description, read on the caller's thread.
    const typename IRead::InfoType& GetInfo() const override { return static_cast<const IRead&>(source).GetInfo(); }
    const typename IRead::InfoType& GetInfo() override { return static_cast<const IRead&>(source).GetInfo(); }

    // Any thread. Once it returns with false, no update is taking a value over. Enabling again posts an
    // update, so that what the source reported meanwhile is not held back until its next change.
    void EnableUpdates(bool enable) override
    {
        bool wasEnabled;
        {
            Core::CAutoLock scope(updateLock);
            wasEnabled = updateEnabled;
            updateEnabled = enable;
        }
        if (enable && !wasEnabled)
            PostUpdate();
    }

protected:
    // The source and its invoker must outlive the proxy; without a proxy invoker nothing is posted and
    // reads take the pending state over themselves.
    TMTProxyBase(IRead& source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker& sourceInvoker)
        : proxyInvoker(proxyInvoker),
          sourceInvoker(sourceInvoker),
          source(source),
          posts(new Detail::CProxyPosts(*this))
    {}
    ~TMTProxyBase() override { posts->Detach(); }

    // Proxy thread, from the most derived constructor: connects on the source thread and waits.
    void Connect()
    {
        sourceInvoker.InvokeSync(Detail::MakeCallCommand([this] { ConnectToSource(); }), true);
        if (currentCaptured.load())
            captureEvents.Notify();
    }
    // Proxy thread, first thing in the most derived destructor. A source thread that no longer runs
    // anything cannot notify either; the listeners then go from here.
    void Disconnect()
    {
        if (!sourceInvoker.InvokeSync(Detail::MakeCallCommand([this] { DisconnectFromSource(); }), true))
            DisconnectFromSource();
    }

    // Source thread, while connecting: the source's value into both the current and the pending state.
    virtual void ReadSourceValue() = 0;
    // Source thread, run by the source's value-changed event.
    virtual void OnSourceValueChanged() = 0;

    void PostUpdate() noexcept
    {
        if (proxyInvoker != nullptr)
            posts->PostUpdate(*proxyInvoker);
    }
    void PostCaptureState() noexcept
    {
        if (proxyInvoker != nullptr)
            posts->PostCaptureState(*proxyInvoker);
    }

    // Proxy thread: a gesture of the writable proxy, forwarded synchronously. When the forward cannot
    // run the proxy's own state goes back and nothing fires.
    void ForwardGesture(Core::ICapture& target, bool capture)
    {
        const bool was = currentCaptured.exchange(capture);
        const bool ran = sourceInvoker.InvokeSync(
            Detail::MakeCallCommand([&target, capture] { capture ? target.Capture() : target.Release(); }), true);
        if (!ran) {
            currentCaptured.store(was);
            return;
        }
        if (capture && !was)
            captureEvents.Notify();
        else if (!capture && was)
            releaseEvents.Notify();
    }

    System::IThreadInvoker* proxyInvoker;
    System::IThreadInvoker& sourceInvoker;
    IRead& source;
    Core::CEventProvider valueChanged;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    std::atomic<bool> currentCaptured{false};
    std::atomic<bool> pendingCaptured{false};
    // Re-entrant: a listener may read the proxy or switch its updates from inside an update.
    System::CCriticalSection updateLock;
    bool updateEnabled = true; // under updateLock

private:
    using Listener = Core::TCommand<TMTProxyBase>;

    void RunPostedUpdate() override { this->UpdateValue(); }
    void RunPostedCaptureState() override { ApplyCaptureState(); }

    // Source thread. The listeners come first so that no change after the read goes unseen.
    void ConnectToSource()
    {
        Core::IConstCapture& capture = source;
        captureListener = AddSourceListener(capture.GetCaptureEventProvider(), &TMTProxyBase::OnSourceCapture);
        releaseListener = AddSourceListener(capture.GetReleaseEventProvider(), &TMTProxyBase::OnSourceRelease);
        valueListener = AddSourceListener(source.GetValueChangedEventProvider(), &TMTProxyBase::OnSourceValue);
        ReadSourceValue();
        currentCaptured.store(capture.IsCaptured());
        pendingCaptured.store(capture.IsCaptured());
    }
    // Source thread.
    void DisconnectFromSource()
    {
        Core::IConstCapture& capture = source;
        capture.GetCaptureEventProvider().RemoveNotify(captureListener, true);
        capture.GetReleaseEventProvider().RemoveNotify(releaseListener, true);
        source.GetValueChangedEventProvider().RemoveNotify(valueListener, true);
    }
    Core::INotify* AddSourceListener(Core::IEventProvider& provider, void (TMTProxyBase::*member)())
    {
        auto* listener = new Listener(this, member);
        provider.AddNotify(listener);
        return listener;
    }

    void OnSourceValue() { OnSourceValueChanged(); }
    // Source thread. The pending state is stored before the current one is read, and the proxy thread
    // stores the current state before it reads the pending one again: one of the two sees the other's
    // write, so no report is lost.
    void OnSourceCapture() { OnSourceCaptureState(true); }
    void OnSourceRelease() { OnSourceCaptureState(false); }
    void OnSourceCaptureState(bool captured)
    {
        pendingCaptured.store(captured);
        if (currentCaptured.load() != captured)
            PostCaptureState();
    }

    // Proxy thread. Ignores the update switch: capture and release flow while updates are off.
    void ApplyCaptureState()
    {
        const bool captured = pendingCaptured.load();
        if (captured == currentCaptured.load())
            return;
        currentCaptured.store(captured);
        if (captured)
            captureEvents.Notify();
        else
            releaseEvents.Notify();
        if (pendingCaptured.load() != currentCaptured.load())
            PostCaptureState();
    }

    Core::INotify* valueListener = nullptr;
    Core::INotify* captureListener = nullptr;
    Core::INotify* releaseListener = nullptr;
    Detail::CProxyPosts* posts;
};

} // namespace Pellit::DataModel
