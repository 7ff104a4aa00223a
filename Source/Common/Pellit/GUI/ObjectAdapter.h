#pragma once
// Widget objects that the GUI made around windows it did not create, and the registry that releases the
// ones still alive when the module unloads, so that no window keeps a procedure in unloaded code.

#include <vector>

#include "Common/Pellit/System/CriticalSection.h"

namespace Pellit::GUI {

// GUI thread.
class IObjectAdapter
{
public:
    // Gives the adapted window back its own state; called by the registry at module unload.
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() = default;
};

class CObjectAdapterRegistry
{
public:
    CObjectAdapterRegistry() = default;
    CObjectAdapterRegistry(const CObjectAdapterRegistry&) = delete;
    CObjectAdapterRegistry& operator=(const CObjectAdapterRegistry&) = delete;
    // Releases the adapters still registered.
    ~CObjectAdapterRegistry();

    // The module's registry, built at static initialisation.
    static CObjectAdapterRegistry& Get();

    // Any thread.
    void Add(IObjectAdapter* adapter);
    // Removes every entry of the adapter; nothing when absent.
    void Remove(IObjectAdapter* adapter);
    // Detaches and destroys every adapter in insertion order and empties the list. An adapter may remove
    // itself from the registry while it goes.
    void ReleaseAll();

    size_t GetCount();

private:
    System::CCriticalSection lock;
    std::vector<IObjectAdapter*> adapters;
};

} // namespace Pellit::GUI
