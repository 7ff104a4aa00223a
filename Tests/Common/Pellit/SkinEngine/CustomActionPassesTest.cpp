#include "Common/Pellit/SkinEngine/CustomActionFactoryEntry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/CustomActionWrapper.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// What every action of the probe type did, across its instances.
struct CProbe
{
    std::vector<Core::IMessageLog*> connectLogs;
    std::vector<Runtime::IDynamicObject*> found;
    std::vector<System::IThreadInvoker*> invokers;
    std::vector<System::ITimerProvider*> timers;
    int created = 0;
    int destroyed = 0;
    int disconnects = 0;
    int executions = 0;
};

// Looks up the ids of its "needs" attribute and reports each miss as "<id>: not found".
class CProbeAction : public ICustomAction
{
public:
    CProbeAction(const Containers::IConstNamedAttributes& attributes, CProbe& probe) : probe(probe)
    {
        const char* text = attributes.GetValue("needs");
        std::string list = text != nullptr ? text : "";
        for (size_t start = 0; !list.empty();) {
            const size_t end = list.find(';', start);
            needs.push_back(list.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        ++probe.created;
    }
    ~CProbeAction() override
    {
        Unwatch();
        ++probe.destroyed;
    }

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog) override
    {
        Core::IMessageLog* previous = log;
        log = newLog;
        return previous;
    }
    bool Connect(IAppModelConnect& model) override
    {
        probe.connectLogs.push_back(log);
        probe.invokers.push_back(model.GetThreadInvoker());
        probe.timers.push_back(model.GetTimerProvider());
        bool ok = true;
        for (const std::string& id : needs) {
            Runtime::IDynamicObject* object = model.FindObject(id.c_str());
            probe.found.push_back(object);
            if (object == nullptr) {
                ok = false;
                if (log != nullptr)
                    log->AddMessage(Core::IMessageLog::Error, (id + ": not found").c_str(), 0);
            } else if (auto* value = Runtime::GetDynamicInterface<Core::IValueChangedEventProvider>(object)) {
                // Follows what it found, as an action showing a value would.
                watched.push_back(&value->GetValueChangedEventProvider());
                watched.back()->AddNotify(&changes);
            }
        }
        return ok;
    }
    void Disconnect() override
    {
        ++probe.disconnects;
        Unwatch();
    }
    void Execute() override { ++probe.executions; }

    Core::IMessageLog* log = nullptr;

private:
    void Unwatch()
    {
        for (Core::IEventProvider* events : watched)
            events->RemoveNotify(&changes);
        watched.clear();
    }

    CProbe& probe;
    std::vector<std::string> needs;
    std::vector<Core::IEventProvider*> watched;
    ZMTest::CCountingNotify changes;
};

// Makes probe actions, none when the element says refuse="true".
class CProbeFactory : public ICustomActionFactory
{
public:
    explicit CProbeFactory(CProbe& probe) : probe(probe) {}
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return log; }
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override
    {
        const char* refuse = attributes.GetValue("refuse");
        if (refuse != nullptr && std::string(refuse) == "true")
            return nullptr;
        return new CProbeAction(attributes, probe);
    }

private:
    CProbe& probe;
};

// What the probe actions record; a base of the fixture so that it outlives the factory and the model.
struct CustomActionProbe
{
    CProbe probe;
};

class CustomActionPassesTest : public CustomActionProbe, public ZMTest::SkinModelFactoryFixture
{
public:
    CustomActionPassesTest() : TSkinModelFactoryFixture(Services{.invoker = true})
    {
        factory.RegisterCustomActionFactory("Probe", new CProbeFactory(probe), true);
    }
    ~CustomActionPassesTest() override { model.Clear(); }

    static Containers::CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : values)
            attributes.SetValue(name, value);
        return attributes;
    }
    CCustomActionFactoryEntry& Entry() { return *factory.FindCustomActionEntry("Probe"); }
    DataModel::Objects::IConstAction* Action(const char* id) { return Find<DataModel::Objects::IConstAction>(id); }
};

TEST_F(CustomActionPassesTest, ThePreParseRequiresWhatASilencedTemporaryActionLooksUp)
{
    auto* existing = new Runtime::CDynamicObject();
    ASSERT_TRUE(model.GetObjects().Add("target", existing, true));
    ASSERT_TRUE(
        factory.PreParseModelBuffer("<MODEL><ACTION type='Probe' id='open' needs='target;file.path'/></MODEL>"));
    for (const char* id : {"target", "file", "file.path"})
        EXPECT_TRUE(model.GetRequiredSet().IsExposed(id)) << id;
    EXPECT_FALSE(model.GetRequiredSet().IsExposed("open")); // nobody refers to the action itself
    EXPECT_EQ((std::vector<Runtime::IDynamicObject*>{nullptr, nullptr}), probe.found); // also for existing ids
    EXPECT_EQ(std::vector<Core::IMessageLog*>{nullptr}, probe.connectLogs);
    EXPECT_EQ(std::vector<System::IThreadInvoker*>{&invoker}, probe.invokers);
    EXPECT_EQ(std::vector<System::ITimerProvider*>{&timers}, probe.timers);
    EXPECT_EQ(1, probe.disconnects);
    EXPECT_EQ(1, probe.destroyed);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CustomActionPassesTest, APreParseFailsWhenTheFactoryMakesNoActionAndAddsTheDeclaredId)
{
    EXPECT_FALSE(
        factory.PreParseModelBuffer("<MODEL><ACTION type='Probe' id='a' refuse='true' exposed='true'/></MODEL>"));
    EXPECT_TRUE(model.GetRequiredSet().IsExposed("a"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(factory.PreParseModelBuffer("<MODEL><ACTION type='Probe' id='b' persistent='true'/></MODEL>"));
    EXPECT_TRUE(model.GetRequiredSet().IsExposed("b"));
}

TEST_F(CustomActionPassesTest, OnlyARequiredActionIsCreatedAndAnEmptyIdFails)
{
    ASSERT_TRUE(factory.OpenModel(Containers::CNamedAttributes(), false));
    EXPECT_TRUE(Entry().CreateAction(Attributes({{"id", "unused"}})));
    EXPECT_EQ(nullptr, model.GetObjects().Find("unused"));
    EXPECT_EQ(1, probe.destroyed);
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(Entry().CreateAction(Attributes({{"id", ""}})));
    EXPECT_FALSE(Entry().CreateAction(Attributes({})));
    EXPECT_EQ((std::vector<std::string>{"Cannot create action of type Probe: id field is empty.",
                                        "Cannot create action of type Probe: id field is empty."}),
              Errors());
    EXPECT_EQ(3, probe.destroyed);
    model.GetRequiredSet().Expose("used");
    EXPECT_FALSE(Entry().CreateAction(Attributes({{"id", "used"}, {"refuse", "true"}})));
    EXPECT_TRUE(factory.CloseModel());
    EXPECT_TRUE(probe.connectLogs.empty());
}

TEST_F(CustomActionPassesTest, ARequiredActionJoinsTheModelAndConnectsAtLinkTimeWithTheSkinLog)
{
    model.GetRequiredSet().Expose("open");
    model.GetRequiredSet().Expose("open.enabled");
    ASSERT_TRUE(factory.OpenModel(Containers::CNamedAttributes(), false));
    EXPECT_TRUE(Entry().CreateAction(Attributes(
        {{"id", "open"}, {"needs", "later;absent"}, {"enabled", "false"}, {"name", "Open"}, {"comment", "c"}})));
    DataModel::Objects::IConstAction* action = Action("open");
    ASSERT_NE(nullptr, action);
    EXPECT_FALSE(action->IsEnabled());
    EXPECT_STREQ("Open", action->GetInfo().GetName());
    EXPECT_STREQ("c", action->GetInfo().GetComment());
    EXPECT_NE(nullptr, model.GetObjects().Find("open.enabled"));
    EXPECT_TRUE(probe.connectLogs.empty()); // not before the link step
    auto* later = new Runtime::CDynamicObject();
    ASSERT_TRUE(model.GetObjects().Add("later", later, true));

    EXPECT_FALSE(factory.CloseModel()); // one id stays unknown
    EXPECT_EQ(std::vector<Core::IMessageLog*>{&log}, probe.connectLogs);
    EXPECT_EQ((std::vector<Runtime::IDynamicObject*>{later, nullptr}), probe.found);
    EXPECT_EQ(std::vector<std::string>{"absent: not found"}, Errors());

    auto* wrapper = dynamic_cast<CCustomActionWrapper*>(action);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(nullptr, static_cast<CProbeAction*>(wrapper->GetCustomAction())->log); // its own log is back
    action->Execute();
    EXPECT_EQ(0, probe.executions); // disabled
    wrapper->SetEnabled(true);
    action->Execute();
    EXPECT_EQ(1, probe.executions);

    model.DisconnectAll();
    EXPECT_EQ(1, probe.disconnects);
    action->Execute();
    EXPECT_EQ(1, probe.executions);
    model.Clear();
    EXPECT_EQ(probe.created, probe.destroyed);
}

TEST_F(CustomActionPassesTest, ARefusedActionIdStillLetsGoOfItsObjectsBeforeTheyGo)
{
    model.GetRequiredSet().Expose("*");
    ASSERT_TRUE(factory.OpenModel(Containers::CNamedAttributes(), false));
    EXPECT_TRUE(Entry().CreateAction(Attributes({{"id", "a"}})));
    EXPECT_TRUE(Entry().CreateAction(Attributes({{"id", "a"}, {"needs", "s"}})));
    // The model refuses the second id and its published flag.
    EXPECT_EQ(
        (std::vector<std::string>{"'a' : this object identifier already exists, use another identifier.",
                                  "'a.enabled' : this object identifier already exists, use another identifier."}),
        Errors());
    // Handed to the model after the actions, so it is destroyed before them.
    model.AddString("s", new DataModel::Objects::CCaptureString(), nullptr, 1);
    EXPECT_TRUE(factory.CloseModel());
    EXPECT_EQ(2u, probe.connectLogs.size());
    EXPECT_EQ(1u, probe.found.size());
    EXPECT_NE(nullptr, probe.found[0]);
    model.Clear();
    EXPECT_EQ(2, probe.disconnects);
    EXPECT_EQ(2, probe.destroyed);
}

TEST_F(CustomActionPassesTest, APassObjectAnswersWithTheEffectiveModel)
{
    CSkinModel item(nullptr, nullptr);
    CSkinModelFactory itemFactory(&log, &parser, &item, &model);
    auto* shared = new Runtime::CDynamicObject();
    ASSERT_TRUE(model.GetObjects().Add("shared", shared, true));
    CPreProAppModel recorder(itemFactory);
    EXPECT_EQ(nullptr, recorder.FindObject("x.y"));
    EXPECT_EQ(nullptr, recorder.FindObject(nullptr));
    EXPECT_TRUE(model.GetRequiredSet().IsExposed("x.y"));
    EXPECT_FALSE(item.GetRequiredSet().IsExposed("x"));
    CLinkAppModel finder(itemFactory);
    EXPECT_EQ(shared, finder.FindObject("shared"));
    EXPECT_EQ(nullptr, finder.FindObject("x.y"));
    EXPECT_EQ(nullptr, finder.FindObject(nullptr));
    EXPECT_EQ(nullptr, finder.GetThreadInvoker()); // the factory's own model has none
}

} // namespace

// Collection items parse with factories of their own, which find the document's custom types, nested
// items too; a type unregistered later is gone for items built after.
TEST_F(CustomActionPassesTest, ItemsOfCollectionsFindTheDocumentsTypesUntilUnregistered)
{
    ASSERT_TRUE(Parse("<COLLECTION id='a' count='2'/>"
                      "<FOREACH id='rows' collection_id='a' item_name='row'><ACTION type='Probe' id='$row$.go'/>"
                      "<COLLECTION id='$row$.cells' count='1'><ACTION type='Probe' id='$item_id$.go'/></COLLECTION>"
                      "</FOREACH>"))
        << ::testing::PrintToString(Errors());
    for (const char* id : {"rows[0].go", "rows[1].go", "rows[0].cells[0].go", "rows[1].cells[0].go"})
        EXPECT_NE(Action(id), nullptr) << id;
    Action("rows[1].cells[0].go")->Execute();
    EXPECT_EQ(probe.executions, 1);

    EXPECT_TRUE(factory.UnregisterCustomActionFactory("Probe"));
    auto* count = Find<DataModel::Objects::ICaptureParam>("a.count");
    ASSERT_NE(count, nullptr);
    count->SetValue(3.0);
    EXPECT_NE(Action("rows[1].go"), nullptr);
    EXPECT_EQ(Action("rows[2].go"), nullptr);
}
