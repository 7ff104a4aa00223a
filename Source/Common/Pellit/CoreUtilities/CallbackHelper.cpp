/*
 * Constructor and destructor both call through the provider, so it must be non-null and outlive
 * the object.
 */
#include "Common/Pellit/CoreUtilities/CallbackHelper.h"

namespace Pellit::CoreUtilities {

CCallbackHelper::CCallbackHelper(Pellit::Core::IEventProvider* provider, Pellit::Core::INotify* listener)
    : provider(provider),
      listener(listener)
{
    provider->AddNotify(listener);
}

CCallbackHelper::~CCallbackHelper() { provider->RemoveNotify(listener); }

} // namespace Pellit::CoreUtilities
