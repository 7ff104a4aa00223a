/*
 * These tests drive the message queue, timers and cross-thread sends through the public window
 * calls, and read the outcome from the fixture's message log or from the MSG handed back. Most
 * tests post, peek and pump on the test's own thread, with timers moved by a manual clock. The
 * cross-thread tests let a second thread own a window and use promises and atomics to fix the
 * order of events. Hooks set on the log run on the thread that owns the receiving window, so what
 * they share with the test body is atomic or is read once the send has returned.
 */
#include "UserFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace UserTest;
using User::Testing::AdvanceAndPump;
using User::Testing::AdvanceClock;
using User::Testing::PumpUntilIdle;

namespace {

using Msgs = std::vector<UINT>;

// The three fixtures add nothing to UserFixture; they give gtest separate suite names to group and
// filter by.
class UserMessageQueue : public UserFixture
{};
class UserTimers : public UserFixture
{};
class UserCrossThreadSend : public UserFixture
{};

// As a window filter, -1 selects messages that have no window, such as those from
// PostThreadMessageA, whereas a null filter takes window and thread messages alike.
HWND ThreadOnly() { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)); }

// A thread that owns one hidden window and runs a message loop until told to quit.
class GuiThread
{
public:
    // Returns once the window exists, so hwnd() and id() can be used straight away. The thread
    // writes both fields before set_value and the creator reads them after the wait, so they need
    // no lock.
    GuiThread()
    {
        std::promise<void> ready;
        auto started = ready.get_future();
        // The window has to be created inside the thread, because a window belongs to the thread
        // that creates it and its messages go to that thread's queue.
        thread_ = std::thread([this, &ready] {
            hwnd_ = CreateWindowExA(0, kRecorderClass, "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
            id_ = User::Testing::CurrentThreadId();
            ready.set_value();
            MSG m;
            // The test for > 0 ends the loop on WM_QUIT, where GetMessageA gives 0, and also on an
            // error, where it gives -1.
            while (GetMessageA(&m, nullptr, 0, 0) > 0)
                DispatchMessageA(&m);
        });
        started.wait();
    }
    ~GuiThread() { Stop(); }
    // Can be called more than once: after the first join the thread is no longer joinable, so the
    // destructor does nothing if a test has already stopped the worker. On return the thread has
    // ended, while hwnd() and id() still give the old values.
    void Stop()
    {
        if (!thread_.joinable())
            return;
        PostThreadMessageA(id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND hwnd() const { return hwnd_; }
    DWORD id() const { return id_; }

private:
    // Started in the constructor's body, not in its initializer list, so hwnd_ and id_ already
    // hold their defaults when the new thread overwrites them.
    std::thread thread_;
    HWND hwnd_ = nullptr;
    DWORD id_ = 0;
};

// Four messages go in as 1, 2, 3, 4 and filters take them out of turn: 4 by the thread-only
// filter, 3 by its number. What is left must still come out in posting order.
TEST_F(UserMessageQueue, PostedMessagesComeInOrderThroughFilters)
{
    HWND a = Top();
    HWND child = Child(a, 0, 0, 10, 10);
    HWND b = Top();
    PostMessageA(a, WM_APP + 1, 1, 0);
    PostMessageA(b, WM_APP + 2, 2, 0);
    PostMessageA(child, WM_APP + 3, 3, 0);
    PostThreadMessageA(User::Testing::CurrentThreadId(), WM_APP + 4, 4, 0);
    MSG m;
    // The filter on b skips the older message for a. PM_NOREMOVE leaves the message queued, which
    // is why WM_APP + 2 turns up again in the rest below.
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_APP + 2u);
    ASSERT_TRUE(PeekMessageA(&m, ThreadOnly(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 4u);
    EXPECT_EQ(m.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_APP + 3, WM_APP + 3, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    // A window filter takes the window's children too.
    PostMessageA(child, WM_APP + 5, 0, 0);
    ASSERT_TRUE(PeekMessageA(&m, a, WM_APP + 5, WM_APP + 5, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    Msgs rest;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        rest.push_back(m.message);
    EXPECT_EQ(rest, (Msgs{WM_APP + 1, WM_APP + 2}));
    // GetMessageA has three outcomes: nonzero for a message, 0 for WM_QUIT and -1 for an error
    // such as a bad window handle.
    EXPECT_EQ(GetMessageA(&m, reinterpret_cast<HWND>(0x4), 0, 0), -1) << "not a window";
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x4), WM_APP, 0, 0));
}

// The quit is requested first yet delivered last, since it counts as a state of the queue and not
// as an entry in it.
TEST_F(UserMessageQueue, QuitComesAfterPostedMessagesAndIgnoresTheRange)
{
    HWND h = Top();
    PostQuitMessage(3);
    PostMessageA(h, WM_APP, 0, 0);
    MSG m;
    // The range admits WM_TIMER alone, so the posted WM_APP is passed over and the quit is
    // reported although it lies outside the range. Without removal it stays pending for the calls
    // below.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_APP);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // Taking the quit with GetMessageA used it up, so the queue is now empty.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserMessageQueue, PumpUntilIdleLeavesTheQuitInPlace)
{
    HWND h = Top();
    PostMessageA(h, WM_APP, 0, 0);
    PostQuitMessage(0);
    PostMessageA(h, WM_APP, 0, 0);
    // The count covers the two WM_APP messages, one posted before the quit and one after it; the
    // quit itself is neither counted nor taken.
    EXPECT_EQ(PumpUntilIdle(), 2u);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

// The keys go through the pump, and the characters are read from the log of the focus window.
// Shift is held just around the '1', so 'A' gives "a", the shifted '1' gives "!", Return gives a
// carriage return and the left arrow gives no character.
TEST_F(UserMessageQueue, TranslateMessageMakesCharactersFromKeys)
{
    HWND h = Top();
    SetFocus(h);
    // Focus changes send messages of their own; pumping and then clearing the log leaves just the
    // key messages to be checked.
    PumpUntilIdle();
    Log().Clear();
    User::Testing::PressKey('A');
    User::Testing::KeyDown(VK_SHIFT);
    User::Testing::PressKey('1');
    User::Testing::KeyUp(VK_SHIFT);
    User::Testing::PressKey(VK_RETURN);
    User::Testing::PressKey(VK_LEFT);
    PumpUntilIdle();
    std::string chars;
    for (auto& e : Log().Entries(WM_CHAR))
        chars += static_cast<char>(e.wParam);
    EXPECT_EQ(chars, "a!\r");
    // Each character arrives right after its key-down.
    auto seq = Log().Messages(h, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    // Three each for A, 1 and Return (down, char, up), two for Shift and two for the left arrow: 9
    // + 2 + 2 = 13.
    EXPECT_EQ(seq.size(), 13u);
    EXPECT_EQ((Msgs{seq[0], seq[1], seq[2]}), (Msgs{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));

    MSG notKey{h, WM_APP, 0, 0, 0, {}, 0};
    EXPECT_FALSE(TranslateMessage(&notKey));
}

TEST_F(UserMessageQueue, WaitMessageWakesForNewMessagesOnly)
{
    HWND h = Top();
    PostMessageA(h, WM_APP, 0, 0);
    EXPECT_TRUE(WaitMessage()) << "a message arrived since the queue was last looked at";
    MSG m;
    // Nothing matches this filter, but looking at the queue is enough to mark the waiting WM_APP
    // as seen, so it can't end the next wait.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_APP + 7, WM_APP + 7, PM_NOREMOVE) == FALSE);
    // The WM_APP is still there but already seen: only the other thread's post ends the wait.
    std::thread poster([h] { PostMessageA(h, WM_APP + 1, 0, 0); });
    // It doesn't matter whether the post lands before or during the wait, as the message is new in
    // both cases.
    EXPECT_TRUE(WaitMessage());
    poster.join();
    Msgs got;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        got.push_back(m.message);
    EXPECT_EQ(got, (Msgs{WM_APP, WM_APP + 1}));
}

// DispatchMessageA calls the window procedure directly, with no queue involved, so a hand-made MSG
// will do. From a thread that doesn't own the window it must call nothing and return 0.
TEST_F(UserMessageQueue, DispatchCallsTheCurrentProcedureOfTheOwnThreadOnly)
{
    HWND h = Top();
    Log().Clear();
    MSG m{h, WM_APP, 5, 6, 0, {}, 0};
    DispatchMessageA(&m);
    EXPECT_EQ(Log().Messages(h), (Msgs{WM_APP}));
    // Starts at 1 so that the 0 below is known to come from the call.
    LRESULT r = 1;
    std::thread other([&] { r = DispatchMessageA(&m); });
    other.join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Log().Messages(h).size(), 1u);
}

// The timer is set at time 0 with a period of 100. It is silent at 99 and fires at 100; the jump
// to 1100 gives a single message and restarts the period there, so 1199 is silent and 1200 brings
// the third.
TEST_F(UserTimers, FireOnTheManualClockAndCoalesce)
{
    HWND h = Top();
    EXPECT_EQ(SetTimer(h, 7, 100, nullptr), 7u);
    Log().Clear();
    AdvanceAndPump(99);
    EXPECT_TRUE(Log().Entries(WM_TIMER).empty());
    AdvanceAndPump(1);
    ASSERT_EQ(Log().Entries(WM_TIMER).size(), 1u);
    EXPECT_EQ(Log().Entries(WM_TIMER)[0].wParam, 7u);
    AdvanceAndPump(1000);
    EXPECT_EQ(Log().Entries(WM_TIMER).size(), 2u) << "a late thread gets one WM_TIMER, not ten";
    AdvanceAndPump(99);
    EXPECT_EQ(Log().Entries(WM_TIMER).size(), 2u) << "the period restarts when the message is taken";
    AdvanceAndPump(1);
    EXPECT_EQ(Log().Entries(WM_TIMER).size(), 3u);
    EXPECT_TRUE(KillTimer(h, 7));
    // The first call removed the timer, so a second one finds nothing to kill.
    EXPECT_FALSE(KillTimer(h, 7));
    AdvanceAndPump(500);
    EXPECT_EQ(Log().Entries(WM_TIMER).size(), 3u);
}

TEST_F(UserTimers, ComeAfterPostedMessagesAndDieWithTheirWindow)
{
    HWND h = Top();
    SetTimer(h, 1, 10, nullptr);
    SetTimer(h, 1, 50, nullptr); // same id: replaced
    // At 60 both periods, 10 and 50, have run out, so a first timer that had survived the second
    // SetTimer would show up as an extra WM_TIMER.
    AdvanceClock(60);
    PostMessageA(h, WM_APP, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "one timer, not two";
    // The timer is due again at this point, so the empty queue after DestroyWindow shows that even
    // a timer already due goes with its window.
    AdvanceClock(100);
    DestroyWindow(h);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(KillTimer(h, 1));
}

std::vector<UINT_PTR> g_callbacks;
// Has the signature of a timer procedure and no context argument, so it reports through the global
// g_callbacks, which a test must clear before using it.
void TimerCallback(HWND, UINT msg, UINT_PTR id, DWORD)
{
    if (msg == WM_TIMER)
        g_callbacks.push_back(id);
}

TEST_F(UserTimers, CallbacksRunThroughDispatchButForgedOnesDoNot)
{
    g_callbacks.clear();
    // With a null window the id passed in is ignored and the returned one identifies the timer, so
    // KillTimer needs that value.
    UINT_PTR a = SetTimer(nullptr, 0, 20, &TimerCallback);
    UINT_PTR b = SetTimer(nullptr, 0, 20, &TimerCallback);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b) << "thread timers get fresh ids";
    AdvanceAndPump(20);
    EXPECT_EQ(g_callbacks.size(), 2u);
    // Both timers must be gone before the forged message below: while one of them lives,
    // TimerCallback is still a registered callback.
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
    // A WM_TIMER whose lParam is no registered callback must not be called.
    HWND h = Top();
    PostMessageA(h, WM_TIMER, 99, reinterpret_cast<LPARAM>(&TimerCallback));
    PumpUntilIdle();
    EXPECT_EQ(g_callbacks.size(), 2u);
}

// The peek finds nothing at time 0 and leaves the queue looked at, so the timer falling due is
// what lets WaitMessage return, even if the clock moves before the wait begins.
TEST_F(UserTimers, WaitMessageReturnsWhenAnotherThreadAdvancesTheClock)
{
    HWND h = Top();
    SetTimer(h, 3, 100, nullptr);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    std::thread clock([] { AdvanceClock(100); });
    EXPECT_TRUE(WaitMessage());
    clock.join();
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
}

TEST_F(UserTimers, TimersOfOtherThreadsWindowsAreRefused)
{
    HWND h = Top();
    // Starts nonzero, so the 0 checked below has to be the refusal returned by SetTimer.
    UINT_PTR id = 1;
    std::thread t([&] { id = SetTimer(h, 5, 10, nullptr); });
    t.join();
    EXPECT_EQ(id, 0u);
}

// The hook answers WM_APP with twice its wParam, so the reply to send i must be 2 * i. A lost or
// mixed-up reply among the 200 sends would break the equality.
TEST_F(UserCrossThreadSend, RunsOnTheOwningThreadAndReturnsItsAnswer)
{
    GuiThread worker;
    std::atomic<DWORD> ranOn{0};
    Log().SetHook([&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT& r) {
        if (h == worker.hwnd() && m == WM_APP) {
            ranOn = User::Testing::CurrentThreadId();
            r = static_cast<LRESULT>(w * 2);
            return true;
        }
        return false;
    });
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(SendMessageA(worker.hwnd(), WM_APP, static_cast<WPARAM>(i), 0), 2 * i);
    EXPECT_EQ(ranOn.load(), worker.id());
    EXPECT_EQ(User::Testing::ThreadWindows(worker.id()), std::vector<HWND>{worker.hwnd()});
    char text[16];
    EXPECT_EQ(GetWindowTextA(worker.hwnd(), text, sizeof text), 6) << "another thread's text reads without a message";
    EXPECT_STREQ(text, "worker");
    // Stopping joins the thread, so the checks below run after it has ended. The stored handle is
    // then stale and a send to it gives 0.
    worker.Stop();
    EXPECT_FALSE(IsWindow(worker.hwnd())) << "a thread's windows go with it";
    EXPECT_EQ(SendMessageA(worker.hwnd(), WM_APP, 1, 0), 0);
}

// The owner holds back until the send is waiting, checks that it hasn't run, then looks at its
// queue in one of three ways chosen by round % 3. The 50 rounds split into 17, 17 and 16.
TEST_F(UserCrossThreadSend, IsServedOnlyWhenTheOwnerLooksAtItsQueue)
{
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> ran{false};
        std::promise<HWND> made;
        std::promise<void> go;
        auto goFuture = go.get_future();
        std::thread owner([&] {
            HWND h = Top(0, 0, 10, 10, WS_POPUP);
            made.set_value(h);
            // Wait, without pumping, until the send is queued: it must not run meanwhile.
            while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
                std::this_thread::yield();
            EXPECT_FALSE(ran.load());
            // Each of the three ways of looking serves it.
            MSG m;
            if (round % 3 == 0) {
                PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
            } else if (round % 3 == 1) {
                // GetMessageA serves a send without returning for it, so it needs a posted message
                // to come back with; WM_NULL is one that does nothing.
                PostMessageA(h, WM_NULL, 0, 0);
                GetMessageA(&m, nullptr, 0, 0);
            } else {
                // Nothing is posted in this branch: the waiting send alone has to make the call
                // serve it and return.
                WaitMessage();
            }
            EXPECT_TRUE(ran.load());
            // Keeps the window alive until the main thread has its answer and releases the owner.
            goFuture.wait();
            DestroyWindow(h);
        });
        HWND h = made.get_future().get();
        // Set after the handle is known and before the send. The owner is still polling for that
        // send, so the hook is in place before WM_APP can arrive.
        Log().SetHook([&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (w == h && m == WM_APP) {
                ran = true;
                r = 5;
                return true;
            }
            return false;
        });
        EXPECT_EQ(SendMessageA(h, WM_APP, 0, 0), 5);
        go.set_value();
        owner.join();
        // The hook refers to h and ran of this round, so it is removed before they go out of
        // scope, but after the join, as destroying the window still sends messages through it.
        Log().SetHook(nullptr);
    }
}

// The wParam tells the sends apart. Main sends 3 and gets 30. The other thread sends 1, and while
// answering it main sends 2 back, which the blocked thread must serve with 1, giving 10 + 1 = 11.
TEST_F(UserCrossThreadSend, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    for (int round = 0; round < 100; ++round) {
        std::promise<HWND> made;
        std::promise<void> start;
        auto startFuture = start.get_future().share();
        std::atomic<int> done{0};
        LRESULT fromOther = 0, fromMain = 0;
        HWND mine = Top(0, 0, 10, 10, WS_POPUP);
        std::thread other([&] {
            HWND h = Top(0, 0, 10, 10, WS_POPUP);
            made.set_value(h);
            startFuture.wait();
            fromMain = SendMessageA(mine, WM_APP, 1, 0);
            // Counted before the post: main wakes on the WM_NULL and tests done again. In the
            // opposite order it could take the message, still see less than 2 and sleep for good.
            ++done;
            PostMessageA(mine, WM_NULL, 0, 0);
            MSG m;
            // A thread whose own send is finished has to go on pumping, because the other's send
            // may still need an answer from it.
            while (done < 2 && GetMessageA(&m, nullptr, 0, 0) > 0)
                DispatchMessageA(&m);
            DestroyWindow(h);
        });
        HWND theirs = made.get_future().get();
        Log().SetHook([&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
            if (m != WM_APP)
                return false;
            // Sends back while the other side is blocked in its own send.
            if (w == mine && wp == 1)
                r = 10 + SendMessageA(theirs, WM_APP, 2, 0);
            else if (w == theirs && wp == 2)
                r = 1;
            else if (w == theirs && wp == 3)
                r = 30;
            return true;
        });
        start.set_value();
        fromOther = SendMessageA(theirs, WM_APP, 3, 0);
        ++done;
        PostMessageA(theirs, WM_NULL, 0, 0);
        MSG m;
        while (done < 2 && GetMessageA(&m, nullptr, 0, 0) > 0)
            DispatchMessageA(&m);
        other.join();
        EXPECT_EQ(fromOther, 30);
        EXPECT_EQ(fromMain, 11);
        Log().SetHook(nullptr);
        DestroyWindow(mine);
        // Empties this thread's queue of leftovers such as a WM_NULL, so the next round starts
        // clear.
        PumpUntilIdle();
    }
}

TEST_F(UserCrossThreadSend, SenderGetsZeroWhenTheOwnerThreadEnds)
{
    for (int round = 0; round < 50; ++round) {
        std::promise<HWND> made;
        std::thread owner([&] {
            HWND h = Top(0, 0, 10, 10, WS_POPUP);
            made.set_value(h);
            // The high word of GetQueueStatus tells what is in the queue now. Waiting for the send
            // here makes the thread end with it unanswered, which is a different case from sending
            // to a window already gone.
            while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
                std::this_thread::yield();
            // Ends without ever pumping.
        });
        HWND h = made.get_future().get();
        EXPECT_EQ(SendMessageA(h, WM_APP, 0, 0), 0);
        owner.join();
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(UserCrossThreadSend, PostedMessagesReachAnotherThreadsLoop)
{
    GuiThread worker;
    std::atomic<int> seen{0};
    std::promise<void> all;
    Log().SetHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        // The comparison is == so that the promise is fulfilled once, since a second set_value
        // would throw.
        if (h == worker.hwnd() && m == WM_APP && ++seen == 100)
            all.set_value();
        return false;
    });
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(PostMessageA(worker.hwnd(), WM_APP, static_cast<WPARAM>(i), 0));
    // Waits for the hundredth message before stopping, so the quit can't cut the delivery short.
    all.get_future().wait();
    worker.Stop();
    EXPECT_EQ(seen.load(), 100);
    EXPECT_FALSE(PostMessageA(worker.hwnd(), WM_APP, 0, 0));
}

} // namespace
