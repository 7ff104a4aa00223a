/*
 * Exercises the adapter registry through adapters that log what happens to them, so the order of
 * calls can be compared as strings. An adapter given a registry removes itself from it inside its
 * destructor, which re-enters the registry while that is still releasing. Two ways out are
 * covered: release, which detaches and deletes, and removal, which merely forgets the pointer.
 */
#include "Common/Pellit/GUI/ObjectAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pellit::GUI::CObjectAdapterRegistry;
using Pellit::GUI::IObjectAdapter;

// Logs "detach N" and "delete N"; may take itself out of a registry as it goes, as adapters do.
class CLoggingAdapter : public IObjectAdapter
{
public:
    CLoggingAdapter(int id, std::vector<std::string>& log, CObjectAdapterRegistry* leaveFrom = nullptr)
        : id(id),
          log(log),
          leaveFrom(leaveFrom)
    {}
    ~CLoggingAdapter() override
    {
        log.push_back("delete " + std::to_string(id));
        if (leaveFrom)
            leaveFrom->Remove(this);
    }
    void Detach() override { log.push_back("detach " + std::to_string(id)); }

private:
    int id;
    std::vector<std::string>& log;
    CObjectAdapterRegistry* leaveFrom;
};

TEST(ObjectAdapterRegistry, ReleaseAllDetachesThenDeletesEachInInsertionOrder)
{
    std::vector<std::string> log;
    CObjectAdapterRegistry registry;
    registry.Add(new CLoggingAdapter(1, log));
    registry.Add(nullptr);
    // This adapter calls Remove from its destructor, so the registry is changed in the middle of
    // ReleaseAll; "detach 3" must still follow.
    registry.Add(new CLoggingAdapter(2, log, &registry));
    registry.Add(new CLoggingAdapter(3, log));
    registry.ReleaseAll();
    EXPECT_EQ(log, (std::vector<std::string>{"detach 1", "delete 1", "detach 2", "delete 2", "detach 3", "delete 3"}));
    EXPECT_EQ(registry.GetCount(), 0u);
    registry.ReleaseAll();
    EXPECT_EQ(log.size(), 6u);
}

TEST(ObjectAdapterRegistry, RemoveTakesEveryEntryOfTheAdapterAndLeavesItAlive)
{
    std::vector<std::string> log;
    CObjectAdapterRegistry registry;
    // Lives on the stack, so a registry that deleted it would free memory it does not own.
    CLoggingAdapter kept(1, log);
    registry.Add(&kept);
    registry.Add(&kept);
    registry.Remove(&kept);
    registry.Remove(&kept);
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST(ObjectAdapterRegistry, DestructionReleasesWhatIsLeft)
{
    // Declared outside the block because the adapter writes to it while the registry is being
    // destroyed.
    std::vector<std::string> log;
    {
        CObjectAdapterRegistry registry;
        registry.Add(new CLoggingAdapter(7, log, &registry));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"detach 7", "delete 7"}));
    EXPECT_EQ(&CObjectAdapterRegistry::Get(), &CObjectAdapterRegistry::Get());
}

} // namespace
