/*
 * Checks the skin model as the registry that publishes objects under ids, together with their
 * sub-objects such as "p.min", and that drives links, proxies, connections and the script engine.
 * Objects go in through the Add methods with an optional filter and a flag that is 1 when the
 * model takes ownership. The other tests cover enabling, persistence, saved states, duplicates and
 * clearing. Where a registered object is a local variable, the model has to be cleared before that
 * object goes out of scope, because the fixture's model lives longer.
 */
#include "Common/Pellit/AppEngine/Model/SkinModel.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/CountingNotify.h"
#include "Support/IncrementalReadView.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;

namespace {

// A parameter keeps its value within its limits, so the value is set after them. The result can
// stay with the caller, or be released to a model that is to own it.
std::unique_ptr<CCaptureParam> MakeParam(double min, double max, double def, const char* name = "P")
{
    auto param = std::make_unique<CCaptureParam>();
    param->GetParamInfo().SetName(name);
    param->GetParamInfo().SetMin(min);
    param->GetParamInfo().SetMax(max);
    param->GetParamInfo().SetDefault(def);
    param->SetValue(def);
    return param;
}

// Writes what happens to a shared journal, so that order across objects can be checked.
class CJournalLink : public virtual DataModel::IDisconnectAndPause
{
public:
    explicit CJournalLink(std::vector<std::string>& journal) : journal(journal) {}
    void SetPaused(bool paused) override { journal.push_back(paused ? "pause" : "resume"); }
    void Disconnect() override { journal.push_back("link disconnect"); }

private:
    std::vector<std::string>& journal;
};

class CJournalEngine : public virtual IAppScriptEngine
{
public:
    explicit CJournalEngine(int& live) : live(live) { ++live; }
    ~CJournalEngine() override { --live; }
    void Disconnect() override { ++disconnects; }
    // The remaining calls report success or return null without doing anything. The tests look
    // just at how often an engine is made, disconnected and destroyed.
    bool PrepareScriptModel(IConstSkinDynamicObjectsDictionary&) override { return true; }
    bool BuildScriptModel(IConstSkinDynamicObjectsDictionary&) override { return true; }
    bool CompileScripts(Core::IMessageLog*) override { return true; }
    bool AddScriptFile(const char*, Core::IMessageLog*) override { return true; }
    bool AddScriptSection(const char*, const char*, Core::IMessageLog*) override { return true; }
    bool RequireLibrary(const char*) override { return true; }
    Core::ICommand* CreateScriptCommand(const char*, const char*, const char*, int) override { return nullptr; }
    int& live;
    int disconnects = 0;
};

class CEngineFactory : public virtual IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine() override
    {
        // Counted before the failure check, so failed attempts are included.
        ++made;
        return fail ? nullptr : new CJournalEngine(live);
    }
    int made = 0;
    int live = 0;
    bool fail = false;
};

class SkinModelTest : public ::testing::Test
{
protected:
    CoreUtilities::CMemMessageLog log;
    // The model gets the log's address, so the log is declared first and is destroyed last.
    CSkinModel model{nullptr, nullptr, &log};
};

TEST_F(SkinModelTest, PlaceholdersAndNameSurviveClear)
{
    model.SetName("skin");
    // Clearing removes the registered objects but neither the name nor the placeholders. A
    // placeholder is a real object with neutral values, so a lookup that fails can still hand out
    // something usable.
    model.Clear();
    EXPECT_STREQ("skin", model.GetName());
    auto* param = model.GetParamPlaceholder();
    EXPECT_STREQ("?", param->GetInfo().GetName());
    EXPECT_STREQ("?", param->GetInfo().GetUnit());
    EXPECT_STREQ("Parameter not found", param->GetInfo().GetComment());
    EXPECT_EQ(0.0, param->GetInfo().GetMin());
    EXPECT_EQ(0.0, param->GetInfo().GetMax());
    EXPECT_EQ(0.0, param->GetValue());
    EXPECT_STREQ("Curve not found", model.GetCurvePlaceholder()->GetInfo().GetComment());
    EXPECT_STREQ("?", model.GetCurvePlaceholder()->GetInfo().GetXInfo().GetUnit());
    EXPECT_STREQ("Surface not found", model.GetSurfacePlaceholder()->GetInfo().GetComment());
    EXPECT_STREQ("String not found", model.GetStringPlaceholder()->GetInfo().GetComment());
    EXPECT_STREQ("?", model.GetStringPlaceholder()->GetValue());
    EXPECT_STREQ("Action not found", model.GetActionPlaceholder()->GetInfo().GetComment());
    EXPECT_STREQ("?", model.GetActionPlaceholder()->GetInfo().GetName());
    CSkinModel unnamed(nullptr, nullptr);
    // A model that was never named returns an empty string, not null.
    EXPECT_STREQ("", unnamed.GetName());
}

TEST_F(SkinModelTest, EnablingRefreshesProxiesThenResumesLinksAndDisablingNotifiesBeforePausing)
{
    std::vector<std::string> journal;
    CJournalLink link(journal);
    ZMTest::CLoggingNotify enabled(&journal, "enabled event");
    model.GetEventProvider().AddNotify(&enabled);
    // One object is both the parameter and its timer proxy. It writes update calls to the same
    // journal as the link and the event, which makes their order comparable.
    struct CProxyParam : CCaptureParam,
                         DataModel::TICaptureObjectTimerProxy<DataModel::Objects::IConstCaptureParam,
                                                              DataModel::Objects::ICaptureParam>
    {
        explicit CProxyParam(std::vector<std::string>& journal) : journal(journal) {}
        void UpdateValue() override { journal.push_back("update"); }
        void EnableUpdates(bool enable) override { journal.push_back(enable ? "updates on" : "updates off"); }
        // The refresh time is not stored. The test just asks whether the published object offers
        // that interface.
        void SetRefreshTime(unsigned int) override {}
        unsigned int GetRefreshTime() const override { return 0; }
        std::vector<std::string>& journal;
    } timerProxy(journal);

    EXPECT_FALSE(model.IsEnabled());
    // The model is still disabled, so the link is paused as soon as it is added. That is the first
    // journal entry.
    model.AddLink(&link, 0);
    EXPECT_TRUE(model.AddParamTimerProxy("t", &timerProxy, nullptr, 0));
    model.SetEnabled(true);
    // Enabling again must add nothing to the journal.
    model.SetEnabled(true);
    model.SetProxyUpdatesEnabled(false);
    model.SetEnabled(false);
    // Adding the link gives "pause". Enabling gives "update", "resume" and the event, so links
    // resume over fresh values. Switching proxy updates off gives one entry. Disabling raises the
    // event first and pauses afterwards, so listeners hear of it while the links still run.
    EXPECT_EQ((std::vector<std::string>{"pause", "update", "resume", "enabled event", "updates off", "enabled event",
                                        "pause"}),
              journal);
    EXPECT_NE(nullptr, model.GetObjects().Find("t")->GetObject(Runtime::InterfaceIds::IRefreshTime));
    model.GetEventProvider().RemoveNotify(&enabled);
    model.Clear(); // before the proxy goes
}

TEST_F(SkinModelTest, DisconnectAllCutsConnectionsAndLinksOnceAndRemoveConnectionDropsEveryOccurrence)
{
    std::vector<std::string> journal;
    CJournalLink link(journal);
    struct CConnection : Core::IDisconnect
    {
        void Disconnect() override { ++count; }
        int count = 0;
    } kept, removed;
    model.AddConnection(&kept, 0);
    model.AddConnection(&removed, 0);
    // The same connection is added twice, and one RemoveConnection must take out both entries. Its
    // count therefore stays 0 later.
    model.AddConnection(&removed, 0);
    model.RemoveConnection(&removed);
    model.AddLink(&link, 0);
    model.SetEnabled(true);
    // Drops the entries from adding the link and enabling, so that the journal shows the
    // disconnecting alone.
    journal.clear();
    model.DisconnectAll();
    // The second call finds nothing left to cut. The first one disabled the model, which paused
    // the link before disconnecting it.
    model.DisconnectAll();
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_EQ(1, kept.count);
    EXPECT_EQ(0, removed.count);
    EXPECT_EQ((std::vector<std::string>{"pause", "link disconnect"}), journal);
}

TEST_F(SkinModelTest, ScriptEngineIsMadeOnceOwnedAndMadeAgainAfterClear)
{
    CEngineFactory factory;
    EXPECT_EQ(nullptr, model.GetScriptEngine());
    // The setter returns the factory that was set before, here none. Setting one does not make an
    // engine yet, and GetExistingScriptEngine never does.
    EXPECT_EQ(nullptr, model.SetScriptEngineFactory(&factory));
    EXPECT_EQ(nullptr, model.GetExistingScriptEngine());
    // A failed attempt is not remembered, so the next request asks the factory again. That makes
    // two calls by the time the engine exists, and later requests return the same engine.
    factory.fail = true;
    EXPECT_EQ(nullptr, model.GetScriptEngine());
    factory.fail = false;
    IAppScriptEngine* engine = model.GetScriptEngine();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(engine, model.GetScriptEngine());
    EXPECT_EQ(engine, model.GetExistingScriptEngine());
    EXPECT_EQ(2, factory.made);
    model.DisconnectAll();
    EXPECT_EQ(1, dynamic_cast<CJournalEngine*>(engine)->disconnects);
    // Clearing destroys the engine but keeps the factory, so the next request makes a third one.
    model.Clear();
    EXPECT_EQ(0, factory.live);
    EXPECT_EQ(nullptr, model.GetExistingScriptEngine());
    EXPECT_NE(nullptr, model.GetScriptEngine());
    EXPECT_EQ(3, factory.made);
    EXPECT_EQ(&factory, model.SetScriptEngineFactory(nullptr));
}

TEST_F(SkinModelTest, PersistentAndTrackedEventsFollowTheirObjectsOnce)
{
    auto a = MakeParam(0, 10, 0);
    auto b = MakeParam(0, 10, 0);
    ASSERT_TRUE(model.AddCaptureParam("a", a.get(), nullptr, 0));
    ASSERT_TRUE(model.AddCaptureParam("b", b.get(), nullptr, 0));
    ZMTest::CCountingNotify persistent, tracked;
    model.GetPersistentValueEvents().AddNotify(&persistent);
    model.GetTrackedValueEvents().AddNotify(&tracked);
    // The last argument decides about tracking: "a" is persistent only, "b" is tracked as well.
    // Adding "b" again or naming an unknown id is refused.
    EXPECT_TRUE(model.AddPersistentObject("a", nullptr, false));
    EXPECT_TRUE(model.AddPersistentObject("b", nullptr, true));
    EXPECT_FALSE(model.AddPersistentObject("b", nullptr, true));
    EXPECT_FALSE(model.AddPersistentObject("missing", nullptr, true));
    a->SetValue(1);
    EXPECT_EQ(1, persistent.Take());
    EXPECT_EQ(0, tracked.Take());
    b->SetValue(1);
    // One, not two: each event is raised once for the change, and the duplicate registration of
    // "b" has added no second subscription.
    EXPECT_EQ(1, persistent.Take());
    EXPECT_EQ(1, tracked.Take());
    EXPECT_TRUE(model.AddExposedObject("a", nullptr));
    // Exposing an object twice succeeds, unlike making it persistent twice. An unknown id fails in
    // both cases.
    EXPECT_TRUE(model.AddExposedObject("a", nullptr));
    EXPECT_FALSE(model.AddExposedObject("missing", nullptr));

    // Removing an object ends its value events and takes it out of the persistent set too, so the
    // change to 2 goes unnoticed.
    model.RemoveObject("b");
    b->SetValue(2);
    EXPECT_EQ(0, persistent.Take() + tracked.Take());
    EXPECT_EQ(nullptr, model.GetObjects().Find("b"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("b"));
    EXPECT_NE(nullptr, model.GetObjects().Find("b.min")); // sub-objects stay and follow b
    b->GetParamInfo().SetMin(1);
    EXPECT_EQ(1.0,
              Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(model.GetObjects().Find("b.min"))
                  ->GetValue());
    model.GetPersistentValueEvents().RemoveNotify(&persistent);
    model.GetTrackedValueEvents().RemoveNotify(&tracked);
    // The parameters are locals and are destroyed before the fixture's model, which must have let
    // go of them by then.
    model.Clear();
}

TEST_F(SkinModelTest, FullAndIncrementalStatesRoundTripOrResetOrKeepValues)
{
    // The default 2 differs from the values 7 and 1 used below, so keeping, restoring and
    // resetting each give their own result.
    auto gain = MakeParam(0, 10, 2, "Gain");
    auto label = std::make_unique<CCaptureString>();
    label->GetStringInfo().SetDefault("none");
    ASSERT_TRUE(model.AddCaptureParam("gain", gain.get(), nullptr, 0));
    ASSERT_TRUE(model.AddString("label", label.get(), nullptr, 0));
    model.AddPersistentObject("gain", nullptr, true);
    model.AddPersistentObject("label", nullptr, true);
    model.SetEnabled(true);
    gain->SetValue(7);
    label->SetValue("seven");

    Serialization::CMemDataObject saved;
    ASSERT_TRUE(model.Serialize(saved));
    gain->SetValue(1);
    label->SetValue("one");
    // Values come back from the full state, and the model is still enabled after loading.
    EXPECT_TRUE(model.DeSerialize(saved));
    EXPECT_EQ(7.0, gain->GetValue());
    EXPECT_STREQ("seven", label->GetValue());
    EXPECT_TRUE(model.IsEnabled());

    Serialization::CMemDataObject empty;
    ZMTest::CIncrementalReadView unchanged(empty);
    // An incremental state without entries returns false and keeps 7 and "seven".
    EXPECT_FALSE(model.DeSerialize(unchanged));
    EXPECT_EQ(7.0, gain->GetValue());
    EXPECT_STREQ("seven", label->GetValue());

    // The same empty data as a full state also returns false, but resets both objects to their
    // defaults. The return value alone does not tell the two cases apart.
    EXPECT_FALSE(model.DeSerialize(empty));
    EXPECT_EQ(2.0, gain->GetValue());
    EXPECT_STREQ("none", label->GetValue());
    model.Clear();
}

// Ids published by one registration, unfiltered.
struct PublishedCase
{
    const char* kind;
    size_t ids;
};

class SkinModelPublishTest : public ::testing::TestWithParam<PublishedCase>
{};

TEST_P(SkinModelPublishTest, UnfilteredRegistrationPublishesTheKindsIds)
{
    CSkinModel model(nullptr, nullptr);
    auto param = MakeParam(0, 10, 0);
    auto text = std::make_unique<CCaptureString>();
    DataModel::Objects::CCaptureCurve curve;
    DataModel::Objects::CCaptureSurface surface;
    DataModel::Objects::CAction action;
    // A minimal collection with no elements. Only its registration is of interest.
    struct CCollection : DataModel::ICollection
    {
        int32_t GetCount() const override { return 0; }
        Core::TIArgEventProvider<int>& GetCountChangingEvents() override { return changing; }
        Core::IEventProvider& GetCountChangedEvents() override { return events; }
        bool PreCompile() override { return true; }
        void SetCount(int32_t) override {}
        void Disconnect() override {}
        Core::TArgEventProvider<int> changing;
        Core::CEventProvider events;
    } collection;
    const std::string kind = GetParam().kind;
    // A kind that matches no branch leaves this false, and the test fails instead of counting
    // nothing.
    bool result = false;
    if (kind == "const param")
        result = model.AddConstParam("x", param.get(), nullptr, 0);
    else if (kind == "param")
        result = model.AddCaptureParam("x", param.get(), nullptr, 0);
    else if (kind == "string")
        result = model.AddString("x", text.get(), nullptr, 0);
    else if (kind == "curve")
        result = model.AddCurve("x", &curve, nullptr, 0);
    else if (kind == "surface")
        result = model.AddSurface("x", &surface, nullptr, 0);
    else if (kind == "action")
        result = model.AddAction("x", &action, nullptr, 0);
    else if (kind == "collection")
        result = model.AddCollection("x", &collection, nullptr, 0);
    EXPECT_TRUE(result);
    // The iterator is handed over as a raw pointer and belongs to the caller, hence the
    // unique_ptr.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(model.GetObjects().GetIdsIterator());
    size_t count = 0;
    for (ids->First(); !ids->IsDone(); ids->Next())
        ++count;
    EXPECT_EQ(GetParam().ids, count);
    // The iterator walks the model's ids, so it is released before they are cleared.
    ids.reset();
    model.Clear();
}

// The counts include the object's own id, so a collection publishes nothing beyond itself. Adding
// or removing a sub-object of a kind changes its number here.
INSTANTIATE_TEST_SUITE_P(Kinds, SkinModelPublishTest,
                         ::testing::Values(PublishedCase{"const param", 15}, PublishedCase{"param", 15},
                                           PublishedCase{"string", 6}, PublishedCase{"curve", 4},
                                           PublishedCase{"surface", 5}, PublishedCase{"action", 5},
                                           PublishedCase{"collection", 1}),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in test names, so "const param"
                             // becomes "const_param".
                             std::string name = info.param.kind;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(SkinModelTest, TheFilterDecidesEveryIdOnItsOwn)
{
    auto param = MakeParam(0, 10, 0);
    CSkinModelExposure required;
    // Exposing "p.max" also admits its owner "p", but nothing below "p.max" and no sibling such as
    // "p.info".
    required.Expose("p.max");
    EXPECT_TRUE(model.AddConstParam("p", param.get(), &required, 0));
    EXPECT_NE(nullptr, model.GetObjects().Find("p"));
    EXPECT_NE(nullptr, model.GetObjects().Find("p.max"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("p.max.value_changed"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("p.info"));

    CSkinModel other(nullptr, nullptr);
    struct COnlyMin : ISkinModelExposure
    {
        void Expose(const char*) override {}
        // Finding the text at position 0 makes this a starts-with test. It admits "q.min" and what
        // lies below it but not the owner "q", which the normal exposure set would have brought
        // along.
        bool IsExposed(const char* id) const override { return std::string(id).rfind("q.min", 0) == 0; }
        void Clear() override {}
    } onlyMin;
    auto q = MakeParam(0, 10, 0);
    EXPECT_TRUE(other.AddConstParam("q", q.get(), &onlyMin, 0));
    EXPECT_EQ(nullptr, other.GetObjects().Find("q"));
    EXPECT_NE(nullptr, other.GetObjects().Find("q.min"));
    EXPECT_NE(nullptr, other.GetObjects().Find("q.min.value_changed"));
    // The filter says no to "e", and the event is found all the same: AddEvent does not hold back
    // its own id.
    EXPECT_TRUE(other.AddEvent("e", &model.GetEventProvider(), &onlyMin, 0));
    EXPECT_NE(nullptr, other.GetObjects().Find("e"));
    // This model refers to an event provider of the fixture's model and to a local parameter, so
    // it is emptied first.
    other.Clear();
    model.Clear();
}

TEST_F(SkinModelTest, LimitSubObjectsReadTheLiveDescriptionWithFixedDescriptions)
{
    auto param = MakeParam(0, 10, 4, "Gain");
    ASSERT_TRUE(model.AddConstParam("p", param.get(), nullptr, 0));
    // Gives null when the object lacks the interface as well as when it has a different one. That
    // is used below to show that the limits of a read-only parameter cannot be written.
    auto find = [this](const char* id) {
        return Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(model.GetObjects().Find(id));
    };
    auto* max = find("p.max");
    ASSERT_NE(nullptr, max);
    // The sub-object's value is the parameter's upper limit. Its own description is a fixed range
    // from 10 to 10, taken at registration.
    EXPECT_EQ(10.0, max->GetValue());
    EXPECT_EQ(10.0, max->GetInfo().GetMin());
    EXPECT_EQ(10.0, max->GetInfo().GetMax());
    EXPECT_STREQ("Gain Max", max->GetInfo().GetName());
    EXPECT_EQ(0.0, find("p.min")->GetInfo().GetMax());
    EXPECT_EQ(nullptr,
              Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(model.GetObjects().Find("p.max")));
    ZMTest::CCountingNotify changed;
    Runtime::GetDynamicInterface<Core::IEventProvider>(model.GetObjects().Find("p.max.value_changed"))
        ->AddNotify(&changed);
    // The value follows to 20 while the description stays at 10, so a reader must not expect the
    // value to lie within its described range. How many notifications one change causes is left
    // open; there has to be at least one.
    param->GetParamInfo().SetMax(20);
    EXPECT_EQ(20.0, max->GetValue());
    EXPECT_EQ(10.0, max->GetInfo().GetMax());
    EXPECT_GE(changed.Take(), 1);
    model.Clear();

    CSkinModel writable(nullptr, nullptr);
    // The same parameter registered as writable gives limits that can be set. Their range is the
    // whole range of double, since they have to accept any new limit.
    ASSERT_TRUE(writable.AddCaptureParam("w", param.get(), nullptr, 0));
    auto* min = Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(writable.GetObjects().Find("w.min"));
    ASSERT_NE(nullptr, min);
    EXPECT_EQ(-DBL_MAX, min->GetInfo().GetMin());
    EXPECT_EQ(DBL_MAX, min->GetInfo().GetMax());
    EXPECT_EQ(0.0, min->GetInfo().GetDefault());
    // The parameter still has the value 4 within 0 to 20. Raising the lower limit to 5 leaves 4
    // outside, so the value moves up to 5.
    min->SetValue(5);
    EXPECT_EQ(5.0, param->GetInfo().GetMin());
    EXPECT_EQ(5.0, param->GetValue()); // re-clamped
    auto* unit = Runtime::GetDynamicInterface<DataModel::Objects::ICaptureString>(writable.GetObjects().Find("w.unit"));
    ASSERT_NE(nullptr, unit);
    unit->SetValue("dB");
    EXPECT_STREQ("dB", param->GetInfo().GetUnit());
    writable.Clear();
}

TEST_F(SkinModelTest, CapturingAndLengthFollowTheirOwners)
{
    auto param = MakeParam(0, 1, 0);
    auto text = std::make_unique<CCaptureString>();
    text->GetStringInfo().SetName("Label");
    ASSERT_TRUE(model.AddCaptureParam("p", param.get(), nullptr, 0));
    ASSERT_TRUE(model.AddString("s", text.get(), nullptr, 0));
    auto* capturing =
        Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(model.GetObjects().Find("p.capturing"));
    ASSERT_NE(nullptr, capturing);
    // This name is built from the id "p", not from the parameter's name "P". The length below uses
    // the string's own name instead.
    EXPECT_STREQ("p Capturing", capturing->GetInfo().GetName());
    ZMTest::CCountingNotify changed;
    capturing->GetValueChangedEventProvider().AddNotify(&changed);
    param->Capture();
    EXPECT_EQ(1.0, capturing->GetValue());
    param->Release();
    EXPECT_EQ(0.0, capturing->GetValue());
    // One notification for the capture and one for the release.
    EXPECT_EQ(2, changed.Take());

    auto* length =
        Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(model.GetObjects().Find("s.length"));
    ASSERT_NE(nullptr, length);
    text->SetValue("abc");
    EXPECT_EQ(3.0, length->GetValue());
    // Doubles of this size can hold even whole numbers exactly, so comparing for equality is
    // sound.
    EXPECT_EQ(9999999999999998.0, length->GetInfo().GetMax());
    EXPECT_STREQ("Label Length", length->GetInfo().GetName());
    model.Clear();
}

TEST_F(SkinModelTest, ADuplicateIdIsRefusedReportedAndTheOwnedObjectStillTaken)
{
    auto first = MakeParam(0, 1, 0);
    ASSERT_TRUE(model.AddConstParam("p", first.get(), nullptr, 0));
    // Ownership passes with the call even if the id is refused, so the caller must not free the
    // released parameter. The first object stays registered.
    EXPECT_FALSE(model.AddConstParam("p", MakeParam(0, 1, 0).release(), nullptr, 1));
    ASSERT_GE(log.GetRecordCount(), 1);
    EXPECT_STREQ("'p' : this object identifier already exists, use another identifier.", log.GetRecord(0).text.c_str());
    EXPECT_EQ(0u, log.GetRecord(0).level);

    // A taken sub-object id: the rest is still published.
    auto second = MakeParam(0, 1, 0);
    // Occupies one of the ids that the parameter is about to publish. Any event will do, and the
    // model's own is at hand.
    ASSERT_TRUE(model.AddEvent("q.min", &model.GetEventProvider(), nullptr, 0));
    // False here means that not every id could be published, not that nothing was. A caller that
    // gets false may still have "q.max" in the model.
    EXPECT_FALSE(model.AddConstParam("q", second.get(), nullptr, 0));
    EXPECT_NE(nullptr, model.GetObjects().Find("q.max"));
    EXPECT_NE(nullptr, model.GetObjects().Find("q.value_changed"));
    model.Clear();
}

TEST_F(SkinModelTest, ClearDestroysWhatWasMadeOverAnOwnedObjectBeforeTheObject)
{
    // Under ASan: the capture mux and the wrappers over an owned parameter or string must let go of it
    // before it is freed.
    CSkinModelExposure everything;
    // With every id admitted, all the wrappers are made, which gives Clear the most to take apart
    // in the right order.
    everything.Expose("*");
    ASSERT_TRUE(model.AddCaptureParam("p", MakeParam(0, 1, 0).release(), &everything, 1));
    ASSERT_TRUE(model.AddString("s", new CCaptureString(), &everything, 1));
    ASSERT_NE(nullptr, model.GetObjects().Find("p.capturing"));
    ASSERT_NE(nullptr, model.GetObjects().Find("s.capturing"));
    model.Clear();
    EXPECT_EQ(nullptr, model.GetObjects().Find("p"));
    // The id is free again after clearing.
    ASSERT_TRUE(model.AddConstParam("p", MakeParam(0, 1, 0).release(), nullptr, 1)); // destroyed with the model
}

} // namespace
