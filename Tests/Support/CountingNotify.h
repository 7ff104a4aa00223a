#pragma once

#include <atomic>

#include "Common/Pellit/Core/EventProvider.h"

namespace ZMTest {

// A listener that counts its notifications; the count is atomic, so any thread may notify it.
class CCountingNotify : public Pellit::Core::INotify
{
public:
    void Notify() override { ++count; }
    // The notifications since the last call.
    int Take() noexcept { return count.exchange(0); }

    std::atomic<int> count{0};
};

} // namespace ZMTest
