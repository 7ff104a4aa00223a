#include "Common/Pellit/DataModel/Capture/CaptureValueMTProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/System/MessageLoop.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using DataModel::CConstStringMTProxy;
using DataModel::CStringMTProxy;

namespace {

using Counter = ZMTest::CCountingNotify;

// A source text on its thread (here the test's, through an invoker that runs at once) mirrored for a
// proxy thread whose queue the test runs.
class StringProxyTest : public ::testing::Test
{
protected:
    void Listen(DataModel::Objects::IConstCaptureString& proxy)
    {
        proxy.GetValueChangedEventProvider().AddNotify(&changes);
        proxy.GetCaptureEventProvider().AddNotify(&captures);
        proxy.GetReleaseEventProvider().AddNotify(&releases);
    }

    DataModel::Objects::CCaptureString source;
    ZMTest::ManualThreadInvoker sourceThread;
    ZMTest::ManualThreadInvoker proxyThread;
    Counter changes, captures, releases;
};

TEST_F(StringProxyTest, SourceChangesArriveOnTheProxyThreadLastOneWinning)
{
    source.SetValue("a");
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    EXPECT_STREQ(proxy.GetValue(), "a");

    source.SetValue("b");
    source.SetValue("c");
    source.SetValue("d");
    EXPECT_STREQ(proxy.GetValue(), "a");
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(proxyThread.RunPending(), 3);
    EXPECT_STREQ(proxy.GetValue(), "d");
    EXPECT_EQ(changes.count, 1);

    // Back to the current text before the update runs: nothing to see.
    source.SetValue("x");
    source.SetValue("d");
    proxyThread.RunPending();
    EXPECT_EQ(changes.count, 1);
}

TEST_F(StringProxyTest, WithoutProxyInvokerReadingTakesTheLatestOver)
{
    CConstStringMTProxy proxy(source, nullptr, sourceThread);
    Listen(proxy);
    source.SetValue("late");
    EXPECT_EQ(changes.count, 0);
    EXPECT_STREQ(proxy.GetValue(), "late");
    EXPECT_EQ(changes.count, 1);
    EXPECT_STREQ(proxy.GetValue(), "late");
    EXPECT_EQ(changes.count, 1);
}

TEST_F(StringProxyTest, ProxyTextIsItsOwnCopy)
{
    source.SetValue("first");
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    const char* shown = proxy.GetValue();
    source.SetValue("second, a longer text that needs another buffer");
    EXPECT_STREQ(shown, "first");
}

TEST_F(StringProxyTest, DisabledUpdatesHoldValuesButNotCaptureState)
{
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    proxy.EnableUpdates(false);
    source.SetValue("held");
    source.Capture();
    proxyThread.RunPending();
    EXPECT_STREQ(proxy.GetValue(), "");
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(captures.count, 1);

    proxy.EnableUpdates(true);
    EXPECT_EQ(proxyThread.RunPending(), 0);
    EXPECT_STREQ(proxy.GetValue(), "");
    source.SetValue("next");
    proxyThread.RunPending();
    EXPECT_STREQ(proxy.GetValue(), "next");
}

TEST_F(StringProxyTest, WritesRunOnTheSourceThreadAndFireOnlyOnChange)
{
    CStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    const int before = sourceThread.syncCalls;

    proxy.SetValue("set");
    EXPECT_STREQ(source.GetValue(), "set");
    EXPECT_STREQ(proxy.GetValue(), "set");
    EXPECT_EQ(changes.count, 1);
    // The source's own report finds the proxy up to date.
    EXPECT_EQ(proxyThread.Pending(), 0);

    proxy.SetValue("set");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(sourceThread.syncCalls, before + 2);

    proxy.Capture();
    proxy.Capture();
    EXPECT_TRUE(source.IsCaptured());
    EXPECT_EQ(captures.count, 1);
    EXPECT_EQ(sourceThread.syncCalls, before + 4);
    EXPECT_EQ(proxyThread.Pending(), 0);
    proxy.Release();
    EXPECT_FALSE(source.IsCaptured());
    EXPECT_EQ(releases.count, 1);
}

TEST_F(StringProxyTest, ACapturedSourceIsCapturedAtOnce)
{
    source.Capture();
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(proxyThread.Pending(), 0);
}

TEST_F(StringProxyTest, DestroyingRemovesOnlyItsListenersAndDropsItsQueuedWork)
{
    Counter other;
    source.GetValueChangedEventProvider().AddNotify(&other);
    {
        CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
        source.SetValue("queued");
        source.Capture();
        EXPECT_EQ(proxyThread.Pending(), 2);
    }
    // The queued update and capture find their proxy gone.
    EXPECT_EQ(proxyThread.RunPending(), 2);
    source.SetValue("after");
    EXPECT_EQ(proxyThread.Pending(), 0);
    EXPECT_EQ(other.count, 2);
    source.GetValueChangedEventProvider().RemoveNotify(&other);
}

// The source lives on a message loop's thread; the proxy is read and written from this thread.
TEST(StringProxyThreadsTest, SourceThreadAndProxyThreadRunTogether)
{
    System::CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    DataModel::Objects::CCaptureString* source = nullptr;
    loop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { source = new DataModel::Objects::CCaptureString; }), true);
    {
        CStringMTProxy proxy(*source, nullptr, loop);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 200; ++i) {
                const std::string text = "source " + std::to_string(i);
                loop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { source->SetValue(text.c_str()); }), true);
            }
            done = true;
        });
        for (int i = 0; !done || i < 200; ++i) {
            const std::string text = "proxy " + std::to_string(i);
            proxy.SetValue(text.c_str());
            EXPECT_NE(proxy.GetValue(), nullptr);
        }
        writer.join();
        proxy.SetValue("last");
        EXPECT_STREQ(proxy.GetValue(), "last");
    }
    loop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { delete source; }), true);
    loop.Stop();
}

} // namespace
