#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

namespace Pellit::AppEngine {

// Existing model objects gathered under aliases, observed and saved as one object: any member's
// change fires the group's value-changed event. The group never owns its members; they must stay
// alive while they are members (Disconnect lets go of all of them). Model thread only.
class CObjectsGroup : public virtual DataModel::IObjectsGroup
{
public:
    CObjectsGroup();
    CObjectsGroup(const CObjectsGroup&) = delete;
    CObjectsGroup& operator=(const CObjectsGroup&) = delete;
    // Lets go of every member first, while the members still exist.
    ~CObjectsGroup() override;

    bool AddObject(const char* alias, Runtime::IDynamicObject* object) override;
    const IConstSkinDynamicObjectsDictionary& GetObjects() const override { return members; }
    IConstSkinDynamicObjectsDictionary& GetObjects() override { return members; }
    const DataModel::IObjectInfo& GetInfo() const override { return info; }
    DataModel::IObjectInfo& GetInfo() override { return info; }
    Core::IEventProvider& GetValueChangedEventProvider() override { return changed; }
    // Every member leaves the group and stops being observed; the members are untouched.
    void Disconnect() override { members.Clear(); }

private:
    void OnAdded(IConstSkinDynamicObjectsDictionary::Entry& entry);
    void OnRemoved(IConstSkinDynamicObjectsDictionary::Entry& entry);
    void OnMemberChanged() { changed.Notify(); }

    DataModel::CObjectInfo info;
    CModelObjectsDictionary members;
    Core::CEventProvider changed;
    Core::TArgCommand<CObjectsGroup, IConstSkinDynamicObjectsDictionary::Entry&> addedListener{this,
                                                                                               &CObjectsGroup::OnAdded};
    Core::TArgCommand<CObjectsGroup, IConstSkinDynamicObjectsDictionary::Entry&> removedListener{
        this, &CObjectsGroup::OnRemoved};
    Core::TCommand<CObjectsGroup> memberListener{this, &CObjectsGroup::OnMemberChanged};
};

} // namespace Pellit::AppEngine
