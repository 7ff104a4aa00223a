#pragma once

namespace Pellit::Runtime {

// Makes the object of a given name as the interface named by an id (cast the result to it), or null
// when the name or the interface is not served. The caller owns the new object.
// Any thread: a factory keeps no state between calls.
class INamedObjectsFactory
{
public:
    virtual void* CreateObject(const char* name, const char* interfaceId) = 0;
    virtual ~INamedObjectsFactory() = default;
};

// A named-objects factory that can copy itself.
// Any thread: a factory keeps no state between calls.
class IClonableNamedObjectsFactory : public virtual INamedObjectsFactory
{
public:
    // A new factory, owned by the caller.
    virtual IClonableNamedObjectsFactory* Clone() const = 0;
};

} // namespace Pellit::Runtime
