/*
 * Keeps the plug-in configurations that instances in one process share. The module's own is a
 * function-local static, built from the package given on the first call. Holders find theirs in a
 * locked registry, under a key made of name and edition. The first holder of a key builds the
 * entry, later ones raise its count, and the release that brings the count to 0 takes the entry
 * out.
 */
#include "Common/Pellit/Audio/Plugin/StaticSettings.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "Common/Pellit/Audio/Plugin/PackageInfo.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Audio::Plugin {

namespace {

struct CSharedConfigEntry
{
    Core::CEventProvider events;
    std::unique_ptr<CAudioPluginSharedConfig> config;
    uint32_t holders = 0;
};

struct CConfigRegistry
{
    std::mutex lock;
    std::unordered_map<std::string, std::unique_ptr<CSharedConfigEntry>> entries;
};

CConfigRegistry& Registry()
{
    static CConfigRegistry registry;
    return registry;
}

} // namespace

CAudioPluginDllConfig& GetModuleConfiguration(const IPackageInfo* package)
{
    static CAudioPluginDllConfig config(package);
    return config;
}

CAudioPluginConfigHolder::CAudioPluginConfigHolder(const char* name, const IPackageInfo* package,
                                                   const char* executablePath)
    : name(name),
      key(name)
{
    // Two editions of one name get separate entries; with a null package the name alone is the
    // key.
    if (package != nullptr)
        key.Append(package->GetEdition());
    CConfigRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.lock);
    auto found = registry.entries.find(key.c_str());
    if (found != registry.entries.end()) {
        ++found->second->holders;
        found->second->events.Notify();
        config = found->second->config.get();
        return;
    }
    auto entry = std::make_unique<CSharedConfigEntry>();
    entry->config = std::make_unique<CAudioPluginSharedConfig>();
    entry->holders = 1;
    BuildSharedDataPaths(entry->config->GetPaths(), this->name.c_str(), package, executablePath);
    // The defaults took the default skin before the paths were filled in.
    entry->config->GetDefaultSettings().SetSkinFile(entry->config->GetDataPath().GetDefaultSkinFilePath());
    // Taken before the move below empties entry; the configuration itself stays at the same heap
    // address.
    config = entry->config.get();
    registry.entries.emplace(key.c_str(), std::move(entry));
}

CAudioPluginConfigHolder::~CAudioPluginConfigHolder() { Release(); }

void CAudioPluginConfigHolder::Release()
{
    config = nullptr;
    // Declared outside the locked block so that it outlives the lock. With two holders the count
    // goes 2, 1, 0, and only the second release moves the entry here.
    std::unique_ptr<CSharedConfigEntry> doomed;
    {
        CConfigRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.lock);
        auto found = registry.entries.find(key.c_str());
        if (found == registry.entries.end())
            return;
        CSharedConfigEntry& entry = *found->second;
        --entry.holders;
        entry.events.Notify();
        if (entry.holders == 0) {
            doomed = std::move(found->second);
            registry.entries.erase(found);
        }
    }
    // Destroyed outside the registry lock: its defaults may take their own locks.
}

uint32_t CAudioPluginConfigHolder::CountHolders(const char* key)
{
    CConfigRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.lock);
    auto found = registry.entries.find(key != nullptr ? key : "");
    return found != registry.entries.end() ? found->second->holders : 0;
}

} // namespace Pellit::Audio::Plugin
