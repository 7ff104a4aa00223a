#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Core/EventProvider.h"

namespace ZMTest {

// A listener that counts its notifications; the count is atomic, so any thread may notify it. Made on a
// provider, it listens to it until destroyed (the provider must outlive it).
class CCountingNotify : public Pellit::Core::INotify
{
public:
    CCountingNotify() = default;
    explicit CCountingNotify(Pellit::Core::IEventProvider& provider) { Attach(provider); }
    CCountingNotify(const CCountingNotify&) = delete;
    CCountingNotify& operator=(const CCountingNotify&) = delete;
    ~CCountingNotify() override
    {
        if (provider != nullptr)
            provider->RemoveNotify(this);
    }

    // Listens to the provider until destroyed.
    void Attach(Pellit::Core::IEventProvider& to)
    {
        provider = &to;
        to.AddNotify(this);
    }
    void Notify() override { ++count; }
    // The notifications since the last call.
    int Take() noexcept { return count.exchange(0); }

    std::atomic<int> count{0};

private:
    Pellit::Core::IEventProvider* provider = nullptr;
};

// A counting listener that also writes its tag into a shared log (when given), so that a test sees the
// order in which several listeners hear their events. Not for notifications from several threads.
class CLoggingNotify : public CCountingNotify
{
public:
    explicit CLoggingNotify(std::vector<std::string>* log = nullptr, std::string tag = "")
        : log(log),
          tag(std::move(tag))
    {}
    CLoggingNotify(Pellit::Core::IEventProvider& provider, std::vector<std::string>* log, std::string tag)
        : CLoggingNotify(log, std::move(tag))
    {
        Attach(provider);
    }

    void Notify() override
    {
        CCountingNotify::Notify();
        if (log != nullptr)
            log->push_back(tag);
    }

private:
    std::vector<std::string>* log;
    std::string tag;
};

} // namespace ZMTest
