/*
 * Checks two separate jobs of CGUIConnections: copying a set of connection pointers and settings
 * with Assign, and mirroring a model's exposed objects into another model with CreateMTProxies.
 * The first part uses a source full of distinct fake addresses, so that a forgotten or swapped
 * pointer shows up as a difference. The second part gives the source and the target model their
 * own hand-run invokers, so a test decides when calls queued for the GUI side are delivered.
 */
#include "Common/Pellit/Audio/Plugin/GUIConnections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Support/ManualThreadInvoker.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace Objects = DataModel::Objects;

namespace {

// The 30 pointers of a holder, in getter order, as the getters give them.
std::vector<const void*> Pointers(const IPluginGUIConnections& c)
{
    // Source and holder are both read through this one list, so its order matters only for the
    // getter index printed when a check fails.
    return {c.GetProductInfo(),          c.GetPackageInfo(),           c.GetIOConfigurations(),
            c.GetConnectedInputsCount(), c.GetConnectedOutputsCount(), c.GetInputBussesCount(),
            c.GetOutputBussesCount(),    c.GetInputParams(),           c.GetInputStrings(),
            c.GetInputCurves(),          c.GetInputSurfaces(),         c.GetInputCustomProperties(),
            c.GetOutputParams(),         c.GetPrivateOutputParams(),   c.GetOutputStrings(),
            c.GetOutputCurves(),         c.GetOutputSurfaces(),        c.GetOutputCustomProperties(),
            c.GetListenerSource(),       c.GetCurrentPreset(),         c.GetHistory(),
            c.GetMIDIController(),       c.GetGlobalDefaultSettings(), c.GetMIDIInputDefault(),
            c.GetMIDIOutputDefault(),    c.GetPresetsManager(),        c.GetFilePaths(),
            c.GetSampleRate(),           c.GetMaxBlockSize(),          c.GetGUIRefreshCommand()};
}

// A source whose getters hand out distinct addresses inside one buffer (never dereferenced), and count
// their calls.
class CCountingConnections : public CGUIConnections
{
public:
    // Each pointer gets the address of its own byte, so two members mixed up while copying make
    // the lists differ, which null or equal addresses would hide.
    CCountingConnections()
    {
        auto at = [this](int i) { return static_cast<void*>(&bytes[i]); };
        productInfo = static_cast<const Audio::DSP::IConstFilterProductInfo*>(at(0));
        packageInfo = static_cast<const IPackageInfo*>(at(1));
        ioConfigurations = static_cast<const Audio::DSP::IProcessInfo*>(at(2));
        inputChannelCount = static_cast<CMTIntValue*>(at(3));
        outputChannelCount = static_cast<CMTIntValue*>(at(4));
        inputBusCount = static_cast<CMTIntValue*>(at(5));
        outputBusCount = static_cast<CMTIntValue*>(at(6));
        inputParams = static_cast<IHostInputParams*>(at(7));
        inputStrings = static_cast<CMTInputStrings*>(at(8));
        inputCurves = static_cast<CMTInputCurves*>(at(9));
        inputSurfaces = static_cast<CMTInputSurfaces*>(at(10));
        inputCustomProperties = static_cast<CMTInputCustomProperties*>(at(11));
        outputParams = static_cast<const IHostOutputParams*>(at(12));
        privateOutputParams = static_cast<CMTCaptureParams*>(at(13));
        outputStrings = static_cast<CMTOutputStrings*>(at(14));
        outputCurves = static_cast<CMTOutputCurves*>(at(15));
        outputSurfaces = static_cast<CMTOutputSurfaces*>(at(16));
        outputCustomProperties = static_cast<CMTOutputCustomProperties*>(at(17));
        model = static_cast<IAudioPluginModel*>(at(18));
        state = static_cast<Serialization::ISerializable*>(at(19));
        undoHistory = static_cast<Serialization::IHistoryManager*>(at(20));
        midiController = static_cast<IMIDIController*>(at(21));
        defaultSettings = static_cast<IAudioPluginDefaultSettings*>(at(22));
        midiInputDefault = static_cast<CMTBoolValue*>(at(23));
        midiOutputDefault = static_cast<CMTBoolValue*>(at(24));
        presetsManager = static_cast<IPresetsManager*>(at(25));
        dataPath = static_cast<const IAudioPluginDataPath*>(at(26));
        sampleRate = static_cast<CMTDoubleValue*>(at(27));
        maxBlockSize = static_cast<CMTDoubleValue*>(at(28));
        idleCommand = static_cast<Core::ICommand*>(at(29));
        // These three values all differ from the defaults of true, 128 and false, so a record that
        // was not copied cannot pass for a copied one.
        settings.saveState = false;
        settings.undoHistoryDepth = 7;
        settings.options[5] = true;
    }
    // Counts the call and then answers as the base does. Reading the settings member directly
    // would bypass this override and leave the count at 0.
    PluginStaticSettings GetStaticSettings() const override
    {
        ++settingsCalls;
        return CGUIConnections::GetStaticSettings();
    }

    // Mutable because the getter that counts is const.
    mutable int settingsCalls = 0;

private:
    // The pointers use offsets 0 to 29, which must stay inside this buffer if more are added.
    alignas(16) unsigned char bytes[32] = {};
};

// Used for a fresh holder and for one reset by null, so both are held to the same defaults. Of the
// six options only the one at index 1 starts switched on.
void ExpectDefaultRecord(const PluginStaticSettings& s)
{
    EXPECT_TRUE(s.saveState);
    EXPECT_EQ(s.undoHistoryDepth, 128u);
    const bool expected[PluginStaticSettings::OptionsCount] = {false, true, false, false, false, false};
    for (int i = 0; i < PluginStaticSettings::OptionsCount; ++i)
        EXPECT_EQ(s.options[i], expected[i]) << "option " << i;
}

} // namespace

TEST(GUIConnectionsTest, AssignTakesEveryGetterAndNullResetsToTheDefaults)
{
    CGUIConnections holder;
    ExpectDefaultRecord(holder.GetStaticSettings());
    for (const void* p : Pointers(holder))
        EXPECT_EQ(p, nullptr);

    // The source is const, so Assign has to manage with the const getters.
    const CCountingConnections source;
    holder.Assign(&source);
    EXPECT_EQ(Pointers(holder), Pointers(source));
    EXPECT_EQ(source.settingsCalls, 1); // through the getter, once
    const PluginStaticSettings copied = holder.GetStaticSettings();
    EXPECT_FALSE(copied.saveState);
    EXPECT_EQ(copied.undoHistoryDepth, 7u);
    EXPECT_TRUE(copied.options[5]);

    // The holder is full at this point, so a member that the reset forgets would still show its
    // old address.
    holder.Assign(nullptr);
    const std::vector<const void*> after = Pointers(holder);
    // Guards the loop below: with a shorter list it would pass without looking at every getter.
    ASSERT_EQ(after.size(), 30u);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], nullptr) << "getter " << i;
    ExpectDefaultRecord(holder.GetStaticSettings());
}

namespace {

// A source model on its own (hand-run) thread and a target model on the GUI's.
class MTProxiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The maximum is raised before the parameter is added, and the values 4 and 6 written
        // later lie below it.
        gain.GetParamInfo().SetMax(10.0);
        ASSERT_TRUE(source.AddCaptureParam("gain", &gain, nullptr, 0));
        // Added as a constant parameter, so the target may offer only the read-only interface for
        // it.
        ASSERT_TRUE(source.AddConstParam("level", &level, nullptr, 0));
        ASSERT_TRUE(source.AddString("title", &title, nullptr, 0));
        ASSERT_TRUE(source.AddCurve("shape", &shape, nullptr, 0));
        ASSERT_TRUE(source.AddAction("go", &action, nullptr, 0));
        // Adding an object does not expose it; that is a step of its own. The action is exposed
        // too, although it is expected to get no proxy.
        for (const char* id : {"gain", "level", "title", "shape", "go"})
            ASSERT_TRUE(source.AddExposedObject(id, nullptr));
        ASSERT_TRUE(source.AddCaptureParam("hidden", &hidden, nullptr, 0)); // not exposed
    }
    void TearDown() override
    {
        // The target goes first because its proxies refer to objects of the source. Both are
        // emptied here because the parameters are declared after the models and so are destroyed
        // before them.
        target.Clear();
        source.Clear();
    }

    // Gives null for an object that lacks the interface T, which is how a read-only parameter is
    // told from a writable one. Checks that an id is absent ask the object list directly instead.
    template <class T>
    T* Find(const char* id)
    {
        return Runtime::GetDynamicInterface<T>(target.GetObjects().Find(id));
    }

    // The invokers are declared before the models that point to them, so they are destroyed after
    // them.
    ZMTest::ManualThreadInvoker sourceThread;
    ZMTest::ManualThreadInvoker guiThread;
    AppEngine::CSkinModel source{nullptr, &sourceThread};
    AppEngine::CSkinModel target{nullptr, &guiThread};
    Objects::CCaptureParam gain;
    Objects::CCaptureParam level;
    Objects::CCaptureParam hidden;
    Objects::CCaptureString title;
    Objects::CCaptureCurve shape;
    Objects::CAction action{nullptr, false};
};

} // namespace

TEST_F(MTProxiesTest, ExposedObjectsArriveAsProxiesOfTheirFirstKindUnderTheModelsName)
{
    // A named source puts its name and a dot before each id, so gain becomes m.gain. Without a
    // name the ids stay plain.
    source.SetName("m");
    ASSERT_TRUE(CGUIConnections::CreateMTProxies(target, source));

    auto* proxy = Find<Objects::ICaptureParam>("m.gain");
    ASSERT_NE(proxy, nullptr);
    // Both sides are brought to the same interface before the addresses are compared, since one
    // object can have different addresses for different bases.
    EXPECT_NE(static_cast<void*>(proxy), static_cast<void*>(static_cast<Objects::ICaptureParam*>(&gain)));
    EXPECT_EQ(Find<Objects::ICaptureParam>("m.level"), nullptr); // read-only stays read-only
    EXPECT_NE(Find<Objects::IConstCaptureParam>("m.level"), nullptr);
    EXPECT_NE(Find<Objects::ICaptureString>("m.title"), nullptr);
    EXPECT_NE(Find<Objects::ICaptureCurve>("m.shape"), nullptr);
    EXPECT_EQ(target.GetObjects().Find("m.go"), nullptr);     // no live-value face: skipped
    EXPECT_EQ(target.GetObjects().Find("m.hidden"), nullptr); // not exposed
    EXPECT_EQ(target.GetObjects().Find("gain"), nullptr);

    // Writes reach the source on its thread; the source's changes come back on the GUI's.
    proxy->SetValue(4.0);
    // The write is visible without running the source's queue by hand. The way back differs: the
    // change to 6 is delivered by running the GUI's queue.
    EXPECT_EQ(gain.GetValue(), 4.0);
    gain.SetValue(6.0);
    guiThread.RunPending();
    EXPECT_EQ(proxy->GetValue(), 6.0);
}

TEST_F(MTProxiesTest, FilterAndTakenIdsDecideWhatIsRegistered)
{
    AppEngine::CSkinModelExposure filter;
    filter.Expose("gain");
    filter.Expose("title");
    // The source exposes level as well, but the filter does not name it. An object needs both to
    // be registered.
    ASSERT_TRUE(CGUIConnections::CreateMTProxies(target, source, &filter)); // unnamed: plain ids
    EXPECT_NE(Find<Objects::ICaptureParam>("gain"), nullptr);
    EXPECT_NE(Find<Objects::ICaptureString>("title"), nullptr);
    EXPECT_EQ(target.GetObjects().Find("level"), nullptr);
    auto* first = target.GetObjects().Find("gain");

    // The second call fails, and the check below shows that the first proxy is still in place and
    // was not replaced.
    EXPECT_FALSE(CGUIConnections::CreateMTProxies(target, source, &filter)); // the ids are taken
    EXPECT_EQ(target.GetObjects().Find("gain"), first);

    AppEngine::CSkinModelExposure none;
    none.Expose("other");
    AppEngine::CSkinModel empty(nullptr, &guiThread);
    // A filter that matches nothing is a success with nothing registered, unlike an id that is
    // already taken.
    EXPECT_TRUE(CGUIConnections::CreateMTProxies(empty, source, &none));
    EXPECT_EQ(empty.GetObjects().Find("gain"), nullptr);
}

TEST_F(MTProxiesTest, ASourceWithoutAThreadGivesNoProxy)
{
    AppEngine::CSkinModel threadless(nullptr, nullptr);
    // The fixture's hidden parameter is borrowed here. This local model has its own list, so the
    // id gain does not clash with the one in source.
    ASSERT_TRUE(threadless.AddCaptureParam("gain", &hidden, nullptr, 0));
    ASSERT_TRUE(threadless.AddExposedObject("gain", nullptr));
    // An exposed parameter that cannot get a proxy makes the call fail, while the action in the
    // first proxy test is passed over and the call still succeeds.
    EXPECT_FALSE(CGUIConnections::CreateMTProxies(target, threadless));
    EXPECT_EQ(target.GetObjects().Find("gain"), nullptr);
    // TearDown empties only the fixture's own two models, so this one lets go of the borrowed
    // parameter itself.
    threadless.Clear();
}
