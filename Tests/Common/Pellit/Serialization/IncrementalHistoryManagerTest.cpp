/*
 * Drives CIncrementalHistoryManager with a small Model that the manager serializes on a store and
 * reads back on undo and redo. Store() changes the model and asks for a new step, and the model
 * notes what it saw while it was being restored. Counting listeners on the three event sources
 * show that the undo and redo events follow a change in what is possible, not each call. Model and
 * manager point at each other, so the fixture links them before a test body runs.
 */
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Support/CountingNotify.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Pellit::Serialization;

namespace {

// An applicative object with two values; it records how it was restored.
struct Model : ISerializable
{
    CIncrementalHistoryManager* history = nullptr;
    int32_t a = 0;
    int32_t b = 0;
    bool failWrites = false;
    int reads = 0;
    bool restoringSeen = false;
    bool lastReadIncremental = false;
    bool contextSeen = false;

    bool Serialize(IWriteDataStream& s) const override
    {
        // With failWrites set, both values are written before the failure is returned, so the
        // manager meets a failure with content already in the stream.
        return s.WriteInt32("a", a) && s.WriteInt32("b", b) && !failWrites;
    }
    bool DeSerialize(IReadDataStream& s) override
    {
        ++reads;
        restoringSeen = history != nullptr && history->IsRestoring();
        lastReadIncremental = s.IsIncremental();
        const char* value = s.GetContext() != nullptr ? s.GetContext()->GetValue("ApplicativeContext") : nullptr;
        contextSeen = value != nullptr && std::strcmp(value, "Undo") == 0;
        bool ok = s.ReadInt32("a", &a);
        // The read stands before "&& ok" so that b is read even when a is absent, as it may be in
        // a difference.
        ok = s.ReadInt32("b", &b) && ok;
        // An incremental stream may lack values, so missing ones are an error only in a full
        // restore.
        return ok || s.IsIncremental();
    }
};

using Counter = ZMTest::CCountingNotify;

class HistoryTest : public ::testing::Test
{
protected:
    // The model is declared before the manager, so it exists when its address is passed here and
    // outlives the manager.
    HistoryTest() : history(&model)
    {
        model.history = &history;
        history.GetUndoEvents().AddNotify(&undo);
        history.GetRedoEvents().AddNotify(&redo);
        history.GetStoreEvents().AddNotify(&store);
    }
    ~HistoryTest() override
    {
        // The counters are declared after the manager and so destroyed before it; unhooking them
        // here leaves it no pointers to dead listeners.
        history.GetUndoEvents().RemoveNotify(&undo);
        history.GetRedoEvents().RemoveNotify(&redo);
        history.GetStoreEvents().RemoveNotify(&store);
    }
    void Store(int32_t a)
    {
        model.a = a;
        history.StoreState();
    }

    Model model;
    CIncrementalHistoryManager history;
    Counter undo, redo, store;
};

} // namespace

TEST_F(HistoryTest, FreshHistoryCannotMove)
{
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    history.Redo();
    EXPECT_EQ(model.reads, 0);
}

TEST_F(HistoryTest, FirstStoreIsThePresentAndUnchangedStoresAreDropped)
{
    Store(1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(undo.count, 0);
    EXPECT_EQ(store.count, 1);
    history.StoreState(); // nothing changed
    EXPECT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(store.count, 1);
    Store(2);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_EQ(undo.count, 1);
    EXPECT_EQ(history.GetCount(), 2u);
}

TEST_F(HistoryTest, UndoRedoAndANewStoreDropsTheRedoTail)
{
    // The steps run 1, 2, 3. Two undos reach 1, a redo gives 2 and an undo returns to 1. Storing 4
    // then drops 2 and 3, which leaves 1, 4.
    Store(1);
    Store(2);
    Store(3);
    history.Undo();
    EXPECT_TRUE(model.restoringSeen);
    EXPECT_FALSE(history.IsRestoring());
    EXPECT_TRUE(model.contextSeen);
    EXPECT_EQ(redo.count, 1);
    history.Undo();
    EXPECT_EQ(model.a, 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(undo.count, 2); // once when possible, once when no longer
    history.Redo();
    EXPECT_EQ(model.a, 2);
    history.Undo();
    const int redoBefore = redo.count;
    Store(4);
    EXPECT_EQ(history.GetCount(), 2u);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(redo.count, redoBefore + 1);
    history.Undo();
    EXPECT_EQ(model.a, 1);
}

TEST_F(HistoryTest, IncrementalRestoreFeedsOnlyTheDifference)
{
    history.SetIncrementalRestore(true);
    model.b = 5;
    Store(1);
    Store(2);
    model.b = 99; // not stored: the difference must not touch it
    history.Undo();
    EXPECT_EQ(model.a, 1);
    // A full restore would have put back the stored 5. Both steps hold b = 5, so b is not in the
    // difference.
    EXPECT_EQ(model.b, 99);
    EXPECT_TRUE(model.lastReadIncremental);
    history.Redo();
    EXPECT_EQ(model.a, 2);
}

TEST_F(HistoryTest, MaximumCountTrimsOneStepPerStore)
{
    history.SetMaxCount(3);
    for (int i = 1; i <= 5; ++i)
        Store(i);
    // Five stores with room for three leave 3, 4, 5, so two undos end at 3.
    EXPECT_EQ(history.GetCount(), 3u);
    history.Undo();
    history.Undo();
    EXPECT_EQ(model.a, 3);
    EXPECT_FALSE(history.CanUndo());
    history.Redo();
    history.Redo();
    EXPECT_EQ(model.a, 5);

    history.SetMaxCount(0);
    Store(6);
    // Even with a maximum of 0, this store adds one step and drops one: the count stays at 3
    // instead of collapsing.
    EXPECT_EQ(history.GetCount(), 3u);
}

TEST_F(HistoryTest, FailedSerializationStoresNothing)
{
    Store(1);
    model.failWrites = true;
    Store(2);
    EXPECT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(store.count, 1);
    history.UpdateCurrentState(); // fails too: the step keeps its old content
    model.failWrites = false;
    model.a = 0;
    Store(3);
    history.Undo();
    // A result of 2 or 0 would mean that the failed store or the failed update had reached the
    // step.
    EXPECT_EQ(model.a, 1);
}

TEST_F(HistoryTest, UpdateCurrentStateRewritesTheStepAndClearFiresEvents)
{
    history.UpdateCurrentState(); // empty: stores the first step
    EXPECT_EQ(history.GetCount(), 1u);
    Store(1);
    model.a = 10;
    history.UpdateCurrentState();
    EXPECT_EQ(history.GetCount(), 2u);
    history.Undo();
    history.Redo();
    EXPECT_EQ(model.a, 10);
    history.Undo();
    // The present is now the first step, with only redo possible. Clearing therefore changes redo
    // alone, and only its event fires.
    undo.count = redo.count = 0;
    history.ClearHistory();
    EXPECT_EQ(redo.count, 1);
    EXPECT_EQ(undo.count, 0);
    EXPECT_EQ(history.GetCount(), 0u);
    // Without an applicative object there is nothing to serialize, so a store adds no step.
    history.SetApplicative(nullptr);
    history.StoreState();
    EXPECT_EQ(history.GetCount(), 0u);
}
