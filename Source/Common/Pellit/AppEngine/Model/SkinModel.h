#pragma once

#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Runtime/DynamicObjectsDictionary.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::System {
class IThreadInvoker;
}

namespace Pellit::AppEngine {

class IConstSkinDynamicObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{};

class ISkinDynamicObjectsDictionary : public virtual IConstSkinDynamicObjectsDictionary
{};

// All model objects of one skin by id. Touched only on the thread the model was created on.
class ISkinModel : public virtual Core::IEnable
{
public:
    // "" when the model has none.
    virtual const char* GetName() const = 0;
    // Takes ownership: object is destroyed together with the model.
    virtual void AdoptObject(Core::IDestroy* object) = 0;
    // Fired whenever a registered object's value changes.
    virtual Core::IEventProvider& GetChangedEvents() = 0;
    // Fired only for objects registered with the "second" flag.
    virtual Core::IEventProvider& GetSecondChangedEvents() = 0;
    // The values of the model's objects; reading an empty stream resets them.
    virtual Serialization::ISerializable& GetModelState() = 0;
    // The invoker of the model's thread, given when the model was made; the one operation any thread may call.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    // Every object of the model by id.
    virtual ISkinDynamicObjectsDictionary& GetObjects() = 0;
    virtual ~ISkinModel() = default;
};

} // namespace Pellit::AppEngine
