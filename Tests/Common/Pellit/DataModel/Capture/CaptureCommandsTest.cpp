#include "Common/Pellit/DataModel/Capture/CaptureCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Capture/DestroyWithModel.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Support/CountingNotify.h"

using namespace Pellit;

namespace {

struct Target
{
    virtual ~Target() = default;
};

// A consumer bound to one target at a time, as a widget is bound to a model object by id.
struct Consumer
{
    virtual ~Consumer() = default;
    virtual void Connect(Target& target) { bound = &target; }
    void SetAction(Target* target) { action = target; }

    Target* bound = nullptr;
    Target* action = reinterpret_cast<Target*>(1);
};

struct CountingConsumer : Consumer
{
    void Connect(Target& target) override
    {
        ++connects;
        Consumer::Connect(target);
    }
    int connects = 0;
};

TEST(CaptureCommandsTest, AConnectCommandRebindsEachTimeAndOwnsNothing)
{
    Target real, notFound;
    CountingConsumer consumer;
    consumer.Connect(real);
    std::unique_ptr<Core::ICommand> rebind(
        DataModel::MakeConnectCommand<Consumer, Target>(&consumer, &Consumer::Connect, notFound));
    rebind->Execute();
    EXPECT_EQ(consumer.bound, &notFound);
    consumer.Connect(real);
    rebind->Execute();
    EXPECT_EQ(consumer.bound, &notFound);
    // The virtual operation is dispatched on the consumer.
    EXPECT_EQ(consumer.connects, 4);
    rebind.reset();
    consumer.Connect(notFound);

    std::unique_ptr<Core::ICommand> clear(
        DataModel::MakeConnectCommand<Consumer, Target>(&consumer, &Consumer::SetAction, nullptr));
    clear->Execute();
    EXPECT_EQ(consumer.action, nullptr);
}

struct Gesture : Core::ICapture
{
    Core::IEventProvider& GetCaptureEventProvider() override { return events; }
    Core::IEventProvider& GetReleaseEventProvider() override { return events; }
    bool IsCaptured() const override { return captured; }
    void Capture() override { captured = true; }
    void Release() override { captured = false; }
    Core::CEventProvider events;
    bool captured = false;
};

TEST(CaptureCommandsTest, CaptureCommandsBeginAndEndTheGesture)
{
    Gesture gesture;
    std::unique_ptr<Core::ICommand> begin(DataModel::MakeCaptureCommand(&gesture));
    std::unique_ptr<Core::ICommand> end(DataModel::MakeReleaseCommand(&gesture));
    begin->Execute();
    EXPECT_TRUE(gesture.captured);
    end->Execute();
    EXPECT_FALSE(gesture.captured);
}

// A model that keeps what it must destroy and destroys it in the order handed over.
struct Model
{
    ~Model()
    {
        for (Core::IDestroy* object : objects)
            delete object;
    }
    void AddOwnedObject(Core::IDestroy* object) { objects.push_back(object); }
    std::vector<Core::IDestroy*> objects;
};

struct Recorded
{
    Recorded(std::vector<int>& order, int id) : order(order), id(id) {}
    virtual ~Recorded() { order.push_back(id); }
    std::vector<int>& order;
    int id;
};

TEST(CaptureCommandsTest, ObjectsHandedToAModelEndWithItInOrder)
{
    std::vector<int> order;
    {
        Model model;
        DataModel::DestroyWithModel(model, new Recorded(order, 1));
        DataModel::DestroyWithModel(model, static_cast<Recorded*>(nullptr));
        DataModel::DestroyWithModel(model, new Recorded(order, 2));
        EXPECT_TRUE(order.empty());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The local copy of a timer proxy and the holders of the frame: a curve value keeps a clone of its
// own and notifies on every set, without comparing.
TEST(CaptureCommandsTest, ACurveValueKeepsItsOwnCloneAndNotifiesEverySet)
{
    Core::TValue<const Math::IFunction&, Core::CEventProvider> value(nullptr, 1);
    ZMTest::CCountingNotify heard;
    value.GetValueChangedEventProvider().AddNotify(&heard);
    Math::CConstantFunction f(2.0);
    value.SetValue(f);
    value.SetValue(f);
    EXPECT_EQ(heard.count, 2);
    EXPECT_NE(&value.GetValue(), &f);
    f.SetValue(5.0);
    EXPECT_EQ(value.GetValue().Evaluate(0.0), 2.0);
}

} // namespace
