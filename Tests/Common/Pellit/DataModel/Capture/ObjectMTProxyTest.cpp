#include "Common/Pellit/DataModel/Capture/ObjectMTProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/System/MessageLoop.h"
#include "Support/CountingNotify.h"
#include "Support/LockedQueueInvoker.h"
#include "Support/ManualThreadInvoker.h"

using namespace Pellit;
using DataModel::CConstCurveMTProxy;
using DataModel::CCurveMTProxy;

namespace {

// A flat curve that counts its living copies.
class CountedCurve : public Math::CConstantFunction
{
public:
    explicit CountedCurve(double v) : CConstantFunction(v) { ++live; }
    CountedCurve(const CountedCurve& other) : CConstantFunction(other) { ++live; }
    ~CountedCurve() override { --live; }
    Math::IFunction* Clone() const override { return new CountedCurve(*this); }

    static inline std::atomic<int> live{0};
};

double ValueOf(const Math::IFunction& f) { return f.Evaluate(0.0); }

class ObjectProxyTest : public ::testing::Test
{
protected:
    ObjectProxyTest() { source.SetValue(CountedCurve(1.0)); }
    ~ObjectProxyTest() override { EXPECT_EQ(CountedCurve::live, 1); }

    void Listen(DataModel::Objects::IConstCaptureCurve& proxy)
    {
        proxy.GetValueChangedEventProvider().AddNotify(&changes);
        proxy.GetCaptureEventProvider().AddNotify(&captures);
    }

    DataModel::Objects::CCaptureCurve source;
    ZMTest::ManualThreadInvoker sourceThread;
    ZMTest::ManualThreadInvoker proxyThread;
    ZMTest::CCountingNotify changes, captures;
};

// Three changes before the proxy thread runs: one post, the newest copy installed, the two older
// copies already gone, one event.
TEST_F(ObjectProxyTest, ABurstPostsOnceAndInstallsTheNewestCopy)
{
    CConstCurveMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    for (double v : {2.0, 3.0, 4.0})
        source.SetValue(CountedCurve(v));
    EXPECT_EQ(proxyThread.Pending(), 1);
    // The source's value, the proxy's current and one pending copy.
    EXPECT_EQ(CountedCurve::live, 3);
    EXPECT_EQ(ValueOf(proxy.GetValue()), 1.0);
    proxyThread.RunPending();
    EXPECT_EQ(ValueOf(proxy.GetValue()), 4.0);
    EXPECT_EQ(changes.Take(), 1);
    // An equal value is a new copy all the same.
    source.SetValue(CountedCurve(4.0));
    proxyThread.RunPending();
    EXPECT_EQ(changes.Take(), 1);
}

TEST_F(ObjectProxyTest, WritesShowAtOnceAndAnnounceWhenTheSourceAnswers)
{
    CCurveMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    proxy.SetValue(CountedCurve(5.0));
    EXPECT_EQ(ValueOf(proxy.GetValue()), 5.0);
    EXPECT_EQ(ValueOf(source.GetValue()), 5.0);
    EXPECT_EQ(changes.Take(), 0);
    proxyThread.RunPending();
    EXPECT_EQ(changes.Take(), 1);

    // Writing the proxy's own copy back reads it before it goes.
    proxy.SetValue(proxy.GetValue());
    EXPECT_EQ(ValueOf(source.GetValue()), 5.0);
    proxyThread.RunPending();

    sourceThread.Stop();
    proxy.SetValue(CountedCurve(6.0));
    EXPECT_EQ(ValueOf(proxy.GetValue()), 5.0);
}

// Updates switched off while a copy waits: the copy waits on, later changes find it pending and post
// nothing, and switching updates on again must bring the newest one over.
TEST_F(ObjectProxyTest, ReenablingUpdatesInstallsWhatWaited)
{
    CConstCurveMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    proxy.EnableUpdates(false);
    source.SetValue(CountedCurve(2.0));
    proxyThread.RunPending();
    source.SetValue(CountedCurve(3.0));
    EXPECT_EQ(proxyThread.Pending(), 0);
    EXPECT_EQ(ValueOf(proxy.GetValue()), 1.0);
    proxy.EnableUpdates(true);
    proxyThread.RunPending();
    EXPECT_EQ(ValueOf(proxy.GetValue()), 3.0);
    EXPECT_EQ(changes.Take(), 1);
}

TEST_F(ObjectProxyTest, DestroyingWithACopyPendingFreesItAndItsQueuedUpdateRunsNothing)
{
    ZMTest::CCountingNotify other;
    source.GetValueChangedEventProvider().AddNotify(&other);
    {
        CConstCurveMTProxy proxy(source, &proxyThread, sourceThread);
        source.SetValue(CountedCurve(2.0));
        source.Capture();
    }
    EXPECT_EQ(proxyThread.RunPending(), 2);
    source.SetValue(CountedCurve(3.0));
    EXPECT_EQ(proxyThread.Pending(), 0);
    EXPECT_EQ(other.Take(), 2);
    source.GetValueChangedEventProvider().RemoveNotify(&other);
}

// A source thread that cannot be reached while connecting leaves no copy: reads show a flat zero
// curve instead of a dangling reference.
TEST_F(ObjectProxyTest, AProxyThatNeverConnectedReadsANeutralCurve)
{
    sourceThread.Stop();
    CConstCurveMTProxy proxy(source, nullptr, sourceThread);
    EXPECT_EQ(ValueOf(proxy.GetValue()), 0.0);
}

TEST_F(ObjectProxyTest, WithoutProxyInvokerReadingInstallsAndFires)
{
    CConstCurveMTProxy proxy(source, nullptr, sourceThread);
    Listen(proxy);
    source.SetValue(CountedCurve(2.0));
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(ValueOf(proxy.GetValue()), 2.0);
    EXPECT_EQ(changes.Take(), 1);
}

// The source thread sets curves while this thread takes copies over and reads them.
TEST(ObjectProxyThreadsTest, CopiesCrossWhileBothThreadsRun)
{
    System::CMessageLoop sourceLoop;
    ASSERT_TRUE(sourceLoop.Start());
    ZMTest::LockedQueueInvoker proxyThread;
    DataModel::Objects::CCaptureCurve source;
    {
        CConstCurveMTProxy proxy(source, &proxyThread, sourceLoop);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 1; i <= 2000; ++i)
                sourceLoop.InvokeAsync(
                    DataModel::Detail::MakeCallCommand([&source, i] { source.SetValue(Math::CConstantFunction(i)); }),
                    true);
            sourceLoop.InvokeSync(DataModel::Detail::MakeCallCommand([] {}), true);
            done = true;
        });
        double seen = 0.0;
        while (!done) {
            proxyThread.RunPending();
            const double now = ValueOf(proxy.GetValue());
            EXPECT_GE(now, seen);
            seen = now;
        }
        writer.join();
        proxyThread.RunPending();
        EXPECT_EQ(ValueOf(proxy.GetValue()), 2000.0);
    }
    sourceLoop.Stop();
}

} // namespace
