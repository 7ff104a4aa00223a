#pragma once

namespace Pellit::Runtime {

class IDynamicObject;

// Dynamic objects by id, ids compared byte for byte.
class IConstDynamicObjectsDictionary
{
public:
    // The object registered under the id (the dictionary keeps it), or null; a null id finds nothing.
    virtual IDynamicObject* Find(const char* id) const = 0;
    virtual ~IConstDynamicObjectsDictionary() = default;
};

} // namespace Pellit::Runtime
