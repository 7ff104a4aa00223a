/*
 * Runs commands on one loop thread, fed by a request queue and a map of periodic timers. Callers
 * add work and set wakeEvent; LoopProcedure then drains requests and due timers and sleeps for the
 * time ScanTimers computes. queueLock guards the queue and accepting, timerLock the map and
 * dueList; a timer record has its own runLock, held while its command runs, and a stateLock for
 * its period and watch. Commands run with neither queueLock nor timerLock held, so they can add or
 * remove work themselves.
 */
#include "Common/Pellit/System/MessageLoop.h"

#include <algorithm>
#include <climits>

namespace Pellit::System {

CMessageLoop::CMessageLoop()
    : loopThread(new Core::TCommand<CMessageLoop>(this, &CMessageLoop::LoopProcedure), 1, false),
      timerSerializer(this)
{}

CMessageLoop::~CMessageLoop()
{
    running = false;
    wakeEvent.Set();
    // Also when the loop already left (stopped from its own thread): its thread may still be returning.
    if (!loopThread.IsCurrent())
        loopThread.Wait(CThread::kInfinite);
    std::deque<Request> discarded;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        accepting = false;
        discarded.swap(requests);
    }
    for (Request& r : discarded)
        Discard(r);
    std::unordered_map<Core::ICommand*, std::shared_ptr<TimerRecord>> records;
    {
        std::lock_guard<std::mutex> lock(timerLock);
        records.swap(timers);
        dueList.clear();
    }
    for (auto& entry : records) {
        // Waits for a command that is still running. Timer commands are not deleted here.
        std::lock_guard<std::recursive_mutex> run(entry.second->runLock);
        entry.second->removed = true;
    }
}

// Settles a request without running it. An owned command is deleted before the signal, so it is
// gone by the time InvokeSync returns false.
void CMessageLoop::Discard(Request& request)
{
    if (request.owned)
        delete request.command;
    request.command = nullptr;
    if (request.completion) {
        request.completion->ran = false;
        request.completion->done.Set();
    }
}

bool CMessageLoop::Start()
{
    if (inLoop.load() && running.load())
        return true;
    if (loopThread.IsCurrent())
        return false; // the loop is leaving on this very thread
    // A loop stopped from its own thread may still be on its way out.
    loopThread.Wait(CThread::kInfinite);
    {
        std::lock_guard<std::mutex> lock(queueLock);
        accepting = true;
    }
    running = true;
    loopThread.Start();
    if (loopThread.Wait(0) == CThread::kWaitFailed) {
        running = false;
        std::lock_guard<std::mutex> lock(queueLock);
        accepting = false;
        return false;
    }
    // Returns only once the loop has set inLoop and its thread id, both of which Stop reads.
    startedEvent.WaitSignalled(-1);
    return true;
}

void CMessageLoop::Stop()
{
    if (!inLoop.load())
        return;
    running = false;
    // Frees callers blocked in InvokeSync now, not after the current command ends.
    FailWaitingRequests();
    wakeEvent.Set();
    // Waiting for its own thread would hang; the loop leaves after the current command returns.
    if (loopThread.IsCurrent())
        return;
    if (loopThreadId.load() != 0)
        loopThread.Wait(CThread::kInfinite);
}

void CMessageLoop::FailWaitingRequests()
{
    std::deque<Request> failed;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        accepting = false;
        // Asynchronous requests stay queued for a later start; nobody waits for them.
        auto firstSync =
            std::stable_partition(requests.begin(), requests.end(), [](const Request& r) { return !r.completion; });
        // With S for synchronous, a queue of A1 S1 A2 S2 is now A1 A2 S1 S2; the tail S1 S2 is
        // taken out and failed.
        failed.assign(std::make_move_iterator(firstSync), std::make_move_iterator(requests.end()));
        requests.erase(firstSync, requests.end());
    }
    // Done outside queueLock, which is not recursive, because deleting a command can run code that
    // queues again.
    for (Request& r : failed)
        Discard(r);
}

bool CMessageLoop::InvokeSync(Core::ICommand* command, bool owned)
{
    // Queueing here would make the loop wait for itself, so the command runs at once, ahead of the
    // queue.
    if (loopThread.IsCurrent()) {
        if (command != nullptr)
            command->Execute();
        if (owned)
            delete command;
        return true;
    }
    // Shared, because the caller may wake and return while the loop is still inside done.Set().
    auto completion = std::make_shared<Completion>();
    {
        std::lock_guard<std::mutex> lock(queueLock);
        if (!accepting) {
            if (owned)
                delete command;
            return false;
        }
        requests.push_back(Request{command, owned, completion});
    }
    wakeEvent.Set();
    completion->done.WaitSignalled(-1);
    return completion->ran;
}

size_t CMessageLoop::CountQueued()
{
    std::lock_guard<std::mutex> lock(queueLock);
    return requests.size();
}

// Does not look at accepting: a request made while the loop is stopped waits for the next start or
// is discarded by the destructor.
bool CMessageLoop::InvokeAsync(Core::ICommand* command, bool owned)
{
    {
        std::lock_guard<std::mutex> lock(queueLock);
        requests.push_back(Request{command, owned, nullptr});
    }
    wakeEvent.Set();
    return true;
}

void CMessageLoop::AddTimer(int32_t periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    auto record = std::make_shared<TimerRecord>();
    record->command = command;
    // Converts to ticks, multiplying first to keep precision: at 10000000 ticks a second, 20 ms is
    // 200000. A period of zero or less is due at every scan.
    record->period = record->watch.GetFrequency() * (periodMs < 0 ? 0 : periodMs) / 1000;
    record->watch.Start();
    {
        std::lock_guard<std::mutex> lock(timerLock);
        // The command is the key, so adding it again changes its existing timer. A pending run is
        // withdrawn, so the new period counts in full.
        auto [it, inserted] = timers.emplace(command, record);
        if (!inserted) {
            TimerRecord& existing = *it->second;
            {
                std::lock_guard<std::mutex> state(existing.stateLock);
                existing.period = record->period;
                existing.watch.Start();
            }
            if (existing.due) {
                existing.due = false;
                dueList.erase(std::remove(dueList.begin(), dueList.end(), it->second), dueList.end());
            }
        }
    }
    wakeEvent.Set();
}

void CMessageLoop::RemoveTimer(Core::ICommand* command, bool destroy)
{
    std::shared_ptr<TimerRecord> record;
    {
        std::lock_guard<std::mutex> lock(timerLock);
        auto it = timers.find(command);
        if (it != timers.end()) {
            record = it->second;
            timers.erase(it);
            if (record->due) {
                record->due = false;
                dueList.erase(std::remove(dueList.begin(), dueList.end(), record), dueList.end());
            }
        }
    }
    if (record) {
        // Waits for a running command; on the loop's own thread (a command removing its own timer) the
        // lock is already ours and the loop keeps the record alive until the command returns.
        std::lock_guard<std::recursive_mutex> run(record->runLock);
        // Stops a run whose record RunOneDueTimer has already taken from dueList but not yet
        // locked. From here on the command can be deleted.
        record->removed = true;
    }
    if (destroy)
        delete command;
}

bool CMessageLoop::RunOneRequest()
{
    Request request{nullptr, false, nullptr};
    {
        std::lock_guard<std::mutex> lock(queueLock);
        if (requests.empty())
            return false;
        request = std::move(requests.front());
        requests.pop_front();
    }
    if (request.command != nullptr)
        request.command->Execute();
    if (request.completion) {
        request.completion->ran = true;
        request.completion->done.Set();
    }
    // Comes after the signal, so an owned command may briefly outlive the InvokeSync call that
    // passed it in.
    if (request.owned)
        delete request.command;
    return true;
}

bool CMessageLoop::RunOneDueTimer()
{
    std::shared_ptr<TimerRecord> record;
    {
        std::lock_guard<std::mutex> lock(timerLock);
        if (dueList.empty())
            return false;
        record = dueList.front();
        dueList.pop_front();
        record->due = false;
    }
    std::lock_guard<std::recursive_mutex> run(record->runLock);
    if (!record->removed) {
        {
            // Restarted before the command runs, so the period counts from the start of a run, not
            // from its end.
            std::lock_guard<std::mutex> state(record->stateLock);
            record->watch.Start();
        }
        record->command->Execute();
    }
    return true;
}

int32_t CMessageLoop::ScanTimers()
{
    std::lock_guard<std::mutex> lock(timerLock);
    CPreciseCPUWatch scan;
    scan.Start();
    int64_t best = -1;
    for (auto& entry : timers) {
        TimerRecord& record = *entry.second;
        int64_t remaining;
        {
            std::lock_guard<std::mutex> state(record.stateLock);
            remaining = record.period - record.watch.GetElapsedTicks();
            if (remaining <= 0) {
                if (!record.due) {
                    record.watch.StopAtZero();
                    record.due = true;
                    dueList.push_back(entry.second);
                }
                remaining = 0;
            }
        }
        // Measures all timers from the start of the scan: 300 ticks left, read 20 ticks in, is
        // 320. If the scan takes 50 ticks, the final wait is 270.
        int64_t candidate = remaining + scan.GetElapsedTicks();
        if (candidate < 0)
            candidate = 0;
        if (best < 0 || candidate < best)
            best = candidate;
    }
    // Without timers the loop sleeps until wakeEvent is set.
    if (best < 0)
        return -1;
    if (!dueList.empty())
        best = 0;
    int64_t wait = best - scan.GetElapsedTicks();
    if (wait < 0)
        wait = 0;
    // Rounds to the nearest millisecond: 2.6 gives 3 and 0.3 gives 0. The range is checked first,
    // as casting a double too large for the integer is undefined.
    const double ms = static_cast<double>(wait) * 1000.0 / static_cast<double>(scan.GetFrequency()) + 0.5;
    if (ms >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(ms);
}

void CMessageLoop::LoopProcedure()
{
    inLoop = true;
    loopThreadId = CThread::GetCurrentId();
    startedEvent.Set();
    while (running.load()) {
        wakeEvent.Wait(waitTimeout);
        bool leave = false;
        // Takes one request and one due timer per turn, so a long queue of either cannot hold up
        // the other.
        for (;;) {
            if (!running.load()) {
                leave = true;
                break;
            }
            bool didSomething = RunOneRequest();
            // The call stands left of || so that it runs even after a request was handled.
            didSomething = RunOneDueTimer() || didSomething;
            if (!didSomething)
                break;
        }
        if (leave || !running.load())
            break;
        // Only the scan fills dueList. After a timed-out wait the loop may find nothing to run;
        // the scan then returns 0 and the next pass runs the timer.
        waitTimeout = ScanTimers();
    }
    // Frees callers still waiting when the destructor ended the loop, since it waits for the
    // thread before it empties the queue.
    FailWaitingRequests();
    startedEvent.Reset();
    inLoop = false;
}

} // namespace Pellit::System
