#pragma once
// A collection whose count a test or a fuzz input sets; it tells its listeners as a skin collection does.

#include <cstdint>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"

namespace ZMTest {

class CollectionDouble : public virtual Pellit::DataModel::ICollection
{
public:
    int32_t GetCount() const override { return count; }
    void SetCount(int32_t newCount) override
    {
        if (newCount == count)
            return;
        changing.Notify(newCount);
        count = newCount;
        changed.Notify();
    }
    void Disconnect() override {}
    Pellit::Core::TIArgEventProvider<int>& GetCountChangingEvents() override { return changing; }
    Pellit::Core::IEventProvider& GetCountChangedEvents() override { return changed; }
    bool PreCompile() override { return true; }

private:
    int32_t count = 0;
    Pellit::Core::TArgEventProvider<int> changing;
    Pellit::Core::CEventProvider changed;
};

} // namespace ZMTest
