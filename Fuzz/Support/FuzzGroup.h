#pragma once
// A group over the model's objects, enough to drive the group readers and the state's group lists. It
// never owns its members.

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

namespace ZMFuzz {

class CFuzzGroup : public virtual Pellit::DataModel::IObjectsGroup
{
public:
    bool AddObject(const char* alias, Pellit::Runtime::IDynamicObject* object) override
    {
        return members.Add(alias, object, false);
    }
    const Pellit::AppEngine::IConstSkinDynamicObjectsDictionary& GetObjects() const override { return members; }
    Pellit::AppEngine::IConstSkinDynamicObjectsDictionary& GetObjects() override { return members; }
    const Pellit::DataModel::IObjectInfo& GetInfo() const override { return info; }
    Pellit::DataModel::IObjectInfo& GetInfo() override { return info; }
    Pellit::Core::IEventProvider& GetValueChangedEventProvider() override { return changed; }
    void Disconnect() override { members.Clear(); }

private:
    Pellit::AppEngine::CModelObjectsDictionary members;
    Pellit::DataModel::CObjectInfo info;
    Pellit::Core::CEventProvider changed;
};

} // namespace ZMFuzz
