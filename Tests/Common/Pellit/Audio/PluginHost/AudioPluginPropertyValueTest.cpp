/*
 * Checks how a slot value hands out its interfaces, passes audio setups on to its plug-in and
 * shares that plug-in with copies. Install puts a test plug-in into the value; Init and
 * Reinitialise then derive the channel counts from the frame, the map and the processor's limits
 * and pass them to SetProcessingConfig. The test processor records those calls, so a test can see
 * both what was passed and whether a call was made at all.
 */
#include "Common/Pellit/Audio/PluginHost/AudioPluginPropertyValue.h"

#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Pellit::Audio;
using PluginHost::CAudioPluginPropertyValue;

// A processor that records each configuration it is given.
class CRecordingProcessor : public Plugin::IAudioProcessor
{
public:
    // The two counts become the processor's limits: the same info object serves as its list of
    // configurations and as its current one.
    CRecordingProcessor(int32_t in, int32_t out) : info(in, out, nullptr, nullptr) {}
    const DSP::IProcessInfo* GetIOConfigurations() const override { return &info; }
    const DSP::IIOConfiguration* GetCurrentIOConfiguration() const override { return &info; }
    int32_t GetTailLength() const override { return 0; }
    int32_t GetLatency() const override { return 0; }
    // Both lists grow together, so equal indexes belong to the same call.
    void SetProcessingConfig(double rate, const DSP::CFilterInitSettings& s) override
    {
        rates.push_back(rate);
        settings.push_back(s);
    }
    void RestartProcessing() override {}
    void Process(const DSP::CProcessContext&) noexcept override {}
    void Reset() override {}
    void Suspend() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }

    DSP::CProcessInfo info;
    std::vector<double> rates;
    std::vector<DSP::CFilterInitSettings> settings;
};

class CTestPlugin : public Plugin::IAudioPlugin
{
public:
    // The destroyed flag may be null; otherwise it must outlive the plug-in, whose destructor
    // writes to it.
    CTestPlugin(int32_t in, int32_t out, bool* destroyed) : processor(in, out), destroyed(destroyed) {}
    ~CTestPlugin() override
    {
        if (destroyed)
            *destroyed = true;
    }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return product; }
    Plugin::IAudioProcessor* GetProcessor() override { return &processor; }

    DSP::CFilterProductInfo product;
    CRecordingProcessor processor;
    bool* destroyed;
};

// Fills in the members a concrete value needs with fixed results and makes Reinitialise callable
// from the tests.
class CValue : public CAudioPluginPropertyValue
{
public:
    // Needed because declaring the copy constructor below suppresses the implicit default
    // constructor.
    CValue() = default;
    CValue(const CValue& other) = default;
    const char* GetClassID() const override { return "{test}"; }
    // Copies through the base class's copy constructor, which is what lets the copy share the
    // plug-in. The caller owns the result.
    IDynamicPropertyValue* Clone() const override { return new CValue(*this); }
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }
    Pellit::Core::CCharString& GetPluginName(Pellit::Core::CCharString& n) const override { return n; }
    void ConnectPreferences(Pellit::Runtime::INamedObjectsFactory&) override {}
    void DisconnectPreferences() override {}

    // The item takes over the plug-in. The returned pointer is only for looking at it and stays
    // valid as long as some value still holds the item.
    CTestPlugin* Install(int32_t in, int32_t out, bool* destroyed = nullptr)
    {
        auto* plugin = new CTestPlugin(in, out, destroyed);
        SetPluginItem(new PluginHost::CAudioPluginItem(static_cast<Plugin::IAudioPlugin*>(plugin)));
        return plugin;
    }
    using CAudioPluginPropertyValue::Reinitialise;
};

DSP::CAudioInitInfo AudioSetup(double rate, int32_t block, int32_t in, int32_t out)
{
    return DSP::CAudioInitInfo{rate, block, in, out, 1, 1};
}

TEST(AudioPluginPropertyValue, LooksUpItsFacesByExactIdOnly)
{
    CValue value;
    EXPECT_EQ(value.GetObject(nullptr), nullptr);
    EXPECT_EQ(value.GetObject(CAudioPluginPropertyValue::ObjectId), &value);
    EXPECT_EQ(value.GetObject("{5e522ddd-c426-466f-acbd-6cbaa35c2fe6}"), nullptr);
    EXPECT_NE(value.GetObject(Plugin::IMetadataConnect::InterfaceId), nullptr);
    EXPECT_NE(value.GetObject(Plugin::IPreferencesConnect::InterfaceId), nullptr);
    // The lookup returns an untyped pointer, so it must already point to the requested base, whose
    // address can differ from that of the whole object.
    EXPECT_EQ(value.GetObject(DSP::IAudioInit::InterfaceId), static_cast<DSP::IAudioInit*>(&value));
    // No plug-in, automatic map: neither is handed out.
    EXPECT_EQ(value.GetObject(DSP::HostedPluginObjectId), nullptr);
    EXPECT_EQ(value.GetObject(DSP::ProcessorIOMapObjectId), nullptr);
    CTestPlugin* plugin = value.Install(2, 2);
    EXPECT_EQ(value.GetObject(DSP::HostedPluginObjectId), static_cast<Plugin::IAudioPlugin*>(plugin));
    DSP::CProcessorIOMap map;
    // One count other than the automatic -1 is enough for the map to be handed out, and the
    // pointer leads to the value's own map, not to this local one.
    map.SetOutputsCount(0);
    value.SetIOMap(map);
    EXPECT_EQ(value.GetObject(DSP::ProcessorIOMapObjectId), &value.GetIOMap());
}

// The first Init makes one call and an identical one makes none. A different output bus count
// alone makes the second call, so the whole setup is compared and not just the rate, block size
// and channels.
TEST(AudioPluginPropertyValue, InitReachesTheProcessorOnlyWhenTheSetupChanges)
{
    CValue value;
    CTestPlugin* plugin = value.Install(2, 2);
    value.Init(AudioSetup(48000.0, 256, 1, 1));
    ASSERT_EQ(plugin->processor.settings.size(), 1u);
    EXPECT_EQ(plugin->processor.rates[0], 48000.0);
    EXPECT_EQ(plugin->processor.settings[0].maxBlockSize, 256);
    // Init passes 0 here, whereas Reinitialise(true) passes 1.
    EXPECT_EQ(plugin->processor.settings[0].setDefaultInputs, 0);
    EXPECT_EQ(plugin->processor.settings[0].variationsCapacity, 2);
    value.Init(AudioSetup(48000.0, 256, 1, 1));
    EXPECT_EQ(plugin->processor.settings.size(), 1u);
    DSP::CAudioInitInfo busesOnly = AudioSetup(48000.0, 256, 1, 1);
    busesOnly.outputBusesCount = 2;
    value.Init(busesOnly);
    EXPECT_EQ(plugin->processor.settings.size(), 2u);
}

TEST(AudioPluginPropertyValue, CountsComeFromTheMapAndAreClampedToTheProcessor)
{
    struct Case
    {
        int32_t frameIn, frameOut, mapIn, mapOut, wantIn, wantOut;
    };
    // A map count other than -1 replaces the frame's count, and the result is then limited to 2.
    // For inputs in the fourth case, the map's 5 replaces the frame's 1 and becomes 2, while the
    // outputs keep the frame's 1.
    const Case cases[] = {
        {1, 1, -1, -1, 1, 1},     // automatic: the frame's counts
        {6, 6, -1, -1, 2, 2},     // clamped to the processor's 2 / 2
        {-1, -1, -1, -1, -1, -1}, // not reported stays not reported
        {1, 1, 5, -1, 2, 1},      // the map's 5 inputs clamped to 2
        {1, 2, -1, 0, 1, 0},      // a map output count of 0 wins
    };
    for (const Case& c : cases) {
        // A new value for every case, so no earlier setup or map can influence the call.
        CValue value;
        CTestPlugin* plugin = value.Install(2, 2);
        DSP::CProcessorIOMap map;
        map.SetInputsCount(c.mapIn);
        map.SetOutputsCount(c.mapOut);
        value.SetIOMap(map);
        value.Init(AudioSetup(44100.0, 64, c.frameIn, c.frameOut));
        // Calling back on an empty vector is undefined, so the test must stop here if nothing was
        // recorded.
        ASSERT_FALSE(plugin->processor.settings.empty());
        const DSP::CFilterInitSettings& s = plugin->processor.settings.back();
        EXPECT_EQ(s.inputsCount, c.wantIn) << c.frameIn << " " << c.mapIn;
        EXPECT_EQ(s.outputsCount, c.wantOut) << c.frameOut << " " << c.mapOut;
    }
}

// Without a plug-in, Init and Reinitialise simply return. With one, a default map equals the map
// the value already has, so the processor is not called until Reinitialise asks for it.
TEST(AudioPluginPropertyValue, EqualMapChangesNothingAndReinitialisingWithoutPluginIsHarmless)
{
    CValue empty;
    empty.Init(AudioSetup(44100.0, 64, 1, 1));
    empty.Reinitialise(true);
    EXPECT_EQ(empty.GetPlugin(), nullptr);
    CValue value;
    CTestPlugin* plugin = value.Install(2, 2);
    value.SetIOMap(DSP::CProcessorIOMap());
    EXPECT_TRUE(plugin->processor.settings.empty());
    value.Reinitialise(true);
    ASSERT_EQ(plugin->processor.settings.size(), 1u);
    EXPECT_EQ(plugin->processor.settings[0].setDefaultInputs, 1);
}

// Makes the mapper of the slot's metadata: minimums 2 and 2.
class CMapperMetadata : public Pellit::Runtime::INamedObjectsFactory
{
public:
    // Counts the request and passes it to a mapping factory built around the prototype. That
    // factory is a temporary, gone when this call returns.
    void* CreateObject(const char* name, const char* id) override
    {
        ++asked;
        return DSP::CAutoAudioIOMappingFactory(&prototype).CreateObject(name, id);
    }
    DSP::CAutoAudioIOMapper prototype{2, 2};
    int asked = 0;
};

// Connecting asks for the mapper once but leaves the processor alone. The next Init with 1 input
// and 1 output then arrives as 2 and 2, the mapper's minimums, where the plain automatic map would
// pass 1 and 1.
TEST(AudioPluginPropertyValue, MetadataMapperShapesTheNextInitialisation)
{
    CValue value;
    CTestPlugin* plugin = value.Install(2, 2);
    CMapperMetadata metadata;
    // The cast must name the same interface as the id, because the lookup returns an untyped
    // pointer.
    static_cast<Plugin::IMetadataConnect*>(value.GetObject(Plugin::IMetadataConnect::InterfaceId))->Connect(metadata);
    EXPECT_EQ(metadata.asked, 1);
    EXPECT_TRUE(plugin->processor.settings.empty());
    value.Init(AudioSetup(44100.0, 64, 1, 1));
    ASSERT_EQ(plugin->processor.settings.size(), 1u);
    EXPECT_EQ(plugin->processor.settings[0].inputsCount, 2);
    EXPECT_EQ(plugin->processor.settings[0].outputsCount, 2);
}

// Even a value compared with itself is unequal, as is one compared with its copy or with a value
// of another type.
TEST(AudioPluginPropertyValue, CopySharesThePluginAndNoValueEverComparesEqual)
{
    // Declared first so that it still exists when the last holder destroys the plug-in.
    bool destroyed = false;
    auto* value = new CValue;
    value->Install(1, 1, &destroyed);
    std::unique_ptr<Pellit::DataModel::Objects::IDynamicPropertyValue> copy(value->Clone());
    EXPECT_FALSE(value->IsEqual(*value));
    EXPECT_FALSE(value->IsEqual(*copy));
    PluginHost::CParamsMappingTable table;
    EXPECT_FALSE(value->IsEqual(table));
    // The original goes first while the copy still holds the plug-in, so the flag stays false
    // until the copy is released too.
    delete value;
    EXPECT_FALSE(destroyed);
    EXPECT_NE(copy->GetObject(DSP::HostedPluginObjectId), nullptr);
    copy.reset();
    EXPECT_TRUE(destroyed);
}

} // namespace
