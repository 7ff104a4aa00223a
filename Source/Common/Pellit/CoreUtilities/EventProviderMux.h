#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/CoreUtilities/CallbackHelper.h"

namespace Pellit::CoreUtilities {

// An event provider that re-fires every notification of two others, nothing filtered or merged. The
// sources are borrowed and must outlive the mux: it unregisters from the second, then the first, when
// it goes. Runs on the thread that notifies the sources.
class CEventProviderMux : public Pellit::Core::CEventProvider
{
public:
    CEventProviderMux(Pellit::Core::IEventProvider* first, Pellit::Core::IEventProvider* second)
        : firstHelper(first, &forward),
          secondHelper(second, &forward)
    {}
    CEventProviderMux(const CEventProviderMux&) = delete;
    CEventProviderMux& operator=(const CEventProviderMux&) = delete;
    ~CEventProviderMux() override = default;

private:
    void Forward() { Notify(); }

    // Declared before the helpers, so it exists while they register it and outlives their unregistering.
    Pellit::Core::TCommand<CEventProviderMux> forward{this, &CEventProviderMux::Forward};
    CCallbackHelper firstHelper;
    CCallbackHelper secondHelper;
};

} // namespace Pellit::CoreUtilities
