#include "Common/Pellit/DataModel/Objects/Action.h"

#include "Common/Pellit/Runtime/TypeInfo.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;
namespace Core = Pellit::Core;

namespace {

// A command running a callback; tells when it is destroyed.
class CallbackCommand : public Core::ICommand
{
public:
    explicit CallbackCommand(std::function<void()> run, bool* destroyed = nullptr)
        : run(std::move(run)),
          destroyed(destroyed)
    {}
    ~CallbackCommand() override
    {
        if (destroyed)
            *destroyed = true;
    }
    void Execute() override
    {
        // Counted before the callback, so a run that starts another one is already included.
        ++runs;
        if (run)
            run();
    }
    int runs = 0;

private:
    std::function<void()> run;
    bool* destroyed;
};

// Graphics that draw nothing and exist to report their destruction; unlike the command above, they
// need a flag that is not null.
class Picture : public Pellit::Graphics::C2DGraphicsBase
{
public:
    explicit Picture(bool* destroyed) : destroyed(destroyed) {}
    ~Picture() override { *destroyed = true; }
    void Draw(Pellit::Graphics::IDrawSurface&, const Pellit::Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Pellit::Core::C2DPoint&) override { return false; }
    bool IsTransparent() const override { return true; }

private:
    bool* destroyed;
};

TEST(ActionTest, TypeRecordUnderWhichSkinsFindActions)
{
    // Both strings are compared exactly, letter case included, so a change to either one shows up
    // here.
    EXPECT_STREQ(Pellit::Runtime::TInterfaceTraits<IConstAction>::GetName(), "IConstAction");
    EXPECT_STREQ(Pellit::Runtime::TInterfaceTraits<IConstAction>::GetId(), "{4C631B07-8FDD-4987-9124-736B79C0F3E0}");
}

TEST(ActionTest, EnabledByDefaultAndDisablingSilencesExecute)
{
    auto* command = new CallbackCommand(nullptr);
    CAction action(command, true);
    EXPECT_TRUE(action.IsEnabled());
    ScopedListener enable(action.GetEventProvider());
    ScopedListener execute(action.GetExecuteEventProvider());
    // Setting the state it already has notifies nobody; the real change below does so once.
    action.SetEnabled(true);
    EXPECT_EQ(enable.Count(), 0);
    action.SetEnabled(false);
    EXPECT_EQ(enable.Count(), 1);
    action.Execute();
    EXPECT_EQ(command->runs, 0);
    EXPECT_EQ(execute.Count(), 0);
}

TEST(ActionTest, ExecuteNotifiesBeforeAndAfterTheOutermostRun)
{
    CAction action(nullptr, true);
    std::vector<bool> seen;
    ScopedListener execute(action.GetExecuteEventProvider());
    // Records the state seen by the listener at each notice: executing at the first, finished at
    // the second.
    execute.Get().probe = [&] { seen.push_back(action.IsExecuting()); };

    int depth = 0;
    auto* command = new CallbackCommand([&] {
        // Only the first run calls Execute again, which ends the recursion at two runs. The inner
        // run adds no notices, so the listener sees one pair instead of two.
        if (++depth == 1)
            action.Execute();
    });
    action.SetCommand(command, true);
    action.Execute();
    EXPECT_EQ(command->runs, 2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(action.IsExecuting());
}

TEST(ActionTest, DisconnectDestroysAnOwnedCommandAndStopsExecute)
{
    bool destroyed = false;
    CAction action(new CallbackCommand(nullptr, &destroyed), true);
    ScopedListener execute(action.GetExecuteEventProvider());
    action.Disconnect();
    EXPECT_TRUE(destroyed);
    action.Execute();
    EXPECT_EQ(execute.Count(), 0);

    bool lentDestroyed = false;
    // The lent command outlives the action in the block below, and its flag must still be false
    // once that action is gone.
    CallbackCommand lent(nullptr, &lentDestroyed);
    {
        CAction borrowing(&lent, false);
        borrowing.Execute();
    }
    EXPECT_FALSE(lentDestroyed);
    EXPECT_EQ(lent.runs, 1);
}

// The command may end its own action's binding while it runs: it must live until it returns.
TEST(ActionTest, ACommandThatDisconnectsItsOwnActionFinishesItsRun)
{
    bool destroyed = false;
    CAction action(nullptr, true);
    bool stillAlive = false;
    auto* command = new CallbackCommand(
        [&] {
            // The callback and its captures live inside the command, so destroying it here would
            // pull them away while they are in use. The action therefore puts off the deletion
            // until Execute has returned.
            action.Disconnect();
            stillAlive = !destroyed;
        },
        &destroyed);
    action.SetCommand(command, true);
    ScopedListener execute(action.GetExecuteEventProvider());
    action.Execute();
    // The command is gone by now and its pointer must not be followed, so the result is read from
    // the local flags.
    EXPECT_TRUE(stillAlive);
    EXPECT_TRUE(destroyed) << "destroyed once the run has returned";
    // The closing notice still comes although the binding ended during the run.
    EXPECT_EQ(execute.Count(), 2);
}

TEST(ActionTest, InfoDestroysOwnedGraphicsWhenReplacedOrDestroyed)
{
    bool first = false;
    bool second = false;
    {
        CActionInfo info("Save", nullptr, new Picture(&first), true);
        ScopedListener listener(info.GetEventProvider());
        // The old graphics are destroyed at once. Replacing them sends no notice, whereas a change
        // of name below does.
        info.SetGraphics(new Picture(&second), true);
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        EXPECT_EQ(listener.Count(), 0);
    }
    EXPECT_TRUE(second);

    CAction action(nullptr, true);
    // Without a name the text is empty and not null, while missing graphics do read as null.
    EXPECT_STREQ(action.GetInfo().GetName(), "");
    EXPECT_EQ(action.GetInfo().GetGraphics(), nullptr);
    ScopedListener named(action.GetActionInfo().GetEventProvider());
    action.GetActionInfo().SetName("Undo");
    EXPECT_STREQ(action.GetInfo().GetName(), "Undo");
    EXPECT_EQ(named.Count(), 1);
}

} // namespace
