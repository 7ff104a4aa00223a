/*
 * Exercises owning holders and reference-counted items with a shape class that counts its live
 * instances, so a missing or doubled delete shows up as a wrong number. The holder tests pass an
 * object together with an ownership flag and check who deletes it on reset, copy and destruction.
 * The item tests follow one reference count through manual calls, smart pointers and several
 * threads. The fixture expects the instance count back at zero after each test, so a test must
 * release all its shapes before its body ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Core/RefCountItem.h"

using namespace Pellit::Core;

namespace {

// A clonable interface object that counts its live instances.
struct IShape
{
    virtual int Area() const = 0;
    virtual IShape* Clone() const = 0;
    // Holders delete through an IShape pointer, so the destructor has to be virtual for Square's
    // decrement to run.
    virtual ~IShape() = default;
};

struct Square : IShape
{
    explicit Square(int side) : side(side) { ++alive; }
    // Clone() comes through here. An implicit copy constructor would skip the increment while the
    // destructor still decrements, and the count would drift below zero.
    Square(const Square& o) : IShape(o), side(o.side) { ++alive; }
    ~Square() override { --alive; }
    int Area() const override { return side * side; }
    IShape* Clone() const override { return new Square(*this); }
    int side;
    static inline int alive = 0;
};

class OwnershipTest : public ::testing::Test
{
protected:
    // Runs after the locals of the test body are gone. The counter is static, so a leak would also
    // upset later tests in the same process.
    void TearDown() override { EXPECT_EQ(Square::alive, 0); }
};

TEST_F(OwnershipTest, ResetToTheHeldObjectNeverDeletesIt)
{
    TOwnership<IShape> holder(new Square(2), 1);
    IShape* held = holder.Get();
    // The pointer is already held and owned, so deleting the old object first would leave the
    // holder dangling. The area 2 * 2 = 4 proves the object is still usable.
    holder.Reset(held, 1);
    EXPECT_EQ(Square::alive, 1);
    EXPECT_EQ(holder.Get()->Area(), 4);
}

TEST_F(OwnershipTest, ResetDeletesThePreviousObjectOnlyWhenItsFlagWasOne)
{
    // On the heap, so that the holder's delete path never names a stack object.
    const auto borrowed = std::make_unique<Square>(3);
    // Only the exact value 1 means owned; other nonzero flags such as 2 still mean borrowed. The
    // new square dies with the holder at the end of each pass, which brings the count back to 1.
    for (uint32_t flag : {0u, 2u, 0xFFFFFFFFu}) {
        TOwnership<IShape> holder(borrowed.get(), flag);
        holder.Reset(new Square(1), 1);
        EXPECT_EQ(Square::alive, 2) << "flag " << flag; // borrowed survives; the new one is owned
    }
    EXPECT_EQ(Square::alive, 1);

    TOwnership<IShape> holder(new Square(1), 1);
    // Two squares are alive before this call and one after it. Flag 0 keeps the holder from
    // deleting the borrowed square, which the unique_ptr frees.
    holder.Reset(borrowed.get(), 0);
    EXPECT_EQ(Square::alive, 1);
}

TEST_F(OwnershipTest, BorrowedObjectSurvivesItsHolderAndIVoidReadsTheObject)
{
    Square borrowed(3);
    {
        TOwnership<const IShape> holder(&borrowed, 0);
        IVoid& face = holder;
        // GetVoid() yields the address of the held object, not of the holder. The expected side
        // converts to IShape first so that both void pointers come from the same base subobject.
        EXPECT_EQ(face.GetVoid(), static_cast<const void*>(static_cast<const IShape*>(&borrowed)));
    }
    EXPECT_EQ(Square::alive, 1);
    IDestroy* owned = new TOwnership<IShape>(new Square(1), 1);
    delete owned; // through the root interface
    EXPECT_EQ(Square::alive, 1);
}

TEST_F(OwnershipTest, CopyWithCloneHoldsADifferentEqualObjectAndEmptyStaysEmpty)
{
    TOwnershipWithClone<const IShape> source(new Square(5), 1);
    TOwnershipWithClone<const IShape> copy(source);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_EQ(copy.Get()->Area(), 25);
    EXPECT_TRUE(copy.IsOwned());

    TOwnershipWithClone<const IShape> empty(nullptr, 0);
    TOwnershipWithClone<const IShape> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Get(), nullptr);
    // The copy reports itself as owner although its source had flag 0 and there is nothing to
    // delete.
    EXPECT_EQ(emptyCopy.GetOwned(), 1u);

    copy = std::as_const(copy); // self-assignment clones before releasing
    EXPECT_EQ(copy.Get()->Area(), 25);
    // One square in source and one in copy: the clone made by the assignment replaced the earlier
    // one, which was deleted.
    EXPECT_EQ(Square::alive, 2);
}

TEST_F(OwnershipTest, TextItemKeepsItsOwnCopyAndDiesWithTheLastRelease)
{
    char buffer[] = "abc";
    auto* item = new RefCountItem<const char*, CCharString>(buffer);
    // Changing the caller's buffer afterwards shows that the characters were copied at
    // construction.
    buffer[0] = 'x';
    EXPECT_STREQ(item->GetValue(), "abc");
    EXPECT_STREQ(item->Get(), "abc");
    EXPECT_EQ(item->GetRefCount(), 1);
    // The count starts at 1 for the creator, goes to 2 here, and the two releases take it to 1 and
    // then 0. The item must not be touched after the second one.
    item->AddRef();
    item->Release();
    item->Release(); // destroyed here; ASan reports a leak otherwise
}

TEST_F(OwnershipTest, ObjectItemOwnsItsObjectAndSharesItBetweenPointers)
{
    using Item = MTRefCountItem<const IShape&, OwnedPtr<const IShape>>;
    IRefCountItem<const IShape&>* item = new Item(new Square(4));
    {
        RefCountItemPtr<const IShape&> a;
        // Attach() does not add a reference. With the copy in b the count is therefore 2; an extra
        // AddRef would make it 3 and leak the item.
        a.Attach(item); // takes the creator's reference
        RefCountItemPtr<const IShape&> b(a);
        EXPECT_EQ(item->GetRefCount(), 2);
        EXPECT_EQ(b->GetValue().Area(), 16);
        const IShape& viaConversion = *b.Get();
        EXPECT_EQ(viaConversion.Area(), 16);

        a = std::as_const(a); // self-assignment keeps the item alive
        // Assigning the raw pointer of the same item must also leave the count balanced, without
        // letting it reach zero on the way.
        a = a.Get();
        EXPECT_EQ(item->GetRefCount(), 2);
        b = nullptr;
        EXPECT_EQ(item->GetRefCount(), 1);
    }
    EXPECT_EQ(Square::alive, 0);
}

TEST_F(OwnershipTest, MultiThreadItemSurvivesConcurrentAddRefAndRelease)
{
    using Item = MTRefCountItem<const IShape&, OwnedPtr<const IShape>>;
    auto* item = new Item(new Square(1));
    constexpr int threads = 4, rounds = 20000;
    std::vector<std::thread> workers;
    // The creator's reference stays in place, so the count cannot reach zero while 4 * 20000 =
    // 80000 pairs run. A lost update in a non-atomic counter could leave a value other than 1 or
    // destroy the item early.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([item] {
            for (int i = 0; i < rounds; ++i) {
                item->AddRef();
                item->Release();
            }
        });
    // The workers use the raw pointer, so all of them must finish before the count is read and the
    // last reference is given up.
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(item->GetRefCount(), 1);
    item->Release();
}

} // namespace
