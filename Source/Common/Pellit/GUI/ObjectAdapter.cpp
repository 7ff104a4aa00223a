#include "Common/Pellit/GUI/ObjectAdapter.h"

#include <algorithm>

#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32WindowClassManager.h"

namespace Pellit::GUI {

namespace {
// Built when the module loads, before any window can be adapted.
[[maybe_unused]] CObjectAdapterRegistry& registryAtStart = CObjectAdapterRegistry::Get();
} // namespace

CObjectAdapterRegistry::~CObjectAdapterRegistry() { ReleaseAll(); }

CObjectAdapterRegistry& CObjectAdapterRegistry::Get()
{
    // Adapters released at unload still use the binding property's name and the window classes of their
    // invokers: built first, those are destroyed after the registry.
    [[maybe_unused]] static const bool usedAtUnload =
        (Win32::GetObjectProperty(nullptr), CWin32WindowClassManager::Get(), true);
    static CObjectAdapterRegistry registry;
    return registry;
}

void CObjectAdapterRegistry::Add(IObjectAdapter* adapter)
{
    Core::CAutoLock hold(lock);
    adapters.push_back(adapter);
}

void CObjectAdapterRegistry::Remove(IObjectAdapter* adapter)
{
    Core::CAutoLock hold(lock);
    std::erase(adapters, adapter);
}

void CObjectAdapterRegistry::ReleaseAll()
{
    Core::CAutoLock hold(lock);
    // Walked as a copy taken out of the list: a destroyed adapter removes itself from it.
    std::vector<IObjectAdapter*> released;
    released.swap(adapters);
    for (IObjectAdapter* adapter : released) {
        if (adapter == nullptr)
            continue;
        adapter->Detach();
        delete adapter;
    }
}

size_t CObjectAdapterRegistry::GetCount()
{
    Core::CAutoLock hold(lock);
    return adapters.size();
}

} // namespace Pellit::GUI
