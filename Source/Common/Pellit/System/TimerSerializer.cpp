/*
 * Keeps one entry per added timer and registers itself with the provider as a single command
 * ticking at the common period. Adding or removing an entry recomputes that period and
 * re-registers when it changes. A tick adds the period to the entries' counters and runs the
 * commands whose counter has reached their own period.
 */
#include "Common/Pellit/System/TimerSerializer.h"

namespace Pellit::System {

namespace {

uint32_t Gcd(uint32_t a, uint32_t b)
{
    while (b != 0) {
        const uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a == 0 ? 10 : a;
}

} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* provider) : provider(provider) {}

CTimerSerializer::~CTimerSerializer()
{
    if (provider != nullptr && basePeriod != kNoTimers && enabled)
        provider->RemoveTimer(this, false);
}

uint32_t CTimerSerializer::RoundPeriod(int32_t periodMs)
{
    // Widened to 64 bits so that adding 9 cannot overflow near the int32_t maximum. 25 gives 34 /
    // 10 = 3, so 30; zero and negative values give 10.
    int64_t p = periodMs < 10 ? 10 : periodMs;
    return static_cast<uint32_t>(((p + 9) / 10) * 10);
}

void CTimerSerializer::Register()
{
    SetEnabled(false);
    SetEnabled(true);
}

void CTimerSerializer::AddTimer(int32_t periodMs, Core::ICommand* command)
{
    const uint32_t rounded = RoundPeriod(periodMs);
    timers.push_back(Entry{command, 0, rounded});
    const uint32_t old = basePeriod;
    // With a base of 60, adding 40 drops it to 20; adding 120 leaves it at 60 and the provider
    // untouched.
    basePeriod = old == kNoTimers ? rounded : Gcd(old, rounded);
    if (basePeriod != old && enabled)
        Register();
}

void CTimerSerializer::RemoveTimer(Core::ICommand* command, bool destroy)
{
    if (command == nullptr)
        return;
    for (size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].command != command)
            continue;
        // A tick may be under way: with next at 2, removing entry 1 shifts entry 2 down to 1, and
        // next follows it so that it is not skipped.
        if (i < next)
            --next;
        timers.erase(timers.begin() + static_cast<ptrdiff_t>(i));
        break;
    }
    if (destroy)
        delete command;
    if (timers.empty()) {
        if (provider != nullptr && basePeriod != kNoTimers)
            provider->RemoveTimer(this, false);
        basePeriod = kNoTimers;
        return;
    }
    uint32_t base = 0;
    for (const Entry& e : timers)
        base = base == 0 ? e.period : Gcd(base, e.period);
    if (base < 10)
        base = 10;
    if (base != basePeriod) {
        basePeriod = base;
        if (enabled)
            Register();
    }
}

void CTimerSerializer::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (provider != nullptr) {
        if (enabled && basePeriod != kNoTimers)
            provider->AddTimer(static_cast<int32_t>(basePeriod), this);
        else
            provider->RemoveTimer(this, false);
    }
    enabledEvents.Notify();
}

void CTimerSerializer::ResetCounters()
{
    for (Entry& e : timers)
        e.counter = 0;
}

void CTimerSerializer::SetProvider(ITimerProvider* newProvider)
{
    // Disabled first so that the old provider drops its timer before the pointer changes.
    SetEnabled(false);
    provider = newProvider;
    SetEnabled(true);
}

void CTimerSerializer::Execute()
{
    // A command may add or remove entries: nothing of the vector is held across its call.
    for (next = 0; next < timers.size();) {
        Entry& entry = timers[next++];
        entry.counter += basePeriod;
        if (entry.counter >= entry.period) {
            entry.counter = 0;
            if (Core::ICommand* command = entry.command)
                command->Execute();
        }
    }
}

} // namespace Pellit::System
