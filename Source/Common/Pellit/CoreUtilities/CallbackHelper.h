#pragma once

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::CoreUtilities {

// Keeps a listener registered on a provider for its own lifetime; owns neither.
class CCallbackHelper
{
public:
    CCallbackHelper(Pellit::Core::IEventProvider* provider, Pellit::Core::INotify* listener);
    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;
    virtual ~CCallbackHelper();

private:
    Pellit::Core::IEventProvider* provider;
    Pellit::Core::INotify* listener;
};

} // namespace Pellit::CoreUtilities
