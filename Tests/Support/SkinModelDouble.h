#pragma once
// A skin model that only holds named objects (borrowed) and a thread invoker: what code reaching a
// model's objects from outside needs.

#include <map>
#include <string>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace ZMTest {

class SkinModelDouble : public virtual Pellit::AppEngine::ISkinModel,
                        public virtual Pellit::AppEngine::ISkinDynamicObjectsDictionary,
                        public virtual Pellit::Serialization::ISerializable
{
public:
    explicit SkinModelDouble(Pellit::System::IThreadInvoker* invoker = nullptr) : invoker(invoker) {}

    void Add(const char* id, Pellit::Runtime::IDynamicObject& object) { objects[id] = &object; }

    Pellit::Runtime::IDynamicObject* Find(const char* id) const override
    {
        if (id == nullptr)
            return nullptr;
        auto found = objects.find(id);
        return found != objects.end() ? found->second : nullptr;
    }

    const char* GetName() const override { return ""; }
    void AdoptObject(Pellit::Core::IDestroy*) override {}
    Pellit::Core::IEventProvider& GetChangedEvents() override { return changed; }
    Pellit::Core::IEventProvider& GetSecondChangedEvents() override { return changed; }
    Pellit::Serialization::ISerializable& GetModelState() override { return *this; }
    Pellit::System::IThreadInvoker* GetThreadInvoker() override { return invoker; }
    Pellit::AppEngine::ISkinDynamicObjectsDictionary& GetObjects() override { return *this; }
    bool IsEnabled() const override { return true; }
    Pellit::Core::IEventProvider& GetEventProvider() override { return changed; }
    void SetEnabled(bool) override {}
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }

    Pellit::System::IThreadInvoker* invoker;

private:
    std::map<std::string, Pellit::Runtime::IDynamicObject*> objects;
    Pellit::Core::CEventProvider changed;
};

} // namespace ZMTest
