/*
 * Walks small lists and hash maps through the Pellit iterators and compares the ids or texts they
 * yield with the expected ones. An iterator borrows a pointer to its container and has no position
 * until First or Last gives it one, so IsDone is checked before an element is read. Converters
 * passed as template arguments turn a stored element into what the caller sees. The chained
 * iterators at the end join two such walks and own the iterators they are given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/Pellit/Containers/IteratorMux.h"
#include "Common/Pellit/Containers/StdIterator.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Ownership.h"

using namespace Pellit::Containers;
using Pellit::Core::CCharString;
using Pellit::Core::TOwnership;

namespace {

struct IItem
{
    virtual int Id() const = 0;
    virtual ~IItem() = default;
};
// Lists store Item pointers while the iterators hand out IItem references, so every step of a walk
// goes through the converter.
struct Item : IItem
{
    explicit Item(int id) : id(id) {}
    int Id() const override { return id; }
    int id;
};

using ItemList = std::list<Item*>;
using ListIterator = TStdIterator<IItem, ItemList, TPointerToRefConverter>;
using ListConstIterator = TStdConstIterator<IItem, ItemList, TPointerToRefConverter>;
using TwoWays = TStd2WaysIterator<IItem, ItemList, TPointerToRefConverter>;

// A template, so that the same loop drives a concrete iterator, a chain or an interface reference.
// It calls First itself, so any earlier position is irrelevant, and it leaves the iterator done.
template <class It>
std::vector<int> Walk(It& it)
{
    std::vector<int> ids;
    for (it.First(); !it.IsDone(); it.Next())
        ids.push_back(it.GetCurrent().Id());
    return ids;
}

class StdIteratorTest : public ::testing::Test
{
protected:
    Item one{1}, two{2}, three{3};
    ItemList items{&one, &two, &three};
    ItemList none;
};

TEST_F(StdIteratorTest, FreshIteratorIsDoneUntilFirstAndDoneStaysDone)
{
    ListIterator it(&items);
    EXPECT_TRUE(it.IsDone());
    // Next without a position must do nothing, rather than advance an iterator that was never set.
    it.Next();
    EXPECT_TRUE(it.IsDone());
    EXPECT_EQ(Walk(it), (std::vector<int>{1, 2, 3}));
    // Walk left the iterator at its end, and a further Next must not step past it.
    it.Next();
    EXPECT_TRUE(it.IsDone());

    ListConstIterator empty(&none);
    empty.First();
    EXPECT_TRUE(empty.IsDone());
}

TEST_F(StdIteratorTest, CloseMidWalkEndsItAndFirstRestarts)
{
    ListIterator it(&items);
    it.First();
    it.Next();
    // Close gives up the position but not the container, which is why First can start again at
    // item 1.
    it.Close();
    EXPECT_TRUE(it.IsDone());
    it.First();
    EXPECT_EQ(it.GetCurrent().Id(), 1);
    IIterator<IItem>& face = it;
    EXPECT_EQ(&face.GetCurrent(), static_cast<IItem*>(&one)); // the modifiable element
}

TEST_F(StdIteratorTest, TwoWaysIteratorWalksBackwardsAndEndsDoneBeforeTheFirst)
{
    TwoWays it(&items);
    std::vector<int> ids;
    // A standard list iterator must not be decremented at its beginning, so Previous on item 1 has
    // to end in the done state instead.
    for (it.Last(); !it.IsDone(); it.Previous())
        ids.push_back(it.GetCurrent().Id());
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 1}));
    it.Previous(); // done: nothing changes
    EXPECT_TRUE(it.IsDone());

    TwoWays empty(&none);
    empty.Last();
    EXPECT_TRUE(empty.IsDone());
    I2WaysIterator<IItem>& face = it;
    // The iterator that just ran backwards is reused forwards through its interface, since First
    // needs no earlier state.
    EXPECT_EQ(Walk(face), (std::vector<int>{1, 2, 3}));
}

TEST_F(StdIteratorTest, HashMapAdaptersYieldKeysTextsAndHeldObjects)
{
    std::unordered_map<std::string, CCharString> texts{{"a", "alpha"}, {"b", "beta"}};
    TStdConstValueIterator<const char*, decltype(texts), CFirstAdapt> keys(&texts);
    TStdConstValueIterator<const char*, decltype(texts), CSecondAdapt> values(&texts);
    std::vector<std::string> seenKeys, seenValues;
    for (keys.First(); !keys.IsDone(); keys.Next())
        seenKeys.emplace_back(keys.GetValue());
    for (values.First(); !values.IsDone(); values.Next())
        seenValues.emplace_back(values.GetValue());
    // An unordered_map gives no fixed order, so both results are sorted before they are compared.
    std::sort(seenKeys.begin(), seenKeys.end());
    std::sort(seenValues.begin(), seenValues.end());
    EXPECT_EQ(seenKeys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(seenValues, (std::vector<std::string>{"alpha", "beta"}));

    std::unordered_map<int, TOwnership<IItem>*> held;
    TOwnership<IItem> h(&two, 0);
    held[7] = &h;
    // Each entry takes two steps to reach the object: from the map entry to the holder, then from
    // the holder to the item it refers to.
    TStdConstIterator<IItem, decltype(held), CSecondOwnershipAdapt> objects(&held);
    EXPECT_EQ(Walk(objects), (std::vector<int>{2}));

    std::unordered_map<int, TOwnership<IItem>*> emptyMap;
    TStdConstIterator<IItem, decltype(emptyMap), CSecondOwnershipAdapt> nothing(&emptyMap);
    nothing.First();
    EXPECT_TRUE(nothing.IsDone());

    std::list<TOwnership<IItem>*> holders{&h};
    TStdConstIterator<IItem, decltype(holders), TOwnershipToRefConverter> overHolders(&holders);
    EXPECT_EQ(Walk(overHolders), (std::vector<int>{2}));
}

// An iterator that reports its destruction.
struct Watched : ListConstIterator
{
    // The counter lives outside the object because it is read after the object has been destroyed.
    Watched(const ItemList* l, int* deaths) : ListConstIterator(l), deaths(deaths) {}
    ~Watched() override { ++*deaths; }
    int* deaths;
};

TEST_F(StdIteratorTest, ChainYieldsBothWalksInOrderAndDeletesBothIterators)
{
    Item four{4}, five{5};
    ItemList front{&four, &five};
    int deaths = 0;
    struct Case
    {
        const ItemList* first;
        const ItemList* second;
        std::vector<int> expected;
    };
    // The four cases place an empty list in front, behind, on both sides and nowhere. With an
    // empty front, First must move straight on to the second list.
    const Case cases[] = {
        {&front, &items, {4, 5, 1, 2, 3}},
        {&none, &items, {1, 2, 3}},
        {&front, &none, {4, 5}},
        {&none, &none, {}},
    };
    for (const Case& c : cases) {
        // The chain deletes both iterators it receives, so they must come from new and nobody else
        // may delete them.
        auto* mux = new TConstIteratorMux<IItem>(new Watched(c.first, &deaths), new Watched(c.second, &deaths));
        EXPECT_TRUE(mux->IsDone());
        EXPECT_EQ(Walk(*mux), c.expected);
        mux->Next();
        EXPECT_TRUE(mux->IsDone());
        EXPECT_EQ(Walk(*mux), c.expected); // First restarts from the first iterator
        mux->First();
        mux->Close();
        EXPECT_TRUE(mux->IsDone());
        delete mux;
    }
    // Four cases with two iterators each make 8. A lower count means a leak, a higher one a double
    // deletion.
    EXPECT_EQ(deaths, 8);

    TIteratorMux<IItem> writable(new ListIterator(&front), nullptr); // a missing iterator is empty
    EXPECT_EQ(Walk(writable), (std::vector<int>{4, 5}));
}

TEST_F(StdIteratorTest, ValueChainForwardsValues)
{
    std::list<const char*> a{"x"}, b{"y", "z"};
    using It = TStdConstValueIterator<const char*, std::list<const char*>, TValueIdentityConverter>;
    TConstValueIteratorMux<const char*> mux(new It(&a), new It(&b));
    std::string joined;
    // The change of iterator falls after "x", and the joined text would show a value lost or
    // repeated there.
    for (mux.First(); !mux.IsDone(); mux.Next())
        joined += mux.GetValue();
    EXPECT_EQ(joined, "xyz");
}

} // namespace
