// Descriptors in a thread's message wait: a thread blocked in GetMessage runs the callback of its readable
// descriptor, on itself, once per readiness, and never after the registration ended.

#include "Platform/User/DescriptorWait.h"
#include "UserFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

class UserDescriptorWait : public UserTest::UserFixture
{};

// The counters are atomic because the test thread polls them while the callback runs on the other
// thread. fd is set before that thread starts, and owner before the descriptor is registered.
struct CReader
{
    int fd = -1;
    std::atomic<int> calls{0};
    std::atomic<int> bytes{0};
    std::atomic<int> offThread{0};
    std::thread::id owner;

    static void OnReadable(void* context, int fd)
    {
        auto& self = *static_cast<CReader*>(context);
        if (std::this_thread::get_id() != self.owner)
            self.offThread.fetch_add(1);
        // Larger than any write in the test, so one call empties the pipe.
        char buffer[16];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        self.bytes.fetch_add(got > 0 ? static_cast<int>(got) : 0);
        self.calls.fetch_add(1);
    }
};

// Polls for up to five seconds. The last check after the loop decides, so a condition met right at
// the deadline still counts.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST_F(UserDescriptorWait, AThreadInGetMessageRunsItsDescriptorsCallbackOnItselfUntilItEnds)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    CReader reader;
    reader.fd = pipeEnds[0];
    std::promise<DWORD> started;
    std::promise<void> unwatch;
    std::atomic<bool> unwatched{false};
    std::thread gui([&] {
        reader.owner = std::this_thread::get_id();
        const std::uint64_t id = User::WatchDescriptor(reader.fd, &CReader::OnReadable, &reader);
        MSG m;
        // Peeking makes sure the thread has a message queue before its id is handed out; otherwise
        // a posted message could be lost.
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        started.set_value(User::Testing::CurrentThreadId());
        // WM_QUIT makes GetMessageA return 0, which ends the loop and lets the join below finish.
        while (GetMessageA(&m, nullptr, 0, 0) > 0)
            if (m.message == WM_APP) {
                User::UnwatchDescriptor(id);
                unwatched.store(true);
            }
    });
    const DWORD thread = started.get_future().get();

    ASSERT_EQ(write(pipeEnds[1], "ab", 2), 2);
    EXPECT_TRUE(WaitFor([&] { return reader.bytes.load() == 2; }));
    // Read empty by the first call: no call follows without new data.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(reader.calls.load(), 1);
    ASSERT_EQ(write(pipeEnds[1], "c", 1), 1);
    EXPECT_TRUE(WaitFor([&] { return reader.calls.load() == 2; }));

    PostThreadMessageA(thread, WM_APP, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return unwatched.load(); }));
    ASSERT_EQ(write(pipeEnds[1], "d", 1), 1);
    // Gives a wrongly kept registration time to fire before the thread quits. The "d" stays
    // unread, so the totals remain two calls and three bytes, "ab" and "c".
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostThreadMessageA(thread, WM_QUIT, 0, 0);
    gui.join();
    EXPECT_EQ(reader.calls.load(), 2);
    EXPECT_EQ(reader.bytes.load(), 3);
    EXPECT_EQ(reader.offThread.load(), 0);
    // Closed only after the join, when the other thread can no longer use the descriptor.
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

} // namespace
