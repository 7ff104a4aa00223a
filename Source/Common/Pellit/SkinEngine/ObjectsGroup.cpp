/*
 * Keeps a listener on each observable member for as long as it is in the group; the dictionary's
 * added and removed events do the subscribing, so AddObject only has to add the entry.
 */
#include "Common/Pellit/SkinEngine/ObjectsGroup.h"

#include "Common/Pellit/Runtime/DynamicObject.h"

namespace Pellit::AppEngine {

namespace {

Core::IEventProvider* ChangesOf(Runtime::IDynamicObject* object)
{
    auto* value = Runtime::GetDynamicInterface<Core::IValueChangedEventProvider>(object);
    // An object without a value-changed event yields null; it can still be a member, just an
    // unobserved one.
    return value != nullptr ? &value->GetValueChangedEventProvider() : nullptr;
}

} // namespace

CObjectsGroup::CObjectsGroup()
{
    members.GetObjectAddedEvents().AddNotify(&addedListener);
    members.GetObjectRemovedEvents().AddNotify(&removedListener);
}

CObjectsGroup::~CObjectsGroup()
{
    // Clear before detaching removedListener: OnRemoved is what takes memberListener off the
    // members, which would otherwise keep a pointer into a destroyed group.
    members.Clear();
    members.GetObjectAddedEvents().RemoveNotify(&addedListener);
    members.GetObjectRemovedEvents().RemoveNotify(&removedListener);
}

bool CObjectsGroup::AddObject(const char* alias, Runtime::IDynamicObject* object)
{
    return members.Add(alias, object, false);
}

void CObjectsGroup::OnAdded(IConstSkinDynamicObjectsDictionary::Entry& entry)
{
    if (Core::IEventProvider* events = ChangesOf(entry.object))
        events->AddNotify(&memberListener);
}

void CObjectsGroup::OnRemoved(IConstSkinDynamicObjectsDictionary::Entry& entry)
{
    // One registration per adding: the provider may hold the listener for another alias too.
    if (Core::IEventProvider* events = ChangesOf(entry.object)) {
        Core::INotify* listener = &memberListener;
        events->RemoveNotify(listener, false);
    }
}

} // namespace Pellit::AppEngine
