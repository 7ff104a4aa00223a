#pragma once

#include "Common/Pellit/CoreUtilities/DestroyAdapter.h"

namespace Pellit::DataModel {

// Hands object to a model that destroys it when it releases its objects (in the order handed over).
// Model: anything with AddOwnedObject taking an IDestroy it owns from then on (the skin model). Model's
// thread.
template <class Model, class X>
void DestroyWithModel(Model& model, X* object)
{
    model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<X>(object));
}

} // namespace Pellit::DataModel
