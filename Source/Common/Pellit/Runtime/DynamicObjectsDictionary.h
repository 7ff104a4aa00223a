#pragma once

#include "Common/Pellit/Containers/Iterator.h"

namespace Pellit::Runtime {

class IDynamicObject;

// Dynamic objects by id, ids compared byte for byte. Used on the thread that owns the dictionary.
class IConstDynamicObjectsDictionary
{
public:
    // The object registered under the id (the dictionary keeps it), or null; a null id finds nothing.
    virtual IDynamicObject* Find(const char* id) const = 0;
    // New unpositioned iterators over the objects and over the ids (the caller deletes them), or null
    // when the dictionary offers none. An object iterator and an ids iterator walk in the same order.
    virtual Containers::IIterator<IDynamicObject>* GetIterator() { return nullptr; }
    virtual Containers::IConstIterator<IDynamicObject>* GetConstIterator() const { return nullptr; }
    virtual Containers::IConstValueIterator<const char*>* GetIdsIterator() const { return nullptr; }
    virtual ~IConstDynamicObjectsDictionary() = default;
};

class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
{
public:
    virtual void Clear() = 0;
    // Registers the object under the id; false when the id is taken. An object passed as owned belongs
    // to the dictionary from the call on, whether the add succeeds or not.
    virtual bool Add(const char* id, IDynamicObject* object, bool owned) = 0;
    // Takes the entry out without destroying its object; owned receives whether the caller now owns it.
    // Null (owned untouched) when no entry has the id.
    virtual IDynamicObject* Detach(const char* id, bool& owned) = 0;
    // Takes the entry out and destroys its object when owned.
    virtual void Remove(const char* id) = 0;
};

} // namespace Pellit::Runtime
