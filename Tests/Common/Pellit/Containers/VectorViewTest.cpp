/*
 * Checks vectors that store values and views that show other containers without copying their
 * elements. ValueVector keeps borrowed pointers, owned texts or counted references, depending on
 * its storage type. Adapters shift an index into a window, mappers choose a source and index for
 * each entry, and a mux puts two sources end to end. Views hold pointers to their sources, so a
 * source must outlive its views, and changes made on either side show through.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Containers/ValueVector.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Common/Pellit/Containers/VectorMapper.h"
#include "Common/Pellit/Containers/VectorMux.h"
#include "Common/Pellit/Core/Array.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Core/RefCountItem.h"

using namespace Pellit::Containers;
using namespace Pellit::Core;

namespace {

struct IVectorItem
{
    virtual int Id() const = 0;
    virtual void SetId(int id) = 0;
    virtual ~IVectorItem() = default;
};
// The default argument makes the type default constructible, which the containers below need
// because they are given only a count.
struct VectorItem : IVectorItem
{
    VectorItem(int id = 0) : id(id) {} // NOLINT: plain records
    int Id() const override { return id; }
    void SetId(int i) override { id = i; }
    int id;
};

// A plain list shown as IVector of IVectorItem, the source of the views below.
struct VectorItemList : IVector<IVectorItem>
{
    explicit VectorItemList(std::initializer_list<int> ids)
    {
        for (int id : ids)
            items.emplace_back(id);
    }
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const IVectorItem* GetItem(int32_t i) const override { return &items[static_cast<size_t>(i)]; }
    IVectorItem* GetItem(int32_t i) override { return &items[static_cast<size_t>(i)]; }
    std::vector<VectorItem> items;
};

TEST(ValueVectorTest, BorrowedPointersAreStoredUnchanged)
{
    // With a plain pointer as storage type the vector keeps the address itself, so the test
    // compares pointers and not texts, and null stays null.
    ValueVector<const char*, const char*> v(2);
    static const char text[] = "in";
    v.SetValue(0, text);
    v.SetValue(1, nullptr);
    EXPECT_EQ(v.GetValue(0), text);
    EXPECT_EQ(v.GetValue(1), nullptr);
}

TEST(ValueVectorTest, OwnedTextsAreCopiesAndSurviveAGrowth)
{
    ValueVector<const char*, CCharString> v(1);
    EXPECT_STREQ(v.GetValue(0), "");
    char buffer[] = "gain";
    v.SetValue(0, buffer);
    // Changing the caller's buffer to "pain" must leave the stored "gain" as it was, both now and
    // after the growth to 3 slots.
    buffer[0] = 'p';
    v.SetCount(3);
    EXPECT_EQ(v.GetCount(), 3);
    EXPECT_STREQ(v.GetValue(0), "gain");
    ValueVector<const char*, CCharString> copy(v);
    copy.SetValue(0, "other");
    EXPECT_STREQ(v.GetValue(0), "gain");
}

TEST(ValueVectorTest, SharedItemsAreReferencedOncePerSlotAndSelfSetKeepsThemAlive)
{
    using VectorItem = RefCountItem<const char*, CCharString>;
    using Vector = ValueVector<IRefCountItem<const char*>&, RefCountItemPtr<const char*>>;
    // Inside this test VectorItem names the counted item, not the record declared above.
    auto* item = new VectorItem("shared");
    {
        Vector v(2);
        v.SetValue(0, *item);
        v.SetValue(1, *item);
        // The creator and two slots make three references; giving up the creator's leaves 2. From
        // here on only the vector keeps the item alive.
        item->Release(); // the creator's reference
        EXPECT_EQ(item->GetRefCount(), 2);
        v.SetValue(0, v.GetValue(0)); // the same item at its own index
        EXPECT_EQ(item->GetRefCount(), 2);
        {
            // A copied vector takes its own reference for each slot, 2 + 2 = 4, and gives them
            // back at the end of this block.
            Vector copy(v);
            EXPECT_EQ(item->GetRefCount(), 4);
        }
        EXPECT_STREQ(v.GetValue(1).GetValue(), "shared");
    }
    // The vector released its two references; ASan reports a leak or a double free otherwise.
}

TEST(PointersValueVectorTest, ShowsTheBorrowedObjectsAsReferences)
{
    VectorItem a(1), b(2);
    TPointersValueVector<const IVectorItem> v(1);
    EXPECT_EQ(v.GetPointer(0), nullptr);
    v.SetPointer(0, &a);
    v.SetCount(2);
    // A slot gained by growing holds null until it is set. GetValue returns a reference, so a slot
    // must be filled before it is read that way.
    EXPECT_EQ(v.GetPointer(1), nullptr);
    v.SetPointer(1, &b);
    const IConstValueVector<const IVectorItem&>& face = v;
    EXPECT_EQ(face.GetCount(), 2);
    EXPECT_EQ(&face.GetValue(1), &b);
}

TEST(VectorAdapterTest, WindowOverAnArrayAndAFollowingWholeView)
{
    Array<VectorItem> storage;
    storage.SetCount(4);
    for (int i = 0; i < 4; ++i)
        storage[i].id = 10 + i;
    // Start 1 and count 2 show storage[1] and storage[2], so window index 1 writes to storage[2].
    TVectorAdapter<VectorItem, IVectorItem, Array<VectorItem>> window(&storage, 1, 2);
    EXPECT_EQ(window.GetCount(), 2);
    EXPECT_EQ(window.GetItem(0)->Id(), 11);
    window.GetItem(1)->SetId(99);
    EXPECT_EQ(storage[2].id, 99);

    TConstVectorAdapter<VectorItem, IVectorItem, Array<VectorItem>> whole(&storage);
    EXPECT_EQ(whole.GetCount(), 4);
    storage.SetCount(5);
    EXPECT_EQ(whole.GetCount(), 5); // -1 follows the source

    TNCDynamicVector<VectorItem> dynamic(3);
    dynamic[2].id = 7;
    // Without a count the window runs from the start to the end of the source: 3 - 2 = 1 element.
    TConstVectorAdapter<VectorItem, IVectorItem, TNCDynamicVector<VectorItem>> overDynamic(&dynamic, 2);
    EXPECT_EQ(overDynamic.GetCount(), 1);
    EXPECT_EQ(overDynamic.GetItem(0)->Id(), 7);
}

TEST(VectorAdapterTest, WindowOverAnInterfaceForwardsTheShiftedIndex)
{
    VectorItemList list{1, 2, 3};
    TVectorAdapter<VectorItem, IVectorItem, IVector<IVectorItem>> view(&list, 1);
    EXPECT_EQ(view.GetCount(), 2); // -1 runs to the source's end, never past it
    EXPECT_EQ(view.GetItem(0)->Id(), 2);

    TDynamicVector<double> values(3);
    values[0] = 0.5;
    values[2] = 2.5;
    TConstValueVectorAdapter<double, TDynamicVector<double>> valueView(&values, 2, 1);
    EXPECT_EQ(valueView.GetValue(0), 2.5);
    // Views can be stacked: index 0 here is index 0 of valueView, which is values[2].
    TConstValueVectorAdapter<double, IConstValueVector<double>> overValueView(&valueView);
    EXPECT_EQ(overValueView.GetCount(), 1);
    EXPECT_EQ(overValueView.GetValue(0), 2.5);
}

TEST(VectorMapperTest, EntriesPickItemsOfDifferentSources)
{
    VectorItemList a{0, 1, 2, 3, 4}, b{50};
    TConstVectorMapper<IVectorItem> mapper;
    // Each entry is a pair of source and index, so mapper index 0 reads a's item 4 and index 1
    // reads b's item 0.
    mapper.Add(&a, 4);
    mapper.Add(&b, 0);
    EXPECT_EQ(mapper.GetCount(), 2);
    EXPECT_EQ(mapper.GetItem(0)->Id(), 4);
    EXPECT_EQ(mapper.GetItem(1)->Id(), 50);
    TConstVectorMapper<IVectorItem> copy(mapper);
    EXPECT_EQ(copy.GetItem(1), b.GetItem(0)); // the same sources, nothing copied

    TVectorMapper<IVectorItem> writable;
    writable.Add(&b, 0);
    writable.Add(&a, 2);
    writable.GetItem(1)->SetId(-2);
    EXPECT_EQ(a.items[2].id, -2);
    // Shortening the mapper drops the entry that pointed at a[2]; entry 0, which refers to b,
    // remains.
    writable.SetCount(1, true);
    EXPECT_EQ(writable.GetCount(), 1);
}

TEST(VectorMuxTest, ShowsTwoListsOneAfterTheOtherAndSwaps)
{
    VectorItemList a{1, 2}, b{3, 4, 5};
    TConstVectorMux<IVectorItem> mux(&a, &b);
    EXPECT_EQ(mux.GetCount(), 5);
    // The first list has 2 items, so index 2 becomes index 0 of the second list.
    EXPECT_EQ(mux.GetItem(2)->Id(), 3);
    EXPECT_EQ(mux.GetItem(4)->Id(), 5);
    // Growing the std::vector may move its items. Pointers obtained from GetItem before this are
    // no longer reliable, while the mux asks its source again on each call.
    a.items.emplace_back(9); // the split follows the first list
    EXPECT_EQ(mux.GetItem(2)->Id(), 9);
    mux.Swap();
    EXPECT_EQ(mux.GetItem(0)->Id(), 3);
}

} // namespace
