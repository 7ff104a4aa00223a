/*
 * Holds one listener object per event source. When a source fires, its listener appends its own
 * name to the shared log, and destruction unregisters all of them. The providers must therefore
 * outlive the recorder, so a test declares the recorder after the objects it listens to.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::DataModel::Controls::Testing {

// Writes the name of each event that fires into one shared log, so tests see the order of events.
class CEventRecorder
{
public:
    CEventRecorder() = default;
    // Each entry points back to its recorder, so a copied recorder would hold entries that write
    // to another log.
    CEventRecorder(const CEventRecorder&) = delete;
    CEventRecorder& operator=(const CEventRecorder&) = delete;
    ~CEventRecorder()
    {
        for (auto& entry : entries)
            entry->provider->RemoveNotify(entry.get());
    }

    void Listen(Core::IEventProvider& provider, std::string name)
    {
        entries.push_back(std::make_unique<CEntry>(*this, provider, std::move(name)));
        provider.AddNotify(*entries.back());
    }

    std::vector<std::string> log;

private:
    struct CEntry : Core::INotify
    {
        CEntry(CEventRecorder& owner, Core::IEventProvider& provider, std::string name)
            : owner(&owner),
              provider(&provider),
              name(std::move(name))
        {}
        void Notify() override { owner->log.push_back(name); }

        CEventRecorder* owner;
        Core::IEventProvider* provider;
        std::string name;
    };

    // Providers are given the address of an entry, so entries live on the heap and stay put when
    // the vector grows.
    std::vector<std::unique_ptr<CEntry>> entries;
};

} // namespace Pellit::DataModel::Controls::Testing
