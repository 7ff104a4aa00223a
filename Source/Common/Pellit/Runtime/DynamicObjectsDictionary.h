#pragma once

#include "Common/Pellit/Containers/Iterator.h"

namespace Pellit::Runtime {

class IDynamicObject;

// Dynamic objects by id, ids compared byte for byte. Used on one thread (the owner's); no lock.
class IConstDynamicObjectsDictionary
{
public:
    // The object registered under the id (the dictionary keeps it), or null; a null id finds nothing.
    virtual IDynamicObject* Find(const char* id) const = 0;
    // New iterators, positioned nowhere until First; the caller destroys them. The object iterators and
    // the ids iterator walk the entries in the same order, so they can be moved in lockstep.
    virtual Containers::IIterator<IDynamicObject*>* GetIterator() = 0;
    virtual Containers::IConstIterator<IDynamicObject*>* GetConstIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetIdsIterator() const = 0;
    virtual ~IConstDynamicObjectsDictionary() = default;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
{
public:
    // Removes every entry, destroying the owned objects.
    virtual void Clear() = 0;
    // False for a null or present id; an owned object is destroyed then (it belongs to the dictionary
    // from the call on).
    virtual bool Add(const char* id, IDynamicObject* object, bool owned) = 0;
    // Takes the entry out without destroying its object; owned receives the entry's flag. Null when absent.
    virtual IDynamicObject* Detach(const char* id, bool& owned) = 0;
    // Takes the entry out and destroys its object when owned.
    virtual void Remove(const char* id) = 0;
};

} // namespace Pellit::Runtime
