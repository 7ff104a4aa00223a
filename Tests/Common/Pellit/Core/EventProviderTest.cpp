#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Common/Pellit/Core/EventProvider.h"
#include "Support/CountingNotify.h"

using Pellit::Core::CEventProvider;
using Pellit::Core::INotify;

namespace {

// A listener that records its calls in a shared log and runs an optional action on each call.
struct Recorder : INotify
{
    Recorder(std::string* log, char name) : log(log), name(name) {}
    void Notify() override
    {
        ++calls;
        log->push_back(name);
        if (action)
            action();
    }
    std::string* log;
    char name;
    int calls = 0;
    std::function<void()> action;
};

struct DeathWatch : INotify
{
    explicit DeathWatch(bool* destroyed) : destroyed(destroyed) {}
    ~DeathWatch() override { *destroyed = true; }
    void Notify() override {}
    bool* destroyed;
};

class EventProviderTest : public ::testing::Test
{
protected:
    CEventProvider provider;
    std::string log;
    Recorder a{&log, 'a'}, b{&log, 'b'}, c{&log, 'c'};
};

TEST_F(EventProviderTest, FiringWithoutListenersDoesNothing)
{
    EXPECT_FALSE(provider.HasListeners());
    provider.Notify();
    EXPECT_EQ(provider.GetPendingCount(), 0u);
}

TEST_F(EventProviderTest, CallsListenersInRegistrationOrderOncePerRegistration)
{
    provider.AddNotify(&a);
    provider.AddNotify(b); // the reference form registers the same way
    provider.AddNotify(&a);
    provider.Notify();
    EXPECT_EQ(log, "aba");
}

TEST_F(EventProviderTest, DisabledProviderOnlyCountsAndEnablingReplaysNothing)
{
    provider.AddNotify(&a);
    provider.EnableNotifications(false);
    for (int i = 0; i < 3; ++i)
        provider.Notify();
    EXPECT_EQ(provider.GetPendingCount(), 3u);
    EXPECT_FALSE(provider.AreNotificationsEnabled());
    provider.EnableNotifications(true);
    EXPECT_EQ(provider.GetPendingCount(), 0u);
    EXPECT_EQ(a.calls, 0);
    provider.Notify();
    EXPECT_EQ(a.calls, 1);
}

TEST_F(EventProviderTest, RemoveAllDropsEveryRegistrationButRemoveFirstOnlyOne)
{
    provider.AddNotify(&a);
    provider.AddNotify(&b);
    provider.AddNotify(&a);
    INotify* first = &a;
    provider.RemoveNotify(first, false);
    EXPECT_EQ(first, &a);
    provider.Notify();
    EXPECT_EQ(log, "ba");

    log.clear();
    provider.AddNotify(&a);
    provider.RemoveNotify(&a);
    provider.Notify();
    EXPECT_EQ(log, "b");
}

TEST_F(EventProviderTest, DestroyingRemovalDeletesAndClearsEvenWhenNotRegistered)
{
    bool destroyed = false;
    INotify* watch = new DeathWatch(&destroyed);
    provider.RemoveNotify(watch, true);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(watch, nullptr);

    INotify* none = nullptr;
    provider.RemoveNotify(none, true); // a null pointer does nothing
    EXPECT_EQ(none, nullptr);
}

TEST_F(EventProviderTest, ListenerThatDeletesItselfDuringItsCallIsNotTouchedAfterwards)
{
    bool destroyed = false;
    INotify* self = nullptr;
    struct SelfRemover : DeathWatch
    {
        using DeathWatch::DeathWatch;
        void Notify() override { provider->RemoveNotify(*holder, true); }
        CEventProvider* provider = nullptr;
        INotify** holder = nullptr;
    };
    auto* remover = new SelfRemover(&destroyed);
    remover->provider = &provider;
    remover->holder = &self;
    self = remover;

    provider.AddNotify(&a);
    provider.AddNotify(self);
    provider.AddNotify(&b);
    provider.Notify(); // under ASan a touch of the freed entry or listener fails here
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(log, "ab");
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "ab");
}

TEST_F(EventProviderTest, ListenerRemovingTheNextOneMakesThePassSkipIt)
{
    a.action = [this] { provider.RemoveNotify(&b); };
    provider.AddNotify(&a);
    provider.AddNotify(&b);
    provider.AddNotify(&c);
    provider.Notify();
    EXPECT_EQ(log, "ac");
}

TEST_F(EventProviderTest, ListenerAddedDuringAPassIsVisitedByThatPass)
{
    a.action = [this] {
        if (a.calls == 1)
            provider.AddNotify(&c);
    };
    provider.AddNotify(&a);
    provider.AddNotify(&b);
    provider.Notify();
    EXPECT_EQ(log, "abc");
}

TEST_F(EventProviderTest, NestedFireCallsEveryOtherListenerOnceAndNeverReentersTheFiringOne)
{
    b.action = [this] {
        if (b.calls < 5)
            provider.Notify();
    };
    provider.AddNotify(&a);
    provider.AddNotify(&b);
    provider.AddNotify(&c);
    provider.Notify();
    // Outer pass: a, b; b's nested pass: a again (not busy), b skipped, c; the outer pass then ends.
    EXPECT_EQ(log, "abac");
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(c.calls, 1);
}

TEST_F(EventProviderTest, RemovingTheListenerAnOuterPassIsCallingFromANestedPassIsSafe)
{
    // b fires again; in the nested pass c removes b, whose entry the outer pass is still calling.
    b.action = [this] {
        if (b.calls == 1)
            provider.Notify();
    };
    c.action = [this] { provider.RemoveNotify(&b); };
    provider.AddNotify(&a);
    provider.AddNotify(&b);
    provider.AddNotify(&c);
    provider.Notify(); // the outer pass must not write into b's freed entry
    EXPECT_EQ(log, "abac");
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "ac");
}

TEST_F(EventProviderTest, NullListenerIsKeptButNeverCalled)
{
    provider.AddNotify(static_cast<INotify*>(nullptr));
    provider.AddNotify(&a);
    EXPECT_TRUE(provider.HasListeners());
    provider.Notify();
    EXPECT_EQ(log, "a");
    provider.RemoveNotify(static_cast<INotify*>(nullptr));
    provider.RemoveNotify(&a);
    EXPECT_FALSE(provider.HasListeners());
}

// Two threads fire one provider at once (the host thread and the audio thread on one parameter): each
// pass keeps its own position, so neither skips a listener the other is calling nor ends the other.
TEST(EventProviderThreadsTest, PassesOnTwoThreadsAtOnceEachReachEveryListener)
{
    struct Gate : INotify
    {
        // Holds each pass until both are inside it (or a generous deadline passes).
        void Notify() override
        {
            ++arrived;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (arrived.load() < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        std::atomic<int> arrived{0};
    } gate;
    ZMTest::CCountingNotify count;
    CEventProvider provider;
    provider.AddNotify(&gate);
    provider.AddNotify(&count);
    std::thread other([&] { provider.Notify(); });
    provider.Notify();
    other.join();
    EXPECT_EQ(gate.arrived.load(), 2);
    EXPECT_EQ(count.count.load(), 2);
}

} // namespace
